/*
 * Starts the program: main hands RunProgram a callback that sets up the global application object
 * and then enters the platform's user interface. The drive, image opener and output length are set
 * before Run, because InitInstance uses them.
 */
#include <functional>
#include <utility>

#include "app/QuorvaneApp.h"
#include "startup/Startup.h"
#ifdef _WIN32
#include "platform/ui/win32/Elevation.h"
#include "platform/ui/win32/Win32Main.h"
#else
#include "platform/ui/wx/WxMain.h"
#endif

CQuorvaneApp theApp;

namespace {
constexpr const char* kDescription = "Recovers files from damaged 3.5-inch 1.44 MB floppy disks.";
}

int main(int argc, char** argv) {
    const auto run = [](char* argv0, startup::Startup& start,
                        const startup::ProgramOptions& options) {
        theApp.UseDriveA(start.DriveA());
        if (!start.MissingDrive().empty()) {
            // The application object keeps this opener, which holds start by reference, so start
            // must live until the interface ends.
            theApp.OfferImageAsDriveA(start.MissingDrive(), [&start](const std::string& path) {
                if (const auto error = start.OpenImageAsDriveA(path)) {
                    return CQuorvaneApp::OpenedImage{nullptr, *error};
                }
                // DriveA() is asked again here, after the image has opened, rather than reusing
                // the drive given above.
                return CQuorvaneApp::OpenedImage{&start.DriveA(), {}};
            });
        }
        // For a 700-byte entry, whole sectors mean 1024 bytes of output, entry size 700.
        theApp.UseOutputLength(options.wholeSectors ? fat12::OutputLength::WholeSectors
                                                    : fat12::OutputLength::EntrySize);
#ifdef _WIN32
        return ui::win32::Run(argv0);
#else
        return ui::wx::Run(argv0);
#endif
    };
#ifdef _WIN32
    // Where the system can ask for an administrator's right, drive A: offers to start again with
    // it when it cannot be opened without it.
    std::function<bool()> restartElevated;
    // Otherwise the function stays empty, which tests as false.
    if (ui::win32::CanRestartElevated()) {
        restartElevated = [] { return ui::win32::RestartElevated(); };
    }
    return startup::RunProgram(kDescription, argc, argv, run, ui::win32::ReportInBox,
                               std::move(restartElevated));
#else
    return startup::RunProgram(kDescription, argc, argv, run, ui::wx::ReportAtStart);
#endif
}
