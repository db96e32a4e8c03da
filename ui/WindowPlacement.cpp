#include "WindowPlacement.h"

#include "ShowingHook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The start of a span of `length` moved the least distance that puts it within the area's span
// from `areaStart`, `areaLength` long; a span longer than the area starts where the area does.
int FittedStart(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// Wayland compositors give programs no say in where their windows go; a position asked there
// is ignored, and the frame and the screen's panels are not known to the program.
bool WindowSystemPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Fits the window into its screen from its designed place, at its first showing (WhenNextShown):
// a move then is the place the window is mapped at.
void FitIntoScreen(QWidget* window)
{
    if (WindowSystemPlacesWindows())
        return;
    const QRect designed = window->property("outerGeometry").toRect();
    // Windows reports a frame from the window's style as soon as the native window exists;
    // an X11 window manager only once it has framed the mapped window, and with none there
    // is no frame at all. The designed outer size, a classic Windows frame, stands for it.
    QSize frameSize = window->frameGeometry().size();
    if (frameSize == window->size())
        frameSize = designed.size();
    const QRect frame(designed.topLeft(), frameSize);
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    const QRect fitted = FittedPlace(frame, screen->availableGeometry());
    if (fitted.topLeft() == designed.topLeft())
        return;
    window->move(fitted.topLeft());
    // Once the native window is made, QWidget::move asks for a place of the window's own
    // area, and Qt's X11 window then asks the window manager, when it is mapped, to put the
    // window itself there and its title bar above, off the screen at the top edge. Placing
    // the frame, as a move before the native window was made does, keeps the title bar in.
    if (QWindow* native = window->windowHandle())
        native->setFramePosition(fitted.topLeft());
}

} // namespace

QRect FittedPlace(const QRect& frame, const QRect& area)
{
    return {FittedStart(frame.x(), frame.width(), area.x(), area.width()),
        FittedStart(frame.y(), frame.height(), area.y(), area.height()), frame.width(), frame.height()};
}

void GiveDesignedPlace(QWidget* window)
{
    window->move(window->property("outerGeometry").toRect().topLeft());
    WhenNextShown(window, [window] { FitIntoScreen(window); });
}
