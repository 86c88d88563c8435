/*
 * Keeps the settings of one open or save prompt and the path it yields. The constructor's
 * arguments can be read back through the const accessors, and DoModal is virtual, so a subclass
 * can replace the prompt.
 */
#pragma once

#include "platform/ui/Afx.h"

class CWnd;

// The common open/save file dialog.
class CFileDialog {
public:
    explicit CFileDialog(bool bOpenFileDialog, const char* lpszDefExt = nullptr,
                         const char* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    // IDOK when a file was chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    // The chosen file's full path.
    CString GetPathName() const { return m_strPathName; }

    bool IsOpenDialog() const { return m_bOpenFileDialog; }
    const CString& DefaultExtension() const { return m_strDefExt; }
    const CString& InitialFileName() const { return m_strFileName; }
    const CString& Filter() const { return m_strFilter; }
    DWORD Flags() const { return m_dwFlags; }
    CWnd* Owner() const { return m_pParentWnd; }

private:
    bool m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    CString m_strFilter;
    // The class declares no destructor, so this window is not deleted with the dialog.
    CWnd* m_pParentWnd;
    // Private and without a setter: a subclass that overrides DoModal cannot fill it directly.
    CString m_strPathName;
};
