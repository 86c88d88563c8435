#pragma once

#include <array>
#include <cstdint>

#include "platform/Types.h"
#include "platform/drive/Drive.h"

// The pieces of FAT12 that every floppy shares, whatever its layout (Layout.h).
namespace fat12 {

constexpr int kBytesPerSector = static_cast<int>(drive::kSectorBytes);
constexpr int kFirstDataCluster = 2;
constexpr unsigned kEndOfChain = 0xFF8;

// A sector address: head from 0, sector from 1, cylinder from 0.
struct Chs {
    int head;
    int sector;
    int cylinder;
    bool operator==(const Chs&) const = default;
};

// A 32-byte directory entry.
struct DirEntry {
    static constexpr int kSize = 32;
    static constexpr BYTE kDeleted = 0xE5;
    static constexpr BYTE kNeverUsed = 0x00;
    static constexpr BYTE kDot = 0x2E;
    static constexpr BYTE kSpace = 0x20;
    static constexpr BYTE kAttrDirectory = 0x10;
    static constexpr BYTE kAttrLongName = 0x0F;
    static constexpr BYTE kAttrLabelArchive = 0x28;

    std::array<BYTE, 8> name;
    std::array<BYTE, 3> ext;
    BYTE attribute;
    std::uint16_t firstCluster;
    std::uint32_t size;
    // The 32 bytes as they stand, for what no engine reads field by field (a long-name entry).
    std::array<BYTE, kSize> bytes;

    // Reads the entry from 32 bytes.
    static DirEntry Read(const BYTE* bytes);

    BYTE First() const { return name[0]; }
    bool IsDirectory() const { return (attribute & kAttrDirectory) != 0; }
    // The 8 name bytes and the 3 extension bytes with their filling spaces, each as ShownByte
    // gives it.
    CString Name() const;
    CString Extension() const;
};

// A byte of an 8.3 name in the program's text: converted from the disk's code page, but the
// deleted mark kept as it stands wherever it is, since the listings and searches look for it.
BYTE ShownByte(BYTE byte);

}  // namespace fat12
