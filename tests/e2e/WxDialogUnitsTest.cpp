#include <gtest/gtest.h>

#include "platform/ui/wx/DialogUnits.h"

namespace {

using ui::wx::BaseUnits;
using ui::wx::DialogToPixels;

TEST(WxDialogUnits, TemplatesScaleWithTheFontsBaseUnits) {
    struct Case {
        BaseUnits units;
        int x, y, cx, cy;
        wxRect pixels;
    };
    const Case cases[] = {
        // The default GTK font here: 8 x 17 pixels per 4 x 8 units.
        {{8, 17}, 0, 0, 312, 186, wxRect(0, 0, 624, 395)},
        {{8, 17}, 134, 74, 130, 12, wxRect(268, 157, 260, 26)},
        // Halves round up: 4 * 17 / 8 = 8.5.
        {{8, 17}, 1, 4, 3, 4, wxRect(2, 9, 6, 9)},
        // A font of 6 x 13, as on the platform the templates were drawn for.
        {{6, 13}, 7, 31, 84, 78, wxRect(11, 50, 126, 127)},
        {{6, 13}, 0, 0, 253, 102, wxRect(0, 0, 380, 166)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogToPixels(c.units, c.x, c.y, c.cx, c.cy), c.pixels)
            << c.units.x << "x" << c.units.y << " at " << c.x << "," << c.y << " " << c.cx << "x"
            << c.cy;
        EXPECT_EQ(DialogToPixels(c.units, c.cx, c.cy), c.pixels.GetSize());
    }
}

}  // namespace
