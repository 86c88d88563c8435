#pragma once

#include <optional>
#include <string>

#include "platform/Types.h"

// Windows-1252, the code page of the floppy's names, to and from UTF-8. Every byte has a
// character (the five bytes Windows leaves undefined map to the C1 controls of the same value),
// so bytes survive the round trip.
namespace cp1252 {

char32_t ToCodePoint(BYTE b);
std::optional<BYTE> FromCodePoint(char32_t c);

// True for a byte that reads as a control character: C0, DEL, and the five undefined bytes,
// which read as C1 controls.
bool IsControl(BYTE b);

std::string ToUtf8(const CString& bytes);
// Empty when the text is not valid UTF-8 or holds a character that Windows-1252 lacks.
std::optional<CString> FromUtf8(const std::string& utf8);
// The Windows-1252 bytes of a UTF-8 text that has them; any other text as it is.
CString FromUtf8OrAsIs(const std::string& text);

// The characters of a UTF-8 text; empty when it is not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(const std::string& utf8);
std::string CodePointsToUtf8(const std::u32string& text);
// True when the text is valid UTF-8 that Windows-1252 cannot hold: the program's text keeps such
// a name as its own UTF-8 bytes (a system path that FromUtf8OrAsIs kept, a long name from the
// floppy with letters of another script), where every other text is Windows-1252.
bool IsForeignUtf8(const CString& text);

}  // namespace cp1252
