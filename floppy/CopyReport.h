#pragma once

#include <optional>

#include <cstdint>
#include <string>
#include <vector>

#include "floppy/DosTime.h"
#include "floppy/FatTable.h"
#include "floppy/PathSearch.h"
#include "platform/Types.h"

// What the engines tell their caller beside the outcome: how a file was copied and what the copy
// met. It is data for a caller that goes on (quorvane-cli); the dialogs ignore it, since every
// outcome has been shown to the user in the engine's own words.
namespace fat12 {

// How long an output file is made.
enum class OutputLength {
    WholeSectors,  // every sector written whole, as the dialogs write it
    EntrySize,     // cut at the size in the directory entry when that lies within what was written
};

// How an output file is named.
enum class OutputNaming {
    AsWritten,  // the file component as written in the path, filling spaces and all
    Trimmed,    // without filling spaces: "LETTER  .TXT" gives LETTER.TXT, "README  .   " README
};

// What the box that ends a copy says.
enum class EndBox {
    AsIs,        // the engine's own text: a caller that says what the copy met itself
    WithDamage,  // what the copy met added after it, with the warning icon, when not whole
};

// What an undeletion writes for its output's first character, which the deletion overwrote.
enum class FirstLetter {
    X,      // "x", as the dialogs write it
    Given,  // the name's own: a long name that the deleted entry still gives whole
};

// What a caller asks of a copy beyond the dialogs' rules; the defaults are the dialogs' own.
struct CopyOptions {
    OutputLength length = OutputLength::WholeSectors;
    OutputNaming naming = OutputNaming::AsWritten;
    EndBox endBox = EndBox::AsIs;
    // The FAT copies read, where the engine reads the FAT itself.
    FatCopies fat = FatCopies::First;
    FirstLetter firstLetter = FirstLetter::X;
    // The names that a path's components may give, where the engine finds a file by its path.
    LongNames longNames = LongNames::No;
};

// A name without the spaces that fill its parts: each part between dots loses its trailing
// spaces, and parts left empty at the end go with their dots.
CString TrimmedName(const CString& name);
// A path with each of its components trimmed so: "DOCS    \\LETTER  .TXT" gives DOCS\\LETTER.TXT.
CString TrimmedPath(const CString& path);

struct CopyReport {
    // Where the operation stopped short of a copy, or Copied once the output file was made.
    enum class Stop {
        NotStarted,
        EmptyPath,
        BadFormat,            // a file component that is not 8.3
        DirectoryUnreadable,  // a directory read gave no buffer
        NotFound,             // a component matched nothing, or the path names no file
        FatUnreadable,        // neither FAT copy gave a buffer
        CannotCreate,         // the output file could not be made
        Copied,               // the output file was made; the rest of the report says how
    };
    // How the copy ended.
    enum class End {
        Size,        // every sector that the size asks for was written
        ChainEnd,    // the chain ended (0xFF8 or more) before the size was reached
        Bound,       // a bound of the disk ended it: the size is beyond the data area, or the
                     // chain led to a cluster that has no entry in the FAT
        Cancelled,   // the user cancelled when the drive could not be opened
        WriteError,  // the output file could not be written or closed
    };

    // An output sector written from what an unreadable disk sector left: filler, not data.
    struct Filler {
        std::uint32_t outputSector;
        int diskSector;  // linear
    };
    // A FAT entry read from neither copy: the file was taken to go on in the next cluster.
    struct Guess {
        int cluster;
        // The first output sector that rests on the guess.
        std::uint32_t fromOutputSector;
    };
    // A chain link to a value that names no data cluster (free 0x000, reserved, bad 0xFF7, or a
    // number beyond the disk), followed as the engines follow every link.
    struct BadLink {
        int cluster;
        unsigned next;
        std::uint32_t fromOutputSector;
    };

    Stop stop = Stop::NotStarted;
    End end = End::Size;
    std::uint32_t entrySize = 0;
    // The entry's time of last change, for the output's.
    std::optional<DosTime> modified;
    // The sectors that the size asks for, bounded by the data area.
    std::uint32_t sectorsWanted = 0;
    std::uint32_t sectorsWritten = 0;
    std::uint64_t bytesWritten = 0;
    // The output file's name in the current directory, as the system spells it.
    std::string outputName;
    // The name beside it that an output which is not whole was kept under, since a file had its
    // name (which stays as it was); empty when there is none.
    std::string keptAs;
    std::vector<Filler> filler;
    std::vector<Guess> guesses;
    std::vector<BadLink> badLinks;
    // A FAT sector (or the whole FAT) came from the second copy.
    bool secondFatCopyUsed = false;
    // The file's chain was followed in the second copy, which gives it whole where the first
    // breaks it.
    bool chainFromSecondCopy = false;
    // The clusters whose entries the two FAT copies read differently, where both were read.
    std::vector<int> differingFatClusters;
    // The system error number with which the output could not be made (Stop::CannotCreate) or
    // written (End::WriteError): ENOSPC when the destination is full.
    int outputError = 0;
    // Why a path was not found (Stop::NotFound): the unread sectors of the directory where a
    // component matched nothing, and whether the path ended in a directory.
    int unreadDirectorySectors = 0;
    bool pathEndsInDirectory = false;
    // And whether that directory's chain was cut short or guessed.
    bool pathDirectoryCut = false;

    // The output holds filler or guessed parts, or less than the entry asks for.
    bool Damaged() const;
};

// Where a search that did not find its file stops an operation, and why, into report.
void ReportSearchEnd(const PathSearch& search, CopyReport& report);

}  // namespace fat12
