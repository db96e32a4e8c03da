// Where our windows first appear. The definitions place each window for the screen it was drawn
// on, 1280 x 1024 or larger; on a smaller screen, or a larger one at 150 or 200 %, a window at its
// designed place may run past the screen's edge, and without a window manager nobody can drag it
// back. A window is first shown at its designed place whenever its frame is whole there, and
// otherwise as near to it as it is whole; its size never changes.
#pragma once

#include <QRect>

class QWidget;

// The frame moved the least distance that puts it wholly inside the area, on each axis apart; on
// an axis where the frame is larger than the area it starts at the area's left or top edge, so
// that the title bar and the first controls stay in view. Its size never changes.
//   (804,202 408x396) in (0,0 1280x1024) -> (804,202 408x396), where it was
//   (804,202 408x396) in (0,0 1024x600)  -> (616,202 408x396)
//   (545,121 599x484) in (0,0 800x480)   -> (201,0 599x484), taller than the area
//   (804,202 408x396) in (0,312 1024x768) -> (616,312 408x396), a screen below another's top
QRect FittedPlace(const QRect& frame, const QRect& area);

// Moves the window to its designed place, the top-left corner of the frame in its definition's
// outerGeometry, and fits it there at its first showing (FittedPlace), within the available area
// (the screen less its panels and task bars) of the screen holding the middle of that place, or
// of the window's own screen when none does. The frame is the one the window system reports,
// or, until it reports one, the definition's outer size: on X11 a window manager reports the frame
// only once it has framed the shown window. Hidden and shown again, the window keeps the place it
// had. On Wayland the compositor places windows and this does nothing.
void GiveDesignedPlace(QWidget* window);
