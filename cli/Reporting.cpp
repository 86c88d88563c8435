/*
 * Turns what a copy reported into three kinds of output: notes on standard error, tab-separated
 * report lines, and counts that end as an exit status. StateOf reduces an outcome and its
 * CopyReport to one FileState, the value that both ReportFile::Add and Tally::Add take. A report
 * file runs from Open, which writes the header line, through Add and AddLeftOut to Close. A write
 * that fails in between is remembered in m_bOk and m_nError, so callers learn of it from Close and
 * not from the call that hit it.
 */
#include "cli/Reporting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "cli/Cli.h"
#include "floppy/DosTime.h"
#include "floppy/Fat12.h"
#include "platform/Cp1252.h"
#include "platform/drive/Drive.h"
#include "platform/system/CodePage.h"
#include "platform/system/File.h"
#include "platform/ui/App.h"

namespace cli {
namespace {

using Report = fat12::CopyReport;
using Stop = Report::Stop;
using End = Report::End;

// The words of the report's NOTES field.
std::vector<std::string> NoteWords(const Report& report) {
    // A stop other than Copied gives a single word and the rest of the report is not consulted.
    // Copied alone goes on to gather words, in a fixed order. A file with filler whose chain ended
    // early gives "filler" and "short-chain", which Add joins as "filler,short-chain".
    switch (report.stop) {
        case Stop::NotStarted:
            return {"not-started"};
        case Stop::EmptyPath:
            return {"empty-path"};
        case Stop::BadFormat:
            return {"bad-format"};
        case Stop::DirectoryUnreadable:
            return {"directory-unreadable"};
        case Stop::NotFound:
            return {"not-found"};
        case Stop::FatUnreadable:
            return {"fat-unreadable"};
        case Stop::CannotCreate:
            return {"cannot-create"};
        case Stop::Copied:
            break;
    }
    std::vector<std::string> words;
    if (!report.filler.empty()) {
        words.emplace_back("filler");
    }
    if (!report.guesses.empty()) {
        words.emplace_back("guessed-chain");
    }
    if (!report.badLinks.empty()) {
        words.emplace_back("bad-link");
    }
    switch (report.end) {
        case End::Size:
            break;
        case End::ChainEnd:
            words.emplace_back("short-chain");
            break;
        case End::Bound:
            words.emplace_back("bound");
            break;
        case End::Cancelled:
            words.emplace_back("cancelled");
            break;
        case End::WriteError:
            words.emplace_back("write-error");
            break;
    }
    if (report.secondFatCopyUsed) {
        words.emplace_back("second-fat-copy");
    }
    if (report.chainFromSecondCopy) {
        words.emplace_back("second-fat-chain");
    }
    return words;
}

// Keeps a value from breaking the line into wrong fields: a tab becomes "%09" and "50%" becomes
// "50%25". A value that is just "-" is escaped because the bare dash marks an empty field. Bytes
// from 0x80 up pass unchanged, so UTF-8 text stays readable.
std::string Field(const std::string& text) {
    if (text == "-") {
        return "%2D";
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string field;
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xE9 would be negative, pass the test below 0x20
        // and index kDigits out of range; the cast prevents both.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || ch == '%') {
            field += '%';
            field += kDigits[byte >> 4];
            field += kDigits[byte & 0xF];
        } else {
            field += ch;
        }
    }
    return field;
}

// Goes outside Field, not inside it: Field would turn the dash put in for an empty value into
// "%2D".
std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

}  // namespace

// An outcome other than Succeeded is Failed whatever the report holds, even if bytes were written;
// the report decides only between Whole and Damaged.
FileState StateOf(Outcome outcome, const Report& report) {
    if (outcome != Outcome::Succeeded) {
        return FileState::Failed;
    }
    return report.Damaged() ? FileState::Damaged : FileState::Whole;
}

const char* const kSecondFatCopyRemark =
    "the FAT was read from its second copy where the first could not be read";

namespace {
constexpr char kSecondFatChainNote[] =
    "its chain was taken from the second FAT copy, which gives it whole where the first breaks "
    "it";
}  // namespace

std::vector<std::string> Remarks(const Report& report) {
    if (report.stop == Stop::Copied && report.secondFatCopyUsed) {
        return {kSecondFatCopyRemark};
    }
    return {};
}

void NoteFile(const ui::console::ConsoleStreams& streams, WithRemarks withRemarks,
              const std::string& shownPath, const Report& report, const std::string& listing,
              EndNoted endNoted) {
    std::vector<std::string> lines =
        fat12::CopyWarnings(report, AfxGetAppName() + " " + listing, endNoted);
    // Added ahead of the WithRemarks test, so this note is written even when remarks are turned
    // off.
    if (report.stop == Stop::Copied && report.chainFromSecondCopy) {
        lines.emplace_back(kSecondFatChainNote);
    }
    if (withRemarks == WithRemarks::Yes) {
        const std::vector<std::string> remarks = Remarks(report);
        lines.insert(lines.end(), remarks.begin(), remarks.end());
    }
    for (const std::string& line : lines) {
        streams.err << AfxGetAppName() << ": " << shownPath << ": " << line << '\n';
    }
    streams.err.flush();
}

std::unique_ptr<ReportFile> ReportFile::Open(const std::string& path, const drive::IDrive& drive) {
    // The predicate lets the replacement recognise the drive's own file by name, so that the
    // report does not take its place.
    auto file = sys::Replacement::Begin(
        path, [&drive](const std::string& name) { return drive.IsOwnFile(name); });
    if (!file) {
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    auto report = std::unique_ptr<ReportFile>(new ReportFile(std::move(*file)));
    report->Put("# quorvane-cli report 2");
    return report;
}

ReportFile::ReportFile(sys::Replacement file) : m_file(std::move(file)) {}

// After the first failure the loop is not entered again, so later lines are dropped and m_nError
// keeps the first cause.
void ReportFile::Put(const std::string& line) {
#ifdef _WIN32
    const std::string text = line + "\r\n";
#else
    const std::string text = line + "\n";
#endif
    const char* p = text.data();
    std::size_t left = text.size();
    while (m_bOk && left > 0) {
        // A write may take fewer bytes than asked for; p and left move on by what was taken until
        // the whole line is out.
        const std::ptrdiff_t done = sys::Write(m_file->Fd(), p, left);
        if (done <= 0) {
            // A write of zero bytes sets no errno, so it is recorded as a full disk; treating it
            // as progress would loop forever.
            m_nError = done < 0 ? errno : ENOSPC;
            m_bOk = false;
            break;
        }
        p += done;
        left -= static_cast<std::size_t>(done);
    }
}

// Closes a report the caller left open, but the result is lost here; call Close first to learn
// whether the report was written.
ReportFile::~ReportFile() {
    Close();
}

namespace {

// The report is UTF-8 on every system: the floppy's path is the program's text (Windows-1252 on
// POSIX, the ANSI code page on Windows), the output's name the system's own (UTF-8 on POSIX,
// the ANSI code page on Windows).
std::string DiskPathInUtf8(const CString& diskPath) {
#ifdef _WIN32
    return sys::AnsiToUtf8(diskPath);
#else
    return cp1252::ToUtf8(diskPath);
#endif
}

std::string OutputNameInUtf8(const std::string& outputPath) {
#ifdef _WIN32
    return sys::AnsiToUtf8(outputPath);
#else
    return outputPath;
#endif
}

}  // namespace

void ReportFile::Add(FileState state, const CString& diskPath, const std::string& outputPath,
                     const Report& report) {
    // Indexed by the value of FileState, so the order must match the enumerators: Whole is 0,
    // Damaged 1, Failed 2.
    static constexpr const char* kStates[] = {"whole", "damaged", "failed"};
    std::string notes;
    for (const std::string& word : NoteWords(report)) {
        notes += (notes.empty() ? "" : ",") + word;
    }
    const std::string line =
        std::string(kStates[static_cast<int>(state)]) + '	' +
        Field(DiskPathInUtf8(diskPath)) + '	' + OrDash(Field(OutputNameInUtf8(outputPath))) +
        '	' + std::to_string(report.entrySize) + '	' + std::to_string(report.bytesWritten) +
        '	' + OrDash(FillerRanges(report)) + '	' + OrDash(notes) + '	' +
        fat12::IsoText(report.modified);
    Put(line);
}

void ReportFile::AddLeftOut(const CString& diskPath, const std::string& why) {
    // The four dashes stand for OUTPUT, SIZE, WRITTEN and UNREADABLE and the last for MODIFIED,
    // which keeps the row at eight fields like those of Add.
    Put("left-out\t" + Field(cp1252::ToUtf8(diskPath)) + "\t-\t-\t-\t-\t" + Field(why) + "\t-");
}

bool ReportFile::Close() {
    // A further call, such as the destructor's after an explicit Close, commits nothing and gives
    // the same result again.
    if (!m_file) {
        return m_bOk;
    }
    // Commit runs even after a failed line, so the lines written before it still reach the file's
    // name. Its own error is recorded only if no earlier one is.
    if (!m_file->Commit() && m_bOk) {
        m_nError = errno;
        m_bOk = false;
    }
    m_file.reset();
    // Set after the reset, since releasing the file may itself change errno.
    errno = m_nError;
    return m_bOk;
}

void Tally::Add(FileState state) {
    switch (state) {
        case FileState::Whole:
            ++whole;
            break;
        case FileState::Damaged:
            ++damaged;
            break;
        case FileState::Failed:
            ++failed;
            break;
    }
}

int Tally::Status() const {
    // One failure outweighs any number of damaged files. A run with no files at all counts as
    // succeeded.
    if (failed > 0) {
        return kExitFailed;
    }
    return damaged > 0 ? kExitDamaged : kExitSucceeded;
}

std::string Tally::Summary() const {
    // The first count alone decides the plural, as in "1 file whole, 0 damaged, 2 failed".
    return std::to_string(whole) + (whole == 1 ? " file" : " files") + " whole, " +
           std::to_string(damaged) + " damaged, " + std::to_string(failed) + " failed";
}

}  // namespace cli
