#pragma once

#include <string>

#include "platform/ui/Afx.h"
#include "platform/ui/console/ConsoleBackend.h"

namespace drive {
class IDrive;
}

// quorvane-cli: the recovery engine and listing driven from a terminal or a script.
namespace cli {

constexpr int kExitSucceeded = 0;
constexpr int kExitFailed = 1;  // a failure message, or cancelled
constexpr int kExitUsage = 2;
constexpr int kExitDamaged = 3;  // completed, but an output holds filler or guessed parts

// Runs the tool with its command line and returns the exit status. When drive is given it is
// drive A: and --drive is not opened (the simulated drive of in-process tests).
int RunCli(int argc, const char* const* argv, const ui::console::ConsoleStreams& streams,
           drive::IDrive* drive = nullptr);

// The floppy bytes that a PATH argument names: valid UTF-8 is read as Windows-1252 characters,
// anything else is taken byte for byte.
CString PathFromArgument(const std::string& argument);
// The path that a PATH argument names on the floppy: PathFromArgument's bytes, with "/" taken as
// a separator beside "\\" and a leading drive "A:" dropped.
CString PathOnFloppy(const std::string& argument);

// A listed path as a line of output shows it. On a terminal: bytes from 0x80 as the characters
// of the program's text (Windows-1252; on Windows the ANSI code page) in UTF-8, control
// characters as "?". Elsewhere: the bytes themselves, so that the
// line passed back as PATH names them; but a line break (which would split the line) and a NUL
// (which no argument can hold) show as "?", and bytes that happen to form UTF-8 are shown as
// Windows-1252 characters in UTF-8, since PathFromArgument reads them so.
std::string ShownPath(const CString& path, bool terminal);
// A long name in a column of the listings: as ShownPath, and its control characters (which no
// long name that a system writes holds, a tab among them) as "?" wherever it goes, so that a
// hostile one cannot split the row.
std::string ShownLongName(const CString& name, bool terminal);

// False when the path holds a line break or a NUL: no line of output can name it.
bool PassesBack(const CString& path);

}  // namespace cli
