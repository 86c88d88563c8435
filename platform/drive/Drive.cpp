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

}  // namespace drive
