// Start-up: everything between QApplication and the event loop, and the work left for the moments
// the user spends reading the first window.
//
// The windows are created in their order, the two calculators hidden and owned by the chooser.
// Three things keep what the user waits for short, each kept because the start-up benchmark
// (bench/startup) shows it paying off:
//   - a hidden calculator is prepared for its first showing once the chooser has painted, one
//     step each time the event loop is idle (FirstShowing.h): its first opening is then as quick
//     as its next ones;
//   - a window takes the program's icon only after its first paint (ui/ProgramIcon.h, as every
//     window and box does), as sending the icon's sizes with a new native window holds back its
//     first pixels;
//   - beyond this folder, the picture control decodes only the part of its picture a window shows
//     (ui/pictures), and the window conventions name an installed face directly rather than
//     have Qt search the machine's fonts for a missing one (WindowConventions.h).
#pragma once

#include "ProgramIcon.h"

#include <QWidget>

// The application's settings: its title from the executable, the desktop entry's id, the
// windows' font, and the hooks for assistive technology and regional settings. Call once, after
// QApplication exists and before any window is created.
void InitializeApplication();

// The window's reference is set before its creation handler runs, so FormCreate and anything it
// triggers can already reach the window through its program-wide name.
template <class Form> void CreateForm(Form*& reference, QWidget* owner = nullptr)
{
    reference = new Form(owner);
    GiveProgramIcon(reference);
    reference->FormCreate();
}

// Start-up up to the event loop: the application's settings, then the chooser and, hidden and
// owned by it, the two calculators, each reachable through its program-wide reference, and
// their preparation once the chooser is on the screen. Call once, after QApplication exists.
void StartProgram();
