#pragma once

// The windowed program's backend: the toolkit, the wx backend installed, then the application
// object's InitInstance, which runs the main dialog. Drive A: is installed before.
namespace ui::wx {

// Returns the process's exit status: 0 after the program ran, 1 when no display can be opened.
int Run(char* argv0);

}  // namespace ui::wx
