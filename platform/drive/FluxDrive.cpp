/*
 * Serves a floppy's sectors from a flux image that is decoded once, up front, and then kept in
 * memory. OpenFluxDrive reads the file whole, decodes it and moves the result into a FluxDrive.
 * The drive hands out a per-sector channel or a raw volume; both borrow its decoded bytes and
 * sector states, fetch data through ReadSector and refuse writes. A sector that did not decode is
 * reported as failed even where a guess of its bytes is delivered.
 */
#include "platform/drive/FluxDrive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/drive/TrackCache.h"
#include "platform/system/File.h"

namespace drive {
namespace {

// Holds a reference to the drive, not a share in it, so the drive must outlive the channel; the
// same goes for FluxVolume.
class FluxChannel : public IPerSectorChannel {
public:
    explicit FluxChannel(const FluxDrive& drive) : m_drive(drive) {}

    // The return value says whether the request was understood, the carry flag whether the sector
    // was read. A failed sector thus returns true with carry set, and the caller's buffer may then
    // hold a guess.
    bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) override {
        bool write = false;
        if (!SectorRequest(code, regs, write)) {
            return false;
        }
        // A write fails as on a write-protected disk.
        const bool read =
            !write &&
            m_drive.ReadSector(regs.reg_EDX, reinterpret_cast<std::uint8_t*>(regs.reg_EBX));
        if (read) {
            regs.reg_Flags &= ~CARRY_FLAG;
        } else {
            regs.reg_Flags |= CARRY_FLAG;
        }
        return true;
    }

private:
    const FluxDrive& m_drive;
};

class FluxVolume : public IRawVolume {
public:
    explicit FluxVolume(const FluxDrive& drive) : m_drive(drive) {}

    // Takes any offset, even one off a sector boundary or past the end; ReadFile is where it gets
    // checked.
    bool SetFilePointer(std::uint32_t offset) override {
        m_offset = offset;
        return true;
    }

    // The whole run or nothing, as an image file's volume: a run that touches a sector that
    // fails moves nothing, unless guesses are given, which fill the run as the channel would.
    bool ReadFile(void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        transferred = 0;
        if (m_offset % kSectorBytes != 0 || bytes % kSectorBytes != 0) {
            return Fail(kErrorInvalidParameter);
        }
        const std::uint64_t first = m_offset / kSectorBytes;
        const std::uint64_t count = bytes / kSectorBytes;
        // Comes before the range check, so an aligned empty read succeeds even past the end of the
        // disk.
        if (count == 0) {
            return true;
        }
        // The sum is made in 64 bits and cannot wrap. On a disk of 2880 sectors, a run of 2 from
        // sector 2879 gives 2881 and is refused whole, not shortened.
        if (first + count > static_cast<std::uint64_t>(m_drive.DiskGeometry().Sectors())) {
            return Fail(kErrorSectorNotFound);
        }
        // The run is judged before a byte is copied, so that without guesses a bad sector late in
        // it leaves the buffer untouched.
        bool whole = true;
        for (std::uint64_t s = first; s < first + count; ++s) {
            whole = whole && m_drive.Readable(s);
        }
        if (whole || m_drive.GivesGuesses()) {
            auto* out = static_cast<std::uint8_t*>(buffer);
            for (std::uint64_t s = first; s < first + count; ++s) {
                m_drive.ReadSector(s, out + (s - first) * kSectorBytes);
            }
        }
        // Guesses do not turn the failure into success: the buffer is filled, but transferred
        // stays 0 and the offset stays where it was.
        if (!whole) {
            return Fail(kErrorCrc);
        }
        transferred = bytes;
        m_offset += bytes;
        return true;
    }

    bool WriteFile(const void*, std::uint32_t, std::uint32_t& transferred) override {
        transferred = 0;
        return Fail(kErrorAccessDenied);
    }

    // A success does not clear the code, so it means something only right after a call that
    // returned false.
    std::uint32_t GetLastError() const override { return m_lastError; }

private:
    bool Fail(std::uint32_t error) {
        m_lastError = error;
        return false;
    }

    const FluxDrive& m_drive;
    std::uint32_t m_offset = 0;
    std::uint32_t m_lastError = 0;
};

}  // namespace

FluxDrive::FluxDrive(std::string path, flux::DecodedFlux disk, Transfer transfer,
                     BadSectorFill fill)
    : m_path(std::move(path)), m_disk(std::move(disk)), m_transfer(transfer), m_fill(fill) {}

Geometry FluxDrive::DiskGeometry() const {
    return Geometry{m_disk.sectorsPerTrack, m_disk.heads, m_disk.cylinders};
}

std::string FluxDrive::Summary() const {
    const auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return "flux: " + plural(m_disk.tracks, "track", "tracks") + ", " +
           plural(m_disk.revolutions, "revolution", "revolutions") + " each, " +
           std::to_string(m_disk.dataRateKbps) + " kbit/s at " + std::to_string(m_disk.rpm) +
           " rpm\nsectors: " + std::to_string(m_disk.Count(flux::SectorState::Read)) + " read, " +
           std::to_string(m_disk.Count(flux::SectorState::RecoveredByVote)) +
           " recovered by vote, " + std::to_string(m_disk.Count(flux::SectorState::Unreadable)) +
           " unreadable\n";
}

// Null under the whole-run transfer, which leaves the raw volume as the way to read.
std::unique_ptr<IPerSectorChannel> FluxDrive::OpenPerSectorChannel() {
    if (m_transfer != Transfer::PerSector) {
        return nullptr;
    }
    return std::make_unique<FluxChannel>(*this);
}

std::unique_ptr<IRawVolume> FluxDrive::OpenRawVolume(Access access) {
    if (access != Access::Read) {
        return nullptr;
    }
    return std::make_unique<FluxVolume>(*this);
}

bool FluxDrive::IsOwnFile(const std::string& path) const {
    return LeadsToSameFile(path, m_path);
}

// Never gives a guess, unlike ReadSector: when sector 0 is unreadable the buffer is left as it
// was.
bool FluxDrive::ReadBootSector(std::uint8_t* sector) {
    if (!Readable(0)) {
        return false;
    }
    std::copy_n(m_disk.bytes.begin(), kSectorBytes, sector);
    return true;
}

// A sector recovered by vote counts as readable; one past the end of the disk does not.
bool FluxDrive::Readable(std::uint64_t linear) const {
    return linear < m_disk.sectors.size() &&
           m_disk.sectors[linear].state != flux::SectorState::Unreadable;
}

// False can come with a filled slot: a guess is copied, yet the sector still counts as failed.
// Without a guess the slot is untouched. With 512-byte sectors, sector 3 is copied from byte 1536.
bool FluxDrive::ReadSector(std::uint64_t linear, std::uint8_t* slot) const {
    if (linear >= m_disk.sectors.size()) {
        return false;
    }
    const bool readable = Readable(linear);
    if (readable || (m_fill == BadSectorFill::Guess && m_disk.sectors[linear].Guessed())) {
        std::copy_n(m_disk.bytes.begin() + static_cast<std::ptrdiff_t>(linear * kSectorBytes),
                    kSectorBytes, slot);
    }
    return readable;
}

// Looks through one TrackCache, if there is one, to the drive beneath. The pointer is borrowed
// from the drive passed in, and null when that is no flux drive.
const FluxDrive* FluxDriveOf(const IDrive& drive) {
    if (const auto* cache = dynamic_cast<const TrackCache*>(&drive)) {
        return dynamic_cast<const FluxDrive*>(&cache->Inner());
    }
    return dynamic_cast<const FluxDrive*>(&drive);
}

// A file that cannot be opened or is shorter than three bytes is simply no flux image; no error is
// reported.
bool IsFluxImage(const std::string& path) {
    const int fd = sys::Open(path, sys::kRead | sys::kNoWait);
    if (fd < 0) {
        return false;
    }
    std::uint8_t start[3] = {};
    const std::ptrdiff_t got = sys::Read(fd, start, sizeof start);
    sys::Close(fd);
    return got == static_cast<std::ptrdiff_t>(sizeof start) && flux::HasScpSignature(start);
}

OpenedFlux OpenFluxDrive(const std::string& path, Transfer transfer, BadSectorFill fill) {
    const int fd = sys::Open(path, sys::kRead | sys::kNoWait);
    if (fd < 0) {
        return {nullptr, "cannot read " + path + ": " + std::strerror(errno)};
    }
    // One buffer of the file's size and a byte more (so that a file that grew shows), not one
    // grown by doubling, whose copies would double the peak.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError) {
        sys::Close(fd);
        return {nullptr, "cannot read " + path + ": " + sizeError.message()};
    }
    // Checked before the buffer is made, so an oversized file is refused without allocating for
    // it.
    if (size > kMaxFluxBytes) {
        sys::Close(fd);
        return {nullptr, path + " is larger than a flux image of a floppy (" +
                             std::to_string(kMaxFluxBytes) + " bytes)"};
    }
    std::vector<std::uint8_t> file(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    // A read may deliver less than asked, so it repeats until the end of the file or a full
    // buffer.
    while (got < file.size()) {
        const std::ptrdiff_t done = sys::Read(fd, file.data() + got, file.size() - got);
        if (done < 0) {
            // Saved first, because closing the file may overwrite errno.
            const int error = errno;
            sys::Close(fd);
            return {nullptr, "cannot read " + path + ": " + std::strerror(error)};
        }
        if (done == 0) {
            break;
        }
        got += static_cast<std::size_t>(done);
    }
    sys::Close(fd);
    // For a file of 1000 bytes the buffer holds 1001: got is 1000 if nothing changed, 1001 if the
    // file grew, and less than 1000 if it shrank.
    if (got != size) {
        return {nullptr, path + " changed while it was read; read it again once nothing writes it"};
    }
    // Drops the spare byte, which the decoder would otherwise take for part of the image.
    file.resize(got);
    flux::DecodedFlux disk = flux::DecodeFlux(file);
    if (!disk.ok) {
        return {nullptr, path + ": " + disk.error};
    }
    // Named as the user gave it above; the drive keeps a path that does not move with the
    // current folder, for the same-file test.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return {nullptr, path + ": " + error.message()};
    }
    return {std::make_unique<FluxDrive>(absolute.string(), std::move(disk), transfer, fill), {}};
}

}  // namespace drive
