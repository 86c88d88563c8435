// Drive A: over an image file on Windows, through the C runtime's descriptors in binary mode.
// Windows has no block devices to open by path here: its own drive A: is Win32Drive.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/drive/DeviceDrive.h"

namespace drive {
namespace {

// The Windows code for what the runtime reported.
std::uint32_t WindowsError(int error, bool write) {
    // EIO is the one case that needs the direction: it gives 29 for a write and 23 for a read.
    switch (error) {
        case EBADF:
        case EACCES:
        case EPERM:
            return kErrorAccessDenied;
        case EIO:
            return write ? kErrorWriteFault : kErrorCrc;
        case ENOSPC:
            return kErrorSectorNotFound;
        case EINVAL:
            return kErrorInvalidParameter;
        default:
            return kErrorGenFailure;
    }
}

// An open descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        // A failed _open leaves -1 here, as m_writeFd may hold, and there is then nothing to
        // close.
        if (m_fd >= 0) {
            _close(m_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

int OpenFor(const std::string& path, bool write) {
    // Without _O_BINARY the runtime would translate line ends and take a Ctrl-Z byte for the end
    // of the file. There is no _O_CREAT, so a missing image fails to open instead of being
    // created.
    return _open(path.c_str(), (write ? _O_WRONLY : _O_RDONLY) | _O_BINARY | _O_NOINHERIT);
}

// Moves to offset, then one read or write of up to bytes; the count done, or -1 (errno set).
int TransferAt(int fd, std::uint8_t* readTo, const std::uint8_t* writeFrom, std::size_t bytes,
               std::uint64_t offset) {
    // Seeking before each transfer makes the result independent of where the previous one left the
    // descriptor.
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) {
        return -1;
    }
    // Callers check the range first, so the count is at most 1,474,560 and survives the narrowing.
    const auto count = static_cast<unsigned>(bytes);
    return writeFrom != nullptr ? _write(fd, writeFrom, count) : _read(fd, readTo, count);
}

// Serves one sector per request and keeps a reference to its drive, which must outlive it.
class DeviceChannel : public IPerSectorChannel {
public:
    DeviceChannel(const DeviceDrive& drive, int fd) : m_drive(drive), m_fd(fd) {}

    bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) override {
        const bool write = code == VWIN32_DIOC_DOS_INT26;
        // A malformed request fails the call itself and leaves the flags as they were; a failed
        // transfer returns true with carry set.
        if ((code != VWIN32_DIOC_DOS_INT25 && !write) || regs.reg_ECX != 1 || regs.reg_EAX != 0 ||
            regs.reg_EBX == 0) {
            return false;
        }
        auto* slot = reinterpret_cast<std::uint8_t*>(regs.reg_EBX);
        if (TransferSector(regs.reg_EDX, slot, write)) {
            regs.reg_Flags &= ~CARRY_FLAG;
        } else {
            regs.reg_Flags |= CARRY_FLAG;
        }
        return true;
    }

private:
    // One whole sector through a buffer of its own; a read that fails stores nothing in the slot.
    bool TransferSector(std::uint32_t linear, std::uint8_t* slot, bool write) {
        // Sectors from 2880 up and those listed as unreadable are refused before the image is
        // touched, for writes as well as reads.
        if (!m_drive.Transferable(linear, 1)) {
            return false;
        }
        // The last sector, 2879, starts at byte 1,474,048.
        const std::uint64_t offset = std::uint64_t{linear} * DeviceDrive::kSectorBytes;
        if (write) {
            // Reads never open the image for writing; a read-only image fails its writes here.
            if (!m_writeFd) {
                // The Fd is kept even when the open fails, so later writes on this channel fail
                // without another attempt to open.
                m_writeFd = std::make_unique<Fd>(OpenFor(m_drive.Path(), true));
            }
            std::memcpy(m_sector, slot, DeviceDrive::kSectorBytes);
            // A short count is a failure too: a sector is written whole or reported as failed.
            return m_writeFd->Get() >= 0 &&
                   TransferAt(m_writeFd->Get(), nullptr, m_sector, DeviceDrive::kSectorBytes,
                              offset) == static_cast<int>(DeviceDrive::kSectorBytes);
        }
        if (TransferAt(m_fd.Get(), m_sector, nullptr, DeviceDrive::kSectorBytes, offset) !=
            static_cast<int>(DeviceDrive::kSectorBytes)) {
            return false;
        }
        std::memcpy(slot, m_sector, DeviceDrive::kSectorBytes);
        return true;
    }

    const DeviceDrive& m_drive;
    Fd m_fd;                        // for reading
    std::unique_ptr<Fd> m_writeFd;  // opened by the first write request
    std::uint8_t m_sector[DeviceDrive::kSectorBytes] = {};
};

// Moves runs of sectors through one descriptor opened for a single direction. The position lives
// in m_offset, so a failed transfer can be repeated from the same place.
class DeviceVolume : public IRawVolume {
public:
    DeviceVolume(const DeviceDrive& drive, int fd, Access access)
        : m_drive(drive), m_fd(fd), m_access(access) {}

    // Accepts any offset; one that is misaligned or past the disk is refused by the next transfer.
    bool SetFilePointer(std::uint32_t offset) override {
        m_offset = offset;
        return true;
    }

    bool ReadFile(void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        return TransferRun(static_cast<std::uint8_t*>(buffer), nullptr, bytes, transferred);
    }

    bool WriteFile(const void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        return TransferRun(nullptr, static_cast<const std::uint8_t*>(buffer), bytes, transferred);
    }

    std::uint32_t GetLastError() const override { return m_lastError; }

private:
    // As on the other systems: one transfer of whole sectors at the remembered offset, a read
    // that stops at the end of the file succeeding with fewer bytes.
    bool TransferRun(std::uint8_t* readTo, const std::uint8_t* writeFrom, std::uint32_t bytes,
                     std::uint32_t& transferred) {
        const bool write = writeFrom != nullptr;
        transferred = 0;
        // A volume opened for reading refuses writes and the other way round, before the
        // descriptor is used.
        if (write != (m_access == Access::Write)) {
            return Fail(kErrorAccessDenied);
        }
        if (m_offset % DeviceDrive::kSectorBytes != 0 || bytes % DeviceDrive::kSectorBytes != 0) {
            return Fail(kErrorInvalidParameter);
        }
        // Summed in 64 bits, since an offset near 4 GiB plus the length would wrap in 32.
        const std::uint64_t end = std::uint64_t{m_offset} + bytes;
        // Offset 1024 with 1536 bytes ends at 2560, so first is 2, last is 5 and the run covers
        // sectors 2, 3 and 4.
        const std::uint64_t first = m_offset / DeviceDrive::kSectorBytes;
        const std::uint64_t last =
            (end + DeviceDrive::kSectorBytes - 1) / DeviceDrive::kSectorBytes;
        // One bad sector refuses the whole run before a byte moves. An empty run skips this check
        // and succeeds with nothing transferred.
        if (bytes > 0 && !m_drive.Transferable(first, last - first)) {
            // Leaving the disk outranks a faulty sector: 1024 bytes from sector 2879 give last =
            // 2881, above 2880, hence sector not found.
            return Fail(last > DeviceDrive::kSectors ? kErrorSectorNotFound
                        : write                      ? kErrorWriteFault
                                                     : kErrorCrc);
        }
        // The runtime may move fewer bytes than asked, so each round resumes at offset plus
        // transferred.
        while (transferred < bytes) {
            const int done = TransferAt(m_fd.Get(), readTo ? readTo + transferred : nullptr,
                                        writeFrom ? writeFrom + transferred : nullptr,
                                        bytes - transferred, std::uint64_t{m_offset} + transferred);
            // transferred keeps the bytes moved by earlier rounds, while m_offset stays at the
            // start of the run.
            if (done < 0) {
                return Fail(WindowsError(errno, write));
            }
            if (done == 0) {
                break;
            }
            transferred += static_cast<std::uint32_t>(done);
        }
        m_offset += transferred;
        return true;
    }

    // Successful calls never clear the code, so it describes the latest failure, not the latest
    // call.
    bool Fail(std::uint32_t error) {
        m_lastError = error;
        return false;
    }

    const DeviceDrive& m_drive;
    Fd m_fd;
    Access m_access;
    std::uint32_t m_offset = 0;
    std::uint32_t m_lastError = 0;
};

}  // namespace

DeviceDrive::DeviceDrive(std::string path, Transfer transfer, std::set<std::uint32_t> unreadable)
    : m_path(std::move(path)), m_transfer(transfer), m_unreadable(std::move(unreadable)) {}

std::unique_ptr<IPerSectorChannel> DeviceDrive::OpenPerSectorChannel() {
    // A null channel tells the caller that this drive was set up for whole-run transfers.
    if (m_transfer != Transfer::PerSector) {
        return nullptr;
    }
    const int fd = OpenFor(m_path, false);
    if (fd < 0) {
        return nullptr;
    }
    // The channel takes over the descriptor and closes it when destroyed.
    return std::make_unique<DeviceChannel>(*this, fd);
}

std::unique_ptr<IRawVolume> DeviceDrive::OpenRawVolume(Access access) {
    // A write volume needs write permission at once, unlike the channel, which asks for it at its
    // first write.
    const int fd = OpenFor(m_path, access == Access::Write);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<DeviceVolume>(*this, fd, access);
}

bool DeviceDrive::IsOwnFile(const std::string& path) const {
    return LeadsToSameFile(path, m_path);
}

bool DeviceDrive::Transferable(std::uint64_t first, std::uint64_t count) const {
    // Comparing with kSectors - first avoids an overflow in first + count. From sector 2879 a
    // count of 1 passes and 2 fails.
    if (first >= kSectors || count > kSectors - first) {
        return false;
    }
    // Only the nearest listed sector at or after first matters. With 100 listed, a run of 2 from
    // 98 passes, and a run of 3 reaches it and fails.
    auto bad = m_unreadable.lower_bound(static_cast<std::uint32_t>(first));
    return bad == m_unreadable.end() || *bad >= first + count;
}

}  // namespace drive
