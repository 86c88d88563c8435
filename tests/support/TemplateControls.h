#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Resources.h"

// A dialog template's control as a test compares it with a table. A test takes the parts it
// means to check; the parts it leaves out stay zero, so that they match a table that gives none.
struct TemplateControl {
    struct Place {
        int x = 0, y = 0, cx = 0, cy = 0;
        bool operator==(const Place&) const = default;
    };

    int id;
    ui::ControlKind kind;
    std::string text;
    Place place{};
    DWORD style = 0;
    DWORD exStyle = 0;
    int bitmapId = 0;
    bool operator==(const TemplateControl&) const = default;
};

// The parts of a control a test checks beside its id, kind and text: its place, and its styles
// (style, extended style and picture).
struct ControlParts {
    bool place = false;
    bool styles = false;
};

inline void PrintTo(const TemplateControl& c, std::ostream* out) {
    *out << "{" << c.id << " kind " << static_cast<int>(c.kind) << " \"" << c.text << "\" "
         << c.place.x << "," << c.place.y << " " << c.place.cx << "x" << c.place.cy << std::hex
         << " style 0x" << c.style << " ex 0x" << c.exStyle << std::dec << " bitmap " << c.bitmapId
         << "}";
}

inline std::vector<TemplateControl> ControlsOf(const ui::DialogTemplate& dialog,
                                               ControlParts parts) {
    std::vector<TemplateControl> controls;
    for (const ui::ControlTemplate& c : dialog.controls) {
        TemplateControl control{c.id, c.kind, c.text};
        if (parts.place) {
            control.place = {c.x, c.y, c.cx, c.cy};
        }
        if (parts.styles) {
            control.style = c.style;
            control.exStyle = c.exStyle;
            control.bitmapId = c.bitmapId;
        }
        controls.push_back(control);
    }
    return controls;
}
