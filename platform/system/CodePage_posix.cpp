#include <iconv.h>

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

}  // namespace sys
