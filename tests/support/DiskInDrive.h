#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "tools/Fat12Builder.h"

// A disk put into a fresh simulated drive that is drive A: until the next disk goes in or the
// object ends, with the disk's own bytes kept to compare what was recovered with.
class DiskInDriveA {
public:
    // Gives the drive, for faults.
    drive::SimulatedDrive& Insert(std::vector<std::uint8_t> image);
    drive::SimulatedDrive& Insert(const Fat12Builder& disk) { return Insert(disk.Image()); }

    bool Inserted() const { return m_drive.has_value(); }
    drive::SimulatedDrive& Drive() { return *m_drive; }
    const drive::SimulatedDrive& Drive() const { return *m_drive; }
    // The disk as it was put in.
    const std::vector<std::uint8_t>& Image() const { return m_image; }
    // Fails the test unless the disk is byte for byte as it was put in and the drive was never
    // opened for writing nor written, on either path.
    void ExpectOnlyRead() const;

    // The disk's sectors of these clusters, in order; a cluster beyond the disk reads as spaces,
    // as an unreadable sector does.
    std::vector<std::uint8_t> ClusterSectors(const std::vector<int>& clusters) const;
    // The first n sectors of a file's chain as they stand on the disk: what its recovery writes.
    std::vector<std::uint8_t> FileSectors(const Fat12Builder::Entry& file, std::size_t n) const;

private:
    std::vector<std::uint8_t> m_image;
    std::optional<drive::SimulatedDrive> m_drive;
    std::optional<drive::ScopedDriveA> m_driveA;
};
