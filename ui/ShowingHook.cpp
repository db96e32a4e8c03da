/*
 * Runs a callback at a widget's Show event, or at the first expose of its native window after
 * that. One event filter serves both stages: it watches the widget, and on Show either calls the
 * handler or goes on to watch the QWindow. Without a QWindow there is no expose to wait for, so
 * the handler runs at once.
 */
#include "ShowingHook.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

enum class TMoment { Shown, FirstPainted };

class TShowingHook : public QObject {
public:
    TShowingHook(QWidget* window, TMoment moment, bool everyShowing, std::function<void()> handler)
        : QObject(window)
        , window_(window)
        , moment_(moment)
        , everyShowing_(everyShowing)
        , handler_(std::move(handler))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show)
            Shown();
        else if (watched != window_ && event->type() == QEvent::Expose
            && static_cast<QWindow*>(watched)->isExposed()) {
            // A native window can be exposed many times in one showing, so the filter leaves at
            // the first; a repeating hook is installed again by the next Show.
            watched->removeEventFilter(this);
            Reached();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Shown()
    {
        if (!everyShowing_)
            window_->removeEventFilter(this);
        QWindow* const native = window_->windowHandle();
        if (moment_ == TMoment::FirstPainted && native != nullptr)
            native->installEventFilter(this);
        else
            Reached();
    }

    void Reached()
    {
        // This only queues the deletion, so the hook still exists while its handler runs.
        if (!everyShowing_)
            deleteLater();
        handler_();
    }

    QWidget* const window_;
    const TMoment moment_;
    const bool everyShowing_;
    const std::function<void()> handler_;
};

} // namespace

void WhenNextShown(QWidget* window, std::function<void()> handler)
{
    new TShowingHook(window, TMoment::Shown, false, std::move(handler));
}

void AtNextFirstPaint(QWidget* window, std::function<void()> handler)
{
    new TShowingHook(window, TMoment::FirstPainted, false, std::move(handler));
}

void AtEveryFirstPaint(QWidget* window, std::function<void()> handler)
{
    new TShowingHook(window, TMoment::FirstPainted, true, std::move(handler));
}
