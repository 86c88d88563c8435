/*
 * Describes the main window and the About window as data. Each builder returns one template: the
 * frame with its size, styles and font, then the controls with their own positions.
 * AppDialogTemplates keeps both for the resource table, which copies them. Controls that code has
 * to reach carry an id of their own, while fixed text, frames and the picture share -1 and so
 * cannot be told apart by id.
 */
#include "res/Templates.h"
#include "res/resource.h"

namespace {

using ui::ControlKind;

// WS_VISIBLE makes the main window appear on creation; the About style leaves it out, along with
// the minimize box.
const DWORD kMainStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
const DWORD kAboutStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// A label beside a value in the About dialog: drawn grey.
const DWORD kLabel = SS_LEFT | WS_DISABLED | WS_GROUP;
// A value in the About dialog: centred in a sunken frame.
const DWORD kValue = SS_CENTER | SS_SUNKEN | WS_GROUP;

// The first radio button has WS_GROUP and the next three do not, which makes the four one group
// for the arrow keys. An operation added among them must leave the flag out, or it would split the
// group.
ui::DialogTemplate MainDialog() {
    // Positions are relative to the dialog, not to a group box, so moving a box means moving what
    // it frames. The directory box spans 93 to 93 + 194 = 287, and its browse button ends at 250 +
    // 27 = 277. The letters after & are all different; "C&opy" uses O because "&Create" has C.
    return {
        IDD_MAIN_DIALOG,
        "  Quorvane  v1.2",
        0,
        0,
        312,
        186,
        kMainStyle,
        WS_EX_APPWINDOW,
        "MS Sans Serif",
        8,
        {
            {IDC_OP_RECOVER, ControlKind::RadioButton, " &Recover a file from floppy", 130, 54, 98,
             10, WS_GROUP},
            {IDC_OP_UNDELETE, ControlKind::RadioButton, " &Undelete a file from floppy", 130, 66,
             103, 10},
            {IDC_OP_MAKE_IMAGE, ControlKind::RadioButton, "&Create floppy Image", 130, 79, 79, 10},
            {IDC_OP_COPY_IMAGE, ControlKind::RadioButton, "C&opy Image file to floppy", 130, 91, 93,
             10},
            {IDC_BROWSE_DIR, ControlKind::PushButton, "...", 250, 130, 27, 12, WS_TABSTOP},
            {IDC_ABOUT, ControlKind::PushButton, "&About Quorvane", 99, 163, 63, 16, WS_TABSTOP},
            {IDC_NEXT, ControlKind::PushButton, "&Next", 162, 163, 60, 16, WS_TABSTOP},
            {IDOK, ControlKind::PushButton, "&Quit", 221, 163, 60, 16, WS_TABSTOP},
            {IDC_DESCRIPTION, ControlKind::Static,
             "Quorvane can do file recovery  from bad floppy disks, file undeletion from good ones "
             ", make and copy back floppy disk images . Select the action you want to perform and "
             "click next !",
             95, 11, 207, 25, SS_LEFT},
            {-1, ControlKind::Picture, "", 8, 14, 69, 156, SS_BITMAP | SS_SUNKEN | WS_BORDER, 0,
             IDB_MAIN_PICTURE},
            {-1, ControlKind::GroupBox, "Select directory to place files", 93, 115, 194, 35},
            {IDC_TARGET_DIR, ControlKind::Static, "", 104, 130, 133, 12,
             SS_LEFTNOWORDWRAP | WS_BORDER},
            {-1, ControlKind::GroupBox, "Select Operation", 94, 41, 193, 67},
        },
    };
}

// The version is plain text here, in the main window's caption and in the resource table's version
// block, so all three have to change together. The two wide values end level, at 155 + 90 = 245
// and 116 + 129 = 245, within a width of 253.
ui::DialogTemplate AboutDialog() {
    return {
        IDD_ABOUTBOX,
        "About Quorvane",
        0,
        0,
        253,
        102,
        kAboutStyle,
        0,
        "MS Sans Serif",
        8,
        {
            {-1, ControlKind::Static, "code by", 6, 25, 29, 11, kLabel},
            {-1, ControlKind::Static, "Quorvane developers", 38, 25, 81, 11, kValue},
            {-1, ControlKind::Static, "email", 129, 25, 22, 11, kLabel},
            {-1, ControlKind::Static, "quorvane@users.invalid", 155, 25, 90, 11, kValue},
            {-1, ControlKind::Static, "version", 6, 44, 23, 11, kLabel},
            {-1, ControlKind::Static, "1.2", 38, 44, 50, 11, kValue},
            {-1, ControlKind::Static, "url", 98, 44, 10, 11, kLabel},
            {-1, ControlKind::Static, QUORVANE_HOME_PAGE, 116, 44, 129, 11, kValue},
            {IDOK, ControlKind::PushButton, "O&K", 98, 81, 57, 17, WS_TABSTOP, WS_EX_DLGMODALFRAME},
            {IDC_VISIT_HOME_PAGE, ControlKind::PushButton, "&Visit Home Page", 176, 64, 70, 14,
             WS_TABSTOP},
        },
    };
}

}  // namespace

const std::vector<ui::DialogTemplate>& AppDialogTemplates() {
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const std::vector<ui::DialogTemplate> templates = {MainDialog(), AboutDialog()};
    return templates;
}
