#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Drive A: as the program sees it: two ways to reach its sectors, each opened anew by every
// sector-access call and closed when the returned object is destroyed.
namespace drive {

// Sectors of 512 bytes; the disk behind drive A: is taken to be a 3.5-inch 1.44 MB floppy when the
// drive cannot tell its size.
constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint32_t kSectors = 2880;
constexpr std::uint32_t kDiskBytes = kSectors * kSectorBytes;  // 1,474,560

// The request block of the per-sector channel, field for field the absolute-disk device's
// register block. The transfer address is pointer-sized, so that it can hold an address here.
struct DIOC_REGISTERS {
    std::uintptr_t reg_EBX;   // transfer address of one 512-byte slot
    std::uint32_t reg_EDX;    // linear sector number
    std::uint32_t reg_ECX;    // number of sectors: 1, or a track where ChannelTakesRuns
    std::uint32_t reg_EAX;    // drive number, 0 = A:
    std::uint32_t reg_EDI;    // not used
    std::uint32_t reg_ESI;    // not used
    std::uint32_t reg_Flags;  // bit 0 (carry) set on return: the request failed
};

constexpr std::uint32_t VWIN32_DIOC_DOS_INT25 = 2;  // absolute disk read
constexpr std::uint32_t VWIN32_DIOC_DOS_INT26 = 3;  // absolute disk write
constexpr std::uint32_t CARRY_FLAG = 1;

// True when a request is one the absolute-disk device takes: a read (INT 25h) or a write
// (INT 26h, which sets write) of one sector of drive A: into or from the slot at reg_EBX.
inline bool SectorRequest(std::uint32_t code, const DIOC_REGISTERS& regs, bool& write) {
    write = code == VWIN32_DIOC_DOS_INT26;
    return (code == VWIN32_DIOC_DOS_INT25 || write) && regs.reg_ECX == 1 && regs.reg_EAX == 0 &&
           regs.reg_EBX != 0;
}

// The stand-in for the absolute-disk device: one request per sector.
class IPerSectorChannel {
public:
    virtual ~IPerSectorChannel() = default;
    // Sends one request. False when the call itself fails; a failed transfer may instead come
    // back as true with the carry flag set in regs.reg_Flags.
    virtual bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) = 0;
    // Writes what the write requests sent so far left pending; false when a sector of it would
    // not write. A channel that writes at each request has nothing pending.
    virtual bool Commit() { return true; }
};

// The codes a raw volume's GetLastError gives, as the Windows system codes.
constexpr std::uint32_t kErrorAccessDenied = 5;       // wrong access for the opened volume
constexpr std::uint32_t kErrorWriteProtect = 19;      // the disk is write-protected
constexpr std::uint32_t kErrorNotReady = 21;          // no disk in the drive
constexpr std::uint32_t kErrorCrc = 23;               // a faulty sector would not read
constexpr std::uint32_t kErrorSectorNotFound = 27;    // the run reaches beyond the disk
constexpr std::uint32_t kErrorWriteFault = 29;        // a faulty sector would not write
constexpr std::uint32_t kErrorGenFailure = 31;        // any other failure of the device
constexpr std::uint32_t kErrorInvalidParameter = 87;  // not whole sectors

// The stand-in for the raw volume: seek, one transfer, the last error code.
class IRawVolume {
public:
    virtual ~IRawVolume() = default;
    virtual bool SetFilePointer(std::uint32_t offset) = 0;
    virtual bool ReadFile(void* buffer, std::uint32_t bytes, std::uint32_t& transferred) = 0;
    virtual bool WriteFile(const void* buffer, std::uint32_t bytes, std::uint32_t& transferred) = 0;
    // The system error code of the last failed call (one of the kError codes above, or another
    // Windows code), as a number.
    virtual std::uint32_t GetLastError() const = 0;
};

enum class Access { Read, Write };

class IDrive {
public:
    virtual ~IDrive() = default;
    // Null when the channel is not offered or cannot be opened.
    virtual std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() = 0;
    // Null when the volume cannot be opened for that access.
    virtual std::unique_ptr<IRawVolume> OpenRawVolume(Access access) = 0;
    // True when the system path leads to this drive's own file or device: the same file, a hard
    // link to it, the name the drive was given, or a node of the same device. Only copying an
    // image onto the drive may write there; no output may replace such a name. A drive without
    // a file of its own has none.
    virtual bool IsOwnFile(const std::string& path) const;
    // True when the per-sector channel also takes a request for a run of sectors (reg_ECX above
    // 1) and fills the run from reg_EBX on, as the absolute-disk device itself does.
    virtual bool ChannelTakesRuns() const { return false; }
    // One operation (one command of quorvane-cli, one run of a dialog or wizard) begins or ends
    // on this drive. A drive that keeps what it read keeps it only from the one to the other, so
    // that a disk changed between operations is read anew.
    virtual void BeginOperation() {}
    virtual void EndOperation() {}
    // The sectors of the disk in the drive: an image file's or a block device's own size; 0 when
    // the drive cannot tell (Windows' own drive), and then the boot sector tells.
    virtual std::uint64_t DiskSectors() const;
    // Reads the boot sector's 512 bytes into sector as the system reads it to know the disk in
    // the drive (the medium's parameters), apart from the requests of either path. False when it
    // cannot be read, or the drive does not tell: the disk is then known by its size.
    virtual bool ReadBootSector(std::uint8_t* sector);
    // Why the last OpenRawVolume failed, in a sentence or two for the user, where the drive
    // knows more than that it failed (the system's error, a volume in use); empty otherwise.
    virtual std::string OpenFailure() const { return {}; }
    // A question that the box of that failure asks, where Yes can mend it (the program started
    // again with the rights it lacked); empty when there is none.
    virtual std::string RestartQuestion() const { return {}; }
    // Yes to that question.
    virtual void Restart() {}
    // How the program starts itself again with the rights it lacks (true when it started), for a
    // drive that can tell that its open failed for want of them; others take nothing.
    virtual void OfferRestart(std::function<bool()> restart);
    // True once an open found that the drive's name no longer leads to the disk it led to when
    // the run began (another file put under the name, another disk in the device): that open
    // and every one after it fail, so nothing is read from or written to the other disk.
    virtual bool Replaced() const;
};

// One operation on a drive, for the life of a scope.
class Operation {
public:
    explicit Operation(IDrive& drive) : m_drive(drive) { m_drive.BeginOperation(); }
    ~Operation() { m_drive.EndOperation(); }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    IDrive& m_drive;
};

// What is said when Replaced() stops an operation.
constexpr const char* kReplacedDrive = "drive A: is no longer the disk the run began with";

// A drive with neither path: both fail to open. For a program that has not been given its drive.
IDrive& NoDriveA();

// Reads linear sector 0 of the drive through its raw volume, or its per-sector channel where the
// volume cannot be opened: how a drive without a file of its own reads its boot sector.
bool ReadSectorZero(IDrive& drive, std::uint8_t* sector);

// True when path leads to the file that own names: the same file or device node (by device and
// inode), the other's name itself (a link compared as a link), or a device node of the same
// device. Either path may be a symbolic link; a path that names nothing leads nowhere.
bool LeadsToSameFile(const std::string& path, const std::string& own);

}  // namespace drive
