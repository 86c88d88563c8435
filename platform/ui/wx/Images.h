#pragma once

#include <wx/iconbndl.h>
#include <wx/image.h>

#include "platform/ui/Gdi.h"
#include "platform/ui/Resources.h"

class CWnd;

// The program's images are PNG bytes in its resources.
namespace ui::wx {

// The decoded image; not Ok() when the bytes are no PNG picture.
wxImage DecodeImage(const ui::ImageResource& resource);
// Every size of an icon of the resources; empty when there is none.
wxIconBundle IconBundle(int iconId);
// The icon a window's title bar shows: its own, else the program's (its main window's), so that
// every window of the program, boxes and pickers included, carries it; null for none.
HICON TitleIcon(const CWnd* window);

}  // namespace ui::wx
