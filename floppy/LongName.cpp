#include "floppy/LongName.h"

#include <array>

#include "platform/Cp1252.h"

namespace fat12 {
namespace {

constexpr BYTE kLastPart = 0x40;
constexpr BYTE kOrderMask = 0x1F;
constexpr int kCharsPerPart = 13;
// Where the 13 characters of a part lie, two bytes each.
constexpr std::array<int, kCharsPerPart> kCharOffsets{1,  3,  5,  7,  9,  14, 16,
                                                      18, 20, 22, 24, 28, 30};

bool IsLongNamePart(const DirEntry& entry) {
    return entry.attribute == DirEntry::kAttrLongName && entry.First() != DirEntry::kDeleted &&
           entry.First() != DirEntry::kNeverUsed;
}

std::u16string PartChars(const DirEntry& entry) {
    std::u16string chars;
    for (const int at : kCharOffsets) {
        const auto ch = static_cast<char16_t>(entry.bytes[static_cast<std::size_t>(at)] |
                                              (entry.bytes[static_cast<std::size_t>(at) + 1] << 8));
        chars += ch;
    }
    return chars;
}

}  // namespace

BYTE ShortNameChecksum(const DirEntry& entry) {
    BYTE sum = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        sum = static_cast<BYTE>(((sum & 1) << 7) + (sum >> 1) + entry.bytes[i]);
    }
    return sum;
}

void LongNameCollector::Feed(const DirEntry& entry) {
    m_forNext = false;
    if (!IsLongNamePart(entry)) {
        m_forNext = m_whole;
        m_whole = false;
        m_expected = 0;
        if (!m_forNext) {
            m_name.clear();
        }
        return;
    }
    const int order = entry.First() & kOrderMask;
    const BYTE checksum = entry.bytes[13];
    if ((entry.First() & kLastPart) != 0) {
        m_parts = order;
        m_checksum = checksum;
        m_name.clear();
        m_whole = false;
        m_expected = order;
    }
    if (order == 0 || order != m_expected || checksum != m_checksum) {
        m_expected = 0;
        m_whole = false;
        m_name.clear();
        return;
    }
    m_name = PartChars(entry) + m_name;
    --m_expected;
    m_whole = m_expected == 0;
}

std::optional<CString> LongNameCollector::NameFor(const DirEntry& entry) const {
    if (!m_forNext || m_parts == 0 || ShortNameChecksum(entry) != m_checksum) {
        return std::nullopt;
    }
    const std::size_t end = m_name.find(u'\0');
    const std::u16string name = m_name.substr(0, end);
    if (name.empty()) {
        return std::nullopt;
    }
    CString bytes;
    for (const char16_t ch : name) {
        const auto b = cp1252::FromCodePoint(ch);
        bytes += b ? static_cast<char>(*b) : '_';
    }
    return bytes;
}

}  // namespace fat12
