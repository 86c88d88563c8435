// The undelete wizard's page templates, as the program installs them.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/Resources.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "tests/support/TemplateControls.h"

namespace {

using ui::ControlKind;

// Compares the two wizard pages, as found by their resource IDs after installation, with literal
// tables of their controls. Each test looks its page up, checks the page's own size and caption,
// then the controls with their places, and last the bitmap and style bits that the tables do not
// carry. Those last checks pick controls by index, so they depend on the order the tables have
// just confirmed.
class UndeletePageTemplates : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the installation runs again in the
    // same process and has to bear being repeated.
    UndeletePageTemplates() { InstallQuorvaneResources(); }
};

TEST_F(UndeletePageTemplates, PageOneAsDrawn) {
    const ui::DialogTemplate* page = ui::FindDialogTemplate(IDD_UNDELETE_PAGE1);
    // ASSERT rather than EXPECT, because every check below dereferences the page.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(IDD_UNDELETE_PAGE1, 131);
    EXPECT_STREQ(page->caption, "Undelete File If You Know The Complete File Name ");
    EXPECT_EQ(page->cx, 294);
    EXPECT_EQ(page->cy, 162);
    EXPECT_STREQ(page->font, "MS Sans Serif");
    EXPECT_EQ(page->pointSize, 8);
    // The vectors compare in order, so moving a control in the template fails here even if nothing
    // else changes. A place is x, y, width, height: the button at 214 with width 66 ends at 280,
    // inside the page's 294.
    EXPECT_EQ(ControlsOf(*page, {.place = true}),
              (std::vector<TemplateControl>{
                  {IDC_FILE_NAME, ControlKind::Edit, "", {130, 74, 130, 12}},
                  {IDC_UNDELETE, ControlKind::PushButton, "&Undelete", {214, 138, 66, 16}},
                  {IDC_HINT,
                   ControlKind::Static,
                   "If you know the full file name (path+file)\nyou can enter it here and "
                   "undelere it \nor else click next to continue ...",
                   {128, 38, 135, 25}},
                  {-1, ControlKind::Picture, "", {7, 33, 84, 78}},
                  {IDC_STATUS, ControlKind::Static, "", {9, 129, 69, 8}},
                  {-1,
                   ControlKind::Static,
                   "( eg : myfile.ext OR dir1\\dir2\\myfile.ext )",
                   {129, 94, 125, 9}},
                  {IDC_PAGE1_PROGRESS, ControlKind::Progress, "", {7, 140, 200, 14}},
              }));
    const auto& picture = page->controls[3];
    EXPECT_EQ(picture.bitmapId, IDB_WIZARD_PICTURE);
    EXPECT_NE(picture.style & SS_BITMAP, 0u);
    const auto& edit = page->controls[0];
    // Masking first means that all three bits must be set while other style bits stay free.
    EXPECT_EQ(edit.style & (WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP),
              WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    EXPECT_NE(page->controls[6].style & WS_BORDER, 0u);
}

TEST_F(UndeletePageTemplates, PageTwoAsDrawn) {
    const ui::DialogTemplate* page = ui::FindDialogTemplate(IDD_UNDELETE_PAGE2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(IDD_UNDELETE_PAGE2, 132);
    EXPECT_STREQ(page->caption, "Undelete File(s)");
    EXPECT_EQ(page->cx, 294);
    EXPECT_EQ(page->cy, 165);
    EXPECT_EQ(ControlsOf(*page, {.place = true}),
              (std::vector<TemplateControl>{
                  {IDC_SHOW_FILES,
                   ControlKind::PushButton,
                   "&Show Undeletable Files",
                   {213, 132, 80, 15}},
                  {IDC_FILE_LIST, ControlKind::ListView, "", {7, 12, 280, 114}},
                  {IDC_UNDELETE, ControlKind::PushButton, "&Undelete", {213, 147, 80, 15}},
                  {IDC_STATUS, ControlKind::Static, "", {12, 136, 90, 8}},
                  {IDC_PAGE2_PROGRESS, ControlKind::Progress, "", {9, 148, 195, 14}},
                  {-1,
                   ControlKind::Static,
                   "click [Show Undeletable Files] to see the list of undeletable file in the disk",
                   {9, 2, 272, 8}},
              }));
    const auto& list = page->controls[1];
    EXPECT_EQ(list.style & (LVS_REPORT | WS_BORDER | WS_TABSTOP),
              LVS_REPORT | WS_BORDER | WS_TABSTOP);
    EXPECT_EQ(list.style & LVS_SINGLESEL, LVS_SINGLESEL) << "one row is selected at a time";
    EXPECT_NE(page->controls[4].style & WS_BORDER, 0u);
}

}  // namespace
