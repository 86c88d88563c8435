/*
 * Converts text one character at a time in both directions through the Windows-1252 mapping.
 */
#include "platform/ui/wx/Text.h"

#include "platform/Cp1252.h"

namespace ui::wx {

wxString ToWx(const CString& bytes) {
    wxString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Without the BYTE cast, byte 0x80 would turn negative where char is signed.
        out += wxUniChar(static_cast<wxUint32>(cp1252::ToCodePoint(static_cast<BYTE>(ch))));
    }
    return out;
}

CString FromWx(const wxString& text) {
    CString out;
    out.reserve(text.length());
    for (wxUniChar ch : text) {
        auto b = cp1252::FromCodePoint(static_cast<char32_t>(ch.GetValue()));
        out += b ? static_cast<char>(*b) : '?';
    }
    return out;
}

}  // namespace ui::wx
