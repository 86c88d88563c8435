#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "platform/Report.h"
#include "platform/Types.h"

namespace fat12 {

// What the walk does after an entry.
enum class WalkStep {
    Next,          // go on with the next entry
    Enter,         // list the directory that the entry's first cluster holds, then go on
    EnterDeleted,  // the same for a deleted directory, when its first cluster is still free and
                   // still holds it; its path then carries the deleted mark
};

// A directory that a listing left out, wholly or in part, and why: one for each thing a walk
// met that kept files from it.
struct Gap {
    enum class Kind {
        Unreadable,       // its read gave no buffer
        SectorsUnread,    // some of its sectors came back unread
        TooDeep,          // not entered: it lies kMaxWalkDepth levels below the walk's start
        AlreadyListed,    // not entered: it leads back into a directory already listed
        ChainLoops,       // listed up to where its chain leads back into its own clusters
        ChainLeavesData,  // listed up to where its chain leads to a free or reserved cluster, or
                          // off the data area
        ChainCrosses,     // listed up to where its chain runs into another directory's cluster
        ChainGuessed,     // the FAT could not give its chain: the clusters after the first were
                          // taken while they read as directory sectors (entries may be missing)
        DeletedReused,    // a deleted directory not looked into: its first cluster is in use
                          // again or no longer holds it
    };
    Kind kind;
    // The directory as the listing's paths begin with it: the names on the way, each followed by
    // "\"; empty for the root directory.
    CString directory;
    // The directory sectors that came back unread (SectorsUnread); otherwise 0.
    int sectors = 0;
    bool operator==(const Gap&) const = default;
};

// Decides, entry by entry, what a listing makes of a directory.
class DirectoryVisitor {
public:
    // One entry of the directory whose path is prefix: the names of the directories on the way
    // as they stand on the disk (8 bytes with their filling spaces), each followed by "\".
    virtual WalkStep Visit(const CString& prefix, const DirEntry& entry) = 0;
    // The directory at prefix gave no buffer; it is left out. driveRefused: the drive could not
    // be opened and its box has said why, so the directory is not known to be damaged.
    virtual void Unreadable(const CString& prefix, bool driveRefused) = 0;

    // Told for each directory whose listing misses entries for another reason than a read that
    // gave no buffer or unread sectors (directory as for Unreadable: the entered directory's
    // prefix). Nothing is visited for what lies beyond; the listings go on as before, and a
    // caller that reports damage can say so.
    virtual void LeftOut(const CString& directory, Gap::Kind kind);
    // Told for each directory read whose buffer holds sectors that came back unread (their
    // bytes are what the failed transfer left, usually spaces, so their entries show nothing).
    virtual void SectorsUnread(const CString& prefix, int sectors);

protected:
    ~DirectoryVisitor() = default;
};

// How many directory levels below the one a walk starts from it enters. A damaged disk can
// chain directories without end; no sound 1.44 MB floppy nests anywhere near this deep.
constexpr int kMaxWalkDepth = 32;

// Walks the directory of count sectors from start, putting prefix before its path, and the
// directories its visitor enters, depth first, each when its entry is met. A subdirectory is
// read along its clusters (DirectoryReader). The scan of a buffer ends at a sector that carries
// the boot signature. A directory is entered at most once per walk (the one the walk starts from
// counts as entered), no deeper than kMaxWalkDepth, and no cluster is listed twice; what that
// leaves out is told as a gap. False when the starting directory gave no buffer.
bool WalkDirectory(CSectorAccess& access, Chs start, int count, const CString& prefix,
                   DirectoryVisitor& visitor);

// The same from the root directory, with an empty prefix.
bool WalkFromRoot(CSectorAccess& access, DirectoryVisitor& visitor);

// The disk's volume label: the label entry of the root directory (attribute 0x08 without the
// long-name attributes), else the label field of the boot sector's extended parameter block
// (signature 0x29 at byte 38, 11 bytes from byte 43) unless it is "NO NAME"; its bytes as
// ShownByte gives them, the filling spaces dropped. None when neither holds one, or when neither
// could be read.
std::optional<CString> VolumeLabel(CSectorAccess& access);

// One row of a listing: the file's path, which the engines accept unchanged (the prefix, the 8
// name bytes, "." and the 3 extension bytes, with their filling spaces), the size field as a
// signed decimal, and the entry's first cluster, where a copy of the file starts.
struct FileRow {
    CString path;
    CString size;
    std::uint16_t firstCluster = 0;
    bool operator==(const FileRow&) const = default;
};

// What a walk met that kept something from a listing: directories not entered at a bound,
// directory sectors that came back unread, and chains cut short or guessed; each as a gap, in
// the order met.
struct WalkDamage {
    int tooDeep = 0;
    int alreadyListed = 0;
    int unreadSectors = 0;
    int unreadableDirectories = 0;  // reads that gave no buffer at all
    std::vector<Gap> gaps;
    bool Any() const { return !gaps.empty(); }
    // Whether nothing at all of the root directory could be read: no buffer, or every sector of
    // it unread (rootSectors of them).
    bool RootUnread(int rootSectors) const;
    bool operator==(const WalkDamage&) const = default;
};
FileRow RowOf(const CString& prefix, const DirEntry& entry);

using RowSink = std::function<void(const FileRow&)>;

// What the recoverable-file and the deleted-file listings share: the rows go to a sink, a
// directory that gives no buffer is reported in the same box by both (its caption names
// recoverable files on the undelete wizard too), told to reporter, and left out, and what kept
// files from the listing is added up in pDamage, when given. Each listing decides in its Visit
// which entries give rows.
class FileListing : public DirectoryVisitor {
public:
    // For callers that keep the entry each row was made from.
    using EntrySink = std::function<void(const FileRow&, const DirEntry&)>;

    FileListing(IReporter& reporter, const RowSink& onRow, WalkDamage* pDamage)
        : FileListing(
              reporter, [&onRow](const FileRow& row, const DirEntry&) { onRow(row); }, pDamage) {}
    FileListing(IReporter& reporter, EntrySink onEntry, WalkDamage* pDamage)
        : m_reporter(reporter), m_onEntry(std::move(onEntry)), m_pDamage(pDamage) {}

    void Unreadable(const CString& prefix, bool driveRefused) override;
    void LeftOut(const CString& directory, Gap::Kind kind) override;
    void SectorsUnread(const CString& prefix, int sectors) override;

    // Lists the directory of count sectors from start with prefix before every path, as
    // WalkDirectory does; false when that directory gave no buffer.
    bool List(CSectorAccess& access, Chs start, int count, const CString& prefix);

protected:
    ~FileListing() = default;
    void Row(const CString& prefix, const DirEntry& entry) {
        m_onEntry(RowOf(prefix, entry), entry);
    }

private:
    IReporter& m_reporter;
    EntrySink m_onEntry;
    WalkDamage* m_pDamage;
};

// The rows that a listing of the root directory gives, as a page's list shows them: each is
// inserted at the top, so they come in the reverse of the walk. list runs the listing from the
// root with the sink it is given. None when the root directory could not be read.
std::optional<std::vector<FileRow>> RowsAsListed(const std::function<bool(const RowSink&)>& list);

}  // namespace fat12
