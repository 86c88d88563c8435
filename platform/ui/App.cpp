/*
 * Registers the application object for global lookup and derives the application's name from the
 * executable's path.
 */
#include "platform/ui/App.h"

#include <cstring>

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(const char* lpszAppName) {
    g_app = this;
    if (lpszAppName != nullptr) {
        AfxSetAppName(lpszAppName);
    }
}

CWinApp::~CWinApp() {
    // A later object takes over g_app, so destroying an earlier one must not clear it.
    if (g_app == this) {
        g_app = nullptr;
    }
}

bool CWinApp::InitInstance() {
    return true;
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}

namespace ui {

void SetAppNameFromPath(const char* argv0) {
    if (argv0 == nullptr) {
        return;
    }
    CString name = argv0;
    if (std::size_t slash = name.find_last_of("/\\"); slash != CString::npos) {
        name.erase(0, slash + 1);
    }
    // A leading dot names a hidden file, not an extension.
    if (std::size_t dot = name.rfind('.'); dot != CString::npos && dot > 0) {
        // Only the last extension goes: "/bin/tool.v1.exe" becomes "tool.v1", while ".tool" stays
        // whole.
        name.erase(dot);
    }
    if (!name.empty()) {
        AfxSetAppName(name);
    }
}

}  // namespace ui
