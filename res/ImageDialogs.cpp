#include "res/Templates.h"
#include "res/resource.h"

namespace {

using ui::ControlKind;

const DWORD kImageStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// Both dialogs share their layout but for the caption, the label, the action button and where
// "&Ok" sits. The action button is the default, so that Enter in the name field runs it rather
// than closing the dialog; the copy asks before it writes, so Enter cannot overwrite a floppy
// unasked.
ui::DialogTemplate ImageDialog(int id, const char* caption, const char* label, int actionId,
                               const char* action, int okX, int okY) {
    return {
        id,
        caption,
        0,
        0,
        212,
        77,
        kImageStyle,
        0,
        "MS Sans Serif",
        8,
        {
            {IDC_FILE_NAME, ControlKind::Edit, "", 7, 20, 141, 14,
             WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
            {IDC_BROWSE, ControlKind::PushButton, "&Browse", 153, 20, 50, 14, WS_TABSTOP},
            {-1, ControlKind::Static, label, 7, 7, 141, 8, SS_LEFT | WS_GROUP},
            {actionId, ControlKind::PushButton, action, 7, 41, 67, 14,
             BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDC_IMAGE_PROGRESS, ControlKind::Progress, "", 4, 61, 201, 14, WS_BORDER},
            {IDOK, ControlKind::PushButton, "&Ok", okX, okY, 67, 14, WS_TABSTOP},
        },
    };
}

}  // namespace

const std::vector<ui::DialogTemplate>& ImageDialogTemplates() {
    // The action ids differ, so each dialog can map its own command, while the file box and
    // progress bar keep the same ids in both.
    static const std::vector<ui::DialogTemplate> templates = {
        ImageDialog(IDD_MAKE_IMAGE, "Quorvane  Make floppy disk image", "Save floppy image as ...",
                    IDC_MAKE_IMAGE, "&Make  Image", 84, 42),
        ImageDialog(IDD_COPY_IMAGE, "Quorvane  Copy floppy disk image to floppy",
                    "Select floppy image to copy ...", IDC_COPY_IMAGE, "&Copy  Image", 81, 41),
    };
    return templates;
}
