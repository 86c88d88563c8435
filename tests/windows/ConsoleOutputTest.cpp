// quorvane-cli's text as the Windows console shows it: UTF-8 where its bytes are UTF-8, the
// ANSI code page elsewhere, and the console's code page where the console takes no UTF-16.

#include "cli/ConsoleOutput.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

namespace {

TEST(ConsoleText, UtfEightIsReadAsSuchAndEveryOtherByteAsTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), 1252u) << "the ANSI bytes of these cases are Windows-1252";
    struct Case {
        const char* text;
        const wchar_t* shown;
    };
    const Case cases[] = {
        // A path of the floppy as a terminal shows it: an accented name, a deleted file's mark.
        {"\xC3\x9C"
         "BER    .TXT\t10\n",
         L"\u00DCBER    .TXT\t10\n"},
        {"\xC3\xA5"
         "BER    .TXT\t20\n",
         L"\u00E5BER    .TXT\t20\n"},
        // A name of the system's, in the ANSI code page, and both on one line.
        {"--dest C:\\\xDC"
         "ber: No such file or directory",
         L"--dest C:\\\u00DCber: No such file or directory"},
        {"\xC3\x9C"
         "BER.TXT: kept as \xDC"
         "BER.TXT.partial",
         L"\u00DCBER.TXT: kept as \u00DCBER.TXT.partial"},
        // Three and four bytes; bytes that only look like the start of UTF-8 are ANSI.
        {"\xE2\x82\xAC \xF0\x9F\x92\xBE", L"\u20AC \U0001F4BE"},
        {"\xC3 \x80\xC0\xAF\xED\xA0\x80\xC3", L"\u00C3 \u20AC\u00C0\u00AF\u00ED\u00A0\u20AC\u00C3"},
        {"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::ConsoleText(c.text), c.shown) << c.text;
    }
}

TEST(ConsoleBytes, AConsoleWithoutUtf16TakesItsOwnCodePage) {
    EXPECT_EQ(cli::ConsoleBytes(L"\u00DCBER.TXT \u00E5", 437),
              "\x9A"
              "BER.TXT \x86");
    EXPECT_EQ(cli::ConsoleBytes(L"\u00DCBER.TXT \u00E5", 850),
              "\x9A"
              "BER.TXT \x86");
    EXPECT_EQ(cli::ConsoleBytes(L"\u0416.TXT", 850), "?.TXT");
    EXPECT_EQ(cli::ConsoleBytes(L"", 437), "");
}

// The buffer hands on what it holds when full or flushed; a UTF-8 character that its end cuts
// is handed on whole with the next stretch, but a flush writes every byte it has.
TEST(ConsoleTextBuffer, ACharacterCutByTheBufferIsWrittenWhole) {
    std::wstring written;
    std::size_t writes = 0;
    {
        const auto buffer = cli::ConsoleTextBuffer([&](const std::wstring& text) {
            written += text;
            ++writes;
        });
        std::ostream stream(buffer.get());
        const std::string filler(1023, 'a');
        stream << filler << "\xC3\x9C"
               << "BER.TXT\n";
        EXPECT_GE(writes, 1u);
        stream << std::flush;
        EXPECT_EQ(written, std::wstring(1023, L'a') + L"\u00DCBER.TXT\n");
        stream << "\xDC" << std::flush;
        EXPECT_EQ(written.substr(1032), L"\u00DC");
        stream << "\xC3";
    }
    EXPECT_EQ(written.substr(1033), L"\u00C3");
}

// On a code page of two-byte characters the first byte of one that the buffer's end cuts waits
// for its second. Under Wine, LC_ALL=ja_JP.UTF-8 gives code page 932 (its own ctest entry).
TEST(ConsoleTextBuffer, ATwoByteCharacterCutByTheBufferIsWrittenWhole) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "needs the Japanese ANSI code page, 932";
    }
    std::wstring written;
    {
        const auto buffer =
            cli::ConsoleTextBuffer([&](const std::wstring& text) { written += text; });
        std::ostream stream(buffer.get());
        // Hiragana "a" is 0x82 0xA0 there; the filler leaves its first byte the buffer's last.
        stream << std::string(1023, 'a') << "\x82\xA0"
               << "\n"
               << std::flush;
    }
    EXPECT_EQ(written, std::wstring(1023, L'a') + L"\u3042\n");
}

}  // namespace
