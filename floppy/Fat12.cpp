/*
 * Decodes a 32-byte directory entry and turns its name bytes into the program's text. Read keeps
 * the name bytes raw and only Name and Extension convert them, so a test of the first byte sees
 * what the disk holds.
 */
#include "floppy/Fat12.h"

#include "platform/system/CodePage.h"

namespace fat12 {

DirEntry DirEntry::Read(const BYTE* bytes) {
    DirEntry entry{};
    for (std::size_t i = 0; i < entry.bytes.size(); ++i) {
        entry.bytes[i] = bytes[i];
    }
    for (std::size_t i = 0; i < entry.name.size(); ++i) {
        entry.name[i] = bytes[i];
    }
    for (std::size_t i = 0; i < entry.ext.size(); ++i) {
        entry.ext[i] = bytes[8 + i];
    }
    entry.attribute = bytes[11];
    // The number fields are little-endian and are put together byte by byte, so neither the
    // alignment of bytes nor the host's byte order matters.
    entry.firstCluster = static_cast<std::uint16_t>(bytes[26] | (bytes[27] << 8));
    entry.size = static_cast<std::uint32_t>(bytes[28]) |
                 (static_cast<std::uint32_t>(bytes[29]) << 8) |
                 (static_cast<std::uint32_t>(bytes[30]) << 16) |
                 (static_cast<std::uint32_t>(bytes[31]) << 24);
    return entry;
}

BYTE ShownByte(BYTE byte) {
    return byte == DirEntry::kDeleted ? byte : sys::FromDiskCodePage(byte);
}

namespace {

template <std::size_t N>
CString Shown(const std::array<BYTE, N>& bytes) {
    CString text;
    for (const BYTE byte : bytes) {
        text += static_cast<char>(ShownByte(byte));
    }
    return text;
}

}  // namespace

CString DirEntry::Name() const {
    return Shown(name);
}

CString DirEntry::Extension() const {
    return Shown(ext);
}

}  // namespace fat12
