// The two image dialogs' templates, as the program installs them.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/Resources.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "tests/support/TemplateControls.h"

namespace {

using ui::ControlKind;

// What differs between the two dialogs. Position, size, style and font are the same for both and
// are checked as constants in the test body.
struct Expected {
    int id;
    const char* caption;
    std::vector<TemplateControl> controls;
};

class ImageTemplates : public testing::TestWithParam<Expected> {
protected:
    // The templates have to be installed before the test body looks one up by its id.
    ImageTemplates() { InstallQuorvaneResources(); }
};

TEST_P(ImageTemplates, AsDrawn) {
    const Expected& expected = GetParam();
    const ui::DialogTemplate* dialog = ui::FindDialogTemplate(expected.id);
    // An ASSERT, because every check below goes through this pointer.
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, expected.caption);
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, 212);
    EXPECT_EQ(dialog->cy, 77);
    // Compared as a whole, so a style bit too many fails just as a missing one does.
    EXPECT_EQ(dialog->style,
              static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog->exStyle, 0U);
    EXPECT_STREQ(dialog->font, "MS Sans Serif");
    EXPECT_EQ(dialog->pointSize, 8);
    // Place and styles are asked for so that they take part in the comparison. Comparing vectors
    // also covers number and order: a control added, dropped or moved within the list fails the
    // test.
    EXPECT_EQ(ControlsOf(*dialog, {.place = true, .styles = true}), expected.controls);
}

const DWORD kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;

// Control ids are written as numbers, so the expected values do not follow a change in resource.h.
// The labels have the id -1, and id 1 is the standard IDOK. In both dialogs the action button, not
// "&Ok", is the default one that Enter presses. The "&Ok" buttons do not sit at the same place:
// {84, 42} in one, {81, 41} in the other. The lambda at the end names the tests Make and Copy; a
// third dialog needs a name of its own there, since it would also become Copy and GoogleTest
// rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ImageTemplates,
    testing::Values(
        Expected{IDD_MAKE_IMAGE,
                 "Quorvane  Make floppy disk image",
                 {
                     {1003, ControlKind::Edit, "", {7, 20, 141, 14}, kEdit},
                     {1058, ControlKind::PushButton, "&Browse", {153, 20, 50, 14}, WS_TABSTOP},
                     {-1,
                      ControlKind::Static,
                      "Save floppy image as ...",
                      {7, 7, 141, 8},
                      SS_LEFT | WS_GROUP},
                     {1061,
                      ControlKind::PushButton,
                      "&Make  Image",
                      {7, 41, 67, 14},
                      BS_DEFPUSHBUTTON | WS_TABSTOP},
                     {1060, ControlKind::Progress, "", {4, 61, 201, 14}, WS_BORDER},
                     {1, ControlKind::PushButton, "&Ok", {84, 42, 67, 14}, WS_TABSTOP},
                 }},
        Expected{IDD_COPY_IMAGE,
                 "Quorvane  Copy floppy disk image to floppy",
                 {
                     {1003, ControlKind::Edit, "", {7, 20, 141, 14}, kEdit},
                     {1058, ControlKind::PushButton, "&Browse", {153, 20, 50, 14}, WS_TABSTOP},
                     {-1,
                      ControlKind::Static,
                      "Select floppy image to copy ...",
                      {7, 7, 141, 8},
                      SS_LEFT | WS_GROUP},
                     {1059,
                      ControlKind::PushButton,
                      "&Copy  Image",
                      {7, 41, 67, 14},
                      BS_DEFPUSHBUTTON | WS_TABSTOP},
                     {1060, ControlKind::Progress, "", {4, 61, 201, 14}, WS_BORDER},
                     {1, ControlKind::PushButton, "&Ok", {81, 41, 67, 14}, WS_TABSTOP},
                 }}),
    [](const auto& info) { return info.param.id == IDD_MAKE_IMAGE ? "Make" : "Copy"; });

}  // namespace
