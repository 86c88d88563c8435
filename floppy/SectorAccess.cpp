#include "floppy/SectorAccess.h"

#include <algorithm>
#include <array>
#include <string>

#include "floppy/Fat12.h"
#include "platform/drive/Drive.h"

namespace {

constexpr int kSendsPerSector = 3;

// Sends the request for one sector three times, each with its block filled anew; only the third
// outcome counts.
bool SendThree(drive::IPerSectorChannel& channel, std::uint32_t code, const BYTE* slot,
               int linear) {
    bool ok = false;
    for (int send = 0; send < kSendsPerSector; ++send) {
        // The outcome comes back in this block, so a carry flag from the send before must not be
        // left in it.
        drive::DIOC_REGISTERS regs{};
        regs.reg_EBX = reinterpret_cast<std::uintptr_t>(slot);
        regs.reg_EDX = static_cast<std::uint32_t>(linear);
        regs.reg_ECX = 1;
        regs.reg_EAX = 0;
        // Both tests are needed: the call can go through while the transfer itself fails, which
        // DOS reports in the carry flag.
        ok = channel.DeviceIoControl(code, regs) && (regs.reg_Flags & drive::CARRY_FLAG) == 0;
    }
    return ok;
}

// The last sector of the disk, 2879, starts at byte 1,474,048, well within 32 bits.
std::uint32_t ByteOffset(int linear) {
    return static_cast<std::uint32_t>(linear) * static_cast<std::uint32_t>(fat12::kBytesPerSector);
}

std::uint32_t RunBytes(int count) {
    return static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(fat12::kBytesPerSector);
}

// Positions the volume at a linear sector and reads count sectors there in one transfer.
bool ReadAt(drive::IRawVolume& volume, int linear, BYTE* to, int count,
            std::uint32_t& transferred) {
    transferred = 0;
    return volume.SetFilePointer(ByteOffset(linear)) &&
           volume.ReadFile(to, RunBytes(count), transferred);
}

// One sector alone: true when all of its bytes came.
bool ReadOneAt(drive::IRawVolume& volume, int linear, BYTE* slot) {
    std::uint32_t transferred = 0;
    return ReadAt(volume, linear, slot, 1, transferred) && transferred == RunBytes(1);
}

}  // namespace

// A negative count makes an empty buffer. m_fatCopyTried takes its size from m_unread, so m_unread
// must stay declared before it.
CSectorBuffer::CSectorBuffer(int count)
    : m_bytes(static_cast<std::size_t>(std::max(count, 0)) * fat12::kBytesPerSector,
              fat12::DirEntry::kSpace),
      m_unread(static_cast<std::size_t>(std::max(count, 0)), false),
      m_fatCopyTried(m_unread.size(), false) {}

int CSectorBuffer::UnreadCount() const {
    return static_cast<int>(std::count(m_unread.begin(), m_unread.end(), true));
}

CSectorAccess::CSectorAccess(drive::IDrive& driveA, IReporter& reporter)
    : m_driveA(driveA), m_reporter(reporter) {}

std::unique_ptr<CSectorBuffer> CSectorAccess::ReadSectors(int head, int sector, int cylinder,
                                                          int count, bool useFatCopy) {
    count = std::max(count, 0);
    const fat12::Layout& layout = GetLayout();
    const int linear = layout.Linear(fat12::Chs{head, sector, cylinder});
    auto buffer = std::make_unique<CSectorBuffer>(count);
    // The second FAT copy lies a FAT's size after the first; a disk with one copy has none.
    useFatCopy = useFatCopy && layout.HasSecondFat();
    const int fatCopyDistance = layout.fatSectors;
    m_bRefusalSaid = false;

    if (auto channel = m_driveA.OpenPerSectorChannel()) {
        for (int i = 0; i < count; ++i) {
            BYTE* slot = buffer->Data() + static_cast<std::size_t>(i) * fat12::kBytesPerSector;
            if (SendThree(*channel, drive::VWIN32_DIOC_DOS_INT25, slot, linear + i)) {
                continue;
            }
            m_bSectorError = true;
            if (useFatCopy) {
                buffer->SetFatCopyTried(i);
            }
            const bool fallbackRead =
                useFatCopy && SendThree(*channel, drive::VWIN32_DIOC_DOS_INT25, slot,
                                        linear + i + fatCopyDistance);
            buffer->SetUnread(i, !fallbackRead);
        }
        return buffer;
    }

    // A run of no sectors transfers nothing, so it needs no volume and cannot fail.
    if (count == 0) {
        return buffer;
    }
    auto volume = m_driveA.OpenRawVolume(drive::Access::Read);
    if (!volume) {
        ShowOpenFailure();
        m_bSectorError = true;
        return nullptr;
    }
    // A volume that cannot be positioned would transfer the wrong sectors: that is a failure too.
    // A read that moves fewer bytes than the run (an image file that ends early) gives the whole
    // sectors it moved.
    std::uint32_t transferred = 0;
    if (!ReadAt(*volume, linear, buffer->Data(), count, transferred)) {
        transferred = 0;
    }
    const int whole = static_cast<int>(std::min<std::uint32_t>(transferred, RunBytes(count)) /
                                       fat12::kBytesPerSector);
    // The run failed as one, but one bad sector should cost that sector only: the rest of it is
    // read again a sector at a time, and a FAT sector that still fails comes from the second copy,
    // as on the per-sector path. A run of one sector was that sector alone already.
    for (int i = whole; i < count; ++i) {
        BYTE* slot = buffer->Data() + static_cast<std::size_t>(i) * fat12::kBytesPerSector;
        if (count > 1 && ReadOneAt(*volume, linear + i, slot)) {
            continue;
        }
        m_bSectorError = true;
        if (useFatCopy) {
            buffer->SetFatCopyTried(i);
        }
        const bool fallbackRead =
            useFatCopy && ReadOneAt(*volume, linear + i + fatCopyDistance, slot);
        buffer->SetUnread(i, !fallbackRead);
    }
    return buffer;
}

void CSectorAccess::WriteSectors(int head, int sector, int cylinder, int count,
                                 const BYTE* buffer) {
    count = std::max(count, 0);
    const int linear = GetLayout().Linear(fat12::Chs{head, sector, cylinder});
    m_bRefusalSaid = false;

    if (auto channel = m_driveA.OpenPerSectorChannel()) {
        for (int i = 0; i < count; ++i) {
            const BYTE* slot = buffer + static_cast<std::size_t>(i) * fat12::kBytesPerSector;
            if (!SendThree(*channel, drive::VWIN32_DIOC_DOS_INT26, slot, linear + i)) {
                m_bSectorError = true;
            }
        }
        if (!channel->Commit()) {
            m_bSectorError = true;
        }
        return;
    }

    // A run of no sectors transfers nothing, so it needs no volume and cannot fail.
    if (count == 0) {
        return;
    }
    auto volume = m_driveA.OpenRawVolume(drive::Access::Write);
    if (!volume) {
        ShowOpenFailure();
        m_bSectorError = true;
        return;
    }
    // A write that moves fewer bytes than the run left a part of it unwritten: it failed, with
    // the write fault's code when the volume reported none.
    std::uint32_t transferred = 0;
    if (!volume->SetFilePointer(ByteOffset(linear)) ||
        !volume->WriteFile(buffer, RunBytes(count), transferred) ||
        transferred != RunBytes(count)) {
        const std::uint32_t error = volume->GetLastError();
        m_reporter.Report(std::to_string(error != 0 ? error : drive::kErrorWriteFault),
                          "Reading sectors ...Failed  ", MB_OK);
        m_bSectorError = true;
    }
}

const fat12::DiskLayout& CSectorAccess::GetDiskLayout() {
    if (!m_layout) {
        std::array<BYTE, fat12::kBytesPerSector> boot{};
        const bool read = m_driveA.ReadBootSector(boot.data());
        m_layout = fat12::LayoutOfDisk(read ? boot.data() : nullptr, DiskSectors());
    }
    return *m_layout;
}

std::uint64_t CSectorAccess::DiskSectors() const {
    return m_driveA.DiskSectors();
}

void CSectorAccess::ShowOpenFailure() {
    // Where the system said why, the box says it too: a missing right or a volume in use is no
    // damaged disk.
    const std::string cause = m_driveA.OpenFailure();
    m_bRefusalSaid = !cause.empty();
    const std::string text = cause.empty() ? "Failed !" : "Failed !\n\n" + cause;
    // Where starting again would mend it, the box asks; Yes starts the program again.
    const std::string question = m_driveA.RestartQuestion();
    if (question.empty()) {
        m_reporter.Report(text, nullptr, MB_OK);
    } else if (m_reporter.Report(text + "\n\n" + question, nullptr, MB_YESNO) == IDYES) {
        m_driveA.Restart();
    }
}
