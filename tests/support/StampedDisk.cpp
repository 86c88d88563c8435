/*
 * Makes disk images whose sectors can be told apart, and cuts whole tracks out of them.
 */
#include "tests/support/StampedDisk.h"

std::vector<std::uint8_t> StampedDisk(std::uint8_t seed) {
    std::vector<std::uint8_t> disk(kImageBytes);
    for (std::size_t sector = 0; sector < kImageBytes / 512; ++sector) {
        std::uint8_t* bytes = disk.data() + sector * 512;
        bytes[0] = static_cast<std::uint8_t>(sector & 0xFF);
        // Low byte first: the last sector, 2879 (0x0B3F), starts with 3F 0B.
        bytes[1] = static_cast<std::uint8_t>(sector >> 8);
        for (std::size_t i = 2; i < 512; ++i) {
            // Wraps at 256: sector 40 with seed 0 has 282 - 256 = 26 at i = 2.
            bytes[i] = static_cast<std::uint8_t>(sector * 7 + i + seed);
        }
    }
    return disk;
}

std::vector<std::uint8_t> Tracks(const std::vector<std::uint8_t>& bytes, std::size_t first,
                                 std::size_t count) {
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(first * kTrackBytes);
    return {from, from + static_cast<std::ptrdiff_t>(count * kTrackBytes)};
}
