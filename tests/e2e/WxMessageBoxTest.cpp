/*
 * Checks the two translations around a message box, without opening one: the platform's type flags
 * become a toolkit style, and the id that closes the box becomes the platform's answer. Each table
 * row is one type with what it must give. The style tests mask the result first, so that a row
 * judges just the bits it is about.
 */
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "platform/ui/wx/MessageBox.h"

namespace {

using ui::wx::MessageBoxResult;
using ui::wx::MessageBoxStyle;

// wxICON_NONE is in the mask as well, so a row that expects 0 fails if the style carries that
// flag.
constexpr long kIcons = wxICON_EXCLAMATION | wxICON_HAND | wxICON_QUESTION | wxICON_INFORMATION |
                        wxICON_NONE | wxICON_AUTH_NEEDED;
constexpr long kButtons = wxOK | wxCANCEL | wxYES | wxNO;

TEST(WxMessageBox, TypesGiveTheirButtonsAndIcon) {
    struct Case {
        UINT type;
        long buttons;
        long icon;
    };
    const Case cases[] = {
        {MB_OK, wxOK, 0},  // no icon at all: wx's "none" would draw a stop sign
        {MB_OK | MB_ICONINFORMATION, wxOK, wxICON_INFORMATION},
        {MB_OK | MB_ICONEXCLAMATION, wxOK, wxICON_WARNING},
        {MB_OK | MB_ICONSTOP, wxOK, wxICON_ERROR},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, wxOK | wxCANCEL, wxICON_WARNING},
        {MB_OKCANCEL, wxOK | wxCANCEL, 0},
        {MB_YESNO | MB_ICONQUESTION, wxYES | wxNO, wxICON_QUESTION},
    };
    for (const Case& c : cases) {
        const long style = MessageBoxStyle(c.type);
        EXPECT_EQ(style & kButtons, c.buttons) << std::hex << c.type;
        EXPECT_EQ(style & kIcons, c.icon) << std::hex << c.type;
    }
}

TEST(WxMessageBox, TheSecondButtonIsTheDefaultWhenTheTypeSaysSo) {
    constexpr long kDefaults = wxYES_DEFAULT | wxNO_DEFAULT | wxOK_DEFAULT | wxCANCEL_DEFAULT;
    EXPECT_EQ(MessageBoxStyle(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) & kDefaults,
              wxNO_DEFAULT);
    EXPECT_EQ(MessageBoxStyle(MB_OKCANCEL | MB_DEFBUTTON2) & kDefaults, wxCANCEL_DEFAULT);
    // In wx the defaults for OK and Yes are zero bits, so a first-button default shows as no flag
    // at all.
    EXPECT_EQ(MessageBoxStyle(MB_YESNO | MB_ICONQUESTION) & kDefaults, 0);
}

TEST(WxMessageBox, ClosingButtonsGiveThePlatformsResults) {
    struct Case {
        UINT type;
        int wxId;
        int result;
    };
    // The id alone does not settle the answer: wxID_CANCEL gives IDOK, IDCANCEL or IDNO, depending
    // on the type's buttons.
    const Case cases[] = {
        {MB_OK, wxID_OK, IDOK},
        {MB_OK | MB_ICONINFORMATION, wxID_CANCEL, IDOK},  // closed by its close box
        {MB_OKCANCEL, wxID_OK, IDOK},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, wxID_CANCEL, IDCANCEL},
        {MB_YESNO, wxID_YES, IDYES},
        {MB_YESNO, wxID_NO, IDNO},
        {MB_YESNO, wxID_CANCEL, IDNO},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxResult(c.wxId, c.type), c.result)
            << std::hex << c.type << " " << c.wxId;
    }
}

}  // namespace
