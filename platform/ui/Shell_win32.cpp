// The desktop's opener on Windows: the shell opens the address with what is set up for it.
#include <windows.h>

#include "platform/ui/Opener.h"

namespace ui {

UINT LaunchOpener(const CString& address) {
    // Above 32 when it was started, as the shell reports it.
    const HINSTANCE started =
        ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return static_cast<UINT>(reinterpret_cast<INT_PTR>(started));
}

}  // namespace ui
