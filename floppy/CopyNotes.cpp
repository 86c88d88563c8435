/*
 * Puts into words what a copy or a directory walk ran into. CopyWarnings turns a CopyReport into
 * lines: a copy that never began gives at most one line, and one that ran gives a line for each
 * kind of damage and then one for how it ended. WalkDamageLines does the same for a listing, first
 * from the added-up counts and then from the single gaps. The functions keep no state and print
 * nothing; they return text, and WithLines can join such lines to a message. Byte ranges are
 * worked out from output sectors and cut at the bytes really written, so no line names a byte that
 * the output lacks.
 */
#include "floppy/CopyNotes.h"

#include <algorithm>
#include <cstdint>

#include "floppy/Fat12.h"

namespace fat12 {
namespace {

using Report = CopyReport;
using Stop = Report::Stop;
using End = Report::End;

// In 64 bits, so that a 32-bit sector number times this cannot overflow.
constexpr std::uint64_t kSectorBytes = kBytesPerSector;

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Both ends are included, so callers holding the position past the last byte subtract 1 first.
std::string Range(std::uint64_t first, std::uint64_t last) {
    return std::to_string(first) + "-" + std::to_string(last);
}

// The bytes of the output from a sector on, as "first-last"; empty when it holds none of them.
std::string FromSector(const Report& report, std::uint32_t sector) {
    // With 512-byte sectors and 1300 bytes written, sector 2 gives 1024-1299 and sector 3,
    // starting at 1536, gives nothing. The comparison also keeps bytesWritten - 1 from wrapping
    // around when nothing was written.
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
    if (next >= kFirstDataCluster && next < 0xFF0) {
        return "no cluster of the disk";
    }
    // Left for 1, for 0xFF0 to 0xFF6 and for values above 0xFF7.
    return "a reserved value";
}

// A FAT12 link has 12 bits, so three digits, highest first, show it whole: 5 gives 0x005. Higher
// bits would be dropped.
std::string Hex3(unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 8; shift >= 0; shift -= 4) {
        text += kDigits[(value >> shift) & 0xF];
    }
    return text;
}

// Names the first five clusters and counts the rest, so that a long run of guesses stays one
// readable line: seven guesses end in "and 2 more".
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

}  // namespace

// Joins neighbouring filler sectors into one range, which needs the report to hold them in output
// order. With 512-byte sectors, sectors 2, 3 and 5 and 2900 bytes written give
// "1024-2047,2560-2899": 3 starts where 2 ends, 5 starts a new range, and its end is cut at the
// last byte written.
std::string FillerRanges(const Report& report) {
    std::string ranges;
    std::uint64_t first = 0;
    std::uint64_t end = 0;  // past the last byte of the range being gathered; 0: none yet
    const auto flush = [&] {
        // Nothing is open on the first call, when both are 0, so no empty range is written.
        if (end > first) {
            ranges += (ranges.empty() ? "" : ",") + Range(first, end - 1);
        }
    };
    for (const Report::Filler& filler : report.filler) {
        const std::uint64_t from = filler.outputSector * kSectorBytes;
        const std::uint64_t to = std::min(from + kSectorBytes, report.bytesWritten);
        // A sector that starts at or past the end of the output has no bytes there to name.
        if (from >= to) {
            continue;
        }
        if (end == 0 || from != end) {
            flush();
            first = from;
        }
        end = to;
    }
    // The loop writes a range only when the next one starts, so the last one is still open here.
    flush();
    return ranges;
}

// The stop decides first: a path not found or an unreadable FAT gives one line, and the other
// failed starts give none. Only Copied goes on to the damage lines, which can add up: one copy may
// have filler, guesses and a bad link at once. seeListing is put at the end of a line as the place
// to look the path up.
std::vector<std::string> CopyWarnings(const Report& report, const std::string& seeListing,
                                      EndNoted endNoted) {
    std::vector<std::string> lines;
    switch (report.stop) {
        case Stop::NotFound:
            // The causes are tried from the disk's damage to the typed path. When part of the
            // directory was not read, the entry may well exist, so the path is not called wrong.
            if (report.unreadDirectorySectors != 0) {
                const int n = report.unreadDirectorySectors;
                lines.push_back("not found in the directory's sectors that could be read; " +
                                std::to_string(n) + (n == 1 ? " sector" : " sectors") +
                                " of it could not be read and may hold its entry");
            } else if (report.pathDirectoryCut) {
                lines.emplace_back(
                    "not found in the clusters of its directory that could be followed: the "
                    "directory's chain is damaged, and its entry may stand in a cluster not "
                    "read; see: " +
                    seeListing);
            } else if (report.pathEndsInDirectory) {
                lines.push_back(
                    "names no file: a last component without a dot is taken as a directory (a "
                    "file without an extension is given with a dot at its end, as README.); "
                    "see: " +
                    seeListing);
            } else {
                lines.emplace_back("not found on the floppy; see: " + seeListing);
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
        // The doubt runs from the first guess to the end of the output, since the clusters after
        // it were reached through it. The range is left out when the copy wrote nothing from there
        // on.
        const std::string bytes = FromSector(report, report.guesses.front().fromOutputSector);
        lines.push_back(
            "guessed chain: the FAT entr" + std::string(report.guesses.size() == 1 ? "y" : "ies") +
            " of cluster" + (report.guesses.size() == 1 ? " " : "s ") + Clusters(report.guesses) +
            " could be read from neither copy and " +
            (report.guesses.size() == 1 ? "was" : "were") + " taken as the next cluster" +
            (bytes.empty() ? std::string() : "; bytes " + bytes + " may be another file's"));
    }
    if (!report.badLinks.empty()) {
        // Only the first bad link is told of.
        const Report::BadLink& link = report.badLinks.front();
        const std::string bytes = FromSector(report, link.fromOutputSector);
        lines.push_back(
            "broken chain: cluster " + std::to_string(link.cluster) + " leads to " +
            Hex3(link.next) + ", " + LinkWord(link.next) +
            (bytes.empty() ? std::string() : "; bytes " + bytes + " are not the file's"));
    }
    // Rounded up, so that a last sector used in part counts: 1300 bytes make (1300 + 511) / 512 =
    // 3 sectors, and an empty file makes 0.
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
            // The caller has already told where the output ends, as undelete does for a short
            // gathering; a second line would repeat it.
            if (endNoted == EndNoted::Yes) {
                break;
            }
            lines.push_back(
                "bound reached: the copy stopped at the end of the disk's FAT or "
                "data area after " +
                std::to_string(report.sectorsWritten) + " of " + std::to_string(sizeSectors) +
                " sectors; " + Recovered(report));
            break;
        case End::Cancelled: {
            lines.push_back("cancelled; the output holds " + std::to_string(report.bytesWritten) +
                            " bytes");
            // Of the ways a copy can end, this is the one for which the kept-file line is added
            // here.
            const std::vector<std::string> kept = KeptLines(report);
            lines.insert(lines.end(), kept.begin(), kept.end());
            break;
        }
        // Adds no line of its own; the damage lines gathered above are still returned.
        case End::WriteError:
            break;
    }
    return lines;
}

// Gives one line or none: an empty keptAs means that there is no second name to tell of.
std::vector<std::string> KeptLines(const CopyReport& report) {
    if (report.keptAs.empty()) {
        return {};
    }
    return {KeptNote(report.outputName, report.keptAs)};
}

std::string KeptNote(const std::string& name, const std::string& keptAs) {
    return name +
           " was there before and stays as it was; what this run wrote is kept beside it "
           "as " +
           keptAs;
}

// Sets the lines off from the text by a blank line: "A" with the lines "b" and "c" becomes
// "A\n\nb\nc". A text that already ends in a newline gets no second one, and the result ends
// without one.
CString WithLines(const CString& text, const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return text;
    }
    CString with = text.ends_with('\n') ? text : text + '\n';
    for (const std::string& line : lines) {
        with += '\n' + line;
    }
    return with;
}

// rootRead is false when the root directory itself could not be read. verb finishes the sentence
// on deep directories, so it has to fit after "a file's path there still", as "undeletes" does.
// shown turns a directory's path into the form to print.
std::vector<std::string> WalkDamageLines(const WalkDamage& damage, bool rootRead,
                                         const std::string& verb,
                                         const std::function<std::string(const CString&)>& shown) {
    std::vector<std::string> lines;
    if (damage.unreadSectors != 0) {
        lines.push_back(Plural(damage.unreadSectors, "directory sector", "directory sectors") +
                        " could not be read; the files whose entries they hold are not listed");
    }
    // Held back when the root was not read: there is then no listing for a directory to be left
    // out of.
    if (damage.unreadableDirectories != 0 && rootRead) {
        lines.push_back(Plural(damage.unreadableDirectories, "directory", "directories") +
                        " could not be read at all and " +
                        (damage.unreadableDirectories == 1 ? "is" : "are") + " left out");
    }
    if (damage.tooDeep != 0) {
        lines.push_back(Plural(damage.tooDeep, "directory", "directories") + " more than " +
                        std::to_string(kMaxWalkDepth) + " levels deep " +
                        (damage.tooDeep == 1 ? "is" : "are") +
                        " not listed; a file's path there still " + verb);
    }
    if (damage.alreadyListed != 0) {
        lines.push_back(Plural(damage.alreadyListed, "directory entry", "directory entries") +
                        " leading back into a directory already listed (a damaged disk) " +
                        (damage.alreadyListed == 1 ? "is" : "are") + " not followed");
    }
    // The counts above cover the whole walk; the lines from here on name the directory concerned,
    // one line for each gap.
    for (const Gap& gap : damage.gaps) {
        const std::string directory = shown(DirectoryPath(gap.directory));
        const std::string stops = "the listing of " + directory + " stops where its chain ";
        const std::string after = " (a damaged FAT); the entries after it are not listed";
        switch (gap.kind) {
            case Gap::Kind::ChainLoops:
                lines.push_back(stops + "leads back into its own clusters" + after);
                break;
            case Gap::Kind::ChainLeavesData:
                lines.push_back(stops + "leads to a cluster that no directory can be in" + after);
                break;
            case Gap::Kind::ChainCrosses:
                lines.push_back(stops + "runs into a directory already listed" + after);
                break;
            // Unlike the three chain gaps above, this one did not end the listing at a known
            // place, so it has a wording of its own.
            case Gap::Kind::ChainGuessed:
                lines.push_back("the FAT could not be read for the chain of " + directory +
                                ": its clusters after the first were guessed as those that "
                                "follow it while they read as directory sectors; entries may "
                                "be missing");
                break;
            case Gap::Kind::DeletedReused:
                lines.push_back("the deleted directory " + directory +
                                " is not looked into: its first cluster is in use again or no "
                                "longer holds it");
                break;
            // Said above, added up.
            case Gap::Kind::Unreadable:
            case Gap::Kind::SectorsUnread:
            case Gap::Kind::TooDeep:
            case Gap::Kind::AlreadyListed:
                break;
        }
    }
    return lines;
}

// Takes a prefix as the walk writes it, empty for the root or ending in a backslash. The last
// character is dropped unchecked, so a path without that backslash would lose a letter: "DOCS\"
// gives DOCS, and the empty prefix gives "\".
CString DirectoryPath(const CString& directory) {
    return directory.empty() ? CString("\\")
                             : TrimmedPath(directory.substr(0, directory.size() - 1));
}

// Gives one fixed word without spaces for each kind, including the kinds that WalkDamageLines
// tells only as counts.
const char* GapWord(Gap::Kind kind) {
    switch (kind) {
        case Gap::Kind::Unreadable:
            return "directory-unreadable";
        case Gap::Kind::SectorsUnread:
            return "sectors-unread";
        case Gap::Kind::TooDeep:
            return "too-deep";
        case Gap::Kind::AlreadyListed:
            return "cycle";
        case Gap::Kind::ChainLoops:
            return "chain-loops";
        case Gap::Kind::ChainLeavesData:
            return "chain-leaves-data";
        case Gap::Kind::ChainCrosses:
            return "chain-crosses";
        case Gap::Kind::ChainGuessed:
            return "chain-guessed";
        case Gap::Kind::DeletedReused:
            return "deleted-reused";
    }
    // Reached only by a value that is none of the kinds above. With no default in the switch, a
    // compiler can warn when a new kind has no word yet.
    return "left-out";
}

}  // namespace fat12
