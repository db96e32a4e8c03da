// The program's icon on the windows' title bars, task bars and window switchers.
#pragma once

class QWidget;

// The program's icon in all its sizes, on every native window the window gets, each time once it
// has painted for the first time and the window system has activated it: a native window made
// with an icon sends every size of it to the window system before its first pixels, and Qt makes
// a new native window for every showing after a close. Until then the window system shows its
// default icon, or on Windows the executable's. There is no application-wide icon, as every
// window would fall back to it.
void GiveProgramIcon(QWidget* window);
