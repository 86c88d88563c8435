#include "cli/Reporting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "cli/Cli.h"
#include "floppy/Fat12.h"
#include "platform/drive/Drive.h"
#include "platform/system/File.h"
#include "platform/ui/App.h"
#include "platform/ui/Cp1252.h"

namespace cli {
namespace {

using Report = fat12::CopyReport;
using Stop = Report::Stop;
using End = Report::End;

constexpr std::uint64_t kSectorBytes = fat12::kBytesPerSector;

std::string Range(std::uint64_t first, std::uint64_t last) {
    return std::to_string(first) + "-" + std::to_string(last);
}

// The bytes of the output from a sector on, as "first-last"; empty when it holds none of them.
std::string FromSector(const Report& report, std::uint32_t sector) {
    const std::uint64_t first = sector * kSectorBytes;
    return first < report.bytesWritten ? Range(first, report.bytesWritten - 1) : std::string();
}

// What a link value names instead of a data cluster.
std::string LinkWord(unsigned next) {
    if (next == 0) {
        return "a free cluster";
    }
    if (next == 0xFF7) {
        return "a cluster marked bad";
    }
    // A link the engines report that lies in the range of cluster numbers lies beyond the disk.
    if (next >= fat12::kFirstDataCluster && next < 0xFF0) {
        return "no cluster of the disk";
    }
    return "a reserved value";
}

std::string Hex3(unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 8; shift >= 0; shift -= 4) {
        text += kDigits[(value >> shift) & 0xF];
    }
    return text;
}

std::string Clusters(const std::vector<Report::Guess>& guesses) {
    constexpr std::size_t kShown = 5;
    std::string text;
    for (std::size_t i = 0; i < guesses.size() && i < kShown; ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(guesses[i].cluster);
    }
    if (guesses.size() > kShown) {
        text += " and " + std::to_string(guesses.size() - kShown) + " more";
    }
    return text;
}

std::string Recovered(const Report& report) {
    return std::to_string(report.bytesWritten) + " of " + std::to_string(report.entrySize) +
           " bytes recovered";
}

// The words of the report's NOTES field.
std::vector<std::string> NoteWords(const Report& report) {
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
    return words;
}

std::string Field(const std::string& text) {
    if (text == "-") {
        return "%2D";
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string field;
    for (const char ch : text) {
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

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

}  // namespace

FileState StateOf(Outcome outcome, const Report& report) {
    if (outcome != Outcome::Succeeded) {
        return FileState::Failed;
    }
    return report.Damaged() ? FileState::Damaged : FileState::Whole;
}

std::string FillerRanges(const Report& report) {
    std::string ranges;
    std::uint64_t first = 0;
    std::uint64_t end = 0;  // past the last byte of the range being gathered; 0: none yet
    const auto flush = [&] {
        if (end > first) {
            ranges += (ranges.empty() ? "" : ",") + Range(first, end - 1);
        }
    };
    for (const Report::Filler& filler : report.filler) {
        const std::uint64_t from = filler.outputSector * kSectorBytes;
        const std::uint64_t to = std::min(from + kSectorBytes, report.bytesWritten);
        if (from >= to) {
            continue;
        }
        if (end == 0 || from != end) {
            flush();
            first = from;
        }
        end = to;
    }
    flush();
    return ranges;
}

std::vector<std::string> Warnings(const Report& report, const std::string& listing,
                                  EndNoted endNoted) {
    std::vector<std::string> lines;
    switch (report.stop) {
        case Stop::NotFound:
            if (report.unreadDirectorySectors != 0) {
                const int n = report.unreadDirectorySectors;
                lines.push_back("not found in the directory's sectors that could be read; " +
                                std::to_string(n) + (n == 1 ? " sector" : " sectors") +
                                " of it could not be read and may hold its entry");
            } else if (report.pathEndsInDirectory) {
                lines.push_back(
                    "names no file: a last component without a dot is taken as a directory (a "
                    "file without an extension is given with a dot at its end, as README.); "
                    "see: " +
                    AfxGetAppName() + " " + listing);
            } else {
                lines.emplace_back("not found on the floppy; see: " + AfxGetAppName() + " " +
                                   listing);
            }
            return lines;
        case Stop::FatUnreadable:
            lines.emplace_back("neither FAT copy could be read; nothing recovered");
            return lines;
        case Stop::Copied:
            break;
        // Nothing was copied, and the engine's own message says why.
        case Stop::NotStarted:
        case Stop::EmptyPath:
        case Stop::BadFormat:
        case Stop::DirectoryUnreadable:
        case Stop::CannotCreate:
            return lines;
    }
    if (!report.filler.empty()) {
        lines.push_back(std::to_string(report.filler.size()) + " of " +
                        std::to_string(report.sectorsWritten) +
                        (report.sectorsWritten == 1 ? " sector" : " sectors") +
                        " unreadable, bytes " + FillerRanges(report) + " are filler");
    }
    if (!report.guesses.empty()) {
        const std::string bytes = FromSector(report, report.guesses.front().fromOutputSector);
        lines.push_back(
            "guessed chain: the FAT entr" + std::string(report.guesses.size() == 1 ? "y" : "ies") +
            " of cluster" + (report.guesses.size() == 1 ? " " : "s ") + Clusters(report.guesses) +
            " could be read from neither copy and " +
            (report.guesses.size() == 1 ? "was" : "were") + " taken as the next cluster" +
            (bytes.empty() ? std::string() : "; bytes " + bytes + " may be another file's"));
    }
    if (!report.badLinks.empty()) {
        const Report::BadLink& link = report.badLinks.front();
        const std::string bytes = FromSector(report, link.fromOutputSector);
        lines.push_back(
            "broken chain: cluster " + std::to_string(link.cluster) + " leads to " +
            Hex3(link.next) + ", " + LinkWord(link.next) +
            (bytes.empty() ? std::string() : "; bytes " + bytes + " are not the file's"));
    }
    const std::uint64_t sizeSectors = (report.entrySize + kSectorBytes - 1) / kSectorBytes;
    switch (report.end) {
        case End::Size:
            break;
        case End::ChainEnd:
            lines.push_back("short chain: it ends after " + std::to_string(report.sectorsWritten) +
                            " of " + std::to_string(sizeSectors) + " sectors; " +
                            Recovered(report));
            break;
        case End::Bound:
            if (endNoted == EndNoted::Yes) {
                break;
            }
            lines.push_back(
                "bound reached: the copy stopped at the end of the disk's FAT or "
                "data area after " +
                std::to_string(report.sectorsWritten) + " of " + std::to_string(sizeSectors) +
                " sectors; " + Recovered(report));
            break;
        case End::Cancelled:
            lines.push_back("cancelled; the output holds " + std::to_string(report.bytesWritten) +
                            " bytes");
            break;
        case End::WriteError:
            break;
    }
    return lines;
}

const char* const kSecondFatCopyRemark =
    "the FAT was read from its second copy where the first could not be read";

std::vector<std::string> Remarks(const Report& report) {
    if (report.stop == Stop::Copied && report.secondFatCopyUsed) {
        return {kSecondFatCopyRemark};
    }
    return {};
}

void NoteFile(const ui::console::ConsoleStreams& streams, WithRemarks withRemarks,
              const std::string& shownPath, const Report& report, const std::string& listing,
              EndNoted endNoted) {
    std::vector<std::string> lines = Warnings(report, listing, endNoted);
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
    auto file = sys::Replacement::Begin(
        path, [&drive](const std::string& name) { return drive.IsOwnFile(name); });
    if (!file) {
        return nullptr;
    }
    auto report = std::unique_ptr<ReportFile>(new ReportFile(std::move(*file)));
    report->Put("# quorvane-cli report 1");
    return report;
}

ReportFile::ReportFile(sys::Replacement file) : m_file(std::move(file)) {}

void ReportFile::Put(const std::string& line) {
#ifdef _WIN32
    const std::string text = line + "\r\n";
#else
    const std::string text = line + "\n";
#endif
    const char* p = text.data();
    std::size_t left = text.size();
    while (m_bOk && left > 0) {
        const std::ptrdiff_t done = sys::Write(m_file->Fd(), p, left);
        if (done <= 0) {
            m_nError = done < 0 ? errno : ENOSPC;
            m_bOk = false;
            break;
        }
        p += done;
        left -= static_cast<std::size_t>(done);
    }
}

ReportFile::~ReportFile() {
    Close();
}

void ReportFile::Add(FileState state, const CString& diskPath, const std::string& outputPath,
                     const Report& report) {
    static constexpr const char* kStates[] = {"whole", "damaged", "failed"};
    std::string notes;
    for (const std::string& word : NoteWords(report)) {
        notes += (notes.empty() ? "" : ",") + word;
    }
    const std::string line = std::string(kStates[static_cast<int>(state)]) + '\t' +
                             Field(cp1252::ToUtf8(diskPath)) + '\t' + OrDash(Field(outputPath)) +
                             '\t' + std::to_string(report.entrySize) + '\t' +
                             std::to_string(report.bytesWritten) + '\t' +
                             OrDash(FillerRanges(report)) + '\t' + OrDash(notes);
    Put(line);
}

bool ReportFile::Close() {
    if (!m_file) {
        return m_bOk;
    }
    if (!m_file->Commit() && m_bOk) {
        m_nError = errno;
        m_bOk = false;
    }
    m_file.reset();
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
    if (failed > 0) {
        return kExitFailed;
    }
    return damaged > 0 ? kExitDamaged : kExitSucceeded;
}

std::string Tally::Summary() const {
    return std::to_string(whole) + (whole == 1 ? " file" : " files") + " whole, " +
           std::to_string(damaged) + " damaged, " + std::to_string(failed) + " failed";
}

}  // namespace cli
