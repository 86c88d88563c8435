/*
 * Lays out the two pages of the recovery wizard as data: page 1 takes a typed file name, page 2
 * shows a list to pick from. A page is one entry holding its id, caption, size, style, font and
 * controls. The ids come from res/resource.h, and code that works a page finds its controls by
 * them, so a control may be moved freely but not renumbered here alone.
 */
#include "res/Templates.h"
#include "res/resource.h"

using ui::ControlKind;

const std::vector<ui::DialogTemplate>& RecoverPageTemplates() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers share one vector. The controls are packed tightly: on page 2 the show
    // button runs from 129 to 145 (129 + 16), exactly where the recover button starts, so making
    // it taller means moving the one below.
    static const std::vector<ui::DialogTemplate> templates = {
        {IDD_RECOVER_PAGE1,
         "Recover File If You Know The Complete File Name ",
         0,
         0,
         294,
         162,
         WS_CAPTION | DS_SETFONT,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_FILE_NAME, ControlKind::Edit, "", 134, 74, 130, 12,
              WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
             {IDC_RECOVER, ControlKind::PushButton, "&Recover", 218, 135, 66, 16, WS_TABSTOP},
             {IDC_HINT, ControlKind::Static,
              "If you know the full file name (path+file) \n you can enter it here and recover "
              "it\nor else click next to continue ...",
              132, 37, 138, 25, SS_LEFT},
             {-1, ControlKind::Picture, "", 7, 31, 84, 78, SS_BITMAP, 0, IDB_WIZARD_PICTURE},
             {IDC_STATUS, ControlKind::Static, "", 14, 125, 84, 8, SS_LEFT},
             {-1, ControlKind::Static, "( eg : myfile.ext OR dir1\\dir2\\myfile.ext.)", 135, 95,
              126, 13, SS_LEFT},
             {IDC_PAGE1_PROGRESS, ControlKind::Progress, "", 12, 137, 196, 13, WS_BORDER},
         }},
        {IDD_RECOVER_PAGE2,
         "Recover File(s)",
         0,
         0,
         292,
         162,
         WS_CAPTION | DS_SETFONT,
         0,
         "MS Sans Serif",
         8,
         {
             {IDC_SHOW_FILES, ControlKind::PushButton, "&Show Recoverable Files", 207, 129, 83, 16,
              WS_TABSTOP},
             // One row at a time: a row's copy asks and answers in boxes of its own, which a run
             // through several rows would pile up.
             {IDC_FILE_LIST, ControlKind::ListView, "", 7, 13, 274, 108,
              LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
             {IDC_RECOVER, ControlKind::PushButton, "&Recover", 207, 145, 83, 16, WS_TABSTOP},
             {-1, ControlKind::Static,
              "click [Show Recoverable Files] button to see the list of recoverable files in the "
              "disk",
              7, 1, 277, 11, SS_LEFT},
             {IDC_STATUS, ControlKind::Static, "", 9, 132, 92, 8, SS_LEFT},
             {IDC_PAGE2_PROGRESS, ControlKind::Progress, "", 6, 144, 184, 13, WS_BORDER},
         }},
    };
    return templates;
}
