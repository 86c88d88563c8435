#pragma once

#include <wx/gdicmn.h>

// Dialog units to pixels, as the platform's dialog manager maps a template: horizontal units are
// quarters of the font's average character width, vertical ones eighths of its height.
namespace ui::wx {

struct BaseUnits {
    int x;  // pixels per 4 horizontal dialog units
    int y;  // pixels per 8 vertical dialog units
};

// Each of x, y, cx and cy is scaled and rounded on its own, as the dialog manager does.
wxRect DialogToPixels(const BaseUnits& units, int x, int y, int cx, int cy);
wxSize DialogToPixels(const BaseUnits& units, int cx, int cy);

}  // namespace ui::wx
