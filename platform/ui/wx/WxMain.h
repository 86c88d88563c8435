#pragma once

#include <string>

// The windowed program's backend: the toolkit, the wx backend installed, then the application
// object's InitInstance, which runs the main dialog. Drive A: is installed before.
namespace ui::wx {

// Returns the process's exit status: 0 after the program ran, 1 when no display can be opened.
int Run(char* argv0);

// Shows what the start printed (help, the version, an error): on the standard streams, and an
// error also in a message box when a display can be opened, so that a user who started the
// program from a menu sees why it stopped.
void ReportAtStart(const std::string& text, bool error);

}  // namespace ui::wx
