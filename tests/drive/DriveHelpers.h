#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/drive/Drive.h"

// Whole-disk images for the drive tests, their files, and one request on the per-sector channel.
namespace drive_helpers {

using Bytes = std::vector<std::uint8_t>;

// A disk whose every sector differs from its neighbours; the seed tells two disks apart.
inline Bytes Image(std::uint8_t seed) {
    Bytes image(drive::kDiskBytes);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i / drive::kSectorBytes) * 13 + i % 7 + seed);
    }
    return image;
}

inline Bytes SectorOf(const Bytes& image, std::uint32_t linear) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(linear) * drive::kSectorBytes,
                 image.begin() + static_cast<std::ptrdiff_t>(linear + 1) * drive::kSectorBytes);
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sends one request: whether it came back without the carry flag.
inline bool Send(drive::IPerSectorChannel& channel, std::uint32_t code, std::uint8_t* slot,
                 std::uint32_t linear) {
    drive::DIOC_REGISTERS regs{};
    regs.reg_EBX = reinterpret_cast<std::uintptr_t>(slot);
    regs.reg_EDX = linear;
    regs.reg_ECX = 1;
    regs.reg_EAX = 0;
    return channel.DeviceIoControl(code, regs) && (regs.reg_Flags & drive::CARRY_FLAG) == 0;
}

}  // namespace drive_helpers
