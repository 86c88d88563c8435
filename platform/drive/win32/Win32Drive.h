#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/drive/Drive.h"

namespace drive {

// The system calls that drive A: of Windows is made of, one for one, so that tests can stand in
// for the system and see them in order. Handles are the system's; a failure's code is the
// system's last error.
class IWin32Calls {
public:
    using Handle = void*;
    static inline Handle const kInvalid = reinterpret_cast<Handle>(~std::uintptr_t{0});

    virtual ~IWin32Calls() = default;
    // Open is CreateFileA of the VWIN32 device (device true: no access, delete on close) or the raw
    // volume, for reading or writing, shared.
    virtual Handle Open(const char* name, bool device, Access access) = 0;
    virtual bool DeviceIoControl(Handle handle, std::uint32_t code, void* in, std::uint32_t inBytes,
                                 void* out, std::uint32_t outBytes) = 0;
    virtual bool SetFilePointer(Handle handle, std::uint32_t offset) = 0;
    virtual bool ReadFile(Handle handle, void* buffer, std::uint32_t bytes,
                          std::uint32_t& transferred) = 0;
    virtual bool WriteFile(Handle handle, const void* buffer, std::uint32_t bytes,
                           std::uint32_t& transferred) = 0;
    virtual void CloseHandle(Handle handle) = 0;
    virtual std::uint32_t GetLastError() const = 0;
    // The system's text for an error code, without its line break.
    virtual std::string ErrorText(std::uint32_t code) const = 0;
    // GetDriveTypeA of a drive's root ("A:\\"), which needs no disk in the drive: 1
    // (DRIVE_NO_ROOT_DIR) where the system has no such drive.
    virtual std::uint32_t DriveType(const char* root) const = 0;
};

// The system itself.
IWin32Calls& SystemCalls();

// True when the system has a drive A: at all; on most machines of today it has none.
bool SystemHasDriveA(const IWin32Calls& calls = SystemCalls());

// The control codes that the drive sends besides the absolute-disk requests.
constexpr std::uint32_t VWIN32_DIOC_DOS_IOCTL = 1;  // INT 21h function 44h, device control
constexpr std::uint32_t kFsctlLockVolume = 0x00090018;
constexpr std::uint32_t kFsctlDismountVolume = 0x00090020;

// Drive A: of Windows itself: the VWIN32 absolute-disk device where it can be opened (Windows 9x,
// 32-bit programs), and the raw volume \\.\A: otherwise. Every open opens the device anew and the
// returned object closes it. A write needs the volume to itself: on the device, the logical
// volume is locked before the first absolute-disk write and unlocked at the close; the raw volume
// is locked and dismounted as it is opened for writing.
class Win32Drive : public IDrive {
public:
    // With perSector false the device is never tried, as on a system without it.
    explicit Win32Drive(bool perSector = true, IWin32Calls& calls = SystemCalls())
        : m_bPerSector(perSector), m_calls(calls) {}

    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override;
    std::unique_ptr<IRawVolume> OpenRawVolume(Access access) override;
    // The absolute-disk device reads reg_ECX sectors a request.
    bool ChannelTakesRuns() const override { return m_bPerSector; }
    bool ReadBootSector(std::uint8_t* sector) override { return ReadSectorZero(*this, sector); }
    std::string OpenFailure() const override { return m_openFailure; }
    // When the volume could not be opened for want of an administrator's right and the program
    // can start itself again as one: it asks whether to.
    std::string RestartQuestion() const override;
    void Restart() override;

    // How the program starts itself again as administrator (true when it started); none (the
    // default) offers nothing. Once it has started, nothing more is offered.
    void OfferRestart(std::function<bool()> restartElevated) override {
        m_restartElevated = std::move(restartElevated);
    }

private:
    bool m_bPerSector;
    IWin32Calls& m_calls;
    std::string m_openFailure;
    bool m_bRightMissing = false;
    std::function<bool()> m_restartElevated;
};

}  // namespace drive
