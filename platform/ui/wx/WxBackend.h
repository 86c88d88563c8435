#pragma once

#include <vector>

#include "platform/ui/Backend.h"

class wxIconBundle;
class wxWindow;

// The backend of the program: real windows that mirror the model, and a person's input turned
// into the model's input calls.
namespace ui::wx {

class TopWindow;

class WxBackend : public ui::IBackend {
public:
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void RunModal(CWnd& window) override;
    void WindowChanged(CWnd& window) override;
    void ProgressChanged(CWnd& progress) override;
    std::optional<ui::BrowsedFolder> BrowseForFolder(CWnd* owner, const CString& title,
                                                     UINT flags) override;
    std::optional<CString> ChooseFile(const CFileDialog& dialog) override;

private:
    // The running window that shows this window of the model (or the window it lies in).
    TopWindow* WindowOf(const CWnd* window) const;
    // The window a box or a picker sits over: its owner's, else the innermost running one,
    // unless that is minimised.
    wxWindow* ParentFor(const CWnd* owner) const;
    // The icons of a box's or a picker's title bar: its owner's, else the program's.
    wxIconBundle TitleIcons(const CWnd* owner) const;
    // Before a box or a picker: what was typed during the work must not answer it.
    void DrainInput();

    // The modal runs, outermost first.
    std::vector<TopWindow*> m_running;
};

}  // namespace ui::wx
