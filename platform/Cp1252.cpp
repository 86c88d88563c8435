/*
 * Converts text between Windows-1252 bytes, code points and UTF-8. Going out, a byte passes
 * through ToCodePoint and then AppendUtf8. Coming in, DecodeUtf8 checks the whole text first and
 * FromCodePoint then looks for a byte for each character; a failure at either stage gives nullopt,
 * never a partial result. The functions keep no state and share only the constant table kHigh.
 */
#include "platform/Cp1252.h"

namespace cp1252 {
namespace {

// Indexed by byte minus 0x80. FromCodePoint searches the same table backwards, so the entries must
// stay distinct for bytes to survive the round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t ToCodePoint(BYTE b) {
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
}

std::optional<BYTE> FromCodePoint(char32_t c) {
    // 0x80 to 0x9F is left out on purpose: U+0081 is found in the table, while U+0080 is not and
    // has no byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<BYTE>(c);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) {
            return static_cast<BYTE>(0x80 + i);
        }
    }
    return std::nullopt;
}

bool IsControl(BYTE b) {
    return b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0 && ToCodePoint(b) == b);
}

std::string CodePointsToUtf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        AppendUtf8(out, c);
    }
    return out;
}

std::string ToUtf8(const CString& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        AppendUtf8(out, ToCodePoint(static_cast<BYTE>(ch)));
    }
    return out;
}

CString FromUtf8OrAsIs(const std::string& text) {
    std::optional<CString> bytes = FromUtf8(text);
    return bytes ? *bytes : text;
}

std::optional<std::u32string> DecodeUtf8(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up gives -1. C0 and C1 pass
        // here and are caught as overlong below.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        // Refuses a sequence cut off by the end of the text, which also keeps the reads of utf8[i
        // + k] in range.
        if (extra < 0 || i + extra >= utf8.size()) {
            return std::nullopt;
        }
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms and surrogates are not valid UTF-8.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0, below the 0x80 that two bytes must reach.
        if (c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return std::nullopt;
        }
        out += c;
        i += extra + 1;
    }
    return out;
}

std::optional<CString> FromUtf8(const std::string& utf8) {
    const std::optional<std::u32string> text = DecodeUtf8(utf8);
    if (!text) {
        return std::nullopt;
    }
    CString out;
    for (const char32_t c : *text) {
        const auto b = FromCodePoint(c);
        if (!b) {
            return std::nullopt;
        }
        out += static_cast<char>(*b);
    }
    return out;
}

bool IsForeignUtf8(const CString& text) {
    return DecodeUtf8(text) && !FromUtf8(text);
}

}  // namespace cp1252
