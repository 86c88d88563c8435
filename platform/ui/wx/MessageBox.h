#pragma once

#include "platform/ui/Afx.h"

class wxIconBundle;
class wxWindow;

// Message boxes with the buttons and the icon of a message-box type.
namespace ui::wx {

// The wx style for a type: its buttons and its icon. No icon bit gives no icon at all.
long MessageBoxStyle(UINT type);
// The platform's result for the button that closed a box of that type.
int MessageBoxResult(int wxId, UINT type);

// Shows a modal box over parent (may be null), with the icons in its title bar, and returns
// IDOK, IDCANCEL, IDYES or IDNO.
int ShowMessageBox(wxWindow* parent, const CString& text, const CString& caption, UINT type,
                   const wxIconBundle& titleIcons);

}  // namespace ui::wx
