/*
 * Checks the conversion between byte strings and wxString, which pairs one byte with one character
 * by code page 1252. ToWx must lose nothing, so that FromWx can restore the bytes, while FromWx
 * has to replace characters that have no byte.
 */
#include <gtest/gtest.h>

#include "platform/ui/wx/Text.h"

namespace {

using ui::wx::FromWx;
using ui::wx::ToWx;

TEST(WxText, EveryByteSurvivesBeingShownAndTakenBack) {
    CString all;
    // Starts at byte 0, so a conversion that stopped at a zero would fail the length check.
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const wxString shown = ToWx(all);
    ASSERT_EQ(shown.length(), 256u);
    EXPECT_EQ(FromWx(shown), all);
}

TEST(WxText, BytesAreShownAsTheirWindows1252Characters) {
    struct Case {
        CString bytes;
        std::u32string shown;
    };
    const Case cases[] = {
        {"README.TXT", U"README.TXT"},
        {"\xE5OLD    TXT", U"\u00E5OLD    TXT"},  // the deleted mark
        {"\x80\x8A\x9F", U"\u20AC\u0160\u0178"},
        {"\x81\x8D\x8F\x90\x9D", U"\u0081\u008D\u008F\u0090\u009D"},  // no character in Windows
        {"dir1\\dir2", U"dir1\\dir2"},
    };
    for (const Case& c : cases) {
        const wxString shown = ToWx(c.bytes);
        ASSERT_EQ(shown.length(), c.shown.size()) << c.bytes;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(static_cast<char32_t>(shown[i].GetValue()), c.shown[i])
                << c.bytes << " at " << i;
        }
    }
}

TEST(WxText, TypedCharactersOutsideTheCodePageBecomeQuestionMarks) {
    wxString typed;
    typed += wxUniChar(0x00E9);   // é, in the code page
    typed += wxUniChar(0x4E2D);   // not in it
    typed += wxUniChar(0x20AC);   // €, in it at 0x80
    typed += wxUniChar(0x1F600);  // not in it
    // Each unmappable character costs exactly one byte: four characters in, four bytes out, with
    // the order kept.
    EXPECT_EQ(FromWx(typed), CString("\xE9?\x80?"));
}

}  // namespace
