#include "platform/ui/Backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

namespace ui {
namespace {

// Until a backend is installed, boxes are answered with Cancel, every modal run ends at once and
// nothing is shown or opened.
class NoBackend : public IBackend {
public:
    int MessageBox(CWnd*, const CString&, const CString&, UINT) override { return IDCANCEL; }
    void ProgressChanged(CWnd&) override {}
    void OpenAddress(const CString&) override {}
};

NoBackend g_noBackend;
IBackend* g_backend = &g_noBackend;

}  // namespace

void IBackend::RunModal(CWnd& window) {
    CancelModal(window);
}

void IBackend::WindowChanged(CWnd&) {}

std::optional<ui::BrowsedFolder> IBackend::BrowseForFolder(CWnd*, const CString&, UINT) {
    return std::nullopt;
}

std::optional<CString> IBackend::ChooseFile(const CFileDialog&) {
    return std::nullopt;
}

void IBackend::OpenAddress(const CString& address) {
    LaunchOpener(address);
}

void IBackend::ProgrammingError(const CString& what) {
    std::fprintf(stderr, "%s: programming error: %s\n", AfxGetAppName().c_str(), what.c_str());
    std::abort();
}

IBackend& Backend() {
    return *g_backend;
}

void SetBackend(IBackend* backend) {
    // Null brings the do-nothing backend back. The pointer is not owned: the backend must outlive
    // its use here.
    g_backend = backend ? backend : &g_noBackend;
}

void CancelModal(CWnd& window) {
    // The two kinds of window end their modal run differently; a window of neither kind is left
    // untouched.
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&window)) {
        sheet->PressCancel();
    } else if (auto* dialog = dynamic_cast<CDialog*>(&window)) {
        dialog->EndDialog(IDCANCEL);
    }
}

}  // namespace ui
