#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "floppy/DirectoryWalk.h"
#include "floppy/Outcome.h"
#include "platform/Types.h"
#include "platform/ui/console/ConsoleBackend.h"

// What quorvane-cli's commands share, for the units that hold them.
namespace cli {

// A line on standard error, after the tool's name.
void Note(const ui::console::ConsoleStreams& streams, const std::string& text);

// The notes for what kept files from a listing; verb says what a typed path there still does
// ("recovers").
void NoteWalkDamage(const ui::console::ConsoleStreams& streams, const fat12::WalkDamage& damage,
                    bool rootRead, const std::string& verb);

// The note for a listed path that no line of output can name; allDoesIt says what reaches it.
void NoteIfNotPassedBack(const ui::console::ConsoleStreams& streams, const CString& path,
                         const char* allDoesIt);

// How one row of --all ended: the engine's outcome and, when its output could not be made or
// written, the system's error number (ENOSPC: the destination is full, and the run stops).
struct RowOutcome {
    Outcome outcome;
    int outputError;
};

// --all: runs each(i) for every row in turn, each in a working folder of its own inside the
// current directory (the destination), and moves what it made out so that no file of the run
// replaces another; a row whose first cluster an earlier row of the run had is not done again,
// and the run stops before its files pass four times a floppy's data area. verb names the
// operation in the line printed before each row ("undeleting"), done in the notes
// ("undeleted"). The exit status: failed when any row failed.
int ForEveryFile(const ui::console::ConsoleStreams& streams, const char* verb, const char* done,
                 const std::vector<fat12::FileRow>& rows,
                 const std::function<RowOutcome(std::size_t)>& each);

// The undelete commands (UndeleteCommands.cpp).
int ListDeleted(const ui::console::ConsoleStreams& streams, bool withState);
int UndeletePath(const ui::console::ConsoleStreams& streams, const CString& path);
int UndeleteAll(const ui::console::ConsoleStreams& streams);

}  // namespace cli
