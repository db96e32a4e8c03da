// Work that waits for a moment of a window's showing: its Show event, or the expose that its
// first paint answers. Each call adds one hook, owned by the window; it ends with the window, or
// once it has run, unless it runs at every showing.
#pragma once

#include <functional>

class QWidget;

// Runs the handler at the window's next Show event, once: the native window is made and its
// screen known, its frame as far as the window system reports one before mapping, and it is not
// yet mapped, so a move now is the place the window is mapped at.
void WhenNextShown(QWidget* window, std::function<void()> handler);

// Runs the handler once, when the native window of the window's next showing is first exposed:
// its first paint answers that expose, and the paint and its flush to the screen happen within
// the expose's delivery, right after the handler returns. Work meant to follow the paint starts
// a timer; a zero one fires once the event loop is back and has handled what the window system
// queued meanwhile. A window with no native window of its own at its Show (one painted within
// its parent's) runs the handler at its Show.
void AtNextFirstPaint(QWidget* window, std::function<void()> handler);

// The same at every showing, for as long as the window lives: Qt makes a new native window for
// every showing after a close, and each has a first paint of its own.
void AtEveryFirstPaint(QWidget* window, std::function<void()> handler);
