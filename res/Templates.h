#pragma once

#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/Resources.h"

// The dialog templates, by the part of the program that shows them.

// The main dialog and the About dialog.
const std::vector<ui::DialogTemplate>& AppDialogTemplates();
// The recovery wizard's two pages.
const std::vector<ui::DialogTemplate>& RecoverPageTemplates();
// The undelete wizard's two pages.
const std::vector<ui::DialogTemplate>& UndeletePageTemplates();
// The make-image and copy-image dialogs.
const std::vector<ui::DialogTemplate>& ImageDialogTemplates();
