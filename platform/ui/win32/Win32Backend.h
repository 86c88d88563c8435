#pragma once

#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/win32/Native.h"

// The backend of the Windows program: real Win32 dialogs and property sheets that mirror the
// model, and what a person does to them turned into the model's input calls.
namespace ui::win32 {

class ModalWindow;

class Win32Backend : public ui::IBackend {
public:
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void RunModal(CWnd& window) override;
    void WindowChanged(CWnd& window) override;
    void ProgressChanged(CWnd& progress) override;
    std::optional<CString> ChooseFile(const CFileDialog& dialog) override;
    std::optional<ui::BrowsedFolder> BrowseForFolder(CWnd* owner, const CString& title,
                                                     UINT flags) override;
    void OpenAddress(const CString& address) override;

private:
    ModalWindow* RunOf(const CWnd* window) const;
    // The real window a box or a picker belongs to: its owner's, when that is shown normally.
    Window OwnerFor(const CWnd* owner) const;
    // Before a box or a picker: what was typed during the work must not answer it.
    void DropInputAfterWork();

    // The modal runs, outermost first.
    std::vector<ModalWindow*> m_running;
};

}  // namespace ui::win32
