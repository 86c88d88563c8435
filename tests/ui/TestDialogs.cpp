/*
 * Builds the resource table that the dialog tests run on: a form with many kinds of control, three
 * wizard pages and a small main window, with one string and one icon in two sizes. MakeTable fills
 * it in once, on the first call of Table, and later calls give the same object. The fixture
 * WithDialogs installs its address before each test and takes it away afterwards.
 */
#include "tests/ui/TestDialogs.h"

#include "platform/ui/Afx.h"

namespace testdlg {
namespace {

using ui::ControlKind;

// Shared by the form and the main window; the pages have WS_CAPTION alone.
const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The icon's bytes are never decoded by the model: a placeholder will do.
const unsigned char kNoPng[] = {0};

// The order of the controls matters. A group runs from a control with WS_GROUP to the one before
// the next WS_GROUP, so in the form Alpha, Beta and Gamma are one group, ended by the label, and X
// and Y another, ended by OK. The label also stands directly before the second edit field, the
// control that its mnemonic leads to under the Windows rules.
ui::ResourceTable MakeTable() {
    ui::ResourceTable table;
    table.dialogs = {
        {IDD_FORM,
         "Form",
         0,
         0,
         200,
         100,
         kDialog,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_EDIT, ControlKind::Edit, "", 5, 5, 80, 12, WS_TABSTOP},
             {IDC_RADIO_A, ControlKind::RadioButton, "&Alpha", 5, 20, 50, 10, WS_GROUP},
             {IDC_RADIO_B, ControlKind::RadioButton, "&Beta", 5, 30, 50, 10},
             {IDC_RADIO_C, ControlKind::RadioButton, "&Gamma", 5, 40, 50, 10},
             {IDC_LABEL, ControlKind::Static, "&Name", 5, 50, 30, 8, WS_GROUP},
             {IDC_EDIT2, ControlKind::Edit, "", 40, 50, 80, 12, WS_TABSTOP},
             {IDC_RADIO_X, ControlKind::RadioButton, "&X", 5, 65, 30, 10, WS_GROUP},
             {IDC_RADIO_Y, ControlKind::RadioButton, "&Y", 40, 65, 30, 10},
             {IDOK, ControlKind::PushButton, "&OK", 100, 80, 40, 14, WS_TABSTOP | WS_GROUP},
             {IDC_APPLY, ControlKind::PushButton, "A&pply", 150, 80, 40, 14, WS_TABSTOP},
             {IDC_PROGRESS, ControlKind::Progress, "", 5, 80, 90, 10, WS_BORDER},
             {IDC_LIST, ControlKind::ListView, "", 100, 5, 90, 60, WS_TABSTOP | LVS_REPORT},
         }},
        {IDD_PAGE1,
         "First page",
         0,
         0,
         150,
         80,
         WS_CAPTION,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_EDIT, ControlKind::Edit, "", 5, 5, 80, 12, WS_TABSTOP},
             {IDC_APPLY, ControlKind::PushButton, "&Go", 90, 5, 40, 14, WS_TABSTOP},
             {IDC_PROGRESS, ControlKind::Progress, "", 5, 30, 90, 10, WS_BORDER},
         }},
        {IDD_PAGE2,
         "Second page",
         0,
         0,
         150,
         80,
         WS_CAPTION,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_LIST, ControlKind::ListView, "", 5, 5, 90, 60, WS_TABSTOP | LVS_REPORT},
             {IDC_APPLY, ControlKind::PushButton, "&Go", 100, 5, 40, 14, WS_TABSTOP},
         }},
        {IDD_PAGE3,
         "Third page",
         0,
         0,
         150,
         80,
         WS_CAPTION,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_APPLY, ControlKind::PushButton, "&Go", 100, 5, 40, 14, WS_TABSTOP},
         }},
        {IDD_MAIN,
         "Main",
         0,
         0,
         100,
         60,
         kDialog | WS_MINIMIZEBOX | WS_VISIBLE,
         WS_EX_APPWINDOW,
         "MS Sans Serif",
         8,
         {
             {IDC_OPEN, ControlKind::PushButton, "&Open", 5, 5, 40, 14, WS_TABSTOP},
             {IDOK, ControlKind::PushButton, "&Quit", 50, 5, 40, 14, WS_TABSTOP},
         }},
    };
    table.strings = {{1, "a string"}};
    // Both entries have the same id and differ only in size, so a lookup has to go by the size as
    // well.
    table.icons = {
        {IDR_ICON, 32, 32, kNoPng, sizeof kNoPng},
        {IDR_ICON, 16, 16, kNoPng, sizeof kNoPng},
    };
    return table;
}

}  // namespace

const ui::ResourceTable& Table() {
    // A static local, so its address stays valid between tests; a table returned by value would
    // leave the installed pointer dangling.
    static const ui::ResourceTable table = MakeTable();
    return table;
}

}  // namespace testdlg
