#include "RegionalSettings.h"

#include <QLocale>

#ifndef Q_OS_WIN

QString SystemDecimalSymbol() { return QLocale::system().decimalPoint(); }

void ForwardRegionalSettingsChanges() { }

#else

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <qt_windows.h>

#include <array>
#include <cwchar>

namespace {

class TSettingChangeForwarder : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        // The broadcast reaches each of our top-level windows; the events are cheap to repeat.
        if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0
            && std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0) {
            for (QWidget* window : QApplication::topLevelWidgets())
                QCoreApplication::postEvent(window, new QEvent(QEvent::LocaleChange));
        }
        return false; // Qt's own handling goes on
    }
};

} // namespace

// HKCU\Control Panel\International holds what the user chose in the regional settings, written
// before the change is broadcast. It is read directly because GetLocaleInfoEx answers from a
// per-process copy that Wine 8 never refreshes once the process has asked; the documented call
// stays for a profile without the value.
QString SystemDecimalSymbol()
{
    // LOCALE_SDECIMAL is at most three characters and the terminating null.
    std::array<wchar_t, 8> symbol {};
    DWORD bytes = sizeof(symbol);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ, nullptr,
            symbol.data(), &bytes)
        == ERROR_SUCCESS)
        return QString::fromWCharArray(symbol.data());
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol.data(), int(symbol.size())) > 0)
        return QString::fromWCharArray(symbol.data());
    return QLocale::system().decimalPoint();
}

void ForwardRegionalSettingsChanges()
{
    static TSettingChangeForwarder forwarder;
    QCoreApplication::instance()->installNativeEventFilter(&forwarder);
}

#endif
