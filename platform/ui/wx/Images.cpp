/*
 * Turns PNG resources into toolkit images and icon bundles, and picks the icon handle for a title
 * bar. A size that is missing or does not decode is left out of the bundle.
 */
#include "platform/ui/wx/Images.h"

#include <wx/icon.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "platform/ui/Wnd.h"

namespace ui::wx {

wxImage DecodeImage(const ui::ImageResource& resource) {
    // Registered on first use; the check keeps later calls from adding a second handler. wxImage
    // owns the handler afterwards.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    // A damaged picture is shown as none rather than as an error box.
    wxLogNull quiet;
    wxMemoryInputStream stream(resource.png, resource.pngSize);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) {
        return wxImage();
    }
    return image;
}

wxIconBundle IconBundle(int iconId) {
    wxIconBundle bundle;
    for (int size : {16, 32}) {
        const ui::ImageResource* resource = ui::FindIcon(iconId, size);
        if (resource == nullptr) {
            continue;
        }
        wxImage image = DecodeImage(*resource);
        if (!image.IsOk()) {
            continue;
        }
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        bundle.AddIcon(icon);
    }
    return bundle;
}

HICON TitleIcon(const CWnd* window) {
    // A null window falls through to the main window. Within one window the large icon is
    // preferred to the small one.
    for (const CWnd* source : {window, static_cast<const CWnd*>(AfxGetMainWnd())}) {
        if (source != nullptr) {
            if (HICON icon =
                    source->GetIcon(true) ? source->GetIcon(true) : source->GetIcon(false)) {
                return icon;
            }
        }
    }
    return nullptr;
}

}  // namespace ui::wx
