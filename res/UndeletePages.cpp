/*
 * Lays out the two pages of the undelete wizard as data, the first for a file name typed in full
 * and the second for a choice from a list. The control ids for the name, status, hint, list and
 * progress bars are the same as on the recovery pages, while the page ids and the action button's
 * id differ, so a control id identifies a control only within its own page.
 */
#include "res/Templates.h"
#include "res/resource.h"

using ui::ControlKind;

const std::vector<ui::DialogTemplate>& UndeletePageTemplates() {
    // Filled once, on the first call, and then handed out by reference for the rest of the run.
    // Page 2 is 165 high against page 1's 162, and it needs the room: the undelete button starts
    // at 147, where the show button ends (132 + 15), and reaches 162.
    static const std::vector<ui::DialogTemplate> templates = {
        {IDD_UNDELETE_PAGE1,
         "Undelete File If You Know The Complete File Name ",
         0,
         0,
         294,
         162,
         WS_CAPTION | DS_SETFONT,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_FILE_NAME, ControlKind::Edit, "", 130, 74, 130, 12,
              WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
             {IDC_UNDELETE, ControlKind::PushButton, "&Undelete", 214, 138, 66, 16, WS_TABSTOP},
             {IDC_HINT, ControlKind::Static,
              "If you know the full file name (path+file)\nyou can enter it here and undelere it "
              "\nor else click next to continue ...",
              128, 38, 135, 25, SS_LEFT},
             {-1, ControlKind::Picture, "", 7, 33, 84, 78, SS_BITMAP, 0, IDB_WIZARD_PICTURE},
             {IDC_STATUS, ControlKind::Static, "", 9, 129, 69, 8, SS_LEFT},
             {-1, ControlKind::Static, "( eg : myfile.ext OR dir1\\dir2\\myfile.ext )", 129, 94,
              125, 9, SS_LEFT},
             {IDC_PAGE1_PROGRESS, ControlKind::Progress, "", 7, 140, 200, 14, WS_BORDER},
         }},
        {IDD_UNDELETE_PAGE2,
         "Undelete File(s)",
         0,
         0,
         294,
         165,
         WS_CAPTION | DS_SETFONT,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_SHOW_FILES, ControlKind::PushButton, "&Show Undeletable Files", 213, 132, 80, 15,
              WS_TABSTOP},
             // One row at a time: a row's copy asks and answers in boxes of its own, which a run
             // through several rows would pile up.
             {IDC_FILE_LIST, ControlKind::ListView, "", 7, 12, 280, 114,
              LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
             {IDC_UNDELETE, ControlKind::PushButton, "&Undelete", 213, 147, 80, 15, WS_TABSTOP},
             {IDC_STATUS, ControlKind::Static, "", 12, 136, 90, 8, SS_LEFT},
             {IDC_PAGE2_PROGRESS, ControlKind::Progress, "", 9, 148, 195, 14, WS_BORDER},
             {-1, ControlKind::Static,
              "click [Show Undeletable Files] to see the list of undeletable file in the disk", 9,
              2, 272, 8, SS_LEFT},
         }},
    };
    return templates;
}
