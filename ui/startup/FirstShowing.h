// Work that can wait until the user sees the first window. A window created hidden does much of
// its work at its first showing: decoding its picture, polishing its controls, rasterising
// glyphs, making its native window and backing store; that makes a calculator's first opening
// slower than its next ones. Done ahead, while the user is still reading the window already
// shown, it leaves the first opening as quick as the others, and the first window's pixels wait
// for none of it.
#pragma once

#include <functional>
#include <vector>

class QWidget;

using TIdleStep = std::function<void()>;

// Once `shown` has painted for the first time, runs the steps in order, each on its own when
// the event loop has nothing else to do, so neither that paint nor the user's input waits
// for more than one step.
void RunAfterFirstPaint(QWidget* shown, std::vector<TIdleStep> steps);

// The steps that prepare a hidden window for its first showing: one paints it off the screen,
// which decodes its picture, polishes its controls and rasterises their glyphs; the other makes
// its native window and backing store. The window stays hidden and its native window unmapped:
// no window manager manages it and no event about it reaches assistive technology. A step
// finding the window gone or shown already does nothing.
std::vector<TIdleStep> FirstShowingSteps(QWidget* hidden);
