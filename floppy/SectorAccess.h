#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "floppy/Fat12.h"
#include "floppy/Layout.h"
#include "platform/Report.h"
#include "platform/Types.h"

namespace drive {
class IDrive;
}

// A run of sectors as ReadSectors hands it back: count × 512 bytes, and for each sector whether
// its slot holds what a failed transfer left there rather than the sector's data.
class CSectorBuffer {
public:
    explicit CSectorBuffer(int count);

    BYTE* Data() { return m_bytes.data(); }
    const BYTE* Data() const { return m_bytes.data(); }
    std::size_t Size() const { return m_bytes.size(); }
    int SectorCount() const { return static_cast<int>(m_unread.size()); }

    // True when sector i of the run could not be read (from either FAT copy, where the read
    // fell back to the second one).
    bool IsUnread(int i) const { return m_unread[static_cast<std::size_t>(i)]; }
    void SetUnread(int i, bool unread) { m_unread[static_cast<std::size_t>(i)] = unread; }
    // How many sectors of the run could not be read.
    int UnreadCount() const;
    // True when sector i failed and the read tried the second FAT copy for it: it then holds
    // that copy's sector unless IsUnread.
    bool FatCopyTried(int i) const { return m_fatCopyTried[static_cast<std::size_t>(i)]; }
    void SetFatCopyTried(int i) { m_fatCopyTried[static_cast<std::size_t>(i)] = true; }

private:
    std::vector<BYTE> m_bytes;
    std::vector<bool> m_unread;
    std::vector<bool> m_fatCopyTried;
};

// The one component that reads and writes floppy sectors of drive A:. Every call opens the drive
// anew and chooses its path: the per-sector channel where it opens, the raw volume otherwise.
// Addresses are turned into linear sectors by the geometry of the disk's layout, and the FAT-copy
// fallback reads the sector a FAT's size further on.
class CSectorAccess {
public:
    // Reads and writes driveA; what fails is told to reporter. Both must outlive this object.
    CSectorAccess(drive::IDrive& driveA, IReporter& reporter);

    // A new buffer of count × 512 bytes, filled with spaces before any transfer; null when the
    // drive cannot be opened. A failed transfer raises m_bSectorError and still returns it. On
    // either path a failure costs only the sectors that fail alone (a run that fails as one is
    // read again sector by sector), and with useFatCopy each of them is read from the second FAT
    // copy, a FAT's size further on.
    std::unique_ptr<CSectorBuffer> ReadSectors(int head, int sector, int cylinder, int count,
                                               bool useFatCopy);
    // The same from an address, so that no caller has to put its parts in the right order.
    std::unique_ptr<CSectorBuffer> ReadSectors(fat12::Chs at, int count, bool useFatCopy) {
        return ReadSectors(at.head, at.sector, at.cylinder, count, useFatCopy);
    }
    // Writes count × 512 bytes of buffer; a failure raises m_bSectorError (and, on the whole-run
    // path, shows a box).
    void WriteSectors(int head, int sector, int cylinder, int count, const BYTE* buffer);
    void WriteSectors(fat12::Chs at, int count, const BYTE* buffer) {
        WriteSectors(at.head, at.sector, at.cylinder, count, buffer);
    }

    // The disk's layout for the operation: the one given, or else the one the drive's boot sector
    // and size give (read as the system reads them to know the disk, outside the requests of
    // either path) the first time it is asked for. Every later call gives the same until it is
    // forgotten.
    const fat12::DiskLayout& GetDiskLayout();
    const fat12::Layout& GetLayout() { return GetDiskLayout().layout; }
    void SetDiskLayout(const fat12::DiskLayout& layout) { m_layout = layout; }
    // The next operation reads the layout anew (a floppy may have been changed).
    void ForgetLayout() { m_layout.reset(); }
    // The sectors of the disk in the drive; 0 when the drive cannot tell.
    std::uint64_t DiskSectors() const;

    // Raised when a transfer fails, never lowered here; the client lowers it.
    bool m_bSectorError = false;

    // True when the last read or write could not open the drive and the drive said why (a
    // missing right, a volume in use, another disk under its name), in the box already shown:
    // that is no damaged disk, and no box after it may say so.
    bool DriveRefusalSaid() const { return m_bRefusalSaid; }

private:
    // The box for a raw volume that cannot be opened.
    void ShowOpenFailure();

    drive::IDrive& m_driveA;
    IReporter& m_reporter;
    std::optional<fat12::DiskLayout> m_layout;
    bool m_bRefusalSaid = false;
};
