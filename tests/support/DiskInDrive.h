#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "tools/Fat12Builder.h"

// A disk put into a fresh simulated drive that is drive A: until the next disk goes in or the
// object ends, with the disk's own bytes kept to compare what was recovered with.
class DiskInDriveA {
public:
    DiskInDriveA() : m_slot(*this) {}
    DiskInDriveA(const DiskInDriveA&) = delete;
    DiskInDriveA& operator=(const DiskInDriveA&) = delete;

    // Drive A: as the code under test is handed it: whichever disk is in now, made before or
    // after the code's objects; until one goes in, a drive that cannot be opened.
    drive::IDrive& DriveA() { return m_slot; }

    // For the life of a scope, DriveA() reaches the disk through another drive (one that wraps
    // the inserted disk, to fail its opens).
    class Through {
    public:
        Through(DiskInDriveA& disk, drive::IDrive& through) : m_disk(disk) {
            m_disk.m_pThrough = &through;
        }
        ~Through() { m_disk.m_pThrough = nullptr; }
        Through(const Through&) = delete;
        Through& operator=(const Through&) = delete;

    private:
        DiskInDriveA& m_disk;
    };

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
    class Slot : public drive::IDrive {
    public:
        explicit Slot(DiskInDriveA& owner) : m_owner(owner) {}
        std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override {
            return Current().OpenPerSectorChannel();
        }
        std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
            return Current().OpenRawVolume(access);
        }
        bool IsOwnFile(const std::string& path) const override {
            return m_owner.m_drive && m_owner.m_drive->IsOwnFile(path);
        }
        std::uint64_t DiskSectors() const override {
            return m_owner.m_drive ? m_owner.m_drive->DiskSectors() : 0;
        }
        bool ReadBootSector(std::uint8_t* sector) override {
            return Current().ReadBootSector(sector);
        }
        std::string OpenFailure() const override {
            if (m_owner.m_pThrough) {
                return m_owner.m_pThrough->OpenFailure();
            }
            return m_owner.m_drive ? m_owner.m_drive->OpenFailure() : std::string();
        }

    private:
        drive::IDrive& Current() {
            if (m_owner.m_pThrough) {
                return *m_owner.m_pThrough;
            }
            return m_owner.m_drive ? static_cast<drive::IDrive&>(*m_owner.m_drive)
                                   : drive::NoDriveA();
        }
        DiskInDriveA& m_owner;
    };

    Slot m_slot;
    drive::IDrive* m_pThrough = nullptr;
    std::vector<std::uint8_t> m_image;
    std::optional<drive::SimulatedDrive> m_drive;
};
