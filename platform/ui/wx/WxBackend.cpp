#include "platform/ui/wx/WxBackend.h"

#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <memory>

#include "platform/ui/FileDialog.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/wx/Images.h"
#include "platform/ui/wx/MessageBox.h"
#include "platform/ui/wx/Text.h"
#include "platform/ui/wx/TopWindow.h"

namespace ui::wx {
namespace {

// A path from a picker as the program's text, from the file system's own bytes.
CString PathText(const wxString& path) {
    return SystemPathToText(std::string(path.fn_str()));
}

// The platform's filter ("Images|*.img|All|*.*||") in wx's form, which has no closing bars.
wxString Wildcard(const CString& filter) {
    CString trimmed = filter;
    while (!trimmed.empty() && trimmed.back() == '|') {
        trimmed.pop_back();
    }
    return trimmed.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : ToWx(trimmed);
}

}  // namespace

int WxBackend::MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) {
    DrainInput();
    return ShowMessageBox(ParentFor(owner), text, caption, type, TitleIcons(owner));
}

void WxBackend::RunModal(CWnd& window) {
    TopWindow* owner = WindowOf(window.GetOwner());
    wxWindow* parent = owner != nullptr && owner->ShownNormally() ? owner : nullptr;
    auto top = std::make_unique<TopWindow>(window, parent);
    m_running.push_back(top.get());
    std::exception_ptr failure = top->Run();
    m_running.pop_back();
    top.reset();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void WxBackend::WindowChanged(CWnd& window) {
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it) {
        if ((*it)->Reflect(window)) {
            return;
        }
    }
}

void WxBackend::ProgressChanged(CWnd& progress) {
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it) {
        if (!(*it)->ReflectProgress(progress)) {
            continue;
        }
        // Work inside a handler: repaint the bar, but leave the person's input queued.
        if ((*it)->Busy() && (*it)->IsShown()) {
            (*it)->BeginWork();
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
                loop->YieldFor(wxEVT_CATEGORY_UI);
            }
        }
        return;
    }
}

std::optional<ui::BrowsedFolder> WxBackend::BrowseForFolder(CWnd* owner, const CString& title,
                                                            UINT) {
    DrainInput();
    // The toolkit's folder chooser offers only folders of the file system.
    // It opens in the current directory, which is the destination folder, where the platform's
    // browser would open on the desktop: a path typed from there is what the person sees.
    wxDirDialog chooser(ParentFor(owner), ToWx(title), wxGetCwd(),
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    chooser.SetIcons(TitleIcons(owner));
    if (chooser.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    const wxString path = chooser.GetPath();
    return ui::BrowsedFolder{PathText(path), FromWx(wxFileName(path).GetFullName())};
}

std::optional<CString> WxBackend::ChooseFile(const CFileDialog& dialog) {
    DrainInput();
    long style = wxFD_OPEN;
    if (!dialog.IsOpenDialog()) {
        style = wxFD_SAVE | ((dialog.Flags() & OFN_OVERWRITEPROMPT) ? wxFD_OVERWRITE_PROMPT : 0);
    }
    // An open dialog without OFN_FILEMUSTEXIST takes a name that does not exist.
    if (dialog.IsOpenDialog() && (dialog.Flags() & OFN_FILEMUSTEXIST)) {
        style |= wxFD_FILE_MUST_EXIST;
    }
    wxFileDialog chooser(ParentFor(dialog.Owner()), wxFileSelectorPromptStr, wxEmptyString,
                         ToWx(dialog.InitialFileName()), Wildcard(dialog.Filter()), style);
    chooser.SetIcons(TitleIcons(dialog.Owner()));
    if (chooser.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    wxString path = chooser.GetPath();
    // A save dialog adds the default extension to a name typed without one.
    if (!dialog.IsOpenDialog() && !dialog.DefaultExtension().empty() &&
        !wxFileName(path).HasExt()) {
        path += "." + ToWx(dialog.DefaultExtension());
    }
    return PathText(path);
}

wxIconBundle WxBackend::TitleIcons(const CWnd* owner) const {
    HICON icon = TitleIcon(owner != nullptr ? owner->TopLevel() : nullptr);
    return icon != nullptr ? IconBundle(icon->id) : wxIconBundle();
}

TopWindow* WxBackend::WindowOf(const CWnd* window) const {
    if (window == nullptr) {
        return nullptr;
    }
    window = window->TopLevel();
    for (TopWindow* top : m_running) {
        if (&top->Top() == window) {
            return top;
        }
    }
    return nullptr;
}

wxWindow* WxBackend::ParentFor(const CWnd* owner) const {
    TopWindow* top = WindowOf(owner);
    if (top == nullptr && !m_running.empty()) {
        top = m_running.back();
    }
    return top != nullptr && top->ShownNormally() ? top : nullptr;
}

void WxBackend::DrainInput() {
    if (!m_running.empty() && m_running.back()->Busy()) {
        m_running.back()->DrainInput();
    }
}

}  // namespace ui::wx
