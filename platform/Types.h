#pragma once

#include <cstdint>
#include <string>

// The basic types that every layer spells as the class library does, without the user interface:
// the sector layer and the engines include this, the stand-in's Afx.h builds on it. They are our
// own on every system, so that no layer sees the system's headers; on Windows each is the very
// type that <windows.h> gives the name, so that the units that call Win32 may include both.

using UINT = unsigned int;
using BYTE = unsigned char;
#ifdef _WIN32
using DWORD = unsigned long;
using ULONGLONG = unsigned long long;
#ifdef _WIN64
using LONG_PTR = long long;
using INT_PTR = long long;
using UINT_PTR = unsigned long long;
#else
using LONG_PTR = long;
using INT_PTR = int;
using UINT_PTR = unsigned int;
#endif
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
#else
using DWORD = std::uint32_t;
using ULONGLONG = std::uint64_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
#endif
using COLORREF = DWORD;

// Text is a byte string: names from the floppy keep every byte, 0xE5 and filling spaces included.
using CString = std::string;
