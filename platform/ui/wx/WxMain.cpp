#include "platform/ui/wx/WxMain.h"

#include <wx/app.h>
#include <wx/iconbndl.h>
#include <wx/init.h>
#include <wx/log.h>

#include <iostream>

#include "platform/Cp1252.h"
#include "platform/ui/App.h"
#include "platform/ui/Backend.h"
#include "platform/ui/wx/MessageBox.h"
#include "platform/ui/wx/Text.h"
#include "platform/ui/wx/WxBackend.h"

namespace ui::wx {
namespace {

constexpr int kNoDisplay = 1;

// The toolkit wants an application object of its own; the program's runs everything from its
// InitInstance, inside the modal loops of its dialogs.
class ToolkitApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A failed check inside the toolkit goes to standard error rather than into a dialog of its own.
void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    std::cerr << file.utf8_str() << ":" << line << ": " << func.utf8_str() << ": "
              << cond.utf8_str() << " " << msg.utf8_str() << '\n';
}

}  // namespace

void ReportAtStart(const std::string& text, bool error) {
    (error ? std::cerr : std::cout) << text;
    (error ? std::cerr : std::cout).flush();
    if (!error) {
        return;
    }
    std::string name = AfxGetAppName();
    int toolkitArgc = 1;
    char* toolkitArgv[] = {name.data(), nullptr};
    wxApp::SetInstance(new ToolkitApp);
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        return;
    }
    wxSetAssertHandler(ReportAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    CString shown = cp1252::FromUtf8OrAsIs(text);
    while (!shown.empty() && shown.back() == '\n') {
        shown.pop_back();
    }
    ShowMessageBox(nullptr, shown, AfxGetAppName(), MB_OK | MB_ICONSTOP, wxIconBundle());
    wxEntryCleanup();
}

int Run(char* argv0) {
    const CString name = AfxGetAppName();

    // The options are ours; the toolkit sees only the program's name.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv0, nullptr};
    wxApp::SetInstance(new ToolkitApp);
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        std::cerr << name << ": cannot open the display\n";
        return kNoDisplay;
    }
    wxSetAssertHandler(ReportAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->SetAppName(ToWx(name));
    wxTheApp->SetExitOnFrameDelete(false);

    WxBackend backend;
    ui::SetBackend(&backend);
    if (CWinApp* app = AfxGetApp()) {
        app->InitInstance();
    }
    ui::SetBackend(nullptr);
    wxEntryCleanup();
    return 0;
}

}  // namespace ui::wx
