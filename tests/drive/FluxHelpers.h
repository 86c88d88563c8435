#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/drive/flux/FluxImage.h"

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

// A 1.44 MB disk as the decoder gives it, with these sectors unreadable (no guess), for tests of
// what a flux drive serves.
inline flux::DecodedFlux Decoded(const Bytes& image, const std::set<std::uint32_t>& unreadable) {
    flux::DecodedFlux disk;
    disk.ok = true;
    disk.cylinders = 80;
    disk.heads = 2;
    disk.sectorsPerTrack = 18;
    disk.tracks = 160;
    disk.revolutions = 1;
    disk.bytes = image;
    disk.sectors.assign(image.size() / 512, flux::SectorFacts{});
    for (std::size_t linear = 0; linear < disk.sectors.size(); ++linear) {
        flux::SectorFacts& facts = disk.sectors[linear];
        const bool bad = unreadable.count(static_cast<std::uint32_t>(linear)) != 0;
        facts.state = bad ? flux::SectorState::Unreadable : flux::SectorState::Read;
        facts.revolutionsSeen = 1;
        facts.revolutionsGood = bad ? 0 : 1;
    }
    return disk;
}

}  // namespace flux_helpers
