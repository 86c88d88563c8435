#pragma once

#include <string>

#include "platform/ui/Afx.h"

// What the runtime library gives the program: the current directory and the names of output
// files (platform/output/ makes them).

// A path from the system (UTF-8 bytes) as the program's text (Windows-1252 bytes): its
// Windows-1252 bytes when every character has one; otherwise its own bytes, unchanged, so that
// a folder named in another script still works, shown as it can be.
CString SystemPathToText(const std::string& path);
// A path of the program's text as the system takes it: its Windows-1252 reading in UTF-8, or
// the raw bytes of a path that SystemPathToText kept as they were (see Runtime.cpp).
std::string TextToSystemPath(const CString& text);

// The process's current directory, as the program's text; empty if it cannot be read.
CString GetCurrentDir();
// Makes a directory (the program's text) current; false when that fails.
bool SetCurrentDir(const CString& directory);

// The rules of the system that an output file is named for.
enum class NameRules { Posix, Windows };

// A bare name from the floppy as the bytes of a name that, under the rules given, names a plain
// file of its own in the current directory: every byte that could leave the directory or name
// something else is replaced by "_" (a separator, a control byte, a name made only of dots).
// Under Windows' rules also a colon and *?"<>|; the dots and spaces that end a name are dropped,
// as Windows drops them ("README  .   " is "README"); and after a device name that begins the
// name ("CON", "nul.dat", "COM1  .TXT"), a "_" is put in ("CON_", "nul_.dat", "COM1_  .TXT").
CString PlainFileName(const CString& bareName, NameRules rules);

// The name under which a bare name from the floppy is created here: PlainFileName under this
// system's rules; on Linux its bytes read as Windows-1252, in UTF-8, or a long name in another
// script, which the program's text holds as UTF-8, as it is but for its unsafe characters.
CString OutputFileName(const CString& bareName);
