// Tells every top-level window that a setting changed, as Windows' own settings pages do:
//   broadcast_setting_change.exe intl
// Returns once every window has handled it or five seconds passed for the slow ones.
#include <windows.h>

#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    const std::string area = argv[1];
    const std::wstring wideArea(area.begin(), area.end());
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
        reinterpret_cast<LPARAM>(wideArea.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
    return sent != 0 ? 0 : 1;
}
