/*
 * Reaches drive A: through two kinds of Windows handle: a device that takes register blocks, and a
 * raw volume read and written at a file position. Win32Drive opens the handle and passes it to a
 * channel or volume object, which closes it when destroyed. A null pointer from either open means
 * that this path is not to be had. A volume's calls report failure as false and keep the Windows
 * error code for GetLastError.
 */
#include "platform/drive/win32/Win32Drive.h"

#include <windows.h>

namespace drive {
namespace {

#ifndef _WIN64
// The device takes the block as it lays it out: seven 32-bit registers.
static_assert(sizeof(DIOC_REGISTERS) == 28, "the VWIN32 register block is 28 bytes");
#endif

// A device or volume handle, closed with its owner.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { CloseHandle(m_handle); }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

class Vwin32Channel : public IPerSectorChannel {
public:
    explicit Vwin32Channel(HANDLE device) : m_device(device) {}

    bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) override {
        DWORD returned = 0;
        // One block serves as input and output, so the device's answer overwrites the caller's
        // registers. The result tells only whether Windows carried out the call; the registers are
        // left for the caller to examine.
        return ::DeviceIoControl(m_device.Get(), code, &regs, sizeof regs, &regs, sizeof regs,
                                 &returned, nullptr) != FALSE;
    }

private:
    Handle m_device;
};

class RawVolume : public IRawVolume {
public:
    explicit RawVolume(HANDLE volume) : m_volume(volume) {}

    // The offset must stay below 2^31, since the cast to LONG would make a larger one negative.
    // The last sector of a floppy, 2,879, starts at 1,474,048.
    bool SetFilePointer(std::uint32_t offset) override {
        // With no high part, a failure is INVALID_SET_FILE_POINTER alone.
        if (::SetFilePointer(m_volume.Get(), static_cast<LONG>(offset), nullptr, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER) {
            return Fail();
        }
        return true;
    }

    bool ReadFile(void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        DWORD done = 0;
        const BOOL ok = ::ReadFile(m_volume.Get(), buffer, bytes, &done, nullptr);
        // The count is handed over on failure too. A transfer that succeeds but moves fewer bytes
        // still returns true, so the caller has to compare the count.
        transferred = done;
        return ok != FALSE || Fail();
    }

    bool WriteFile(const void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        DWORD done = 0;
        const BOOL ok = ::WriteFile(m_volume.Get(), buffer, bytes, &done, nullptr);
        transferred = done;
        return ok != FALSE || Fail();
    }

    std::uint32_t GetLastError() const override { return m_lastError; }

private:
    // Keeps the code at once, before another call can replace it.
    bool Fail() {
        m_lastError = ::GetLastError();
        return false;
    }

    Handle m_volume;
    // Success does not reset this, so it means something only right after a call that returned
    // false.
    DWORD m_lastError = ERROR_SUCCESS;
};

}  // namespace

std::unique_ptr<IPerSectorChannel> Win32Drive::OpenPerSectorChannel() {
    if (!m_bPerSector) {
        return nullptr;
    }
    const HANDLE device =
        CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::make_unique<Vwin32Channel>(device);
}

std::unique_ptr<IRawVolume> Win32Drive::OpenRawVolume(Access access) {
    // The volume is opened for reading or for writing, not both, so one opened for writing cannot
    // be read back through the same object.
    const HANDLE volume =
        CreateFileA("\\\\.\\A:", access == Access::Read ? GENERIC_READ : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::make_unique<RawVolume>(volume);
}

}  // namespace drive
