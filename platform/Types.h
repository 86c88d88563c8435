#pragma once

#include <cstdint>
#include <string>

// The basic types that every layer spells as the class library does, without the user interface:
// the sector layer and the engines include this, the stand-in's Afx.h builds on it.

// Text is a byte string: names from the floppy keep every byte, 0xE5 and filling spaces included.
using CString = std::string;
using UINT = unsigned int;
using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using COLORREF = std::uint32_t;
