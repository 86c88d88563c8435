#pragma once

#include <string>

// The basic types that every layer spells as the class library does, without the user interface:
// the sector layer and the engines include this, the stand-in's Afx.h builds on it. On Windows
// they are <windows.h>'s own.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdint>

using UINT = unsigned int;
using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using ULONGLONG = std::uint64_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using COLORREF = std::uint32_t;
#endif

// Text is a byte string: names from the floppy keep every byte, 0xE5 and filling spaces included.
using CString = std::string;
