#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes of flux files for the flux tests.
namespace flux_helpers {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The checksum of the header made right again after a change.
inline void Reseal(Bytes& scp) {
    std::uint32_t sum = 0;
    for (std::size_t i = 16; i < scp.size(); ++i) {
        sum += scp[i];
    }
    PutLe32(scp, 12, sum);
}

// A disk of the given size whose every sector differs from its neighbours.
inline Bytes Image(std::size_t sectors, std::uint8_t seed = 0) {
    Bytes image(sectors * 512);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i / 512) * 29 + (i % 512) * (i % 11) + seed);
    }
    return image;
}

}  // namespace flux_helpers
