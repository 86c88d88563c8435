/*
 * Stores the settings of a file dialog, with null strings taken as empty, and leaves the choice
 * itself to the backend.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/Backend.h"

CFileDialog::CFileDialog(bool bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                         DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFileName(lpszFileName ? lpszFileName : ""),
      m_dwFlags(dwFlags),
      m_strFilter(lpszFilter ? lpszFilter : ""),
      m_pParentWnd(pParentWnd) {}

INT_PTR CFileDialog::DoModal() {
    std::optional<CString> chosen = ui::Backend().ChooseFile(*this);
    if (!chosen) {
        return IDCANCEL;
    }
    // Set only when a file was chosen, so a cancelled run leaves the earlier path in place.
    m_strPathName = *chosen;
    return IDOK;
}
