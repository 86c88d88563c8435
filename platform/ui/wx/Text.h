#pragma once

#include <wx/string.h>

#include "platform/ui/Afx.h"

// The model's texts are Windows-1252 bytes; the widgets show characters. These are the only two
// places where one becomes the other, so every byte of a floppy name survives being shown.
namespace ui::wx {

wxString ToWx(const CString& bytes);
// What a person typed, as Windows-1252 bytes. A character the code page lacks becomes "?", as
// the platform's own conversion of typed text does.
CString FromWx(const wxString& text);

}  // namespace ui::wx
