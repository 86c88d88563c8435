/*
 * Reaches drive A: by two routes, the VWIN32 device with its register blocks and the raw volume.
 * Both go through an IWin32Calls, which the returned objects keep by reference, so it must outlive
 * them; each object owns its handle and closes it when destroyed. The raw volume is locked and
 * dismounted before it is handed out for writing, whereas the per-sector channel takes its lock at
 * the first write request. A raw open that fails leaves a text for the user and, when access was
 * denied, makes the restart question available.
 */
#include "platform/drive/win32/Win32Drive.h"

#include <windows.h>

namespace drive {
namespace {

#ifndef _WIN64
// The device takes the block as it lays it out: seven 32-bit registers.
static_assert(sizeof(DIOC_REGISTERS) == 28, "the VWIN32 register block is 28 bytes");
#endif

static_assert(kFsctlLockVolume == FSCTL_LOCK_VOLUME &&
                  kFsctlDismountVolume == FSCTL_DISMOUNT_VOLUME,
              "the volume control codes are the system's");

// Passes the calls on to the system. The leading :: matters where a method bears the system
// function's name: without it the method would be found instead.
class RealCalls : public IWin32Calls {
public:
    Handle Open(const char* name, bool device, Access access) override {
        // For a device the access argument plays no part: the handle is opened without read or
        // write rights and serves control requests.
        if (device) {
            return CreateFileA(name, 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        }
        // A handle opened for writing cannot be read through, as it gets GENERIC_WRITE alone.
        return CreateFileA(name, access == Access::Read ? GENERIC_READ : GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    bool DeviceIoControl(Handle handle, std::uint32_t code, void* in, std::uint32_t inBytes,
                         void* out, std::uint32_t outBytes) override {
        // The system requires this count when the call is not overlapped, though nobody uses it
        // here.
        DWORD returned = 0;
        return ::DeviceIoControl(handle, code, in, inBytes, out, outBytes, &returned, nullptr) !=
               FALSE;
    }

    bool SetFilePointer(Handle handle, std::uint32_t offset) override {
        // With no high part, a failure is INVALID_SET_FILE_POINTER alone.
        return ::SetFilePointer(handle, static_cast<LONG>(offset), nullptr, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER;
    }

    bool ReadFile(Handle handle, void* buffer, std::uint32_t bytes,
                  std::uint32_t& transferred) override {
        DWORD done = 0;
        const BOOL ok = ::ReadFile(handle, buffer, bytes, &done, nullptr);
        // Set on failure as well. Success alone does not mean that all the bytes came, so the
        // caller has to compare the count.
        transferred = done;
        return ok != FALSE;
    }

    bool WriteFile(Handle handle, const void* buffer, std::uint32_t bytes,
                   std::uint32_t& transferred) override {
        DWORD done = 0;
        const BOOL ok = ::WriteFile(handle, buffer, bytes, &done, nullptr);
        transferred = done;
        return ok != FALSE;
    }

    void CloseHandle(Handle handle) override { ::CloseHandle(handle); }

    std::uint32_t GetLastError() const override { return ::GetLastError(); }

    std::string ErrorText(std::uint32_t code) const override {
        char* text = nullptr;
        const DWORD length =
            FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
        std::string result = length != 0 ? std::string(text, length) : std::string();
        LocalFree(text);
        // System messages end with a line break, which would split the sentences this text is put
        // into.
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) {
            result.pop_back();
        }
        return result;
    }

    std::uint32_t DriveType(const char* root) const override { return ::GetDriveTypeA(root); }
};

// A device or volume handle, closed with its owner.
class Handle {
public:
    // Takes ownership of a handle that is already open; validity is tested before construction,
    // not here. Copies are ruled out because two owners would close the same handle twice.
    Handle(IWin32Calls& calls, IWin32Calls::Handle handle) : m_calls(calls), m_handle(handle) {}
    ~Handle() { m_calls.CloseHandle(m_handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    IWin32Calls::Handle Get() const { return m_handle; }

private:
    IWin32Calls& m_calls;
    IWin32Calls::Handle m_handle;
};

// INT 21h function 440Dh, generic block device request, minor codes 4Ah and 6Ah: lock and unlock
// the logical volume of drive A: (1 = A: here, where 0 is the current drive), level 0.
constexpr std::uint32_t kGenericIoctl = 0x440D;
// CX carries two values: the device category, 08h for disks, in the high byte and the minor code
// in the low byte.
constexpr std::uint32_t kLockLogicalVolume = 0x084A;
constexpr std::uint32_t kUnlockLogicalVolume = 0x086A;
constexpr std::uint32_t kDriveA = 1;

class Vwin32Channel : public IPerSectorChannel {
public:
    Vwin32Channel(IWin32Calls& calls, IWin32Calls::Handle device)
        : m_calls(calls), m_device(calls, device) {}
    // The unlock can still use the device, since m_device is destroyed only after this body has
    // run. A lock, once taken, thus lasts from the first write request to the end of the channel.
    ~Vwin32Channel() override {
        if (m_bLocked) {
            VolumeRequest(kUnlockLogicalVolume);
        }
    }

    bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) override {
        // Since Windows 95 OSR2 an absolute-disk write is refused unless the volume is locked.
        // Where the lock is unknown (the first Windows 95), the writes go ahead without it.
        if (code == VWIN32_DIOC_DOS_INT26 && !m_bLockTried) {
            // Noted before the outcome is known, so a refused lock is asked for once per channel
            // and not again at each write.
            m_bLockTried = true;
            m_bLocked = VolumeRequest(kLockLogicalVolume);
        }
        // One block serves as input and output, so the caller's registers are replaced by those
        // returned. True means only that the device took the request; what DOS made of it is in
        // the flags.
        return m_calls.DeviceIoControl(m_device.Get(), code, &regs, sizeof regs, &regs,
                                       sizeof regs);
    }

private:
    bool VolumeRequest(std::uint32_t minorCode) {
        DIOC_REGISTERS regs{};
        regs.reg_EAX = kGenericIoctl;
        regs.reg_EBX = kDriveA;  // lock level 0 in BH, the drive in BL
        regs.reg_ECX = minorCode;
        regs.reg_EDX = 0;  // level 0: no other permissions
        // Success needs both: the device accepted the call, and the DOS function came back with
        // the carry flag clear.
        return m_calls.DeviceIoControl(m_device.Get(), VWIN32_DIOC_DOS_IOCTL, &regs, sizeof regs,
                                       &regs, sizeof regs) &&
               (regs.reg_Flags & CARRY_FLAG) == 0;
    }

    IWin32Calls& m_calls;
    Handle m_device;
    bool m_bLockTried = false;
    bool m_bLocked = false;
};

class RawVolume : public IRawVolume {
public:
    RawVolume(IWin32Calls& calls, IWin32Calls::Handle volume)
        : m_calls(calls), m_volume(calls, volume) {}

    bool SetFilePointer(std::uint32_t offset) override {
        // Fail runs only when the call did not succeed, and the false it returns becomes the
        // method's result.
        return m_calls.SetFilePointer(m_volume.Get(), offset) || Fail();
    }

    bool ReadFile(void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        return m_calls.ReadFile(m_volume.Get(), buffer, bytes, transferred) || Fail();
    }

    bool WriteFile(const void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        return m_calls.WriteFile(m_volume.Get(), buffer, bytes, transferred) || Fail();
    }

    // A later success does not clear the code, so it tells something only right after a call that
    // returned false.
    std::uint32_t GetLastError() const override { return m_lastError; }

private:
    // Keeps the code at once, before another call can replace it.
    bool Fail() {
        m_lastError = m_calls.GetLastError();
        return false;
    }

    IWin32Calls& m_calls;
    Handle m_volume;
    std::uint32_t m_lastError = 0;
};

// Gives for instance "Windows error 5: " followed by the system's wording, or just the number when
// the system has no text for it.
std::string Said(const IWin32Calls& calls, std::uint32_t code) {
    const std::string text = calls.ErrorText(code);
    return "Windows error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}

}  // namespace

IWin32Calls& SystemCalls() {
    // Built at the first call and kept until the program ends, so drives can hold the reference;
    // the object has no state of its own.
    static RealCalls calls;
    return calls;
}

bool SystemHasDriveA(const IWin32Calls& calls) {
    // A drive whose type cannot be told may still be there: its open will tell.
    return calls.DriveType("A:\\") != DRIVE_NO_ROOT_DIR;
}

std::unique_ptr<IPerSectorChannel> Win32Drive::OpenPerSectorChannel() {
    // Null here looks the same to the caller as a device that would not open, and neither case
    // leaves an openFailure text.
    if (!m_bPerSector) {
        return nullptr;
    }
    const IWin32Calls::Handle device = m_calls.Open("\\\\.\\vwin32", true, Access::Read);
    if (device == IWin32Calls::kInvalid) {
        return nullptr;
    }
    return std::make_unique<Vwin32Channel>(m_calls, device);
}

std::unique_ptr<IRawVolume> Win32Drive::OpenRawVolume(Access access) {
    // Cleared on each attempt, so that a message or restart question from an earlier failure does
    // not survive a later success.
    m_openFailure.clear();
    m_bRightMissing = false;
    const IWin32Calls::Handle volume = m_calls.Open("\\\\.\\A:", false, access);
    if (volume == IWin32Calls::kInvalid) {
        // Fetched before the message is put together, because looking up its text makes system
        // calls that can replace the code.
        const std::uint32_t code = m_calls.GetLastError();
        m_openFailure = "Drive A: could not be opened (" + Said(m_calls, code) + ").";
        if (code == ERROR_ACCESS_DENIED) {
            m_bRightMissing = true;
            m_openFailure +=
                "\nReading and writing a drive below its files needs an administrator: run "
                "the program as administrator (right-click it, then \"Run as administrator\").";
        }
        return nullptr;
    }
    // The object owns the handle from here on, so the early return after a failed lock also closes
    // the volume.
    auto raw = std::make_unique<RawVolume>(m_calls, volume);
    if (access == Access::Write) {
        // Windows refuses raw writes to a mounted volume: it is locked for this handle alone
        // (until the close) and its file system dismounted, so that nothing cached outlives the
        // write.
        if (!m_calls.DeviceIoControl(volume, kFsctlLockVolume, nullptr, 0, nullptr, 0)) {
            m_openFailure =
                "Drive A: is in use, so nothing was written to it (" +
                Said(m_calls, m_calls.GetLastError()) +
                ").\nAnother program has files or a window open on drive A:: close them and "
                "try again.";
            return nullptr;
        }
        // Comes after the lock, since otherwise another program could have the volume mounted
        // again in between. Its result is not looked at, and the volume is handed out either way.
        m_calls.DeviceIoControl(volume, kFsctlDismountVolume, nullptr, 0, nullptr, 0);
    }
    return raw;
}

std::string Win32Drive::RestartQuestion() const {
    // Both are needed: the latest raw open was denied access, and a restart callback is still
    // held. Otherwise the empty text means there is nothing to ask.
    return m_bRightMissing && m_restartElevated ? "Start the program again as administrator now?"
                                                : std::string();
}

void Win32Drive::Restart() {
    // The callback is dropped only once it reports success, which also ends the question; after a
    // false return it stays, and the restart can be tried again.
    if (m_restartElevated && m_restartElevated()) {
        m_restartElevated = nullptr;
    }
}

}  // namespace drive
