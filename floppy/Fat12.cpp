#include "floppy/Fat12.h"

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
    entry.firstCluster = static_cast<std::uint16_t>(bytes[26] | (bytes[27] << 8));
    entry.size = static_cast<std::uint32_t>(bytes[28]) |
                 (static_cast<std::uint32_t>(bytes[29]) << 8) |
                 (static_cast<std::uint32_t>(bytes[30]) << 16) |
                 (static_cast<std::uint32_t>(bytes[31]) << 24);
    return entry;
}

CString DirEntry::Name() const {
    return CString(name.begin(), name.end());
}

CString DirEntry::Extension() const {
    return CString(ext.begin(), ext.end());
}

}  // namespace fat12
