#include <windows.h>

#include "platform/system/CodePage.h"

#include <string>

namespace sys {

std::optional<CodePageTable> ConvertedCodePage(int number) {
    if (number <= 0 || !IsValidCodePage(static_cast<UINT>(number))) {
        return std::nullopt;
    }
    if (static_cast<UINT>(number) == GetACP()) {
        return SameBytes();
    }
    CodePageTable table{};
    for (int i = 0; i < 256; ++i) {
        const char in = static_cast<char>(i);
        wchar_t wide = 0;
        char out = '_';
        BOOL defaulted = FALSE;
        // A byte the code page leaves undefined, or whose character the ANSI code page lacks,
        // becomes "_".
        if (MultiByteToWideChar(static_cast<UINT>(number), MB_ERR_INVALID_CHARS, &in, 1, &wide,
                                1) != 1 ||
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, &out, 1, "_", &defaulted) !=
                1 ||
            defaulted) {
            out = '_';
        }
        table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(out);
    }
    return table;
}

char16_t UpperCaseChar(char16_t ch) {
    // Given a pointer whose high word is zero, CharUpperW converts the one character in its low
    // word, and returns it so.
    const auto upper = reinterpret_cast<ULONG_PTR>(
        CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(ch))));
    return static_cast<char16_t>(upper & 0xFFFF);
}

std::string AnsiToUtf8(const std::string& ansi) {
    if (ansi.empty()) {
        return {};
    }
    const int size = static_cast<int>(ansi.size());
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), wideLength);
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

bool ProgramTextTakesUtf8() {
    return false;
}

}  // namespace sys
