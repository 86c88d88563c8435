#include "platform/drive/Drive.h"

namespace drive {
namespace {

class NoDrive : public IDrive {
public:
    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override { return nullptr; }
    std::unique_ptr<IRawVolume> OpenRawVolume(Access) override { return nullptr; }
};

NoDrive g_noDrive;

}  // namespace

IDrive& NoDriveA() {
    return g_noDrive;
}

bool IDrive::IsOwnFile(const std::string&) const {
    return false;
}

std::uint64_t IDrive::DiskSectors() const {
    return 0;
}

bool IDrive::ReadBootSector(std::uint8_t*) {
    return false;
}

bool ReadSectorZero(IDrive& drive, std::uint8_t* sector) {
    if (auto volume = drive.OpenRawVolume(Access::Read)) {
        std::uint32_t transferred = 0;
        return volume->SetFilePointer(0) && volume->ReadFile(sector, kSectorBytes, transferred) &&
               transferred == kSectorBytes;
    }
    if (auto channel = drive.OpenPerSectorChannel()) {
        DIOC_REGISTERS regs{};
        regs.reg_EBX = reinterpret_cast<std::uintptr_t>(sector);
        regs.reg_ECX = 1;
        return channel->DeviceIoControl(VWIN32_DIOC_DOS_INT25, regs) &&
               (regs.reg_Flags & CARRY_FLAG) == 0;
    }
    return false;
}

void IDrive::OfferRestart(std::function<bool()>) {}

bool IDrive::Replaced() const {
    return false;
}

}  // namespace drive
