#pragma once

#include "platform/ui/Afx.h"

// The class library's window: an object that may or may not have a window behind it. Objects
// without a window (the engines) own no message box they show.
class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // True while a window exists for this object.
    bool HasWindow() const { return m_bHasWindow; }

    // A modal message box owned by this window (none when it has no window). No caption shows
    // the application's name.
    int MessageBox(const CString& text, const char* caption = nullptr, UINT type = MB_OK);

protected:
    bool m_bHasWindow = false;
};

// A message box with the given owner (may be null); no caption shows the application's name.
int AfxMessageBox(CWnd* owner, const CString& text, const char* caption, UINT type);

// The application's name: the executable's file name without its extension.
const CString& AfxGetAppName();
void AfxSetAppName(const CString& name);
