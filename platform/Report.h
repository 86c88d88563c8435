#pragma once

#include "platform/Types.h"

// How a layer without a user interface tells the user what it meets and hears the answer: a box
// of the stand-in in the windowed program, a line of the console in the command-line tool.

// Message-box types: buttons in the low nibble, icon in the next one.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONHAND = MB_ICONSTOP;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;  // the second button is the default
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IReporter {
public:
    // Tells text under caption (none: the application's name) with the buttons and icon of type
    // (MB_*) and returns the answer (ID*).
    virtual int Report(const CString& text, const char* caption, UINT type) = 0;

protected:
    ~IReporter() = default;
};
