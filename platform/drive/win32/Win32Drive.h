#pragma once

#include <memory>

#include "platform/drive/Drive.h"

namespace drive {

// Drive A: of Windows itself: the VWIN32 absolute-disk device where it can be opened (Windows 9x,
// 32-bit programs), and the raw volume \\.\A: otherwise. Every open opens the device anew and the
// returned object closes it.
class Win32Drive : public IDrive {
public:
    // With perSector false the device is never tried, as on a system without it.
    explicit Win32Drive(bool perSector = true) : m_bPerSector(perSector) {}

    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override;
    std::unique_ptr<IRawVolume> OpenRawVolume(Access access) override;
    // The absolute-disk device reads reg_ECX sectors a request.
    bool ChannelTakesRuns() const override { return m_bPerSector; }
    bool ReadBootSector(std::uint8_t* sector) override { return ReadSectorZero(*this, sector); }

private:
    bool m_bPerSector;
};

}  // namespace drive
