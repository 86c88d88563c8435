#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "floppy/CopyNotes.h"
#include "floppy/CopyReport.h"
#include "floppy/Outcome.h"
#include "platform/system/Replacement.h"
#include "platform/ui/console/ConsoleBackend.h"

namespace drive {
class IDrive;
}

// What quorvane-cli says about each file beyond the engines' messages: notes on standard error in
// the form Unix tools use, a status a script can act on, and a machine-readable report.
namespace cli {

// How one file came out.
enum class FileState {
    Whole,    // recovered whole: every byte up to its size read from the disk
    Damaged,  // recovered, but the output holds filler or guessed parts, or less than its size
    Failed,   // not recovered, or cancelled
};
FileState StateOf(Outcome outcome, const fat12::CopyReport& report);

using fat12::EndNoted;
using fat12::FillerRanges;

// What the copy met that changes nothing of the output (the second FAT copy).
std::vector<std::string> Remarks(const fat12::CopyReport& report);
// The remark for a FAT read from its second copy.
extern const char* const kSecondFatCopyRemark;

// Whether the notes of a file carry its remarks: not with --quiet, nor in a run that made them
// once for all its files.
enum class WithRemarks { No, Yes };

// Writes the notes of one file on standard error as "NAME: PATH: note".
void NoteFile(const ui::console::ConsoleStreams& streams, WithRemarks withRemarks,
              const std::string& shownPath, const fat12::CopyReport& report,
              const std::string& listing, EndNoted endNoted);

// The --report file: a first line "# quorvane-cli report 2", then one line per file of eight
// fields separated by tabs:
//     STATE  DISK-PATH  OUTPUT  SIZE  WRITTEN  UNREADABLE  NOTES  MODIFIED
// STATE is whole, damaged or failed; DISK-PATH the path as the floppy was asked for it; OUTPUT
// the output file relative to the destination, or "-"; SIZE the size in the entry and WRITTEN
// the bytes written (decimal); UNREADABLE the filler byte ranges or "-"; NOTES a comma-separated
// list of words (see the man page) or "-"; MODIFIED the entry's time of last change in ISO 8601
// as DOS keeps it, or "-". A row of STATE left-out names a directory the listing left out, or
// where --all stopped, with the word that says why as its NOTES and "-" in the other fields. In
// a field a byte below 0x20, 0x7F and "%" are written as "%" and two hex digits, and a field
// that is "-" itself as "%2D".
// The file is written beside its name and takes it when closed, as every output does; it is
// never the drive's own file.
class ReportFile {
public:
    // Begins the file that replaces path; null (errno set) when that fails.
    static std::unique_ptr<ReportFile> Open(const std::string& path, const drive::IDrive& drive);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // diskPath in Windows-1252 bytes; outputPath as the system spells it, empty for none.
    void Add(FileState state, const CString& diskPath, const std::string& outputPath,
             const fat12::CopyReport& report);
    // A row for what a run left out: a directory of the listing, or the files of --all from
    // diskPath on; why is the word that says what kept them out.
    void AddLeftOut(const CString& diskPath, const std::string& why);
    // Puts the file under its name with what it holds. False (errno set) when a line could not be
    // written or the file could not take its name.
    bool Close();

private:
    explicit ReportFile(sys::Replacement file);
    // Writes a line, with the line end of the system's text files.
    void Put(const std::string& line);
    std::optional<sys::Replacement> m_file;
    bool m_bOk = true;
    int m_nError = 0;
};

// The files of a run, for the summary of --all and the status.
struct Tally {
    int whole = 0;
    int damaged = 0;
    int failed = 0;

    void Add(FileState state);
    // 0 when every file came out whole, 3 when some are damaged and none failed, else 1.
    int Status() const;
    // "N files whole, N damaged, N failed".
    std::string Summary() const;
};

}  // namespace cli
