#pragma once

#include <string>

// The Windows program's backend: the common controls, the Win32 backend installed, then the
// application object's InitInstance, which runs the main dialog. Drive A: is installed before.
namespace ui::win32 {

// Returns the process's exit status: 0 after the program ran.
int Run(char* argv0);

// The program has no console: help, the version and errors of the start go into a message box.
void ReportInBox(const std::string& text, bool error);

}  // namespace ui::win32
