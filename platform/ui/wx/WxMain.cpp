#include "platform/ui/wx/WxMain.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/drive/DriveOptions.h"
#include "platform/ui/App.h"
#include "platform/ui/Backend.h"
#include "platform/ui/wx/Text.h"
#include "platform/ui/wx/WxBackend.h"

namespace ui::wx {
namespace {

constexpr int kBadCommandLine = 2;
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

int Main(int argc, char** argv) {
    ui::SetAppNameFromPath(argc > 0 ? argv[0] : nullptr);
    const CString name = AfxGetAppName();

    CLI::App options{"Recovers files from damaged 3.5-inch 1.44 MB floppy disks.", name};
    drive::DriveOptions driveOptions;
    drive::AddDriveOptions(options, driveOptions);
    options.set_version_flag("--version", name + " " + QUORVANE_VERSION,
                             "Print the version and exit");
    const drive::ParsedCommandLine parsed = drive::ParseCommandLine(options, argc, argv);
    if (!parsed.proceed) {
        std::cout << parsed.output;
        std::cerr << parsed.error;
        return parsed.exitCode == 0 ? 0 : kBadCommandLine;
    }
    drive::OpenedDrive opened = drive::OpenDrive(driveOptions);
    if (!opened.drive) {
        std::cerr << name << ": " << opened.error << '\n';
        return kBadCommandLine;
    }

    // The options are ours; the toolkit sees only the program's name.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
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
    drive::SetDriveA(opened.drive.get());
    if (CWinApp* app = AfxGetApp()) {
        app->InitInstance();
    }
    drive::SetDriveA(nullptr);
    ui::SetBackend(nullptr);
    wxEntryCleanup();
    return 0;
}

}  // namespace ui::wx
