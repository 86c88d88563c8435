// The main dialog's and the About dialog's templates, and the version block, as the program
// installs them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Resources.h"
#include "res/Resources.h"
#include "res/resource.h"

namespace {

using ui::ControlKind;

// A control as the behaviour sees it: every style bit counts, so a tab stop, a group start or a
// default-button mark that is not in the table fails the comparison. Where it lies is left to
// the invariants that every template keeps.
struct Control {
    int id;
    ControlKind kind;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    int bitmapId = 0;
    bool operator==(const Control&) const = default;
};

void PrintTo(const Control& c, std::ostream* out) {
    *out << "{" << c.id << " kind " << static_cast<int>(c.kind) << " \"" << c.text << "\""
         << std::hex << " style 0x" << c.style << " ex 0x" << c.exStyle << std::dec << " bitmap "
         << c.bitmapId << "}";
}

std::vector<Control> ControlsOf(const ui::DialogTemplate& dialog) {
    std::vector<Control> controls;
    for (const auto& c : dialog.controls) {
        controls.push_back({c.id, c.kind, c.text, c.style, c.exStyle, c.bitmapId});
    }
    return controls;
}

// A dialog's own frame: everything but its controls.
struct Frame {
    std::string caption;
    int x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
    std::string font;
    int pointSize;
    bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& f, std::ostream* out) {
    *out << "{\"" << f.caption << "\" " << f.x << "," << f.y << " " << f.cx << "x" << f.cy
         << std::hex << " style 0x" << f.style << " ex 0x" << f.exStyle << std::dec << " \""
         << f.font << "\" " << f.pointSize << "}";
}

Frame FrameOf(const ui::DialogTemplate& dialog) {
    return {dialog.caption, dialog.x,       dialog.y,    dialog.cx,       dialog.cy,
            dialog.style,   dialog.exStyle, dialog.font, dialog.pointSize};
}

const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// The About dialog's labels are drawn grey beside values centred in sunken frames.
const DWORD kLabel = SS_LEFT | WS_DISABLED | WS_GROUP;
const DWORD kValue = SS_CENTER | SS_SUNKEN | WS_GROUP;

class AppTemplates : public testing::Test {
protected:
    AppTemplates() { InstallQuorvaneResources(); }
};

}  // namespace

TEST_F(AppTemplates, MainDialogAsDrawn) {
    const ui::DialogTemplate* main = ui::FindDialogTemplate(IDD_MAIN_DIALOG);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FrameOf(*main),
              (Frame{"  Quorvane  v1.2", 0, 0, 312, 186, kDialog | WS_VISIBLE | WS_MINIMIZEBOX,
                     WS_EX_APPWINDOW, "MS Sans Serif", 8}));
    EXPECT_EQ(
        ControlsOf(*main),
        (std::vector<Control>{
            {IDC_OP_RECOVER, ControlKind::RadioButton, " &Recover a file from floppy", WS_GROUP},
            {IDC_OP_UNDELETE, ControlKind::RadioButton, " &Undelete a file from floppy"},
            {IDC_OP_MAKE_IMAGE, ControlKind::RadioButton, "&Create floppy Image"},
            {IDC_OP_COPY_IMAGE, ControlKind::RadioButton, "C&opy Image file to floppy"},
            {IDC_BROWSE_DIR, ControlKind::PushButton, "...", WS_TABSTOP},
            {IDC_ABOUT, ControlKind::PushButton, "&About Quorvane", WS_TABSTOP},
            {IDC_NEXT, ControlKind::PushButton, "&Next", WS_TABSTOP},
            {IDOK, ControlKind::PushButton, "&Quit", WS_TABSTOP},
            {IDC_DESCRIPTION, ControlKind::Static,
             "Quorvane can do file recovery  from bad floppy disks, file undeletion from good ones "
             ", make and copy back floppy disk images . Select the action you want to perform and "
             "click next !",
             SS_LEFT},
            {-1, ControlKind::Picture, "", SS_BITMAP | SS_SUNKEN | WS_BORDER, 0, IDB_MAIN_PICTURE},
            {-1, ControlKind::GroupBox, "Select directory to place files"},
            {IDC_TARGET_DIR, ControlKind::Static, "", SS_LEFTNOWORDWRAP | WS_BORDER},
            {-1, ControlKind::GroupBox, "Select Operation"},
        }));

    const ui::ImageResource* picture = ui::FindBitmap(IDB_MAIN_PICTURE);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 100);
    EXPECT_EQ(picture->height, 250);
}

TEST_F(AppTemplates, AboutDialogAsDrawn) {
    const ui::DialogTemplate* about = ui::FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(FrameOf(*about),
              (Frame{"About Quorvane", 0, 0, 253, 102, kDialog, 0, "MS Sans Serif", 8}));
    EXPECT_EQ(ControlsOf(*about),
              (std::vector<Control>{
                  {-1, ControlKind::Static, "code by", kLabel},
                  {-1, ControlKind::Static, "Quorvane developers", kValue},
                  {-1, ControlKind::Static, "email", kLabel},
                  {-1, ControlKind::Static, "quorvane@users.invalid", kValue},
                  {-1, ControlKind::Static, "version", kLabel},
                  {-1, ControlKind::Static, "1.2", kValue},
                  {-1, ControlKind::Static, "url", kLabel},
                  {-1, ControlKind::Static, QUORVANE_HOME_PAGE, kValue},
                  {IDOK, ControlKind::PushButton, "O&K", WS_TABSTOP, WS_EX_DLGMODALFRAME},
                  {IDC_VISIT_HOME_PAGE, ControlKind::PushButton, "&Visit Home Page", WS_TABSTOP},
              }));
}

TEST_F(AppTemplates, VersionBlock) {
    EXPECT_STREQ(ui::Version().fileVersion, "v 1.2");
    EXPECT_STREQ(ui::Version().comments, "File Recovery - Undelete utility");
}
