#include "FirstShowing.h"

#include "ShowingHook.h"

#include <QBackingStore>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Decodes the pictures, polishes the controls and rasterises their glyphs into the caches the
// screen's paint uses. Painting into a pixmap sends no Show event and leaves the window hidden.
void PaintOffScreen(QWidget* window) { window->grab(); }

// QWidget::create() is protected. winId() would create too, but it marks the window native, and
// Qt then makes every child of the window's owner native as well: the chooser's labels and
// buttons would each become a window of their own.
class TNativeWindowMaker : public QWidget {
public:
    using QWidget::create;
};

// Makes the native window and the image its first paint draws into (shared memory on X11),
// the largest part left of a first opening. An unmapped native window takes no part in the
// window system's focus and stacking; window managers manage a window, and screen readers hear
// of it, only once it is shown.
void MakeNativeWindow(QWidget* window)
{
    (window->*&TNativeWindowMaker::create)(0, true, true);
    window->backingStore()->resize(window->size());
}

class TIdleSteps : public QObject {
public:
    TIdleSteps(QWidget* shown, std::vector<TIdleStep> steps)
        : QObject(shown)
        , steps_(std::move(steps))
    {
    }

    void RunNextStep()
    {
        if (next_ == steps_.size()) {
            deleteLater();
            return;
        }
        steps_[next_++]();
        QTimer::singleShot(0, this, &TIdleSteps::RunNextStep);
    }

private:
    std::vector<TIdleStep> steps_;
    std::size_t next_ = 0;
};

} // namespace

void RunAfterFirstPaint(QWidget* shown, std::vector<TIdleStep> steps)
{
    auto* const idle = new TIdleSteps(shown, std::move(steps));
    // The first step waits for the event loop to be back from the first paint.
    AtNextFirstPaint(shown, [idle] { QTimer::singleShot(0, idle, &TIdleSteps::RunNextStep); });
}

std::vector<TIdleStep> FirstShowingSteps(QWidget* hidden)
{
    std::vector<TIdleStep> steps;
    const QPointer<QWidget> window(hidden);
    for (void (*step)(QWidget*) : {PaintOffScreen, MakeNativeWindow}) {
        steps.push_back([window, step] {
            if (window && !window->isVisible())
                step(window);
        });
    }
    return steps;
}
