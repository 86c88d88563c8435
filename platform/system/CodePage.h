#pragma once

#include <array>
#include <optional>
#include <string>

// The code page that a floppy's 8.3 names are written in, DOS's own (437 unless told), and the
// byte that each of its bytes is in the program's text: Windows-1252 on POSIX, the ANSI code page
// on Windows. Both are single-byte, so a name keeps its length. The choice holds for the process,
// as the system's own code pages do; the conversion is the system's (iconv, or
// MultiByteToWideChar and back), defined in CodePage_<system>.cpp.
namespace sys {

constexpr int kDefaultDiskCodePage = 437;

// True when the system converts names from the code page number.
bool CodePageKnown(int number);
// Takes number as the disk's code page; false, and nothing changed, when it is not known.
bool UseDiskCodePage(int number);
int DiskCodePage();

// The program's byte for a byte of the disk's code page; "_" for a character that the program's
// text lacks.
unsigned char FromDiskCodePage(unsigned char byte);

// The system's part: each byte of the code page number converted alone, none when the system has
// no conversion from it; every byte as it is for the program's own code page.
using CodePageTable = std::array<unsigned char, 256>;
std::optional<CodePageTable> ConvertedCodePage(int number);
// Every byte as it is.
CodePageTable SameBytes();

// Whether the program's text may hold a name as its own UTF-8 bytes where Windows-1252 lacks its
// letters: on POSIX, whose file names are UTF-8; not on Windows, where the text is the ANSI code
// page that the system's calls take.
bool ProgramTextTakesUtf8();

// A character of a long name in upper case, as the system's own tables give it (a character
// with no upper case as it is): FAT compares long names so.
char16_t UpperCaseChar(char16_t ch);

#ifdef _WIN32
// A text in the ANSI code page (the program's names, the system's file names) in UTF-8, the one
// encoding of the files the programs write.
std::string AnsiToUtf8(const std::string& ansi);
#endif

}  // namespace sys
