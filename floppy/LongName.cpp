#include "floppy/LongName.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "platform/Cp1252.h"
#include "platform/system/CodePage.h"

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

bool IsDeletedPart(const DirEntry& entry) {
    return entry.attribute == DirEntry::kAttrLongName && entry.First() == DirEntry::kDeleted;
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

char16_t Upper(char16_t ch) {
    return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
}

// True when the text after the name's last dot, upper-cased, begins with the entry's extension,
// which is not blank: as an 8.3 alias is made from its long name.
bool EndsInExtension(const std::u16string& name, const DirEntry& entry) {
    std::u16string ext;
    for (const BYTE b : entry.ext) {
        if (b != DirEntry::kSpace) {
            ext += static_cast<char16_t>(b);
        }
    }
    const std::size_t dot = name.rfind(u'.');
    if (ext.empty() || dot == std::u16string::npos || name.size() - dot - 1 < ext.size()) {
        return false;
    }
    for (std::size_t i = 0; i < ext.size(); ++i) {
        if (Upper(name[dot + 1 + i]) != ext[i]) {
            return false;
        }
    }
    return true;
}

// The byte that an 8.3 alias made from a long name holds for its character ch: a letter
// upper-cased, a digit or a sign that names may hold as it is, "_" for one that they may not;
// none for a character beyond ASCII, which the system's code page decides.
std::optional<BYTE> AliasByte(char16_t ch) {
    if (ch >= 0x80) {
        return std::nullopt;
    }
    static constexpr char kReplaced[] = "+,;=[]";
    const auto* const replacedEnd = std::end(kReplaced) - 1;
    if (std::find(std::begin(kReplaced), replacedEnd, static_cast<char>(ch)) != replacedEnd) {
        return static_cast<BYTE>('_');
    }
    return static_cast<BYTE>(Upper(ch));
}

// A long name as its alias is made from it: the spaces and dots it begins with are left out.
std::u16string AliasSource(const std::u16string& name) {
    const std::size_t start = name.find_first_not_of(u" .");
    return start == std::u16string::npos ? std::u16string() : name.substr(start);
}

// True when b can stand first in an 8.3 name made from a long name that begins with ch: a byte
// that names may hold, and the one the alias makes of ch where ch is ASCII.
bool FitsAsFirstByte(BYTE b, char16_t ch) {
    static constexpr char kNotInNames[] = "\"*+,./:;<=>?[\\]|";
    const auto* const notInNamesEnd = std::end(kNotInNames) - 1;
    if (b <= DirEntry::kSpace || b == DirEntry::kDeleted || b == 0x7F ||
        std::find(std::begin(kNotInNames), notInNamesEnd, static_cast<char>(b)) != notInNamesEnd) {
        return false;
    }
    const std::optional<BYTE> made = AliasByte(ch);
    return !made || b == *made;
}

// True when the entry's extension is what an alias takes from the long name: the first three
// characters of its last dot part, without spaces; blank where the name has no dot.
bool ExtensionFits(const std::u16string& source, const DirEntry& entry) {
    const std::size_t dot = source.rfind(u'.');
    std::u16string last = dot == std::u16string::npos ? std::u16string() : source.substr(dot + 1);
    last.erase(std::remove(last.begin(), last.end(), u' '), last.end());
    for (std::size_t i = 0; i < entry.ext.size(); ++i) {
        const BYTE b = entry.ext[i];
        if (i >= last.size()) {
            if (b != DirEntry::kSpace) {
                return false;
            }
            continue;
        }
        const std::optional<BYTE> made = AliasByte(last[i]);
        if (b == DirEntry::kSpace || (made && b != *made)) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The characters of a long name: surrogate pairs joined, a surrogate without its pair as "_".
std::u32string CodePoints(const std::u16string& name) {
    std::u32string points;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t ch = name[i];
        const bool high = ch >= 0xD800 && ch <= 0xDBFF;
        if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            points +=
                0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            points += U'_';
        } else {
            points += ch;
        }
    }
    return points;
}

}  // namespace

CString LongNameBytes(const std::u16string& name) {
    CString bytes;
    bool foreign = false;
    for (const char16_t ch : name) {
        const auto b = cp1252::FromCodePoint(ch);
        bytes += b ? static_cast<char>(*b) : '_';
        foreign = foreign || !b;
    }
    if (!foreign || !sys::ProgramTextTakesUtf8()) {
        return bytes;
    }
    // Letters of another script: the name as its own UTF-8 bytes, which the program's text keeps
    // as they are (a name whose only strangers were broken surrogates stays Windows-1252).
    const std::string utf8 = cp1252::CodePointsToUtf8(CodePoints(name));
    return cp1252::IsForeignUtf8(utf8) ? utf8 : bytes;
}

bool NamesLongName(const CString& typed, const std::u16string& name) {
    std::u32string typedChars;
    if (const auto decoded = sys::ProgramTextTakesUtf8() && cp1252::IsForeignUtf8(typed)
                                 ? cp1252::DecodeUtf8(typed)
                                 : std::nullopt) {
        typedChars = *decoded;
    } else {
        for (const char ch : typed) {
            typedChars += cp1252::ToCodePoint(static_cast<BYTE>(ch));
        }
    }
    const std::u32string nameChars = CodePoints(name);
    if (typedChars.size() != nameChars.size()) {
        return false;
    }
    const auto upper = [](char32_t c) {
        return c <= 0xFFFF ? static_cast<char32_t>(sys::UpperCaseChar(static_cast<char16_t>(c)))
                           : c;
    };
    for (std::size_t i = 0; i < nameChars.size(); ++i) {
        if (upper(typedChars[i]) != upper(nameChars[i])) {
            return false;
        }
    }
    return true;
}

// Turns the sum right by one bit and adds the next of the 11 name and extension bytes, modulo 256.
// A sum of 0x01 thus turns into 0x80 before the addition.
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
        // A complete name is handed to this entry alone; the next Feed clears the flag again.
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
    // This flag marks the first part met, which also tells how many there are: 0x43 means three
    // parts, so 3, 2 and 1 are expected.
    if ((entry.First() & kLastPart) != 0) {
        m_parts = order;
        m_checksum = checksum;
        m_name.clear();
        m_whole = false;
        m_expected = order;
    }
    // Order 0 needs its own test, because m_expected is also 0 when no part is awaited.
    if (order == 0 || order != m_expected || checksum != m_checksum) {
        m_expected = 0;
        m_whole = false;
        m_name.clear();
        return;
    }
    // Put in front, since each part holds the characters that come before those gathered so far.
    m_name = PartChars(entry) + m_name;
    --m_expected;
    m_whole = m_expected == 0;
}

std::optional<CString> LongNameCollector::NameFor(const DirEntry& entry) const {
    const std::optional<std::u16string> name = CharsFor(entry);
    return name ? std::optional<CString>(LongNameBytes(*name)) : std::nullopt;
}

std::optional<std::u16string> LongNameCollector::CharsFor(const DirEntry& entry) const {
    if (!m_forNext || m_parts == 0 || ShortNameChecksum(entry) != m_checksum) {
        return std::nullopt;
    }
    const std::size_t end = m_name.find(u'\0');
    const std::u16string name = m_name.substr(0, end);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

void DeletedLongNameCollector::Feed(const DirEntry& entry) {
    if (!IsDeletedPart(entry)) {
        // A run is kept for the one entry right after it.
        if (m_forNext) {
            m_name.clear();
            m_parts = 0;
        }
        m_forNext = m_parts > 0;
        return;
    }
    if (m_forNext || (m_parts > 0 && entry.bytes[13] != m_checksum)) {
        m_name.clear();
        m_parts = 0;
    }
    m_forNext = false;
    m_checksum = entry.bytes[13];
    m_name = PartChars(entry) + m_name;
    ++m_parts;
}

std::optional<CString> DeletedLongNameCollector::NameFor(const DirEntry& entry) const {
    const std::optional<std::u16string> name = CharsFor(entry);
    return name ? std::optional<CString>(LongNameBytes(*name)) : std::nullopt;
}

std::optional<std::u16string> DeletedLongNameCollector::CharsFor(const DirEntry& entry) const {
    if (!m_forNext || m_parts == 0) {
        return std::nullopt;
    }
    std::u16string name = m_name;
    const std::size_t end = name.find(u'\0');
    if (end != std::u16string::npos) {
        const bool inLastPart = end >= static_cast<std::size_t>(m_parts - 1) * kCharsPerPart;
        const bool filled = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(end) + 1,
                                        name.end(), [](char16_t ch) { return ch == 0xFFFF; });
        if (!inLastPart || !filled) {
            return std::nullopt;
        }
        name.resize(end);
    } else if (!EndsInExtension(name, entry)) {
        // A name without its end may have lost its last parts to entries made since: it is
        // taken only where it ends in the 8.3 entry's extension.
        return std::nullopt;
    }
    const std::u16string source = AliasSource(name);
    if (source.empty() || !ExtensionFits(source, entry)) {
        return std::nullopt;
    }
    // The checksum's first step adds the first byte to nothing, and every later step is a
    // bijection of the sum: exactly one first byte matches any checksum. So it is that byte which
    // must fit the name, as the first byte of an alias made from it.
    DirEntry marked = entry;
    for (int first = 0; first <= 0xFF; ++first) {
        marked.bytes[0] = static_cast<BYTE>(first);
        if (ShortNameChecksum(marked) == m_checksum) {
            return FitsAsFirstByte(static_cast<BYTE>(first), source.front())
                       ? std::optional<std::u16string>(name)
                       : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace fat12
