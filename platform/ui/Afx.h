#pragma once

#include "platform/Report.h"
#include "platform/Types.h"

// The constants of Windows and of its class library, as the program's code spells them, with
// Windows' own values on every system: no unit of the stand-in or above it sees the system's
// headers, which would rename some of its names (MessageBox as MessageBoxA).

// A window handle is the stand-in's window object.
class CWnd;
using HWND = CWnd*;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}

// Show states.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

// Window messages the program sends, posts or maps.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_USER = 0x0400;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;

// Wizard buttons.
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

// Property-page and property-sheet header flags.
constexpr DWORD PSP_HASHELP = 0x20;
constexpr DWORD PSH_HASHELP = 0x200;
constexpr DWORD PSH_WIZARD = 0x20;

// System commands.
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

// Window and control styles, as the templates carry them.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;  // on a top-level window
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SINGLESEL = 0x4;

// List-view column formats and item queries.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVNI_ALL = 0;
constexpr int LVNI_SELECTED = 0x2;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVIS_FOCUSED = 0x1;

// File dialog flags.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// Folder browser flags.
constexpr UINT BIF_RETURNONLYFSDIRS = 0x1;

// System metrics.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;

constexpr int MAX_PATH = 260;

// The class library's own command ids.
constexpr int ID_HELP = 0xE146;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;
