/*
 * Checks the conversion between single-byte CString text and UTF-8 in both directions: ToUtf8
 * takes any byte, while FromUtf8 returns an optional that is empty when the input is malformed or
 * has no single-byte form.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    // The counter is an int because a char could never reach 256, and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        CString one(1, static_cast<char>(b));
        auto back = cp1252::FromUtf8(cp1252::ToUtf8(one));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, one) << b;
    }
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(cp1252::ToUtf8("\xE5"), "\xC3\xA5");      // å, the deleted mark
    EXPECT_EQ(cp1252::ToUtf8("\x80"), "\xE2\x82\xAC");  // €
    EXPECT_EQ(cp1252::ToUtf8("AB \\"), "AB \\");
    EXPECT_EQ(cp1252::FromUtf8("\xE2\x82\xAC"), CString("\x80"));
}

TEST(Cp1252, RejectsWhatItCannotHold) {
    EXPECT_FALSE(cp1252::FromUtf8("\xE4\xB8\xAD").has_value());  // a CJK character
    EXPECT_FALSE(cp1252::FromUtf8("\xC3").has_value());          // cut short
    EXPECT_FALSE(cp1252::FromUtf8("\xC0\x80").has_value());      // overlong
    EXPECT_FALSE(cp1252::FromUtf8("\xFF").has_value());
}
