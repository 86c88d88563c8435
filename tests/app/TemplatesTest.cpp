// The main dialog's and the About dialog's templates, and the version block, as the program
// installs them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/Resources.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "tests/support/TemplateControls.h"

namespace {

using ui::ControlKind;

// The controls as the behaviour sees them: every style bit counts, so a tab stop, a group start
// or a default-button mark that is not in the table fails the comparison. Where they lie is left
// to the invariants that every template keeps.
constexpr TemplateControl::Place kAnyPlace{};

// A dialog's own frame: everything but its controls.
struct Frame {
    // FrameOf fills these fields by position, and several neighbours share a type, so reordering
    // them here alone would compile and mix up the values.
    std::string caption;
    int x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
    std::string font;
    int pointSize;
    // The defaulted comparison covers every field, so a field added later is compared without
    // further work.
    bool operator==(const Frame&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Frame's namespace.
// Failures then show readable fields instead of raw bytes. Styles are printed in hexadecimal, and
// the stream goes back to decimal for the point size.
void PrintTo(const Frame& f, std::ostream* out) {
    *out << "{\"" << f.caption << "\" " << f.x << "," << f.y << " " << f.cx << "x" << f.cy
         << std::hex << " style 0x" << f.style << " ex 0x" << f.exStyle << std::dec << " \""
         << f.font << "\" " << f.pointSize << "}";
}

Frame FrameOf(const ui::DialogTemplate& dialog) {
    return {dialog.caption, dialog.x,       dialog.y,    dialog.cx,       dialog.cy,
            dialog.style,   dialog.exStyle, dialog.font, dialog.pointSize};
}

// The style bits both dialogs share; the main dialog adds its visible and minimize-box bits in its
// own test.
const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// The About dialog's labels are drawn grey beside values centred in sunken frames.
const DWORD kLabel = SS_LEFT | WS_DISABLED | WS_GROUP;
// WS_GROUP on a static control starts a new group, so labels and values do not run together into
// one.
const DWORD kValue = SS_CENTER | SS_SUNKEN | WS_GROUP;

// Installs the resources before each test body, since the lookups by id find nothing until that is
// done.
class AppTemplates : public testing::Test {
protected:
    AppTemplates() { InstallQuorvaneResources(); }
};

}  // namespace

// The vectors are compared element by element, so the order of the rows counts too; in a Windows
// dialog it sets the tab order. Texts must match to the space, including the leading ones in the
// caption and in two of the radio buttons. IDC_OP_RECOVER alone among the radio buttons carries
// WS_GROUP, so the three after it belong to the group it starts.
TEST_F(AppTemplates, MainDialogAsDrawn) {
    const ui::DialogTemplate* main = ui::FindDialogTemplate(IDD_MAIN_DIALOG);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FrameOf(*main),
              (Frame{"  Quorvane  v1.2", 0, 0, 312, 186, kDialog | WS_VISIBLE | WS_MINIMIZEBOX,
                     WS_EX_APPWINDOW, "MS Sans Serif", 8}));
    EXPECT_EQ(
        ControlsOf(*main, {.styles = true}),
        (std::vector<TemplateControl>{
            {IDC_OP_RECOVER, ControlKind::RadioButton, " &Recover a file from floppy", kAnyPlace,
             WS_GROUP},
            {IDC_OP_UNDELETE, ControlKind::RadioButton, " &Undelete a file from floppy"},
            {IDC_OP_MAKE_IMAGE, ControlKind::RadioButton, "&Create floppy Image"},
            {IDC_OP_COPY_IMAGE, ControlKind::RadioButton, "C&opy Image file to floppy"},
            {IDC_BROWSE_DIR, ControlKind::PushButton, "...", kAnyPlace, WS_TABSTOP},
            {IDC_ABOUT, ControlKind::PushButton, "&About Quorvane", kAnyPlace, WS_TABSTOP},
            {IDC_NEXT, ControlKind::PushButton, "&Next", kAnyPlace, WS_TABSTOP},
            {IDOK, ControlKind::PushButton, "&Quit", kAnyPlace, WS_TABSTOP},
            {IDC_DESCRIPTION, ControlKind::Static,
             "Quorvane can do file recovery  from bad floppy disks, file undeletion from good ones "
             ", make and copy back floppy disk images . Select the action you want to perform and "
             "click next !",
             kAnyPlace, SS_LEFT},
            {-1, ControlKind::Picture, "", kAnyPlace, SS_BITMAP | SS_SUNKEN | WS_BORDER, 0,
             IDB_MAIN_PICTURE},
            {-1, ControlKind::GroupBox, "Select directory to place files"},
            {IDC_TARGET_DIR, ControlKind::Static, "", kAnyPlace, SS_LEFTNOWORDWRAP | WS_BORDER},
            {-1, ControlKind::GroupBox, "Select Operation"},
        }));

    // The picture control names its bitmap by id alone, so the image behind that id is checked
    // here, with its size in pixels.
    const ui::ImageResource* picture = ui::FindBitmap(IDB_MAIN_PICTURE);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 100);
    EXPECT_EQ(picture->height, 250);
}

// Labels and values alternate, and swapping a pair fails the comparison. The home page comes from
// the macro and follows it when it changes, while the version is written out and must be edited by
// hand.
TEST_F(AppTemplates, AboutDialogAsDrawn) {
    const ui::DialogTemplate* about = ui::FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(FrameOf(*about),
              (Frame{"About Quorvane", 0, 0, 253, 102, kDialog, 0, "MS Sans Serif", 8}));
    EXPECT_EQ(
        ControlsOf(*about, {.styles = true}),
        (std::vector<TemplateControl>{
            {-1, ControlKind::Static, "code by", kAnyPlace, kLabel},
            {-1, ControlKind::Static, "Quorvane developers", kAnyPlace, kValue},
            {-1, ControlKind::Static, "email", kAnyPlace, kLabel},
            {-1, ControlKind::Static, "quorvane@users.invalid", kAnyPlace, kValue},
            {-1, ControlKind::Static, "version", kAnyPlace, kLabel},
            {-1, ControlKind::Static, "1.2", kAnyPlace, kValue},
            {-1, ControlKind::Static, "url", kAnyPlace, kLabel},
            {-1, ControlKind::Static, QUORVANE_HOME_PAGE, kAnyPlace, kValue},
            {IDOK, ControlKind::PushButton, "O&K", kAnyPlace, WS_TABSTOP, WS_EX_DLGMODALFRAME},
            {IDC_VISIT_HOME_PAGE, ControlKind::PushButton, "&Visit Home Page", kAnyPlace,
             WS_TABSTOP},
        }));
}

// STREQ compares the characters and not the pointers. The version is spelled three ways in these
// tests: "v1.2" in the main caption, "1.2" in the About dialog and "v 1.2" here. A new version
// means changing all three.
TEST_F(AppTemplates, VersionBlock) {
    EXPECT_STREQ(ui::Version().fileVersion, "v 1.2");
    EXPECT_STREQ(ui::Version().comments, "File Recovery - Undelete utility");
}
