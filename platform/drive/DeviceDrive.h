#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/drive/Drive.h"
#include "platform/system/File.h"

namespace drive {

// Which paths the system offers: the per-sector channel (the whole-run path then serves only
// when the channel cannot be opened), or the raw volume alone.
enum class Transfer { PerSector, WholeRun };

// Drive A: over a floppy image file or a floppy block device of a disk of the given sectors (0: a
// device that could not tell, bounded by the largest floppy). Every open opens the path anew and
// the returned object closes it. What the path leads to is taken when the drive is made (or, for
// a device with no disk in it, at the first open that succeeds); an open that finds anything else
// there fails, and so does every open after it (Replaced) until the operation ends: the disk may
// be changed between operations, and the next one takes it at its first open. Sectors beyond the
// disk and the given unreadable sectors fail with EIO and transfer nothing.
class DeviceDrive : public IDrive {
public:
    static constexpr std::uint32_t kSectors = drive::kSectors;
    static constexpr std::uint32_t kSectorBytes = drive::kSectorBytes;

    DeviceDrive(std::string path, Transfer transfer, std::set<std::uint32_t> unreadable = {},
                std::uint32_t sectors = kSectors);

    const std::string& Path() const { return m_path; }
    const std::set<std::uint32_t>& Unreadable() const { return m_unreadable; }

    // On a block device the channel uses direct I/O, a sector at a time, so that the page cache
    // cannot hide one bad sector behind its readable neighbours. The path is opened for reading;
    // only the first write request opens it for writing. Null when whole-run only, or when the
    // path cannot be opened.
    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override;
    // Opened read-only or write-only, never created or truncated; on a block device a write is
    // reported only once it has reached the device. A transfer of part of a sector fails with
    // EINVAL and moves nothing. Each transfer is made again for what a call left; a read ends
    // short at the end of the file, a write that moves nothing more fails.
    std::unique_ptr<IRawVolume> OpenRawVolume(Access access) override;
    bool IsOwnFile(const std::string& path) const override;
    std::uint64_t DiskSectors() const override { return m_sectors; }
    // Read from the path itself; fails where the map makes sector 0 unreadable.
    bool ReadBootSector(std::uint8_t* sector) override;
    bool Replaced() const override { return m_bReplaced; }
    void BeginOperation() override { ++m_operations; }
    void EndOperation() override;
    std::string OpenFailure() const override {
        return m_bReplaced ? std::string(kReplacedDrive) : std::string();
    }

    // True when fd, just opened on the path, is open on the disk the drive began with; false
    // (and Replaced from then on) otherwise.
    bool SameDisk(int fd) const;

    // True when linear sectors [first, first + count) are all on the disk.
    bool OnDisk(std::uint64_t first, std::uint64_t count) const;
    // True when linear sectors [first, first + count) are all on the disk and readable.
    bool Transferable(std::uint64_t first, std::uint64_t count) const;

private:
    std::string m_path;
    Transfer m_transfer;
    std::set<std::uint32_t> m_unreadable;
    std::uint32_t m_sectors;
    std::uint32_t m_bound;  // the sectors a transfer may reach
    // The name itself and what it leads to, as first found.
    struct Taken {
        sys::Identity name;
        sys::Identity disk;
    };
    mutable std::optional<Taken> m_taken;
    mutable bool m_bReplaced = false;
    int m_operations = 0;
};

}  // namespace drive
