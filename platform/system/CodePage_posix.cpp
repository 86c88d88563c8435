#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <string>

#include "platform/system/CodePage.h"

namespace sys {
namespace {

// The program's own text.
constexpr int kProgramCodePage = 1252;

}  // namespace

std::optional<CodePageTable> ConvertedCodePage(int number) {
    if (number == kProgramCodePage) {
        return SameBytes();
    }
    if (number <= 0) {
        return std::nullopt;
    }
    const std::string name = "CP" + std::to_string(number);
    const iconv_t conversion = iconv_open("CP1252", name.c_str());
    if (conversion == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    CodePageTable table{};
    for (int i = 0; i < 256; ++i) {
        char in = static_cast<char>(i);
        char out = '_';
        char* from = &in;
        char* to = &out;
        std::size_t inLeft = 1;
        std::size_t outLeft = 1;
        // A byte the code page leaves undefined, or whose character Windows-1252 lacks, fails.
        if (iconv(conversion, &from, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
            out = '_';
        }
        iconv(conversion, nullptr, nullptr, nullptr, nullptr);
        table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(out);
    }
    iconv_close(conversion);
    return table;
}

char16_t UpperCaseChar(char16_t ch) {
    // Every character has its case in a Unicode locale; C.UTF-8 is there whatever the user's is.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    if (unicode == locale_t{} || surrogate) {
        return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
    }
    const wint_t upper = towupper_l(static_cast<wint_t>(ch), unicode);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : ch;
}

bool ProgramTextTakesUtf8() {
    return true;
}

}  // namespace sys
