#include "platform/ui/win32/Win32Main.h"

#include "platform/ui/App.h"
#include "platform/ui/Backend.h"
#include "platform/ui/win32/Native.h"
#include "platform/ui/win32/Win32Backend.h"

namespace ui::win32 {

int Run(char*) {
    InitializeWindows();
    Win32Backend backend;
    ui::SetBackend(&backend);
    if (CWinApp* app = AfxGetApp()) {
        app->InitInstance();
    }
    // Cleared while the backend still exists, so the installed pointer does not outlive the local
    // object.
    ui::SetBackend(nullptr);
    return 0;
}

void ReportInBox(const std::string& text, bool error) {
    if (error) {
        ShowMessageBox(nullptr, text, AfxGetAppName(), MB_OK | MB_ICONSTOP);
    } else {
        // The usage and the version: their columns stay in a fixed-width font.
        ShowTextBox(text, AfxGetAppName());
    }
}

}  // namespace ui::win32
