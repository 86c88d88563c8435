#include "platform/ui/Wnd.h"

#include "platform/ui/Backend.h"

namespace {
CString g_appName = "quorvane";
}

int CWnd::MessageBox(const CString& text, const char* caption, UINT type) {
    return AfxMessageBox(HasWindow() ? this : nullptr, text, caption, type);
}

int AfxMessageBox(CWnd* owner, const CString& text, const char* caption, UINT type) {
    return ui::Backend().MessageBox(owner, text, caption ? CString(caption) : AfxGetAppName(),
                                    type);
}

const CString& AfxGetAppName() { return g_appName; }

void AfxSetAppName(const CString& name) { g_appName = name; }
