#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/drive/Drive.h"

// The shapes of the PC floppies that drive A: can hold, from the 160 KB 5.25-inch disk to the
// 2.88 MB 3.5-inch one.
namespace drive {

// How a disk's 512-byte sectors lie: tracks of sectorsPerTrack sectors numbered from 1, heads
// numbered from 0, cylinders numbered from 0. Linear sectors run track by track, head by head,
// cylinder by cylinder.
struct Geometry {
    int sectorsPerTrack = 18;
    int heads = 2;
    int cylinders = 80;

    constexpr int SectorsPerCylinder() const { return sectorsPerTrack * heads; }
    constexpr int Tracks() const { return cylinders * heads; }
    constexpr int Sectors() const { return Tracks() * sectorsPerTrack; }
    constexpr std::uint32_t TrackBytes() const {
        return static_cast<std::uint32_t>(sectorsPerTrack) * kSectorBytes;
    }
    constexpr std::uint32_t Bytes() const {
        return static_cast<std::uint32_t>(Sectors()) * kSectorBytes;
    }
    bool operator==(const Geometry&) const = default;
};

// A standard PC floppy format: its size as people name it, the medium, and its geometry.
struct Format {
    int kilobytes;       // the disk's bytes / 1,024, as formatters take the size (720, 1440)
    const char* size;    // "720 KB", "1.44 MB"
    const char* medium;  // "3.5-inch DD"
    Geometry geometry;

    // "720 KB 3.5-inch DD".
    std::string Name() const;
    bool operator==(const Format& other) const { return kilobytes == other.kilobytes; }
};

// Every standard format, smallest first; no two have the same number of sectors.
std::span<const Format> StandardFormats();

// The standard format of a disk of this many sectors or bytes; null when no format has that size.
const Format* FormatOfSectors(std::uint64_t sectors);
const Format* FormatOfBytes(std::uint64_t bytes);
// The format that a formatter's size in kilobytes names (160 to 2880); null for any other.
const Format* FormatOfKilobytes(int kilobytes);

// The 3.5-inch 1.44 MB disk, the one a drive is taken to hold when nothing says otherwise.
const Format& Format1440();

// The sizes of the standard formats for a refusal to name: "163840 (160 KB), 184320 (180 KB), …".
std::string StandardSizesInBytes();

}  // namespace drive
