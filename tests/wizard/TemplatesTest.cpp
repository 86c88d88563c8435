// The two pages' templates, as the program installs them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/Resources.h"
#include "res/Resources.h"
#include "res/resource.h"

namespace {

using ui::ControlKind;

// A control as the behaviour sees it, in tab order; where it lies is left to the invariants that
// every template keeps.
struct Control {
    int id;
    ControlKind kind;
    std::string text;
    // A whole page is checked with one EXPECT_EQ on vectors of this type, so a change in an id, a
    // kind, a text, the order or the number of controls fails the test.
    bool operator==(const Control&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Control. Without it a failed comparison would show the raw bytes of the struct.
void PrintTo(const Control& c, std::ostream* out) {
    *out << "{" << c.id << " kind " << static_cast<int>(c.kind) << " \"" << c.text << "\"}";
}

// The order of the template is kept, because tab order is part of what the tests compare.
std::vector<Control> ControlsOf(const ui::DialogTemplate& dialog) {
    std::vector<Control> controls;
    for (const auto& c : dialog.controls) {
        controls.push_back({c.id, c.kind, c.text});
    }
    return controls;
}

// The first match wins, so this suits only ids that occur once in the dialog. Page one uses -1 for
// both its picture and its example text, and -1 would find the picture.
const ui::ControlTemplate& ControlWithId(const ui::DialogTemplate& dialog, int id) {
    for (const auto& c : dialog.controls) {
        if (c.id == id) {
            return c;
        }
    }
    // ADD_FAILURE marks the test as failed but lets it go on, and a reference must still be
    // returned. The first control stands in, so the dialog needs at least one.
    ADD_FAILURE() << "no control " << id;
    return dialog.controls.front();
}

class PageTemplates : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the resources are installed before the
    // body looks up a template or a bitmap.
    PageTemplates() { InstallQuorvaneResources(); }
};

}  // namespace

TEST_F(PageTemplates, PageOneAsDrawn) {
    const ui::DialogTemplate* page = ui::FindDialogTemplate(IDD_RECOVER_PAGE1);
    // ASSERT leaves the test here on null; an EXPECT would go on to dereference the pointer.
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->caption, "Recover File If You Know The Complete File Name ");
    EXPECT_EQ(page->cx, 294);
    EXPECT_EQ(page->cy, 162);
    EXPECT_STREQ(page->font, "MS Sans Serif");
    EXPECT_EQ(page->pointSize, 8);
    EXPECT_EQ(ControlsOf(*page),
              (std::vector<Control>{
                  {IDC_FILE_NAME, ControlKind::Edit, ""},
                  {IDC_RECOVER, ControlKind::PushButton, "&Recover"},
                  {IDC_HINT, ControlKind::Static,
                   "If you know the full file name (path+file) \n you can enter it here and "
                   "recover it\nor else click next to continue ..."},
                  {-1, ControlKind::Picture, ""},
                  {IDC_STATUS, ControlKind::Static, ""},
                  {-1, ControlKind::Static, "( eg : myfile.ext OR dir1\\dir2\\myfile.ext.)"},
                  {IDC_PAGE1_PROGRESS, ControlKind::Progress, ""},
              }));

    // Only the masked bits are compared, so the template may carry other style bits without
    // failing.
    const DWORD edit = ControlWithId(*page, IDC_FILE_NAME).style;
    EXPECT_EQ(edit & (WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP),
              WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    EXPECT_NE(ControlWithId(*page, IDC_PAGE1_PROGRESS).style & WS_BORDER, 0u);

    // The picture shares its id -1 with a text, so it is taken by position: index 3 is the fourth
    // control in the list above and must move with it.
    const int bitmap = page->controls[3].bitmapId;
    EXPECT_EQ(bitmap, IDB_WIZARD_PICTURE);
    const ui::ImageResource* picture = ui::FindBitmap(bitmap);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 126);
    EXPECT_EQ(picture->height, 126);
}

TEST_F(PageTemplates, PageTwoAsDrawn) {
    const ui::DialogTemplate* page = ui::FindDialogTemplate(IDD_RECOVER_PAGE2);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->caption, "Recover File(s)");
    EXPECT_EQ(page->cx, 292);
    EXPECT_EQ(page->cy, 162);
    EXPECT_STREQ(page->font, "MS Sans Serif");
    EXPECT_EQ(page->pointSize, 8);
    EXPECT_EQ(ControlsOf(*page),
              (std::vector<Control>{
                  {IDC_SHOW_FILES, ControlKind::PushButton, "&Show Recoverable Files"},
                  {IDC_FILE_LIST, ControlKind::ListView, ""},
                  {IDC_RECOVER, ControlKind::PushButton, "&Recover"},
                  {-1, ControlKind::Static,
                   "click [Show Recoverable Files] button to see the list of recoverable files in "
                   "the disk"},
                  {IDC_STATUS, ControlKind::Static, ""},
                  {IDC_PAGE2_PROGRESS, ControlKind::Progress, ""},
              }));

    const DWORD list = ControlWithId(*page, IDC_FILE_LIST).style;
    EXPECT_EQ(list & (LVS_REPORT | WS_BORDER | WS_TABSTOP), LVS_REPORT | WS_BORDER | WS_TABSTOP);
    // Checked apart from the other bits so that a failure prints the rule it breaks.
    EXPECT_EQ(list & LVS_SINGLESEL, LVS_SINGLESEL) << "one row is selected at a time";
    EXPECT_NE(ControlWithId(*page, IDC_PAGE2_PROGRESS).style & WS_BORDER, 0u);
}
