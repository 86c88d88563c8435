#pragma once

#include <string>

// Starting the Windows program again as administrator, for a drive that it cannot open without
// that right. "runas" asks the system for the right from Windows Vista on; before it the verb
// starts the program as it is, so it is offered only there.
namespace ui::win32 {

// The system calls that take, so that tests can stand in for the system and see them.
class IElevationCalls {
public:
    virtual ~IElevationCalls() = default;
    // The system's major version (GetVersion): 6 for Vista and later, 4 for Windows 9x.
    virtual unsigned MajorVersion() const = 0;
    // This program's executable, the arguments it was started with (the command line after the
    // executable's name) and the current directory.
    virtual std::string ExecutablePath() const = 0;
    virtual std::string Arguments() const = 0;
    virtual std::string CurrentDirectory() const = 0;
    // The shell's ShellExecuteA, looked up in shell32 at run time; true when it started the program
    // (false when the user refused the system's question, or the call is missing).
    virtual bool Launch(const std::string& verb, const std::string& file,
                        const std::string& arguments, const std::string& directory) = 0;
    // Ends the program's message loops, so that it ends once the work under way returns.
    virtual void Quit() = 0;
};

IElevationCalls& SystemElevationCalls();

// True where the system asks for the right when the program is started with "runas".
bool CanRestartElevated(const IElevationCalls& calls = SystemElevationCalls());
// Starts this program again with "runas", with its arguments, in its current directory; when it
// started, this one ends. True when it started.
bool RestartElevated(IElevationCalls& calls = SystemElevationCalls());

}  // namespace ui::win32
