/*
 * Scales template coordinates by the font's base units, sending every value through one integer
 * helper.
 */
#include "platform/ui/wx/DialogUnits.h"

namespace ui::wx {
namespace {

// value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // With 7 pixels per 4 units, 50 units give 350, plus half is 352, and 352 / 4 is 88; -50 gives
    // -88.
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

wxRect DialogToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
    return wxRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4),
                  MulDiv(cy, units.y, 8));
}

wxSize DialogToPixels(const BaseUnits& units, int cx, int cy) {
    return wxSize(MulDiv(cx, units.x, 4), MulDiv(cy, units.y, 8));
}

}  // namespace ui::wx
