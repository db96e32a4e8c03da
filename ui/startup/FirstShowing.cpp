#include "FirstShowing.h"

#include <QBackingStore>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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
        shown->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The native window exists from the Show event on; its first paint answers the
        // window system's first expose of it, and the whole paint and its flush to the
        // screen happen within that event's delivery. A zero timer fires only once the event
        // loop is back and has handled what the window system queued meanwhile.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            watched->removeEventFilter(this);
            if (QWindow* window = static_cast<QWidget*>(watched)->windowHandle())
                window->installEventFilter(this);
            else
                QTimer::singleShot(0, this, &TIdleSteps::RunNextStep);
        } else if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, &TIdleSteps::RunNextStep);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void RunNextStep()
    {
        if (next_ == steps_.size()) {
            deleteLater();
            return;
        }
        steps_[next_++]();
        QTimer::singleShot(0, this, &TIdleSteps::RunNextStep);
    }

    std::vector<TIdleStep> steps_;
    std::size_t next_ = 0;
};

} // namespace

void RunAfterFirstPaint(QWidget* shown, std::vector<TIdleStep> steps)
{
    new TIdleSteps(shown, std::move(steps));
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
