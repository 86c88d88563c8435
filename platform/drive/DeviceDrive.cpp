#include "platform/drive/DeviceDrive.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/drive/Geometry.h"
#include "platform/system/File.h"

namespace drive {
namespace {

// The Windows code for what the system reported, as a raw volume's GetLastError gives it.
std::uint32_t WindowsError(int error, bool write) {
    switch (error) {
        case EBADF:
        case EACCES:
        case EPERM:
            return kErrorAccessDenied;
        case EROFS:
            return kErrorWriteProtect;
        case ENXIO:
        case ENODEV:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
            return kErrorNotReady;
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

// Direct I/O wants its buffer aligned to the device's logical block; a page covers them all.
struct alignas(4096) Bounce {
    std::uint8_t bytes[DeviceDrive::kSectorBytes];
};

// An open descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            sys::Close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

class DeviceChannel : public IPerSectorChannel {
public:
    DeviceChannel(const DeviceDrive& drive, int fd)
        : m_drive(drive), m_fd(fd), m_bounce(std::make_unique<Bounce>()) {}

    bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) override {
        bool write = false;
        if (!SectorRequest(code, regs, write)) {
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
    // One whole sector through the bounce buffer; a read that fails stores nothing in the slot.
    bool TransferSector(std::uint32_t linear, std::uint8_t* slot, bool write) {
        if (!m_drive.Transferable(linear, 1)) {
            return false;
        }
        const std::uint64_t offset = std::uint64_t{linear} * DeviceDrive::kSectorBytes;
        if (write) {
            // Reads never open the drive for writing; a read-only image or a write-protected
            // disk fails its writes here.
            if (!m_writeFd) {
                m_writeFd = std::make_unique<Fd>(sys::OpenForSectors(m_drive.Path(), sys::kWrite));
                // Checked before the first write: another disk under the name is never written.
                if (m_writeFd->Get() >= 0 && !m_drive.SameDisk(m_writeFd->Get())) {
                    m_writeFd = std::make_unique<Fd>(-1);
                }
            }
            if (m_writeFd->Get() < 0) {
                return false;
            }
            std::memcpy(m_bounce->bytes, slot, DeviceDrive::kSectorBytes);
        }
        // A transfer of part of the sector is made again for the rest; one that moves nothing
        // more (the end of an image file, a full disk) fails the sector.
        std::size_t moved = 0;
        while (moved < DeviceDrive::kSectorBytes) {
            const std::size_t left = DeviceDrive::kSectorBytes - moved;
            const std::ptrdiff_t done =
                write
                    ? sys::WriteAt(m_writeFd->Get(), m_bounce->bytes + moved, left, offset + moved)
                    : sys::ReadAt(m_fd.Get(), m_bounce->bytes + moved, left, offset + moved);
            if (done <= 0) {
                return false;
            }
            moved += static_cast<std::size_t>(done);
        }
        if (!write) {
            std::memcpy(slot, m_bounce->bytes, DeviceDrive::kSectorBytes);
        }
        return true;
    }

    const DeviceDrive& m_drive;
    Fd m_fd;                        // for reading
    std::unique_ptr<Fd> m_writeFd;  // opened by the first write request
    std::unique_ptr<Bounce> m_bounce;
};

class DeviceVolume : public IRawVolume {
public:
    DeviceVolume(const DeviceDrive& drive, int fd, Access access)
        : m_drive(drive),
          m_fd(fd),
          m_access(access),
          m_blockDevice(sys::KindOf(fd) == sys::Kind::BlockDevice) {}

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
    // One transfer of the whole run at the remembered offset, into readTo or from writeFrom. A
    // read that stops at the end of the file succeeds with fewer bytes, as a short read does.
    // Like a raw volume, it moves whole sectors only: part of a sector is refused outright.
    bool TransferRun(std::uint8_t* readTo, const std::uint8_t* writeFrom, std::uint32_t bytes,
                     std::uint32_t& transferred) {
        const bool write = writeFrom != nullptr;
        transferred = 0;
        if (write != (m_access == Access::Write)) {
            return Fail(kErrorAccessDenied);
        }
        if (m_offset % DeviceDrive::kSectorBytes != 0 || bytes % DeviceDrive::kSectorBytes != 0) {
            return Fail(kErrorInvalidParameter);
        }
        const std::uint64_t end = std::uint64_t{m_offset} + bytes;
        const std::uint64_t first = m_offset / DeviceDrive::kSectorBytes;
        const std::uint64_t last =
            (end + DeviceDrive::kSectorBytes - 1) / DeviceDrive::kSectorBytes;
        if (bytes > 0 && !m_drive.Transferable(first, last - first)) {
            return Fail(!m_drive.OnDisk(first, last - first) ? kErrorSectorNotFound
                        : write                              ? kErrorWriteFault
                                                             : kErrorCrc);
        }
        while (transferred < bytes) {
            const std::uint64_t at = std::uint64_t{m_offset} + transferred;
            const std::size_t left = bytes - transferred;
            const std::ptrdiff_t done =
                write ? sys::WriteAt(m_fd.Get(), writeFrom + transferred, left, at)
                      : sys::ReadAt(m_fd.Get(), readTo + transferred, left, at);
            if (done < 0) {
                return Fail(WindowsError(errno, write));
            }
            // A read ends at the end of the file, as a short read does; a write that moves
            // nothing more failed.
            if (done == 0) {
                if (write) {
                    return Fail(kErrorWriteFault);
                }
                break;
            }
            transferred += static_cast<std::uint32_t>(done);
        }
        // On a block device a write is reported only once it has reached the device.
        if (write && m_blockDevice && !sys::FlushData(m_fd.Get())) {
            return Fail(WindowsError(errno, write));
        }
        m_offset += transferred;
        return true;
    }

    bool Fail(std::uint32_t error) {
        m_lastError = error;
        return false;
    }

    const DeviceDrive& m_drive;
    Fd m_fd;
    Access m_access;
    bool m_blockDevice;
    std::uint32_t m_offset = 0;
    std::uint32_t m_lastError = 0;
};

}  // namespace

DeviceDrive::DeviceDrive(std::string path, Transfer transfer, std::set<std::uint32_t> unreadable,
                         std::uint32_t sectors)
    : m_path(std::move(path)),
      m_transfer(transfer),
      m_unreadable(std::move(unreadable)),
      m_sectors(sectors),
      m_bound(sectors != 0
                  ? sectors
                  : static_cast<std::uint32_t>(StandardFormats().back().geometry.Sectors())) {
    const int fd = sys::Open(m_path, sys::kRead | sys::kNoWait);
    if (fd >= 0) {
        SameDisk(fd);
        sys::Close(fd);
    }
}

bool DeviceDrive::SameDisk(int fd) const {
    if (m_bReplaced) {
        return false;
    }
    Taken now;
    if (!sys::IdentityAt(m_path, now.name) || !sys::IdentityOf(fd, now.disk)) {
        m_bReplaced = m_taken.has_value();
        return !m_bReplaced;
    }
    if (!m_taken) {
        m_taken = now;
        return true;
    }
    m_bReplaced = !(now.name == m_taken->name && now.disk == m_taken->disk);
    return !m_bReplaced;
}

void DeviceDrive::EndOperation() {
    if (m_operations > 0 && --m_operations == 0) {
        m_taken.reset();
        m_bReplaced = false;
    }
}

std::unique_ptr<IPerSectorChannel> DeviceDrive::OpenPerSectorChannel() {
    if (m_transfer != Transfer::PerSector) {
        return nullptr;
    }
    const int fd = sys::OpenForSectors(m_path, sys::kRead);
    if (fd < 0) {
        return nullptr;
    }
    if (!SameDisk(fd)) {
        sys::Close(fd);
        return nullptr;
    }
    return std::make_unique<DeviceChannel>(*this, fd);
}

std::unique_ptr<IRawVolume> DeviceDrive::OpenRawVolume(Access access) {
    const int fd = sys::Open(m_path, access == Access::Read ? sys::kRead : sys::kWrite);
    if (fd < 0) {
        return nullptr;
    }
    if (!SameDisk(fd)) {
        sys::Close(fd);
        return nullptr;
    }
    return std::make_unique<DeviceVolume>(*this, fd, access);
}

bool DeviceDrive::IsOwnFile(const std::string& path) const {
    return LeadsToSameFile(path, m_path);
}

bool DeviceDrive::ReadBootSector(std::uint8_t* sector) {
    if (!Transferable(0, 1)) {
        return false;
    }
    const Fd fd(sys::Open(m_path, sys::kRead));
    return fd.Get() >= 0 && SameDisk(fd.Get()) &&
           sys::ReadAt(fd.Get(), sector, kSectorBytes, 0) ==
               static_cast<std::ptrdiff_t>(kSectorBytes);
}

bool DeviceDrive::OnDisk(std::uint64_t first, std::uint64_t count) const {
    return first < m_bound && count <= m_bound - first;
}

bool DeviceDrive::Transferable(std::uint64_t first, std::uint64_t count) const {
    if (!OnDisk(first, count)) {
        return false;
    }
    auto bad = m_unreadable.lower_bound(static_cast<std::uint32_t>(first));
    return bad == m_unreadable.end() || *bad >= first + count;
}

}  // namespace drive
