#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/drive/DeviceDrive.h"
#include "platform/drive/Drive.h"
#include "platform/drive/Geometry.h"
#include "platform/drive/flux/FluxImage.h"
#include "platform/drive/flux/Scp.h"

namespace drive {

// What a failed sector's slot holds: what the failed transfer left (the spaces the reader put
// there), or the vote's best guess of its bytes.
enum class BadSectorFill { Spaces, Guess };

// Drive A: over a disk read as flux and decoded, of the shape its sector IDs give (the SCP file is
// read once, when the drive is made). Read-only, as a write-protected disk: every write fails and
// the raw volume opens for reading only. A sector that no revolution and no vote reads fails as on
// a real drive; with BadSectorFill::Guess the failed request still stores the vote's guess in the
// slot.
class FluxDrive : public IDrive {
public:
    FluxDrive(std::string path, flux::DecodedFlux disk, Transfer transfer, BadSectorFill fill);

    const flux::DecodedFlux& Flux() const { return m_disk; }
    Geometry DiskGeometry() const;
    // What the flux held, a line each: tracks and revolutions, the data rate and speed, and how
    // the sectors were read.
    std::string Summary() const;

    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override;
    // Null for writing: the disk is read-only.
    std::unique_ptr<IRawVolume> OpenRawVolume(Access access) override;
    bool IsOwnFile(const std::string& path) const override;
    std::uint64_t DiskSectors() const override { return m_disk.sectors.size(); }
    // Sector 0 when it reads (a guess is no boot sector to believe).
    bool ReadBootSector(std::uint8_t* sector) override;

    // True when linear sector reads; false beyond the disk.
    bool Readable(std::uint64_t linear) const;
    // Stores what a read of the sector puts in slot (its bytes, or its guess when it fails and
    // guesses are given; nothing otherwise): true when the read succeeds.
    bool ReadSector(std::uint64_t linear, std::uint8_t* slot) const;
    bool GivesGuesses() const { return m_fill == BadSectorFill::Guess; }

private:
    std::string m_path;
    flux::DecodedFlux m_disk;
    Transfer m_transfer;
    BadSectorFill m_fill;
};

// The flux drive that drive is, or that the track cache drive is reads through; null for any
// other drive.
const FluxDrive* FluxDriveOf(const IDrive& drive);

// The largest flux file read: five revolutions of a 2.88 MB disk at 25 ns take about 200 MB.
constexpr std::size_t kMaxFluxBytes = 512u * 1024 * 1024;

// True when the file at path begins with the SCP signature.
bool IsFluxImage(const std::string& path);

// The drive of the flux file at path, or a one-line error naming the file.
struct OpenedFlux {
    std::unique_ptr<FluxDrive> drive;
    std::string error;
};
OpenedFlux OpenFluxDrive(const std::string& path, Transfer transfer, BadSectorFill fill);

}  // namespace drive
