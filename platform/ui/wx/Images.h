#pragma once

#include <wx/iconbndl.h>
#include <wx/image.h>

#include "platform/ui/Resources.h"

// The program's images are PNG bytes in its resources.
namespace ui::wx {

// The decoded image; not Ok() when the bytes are no PNG picture.
wxImage DecodeImage(const ui::ImageResource& resource);
// Every size of an icon of the resources; empty when there is none.
wxIconBundle IconBundle(int iconId);

}  // namespace ui::wx
