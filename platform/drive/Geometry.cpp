/*
 * Keeps the fixed table of floppy formats and answers lookups by walking it from the smallest
 * format up. The pointers and references returned lead into that table, so they stay valid for the
 * life of the program and nobody frees them. A size that matches no row gives null.
 */
#include "platform/drive/Geometry.h"

#include <array>

namespace drive {
namespace {

constexpr std::array<Format, 10> kFormats{{
    {160, "160 KB", "5.25-inch DD", {8, 1, 40}},
    {180, "180 KB", "5.25-inch DD", {9, 1, 40}},
    {320, "320 KB", "5.25-inch DD", {8, 2, 40}},
    {360, "360 KB", "5.25-inch DD", {9, 2, 40}},
    {720, "720 KB", "3.5-inch DD", {9, 2, 80}},
    {1200, "1.2 MB", "5.25-inch HD", {15, 2, 80}},
    {1440, "1.44 MB", "3.5-inch HD", {18, 2, 80}},
    {1680, "1.68 MB", "3.5-inch DMF", {21, 2, 80}},
    {1722, "1.72 MB", "3.5-inch DMF", {21, 2, 82}},
    {2880, "2.88 MB", "3.5-inch ED", {36, 2, 80}},
}};

// Format1440 takes row 6 by its index, so a row added or removed ahead of it stops the build here:
// 18 x 2 x 80 is 2,880 sectors.
static_assert(kFormats[6].geometry.Sectors() == static_cast<int>(kSectors));

}  // namespace

std::string Format::Name() const {
    return std::string(size) + " " + medium;
}

std::span<const Format> StandardFormats() {
    return kFormats;
}

const Format* FormatOfSectors(std::uint64_t sectors) {
    for (const Format& format : kFormats) {
        if (static_cast<std::uint64_t>(format.geometry.Sectors()) == sectors) {
            return &format;
        }
    }
    return nullptr;
}

const Format* FormatOfBytes(std::uint64_t bytes) {
    // A size with a partial sector matches nothing. 737,280 bytes make 1,440 sectors, which is 9 x
    // 2 x 80, the 720 KB row.
    return bytes % kSectorBytes == 0 ? FormatOfSectors(bytes / kSectorBytes) : nullptr;
}

const Format* FormatOfKilobytes(int kilobytes) {
    for (const Format& format : kFormats) {
        if (format.kilobytes == kilobytes) {
            return &format;
        }
    }
    return nullptr;
}

const Format& Format1440() {
    return kFormats[6];
}

std::string StandardSizesInBytes() {
    std::string sizes;
    for (const Format& format : kFormats) {
        if (!sizes.empty()) {
            sizes += ", ";
        }
        sizes += std::to_string(format.geometry.Bytes()) + " (" + format.size + ")";
    }
    return sizes;
}

}  // namespace drive
