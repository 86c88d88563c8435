/*
 * Passes the platform's run and report functions, chosen at compile time, to the shared startup
 * code and returns its result.
 */
#include "app/QuorvaneApp.h"
#include "startup/Startup.h"
#ifdef _WIN32
#include "platform/ui/win32/Win32Main.h"
#else
#include "platform/ui/wx/WxMain.h"
#endif

// Constructed before main is entered, so its constructor has already installed the resources by
// then.
CQuorvaneApp theApp;

namespace {
constexpr const char* kDescription = "Recovers files from damaged 3.5-inch 1.44 MB floppy disks.";
}

int main(int argc, char** argv) {
#ifdef _WIN32
    return startup::RunProgram(kDescription, argc, argv, ui::win32::Run, ui::win32::ReportInBox);
#else
    return startup::RunProgram(kDescription, argc, argv, ui::wx::Run, ui::wx::ReportAtStart);
#endif
}
