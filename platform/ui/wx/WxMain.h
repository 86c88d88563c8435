#pragma once

// The start of the windowed program: options, drive A:, the wx backend, then the application
// object's InitInstance, which runs the main dialog.
namespace ui::wx {

// Returns the process's exit status: 0 after the program ran, 2 for a bad command line or drive,
// 1 when no display can be opened.
int Main(int argc, char** argv);

}  // namespace ui::wx
