// The user's regional settings as they are now, not as they were when the program started.
// Linux desktops never announce a change, so there the system locale Qt read at start-up is
// the answer. Windows broadcasts one (WM_SETTINGCHANGE "intl"), which Qt 6.4's Windows platform
// neither passes on as a QEvent::LocaleChange nor uses to refresh QLocale::system().
#pragma once

#include <QString>

// The decimal symbol the user has chosen: on Windows read afresh from the regional settings on
// every call, elsewhere QLocale::system()'s.
QString SystemDecimalSymbol();

// On Windows, sends a QEvent::LocaleChange to every top-level widget whenever the regional
// settings change; does nothing elsewhere. Call once, after the QApplication exists.
void ForwardRegionalSettingsChanges();
