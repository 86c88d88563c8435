#include "platform/ui/Runtime.h"

#include "platform/Cp1252.h"
#include "platform/system/File.h"
#include "platform/system/Folder.h"

#ifndef _WIN32
namespace {

// Whether something is there under path; a link counts itself, not what it points to.
bool Exists(const std::string& path) {
    const sys::Kind kind = sys::KindAt(path, sys::Links::Own);
    return kind != sys::Kind::Missing && kind != sys::Kind::Unknown;
}

// How much of what a path names exists: 2 the path itself, 1 the folder it would be made in,
// 0 neither.
int Reach(const std::string& path) {
    if (Exists(path)) {
        return 2;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    return Exists(folder) ? 1 : 0;
}

}  // namespace
#endif

#ifdef _WIN32
// The system's own names are in the ANSI code page, as the program's texts are.
CString SystemPathToText(const std::string& path) {
    return path;
}

std::string TextToSystemPath(const CString& text) {
    return text;
}
#else
CString SystemPathToText(const std::string& path) {
    return cp1252::FromUtf8OrAsIs(path);
}

// A text is either the Windows-1252 form of a system path or, when it had none, the path's own
// bytes, and the bytes alone cannot always tell which (D0 96 is "Ж" in UTF-8 and "Ð–" read as
// Windows-1252). The UTF-8 reading comes first. Only a text that SystemPathToText would have
// kept as it is (not valid UTF-8, or holding a character Windows-1252 lacks) may be raw bytes,
// and it goes to the system raw only when those bytes reach further into what exists than the
// reading does (a file about to be made counts by its folder). So a path the system gave us goes
// back unchanged and what a person types is always read as Windows-1252; only where both name
// something (a folder beside its twin named in the reading) does the reading win.
std::string TextToSystemPath(const CString& text) {
    std::string utf8 = cp1252::ToUtf8(text);
    if (utf8 != text && !cp1252::FromUtf8(text) && Reach(text) > Reach(utf8)) {
        return text;
    }
    return utf8;
}
#endif

CString GetCurrentDir() {
    return SystemPathToText(sys::CurrentDirectory());
}

bool SetCurrentDir(const CString& directory) {
    return sys::ChangeDirectory(TextToSystemPath(directory));
}

namespace {

bool SameLetters(const CString& text, const char* upper) {
    const CString wanted(upper);
    if (text.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch =
            text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (ch != wanted[i]) {
            return false;
        }
    }
    return true;
}

// Whether a name's stem (what stands before its first dot, without the spaces that end it, as
// Windows reads it) is one of the names by which Windows opens a device in every directory, in
// any case. The digit of COM and LPT may also be the code page's superscript 1, 2 or 3.
bool IsWindowsDeviceStem(CString stem) {
    stem.erase(stem.find_last_not_of(' ') + 1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SameLetters(stem, device)) {
            return true;
        }
    }
    if (stem.size() != 4 ||
        !(SameLetters(stem.substr(0, 3), "COM") || SameLetters(stem.substr(0, 3), "LPT"))) {
        return false;
    }
    const auto digit = static_cast<BYTE>(stem[3]);
    return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

}  // namespace

CString PlainFileName(const CString& bareName, NameRules rules) {
    const bool windows = rules == NameRules::Windows;
    CString safe;
    for (char ch : bareName) {
        const bool control = cp1252::IsControl(static_cast<BYTE>(ch));
        // A colon would name a drive or a stream, and the others no file at all.
        const bool unsafe = windows && CString(":*?\"<>|").find(ch) != CString::npos;
        safe += (control || unsafe || ch == '/' || ch == '\\') ? '_' : ch;
    }
    if (safe.find_first_not_of('.') == CString::npos) {
        safe.assign(safe.empty() ? 1 : safe.size(), '_');
    }
    if (!windows) {
        return safe;
    }
    // The dots and spaces that end a name are dropped here, as Windows itself would drop them
    // ("README  .   " is README), so that the name looked at before the file replaces it is the
    // name the file gets; a name with nothing else is "_".
    safe.erase(safe.find_last_not_of(". ") + 1);
    if (safe.empty()) {
        safe.push_back('_');
    }
    // The "_" goes after the device name rather than before it: the name still begins as on the
    // floppy, so it sorts beside its kin, and keeps its extension, so it opens as the file would.
    const std::size_t dot = safe.find('.');
    if (IsWindowsDeviceStem(safe.substr(0, dot))) {
        const CString stem = safe.substr(0, dot);
        safe.insert(stem.find_last_not_of(' ') + 1, 1, '_');
    }
    return safe;
}

CString OutputFileName(const CString& bareName) {
#ifdef _WIN32
    return PlainFileName(bareName, NameRules::Windows);
#else
    if (cp1252::IsForeignUtf8(bareName)) {
        // A long name in another script, kept as its UTF-8: made safe character by character,
        // since its bytes from 0x80 are no Windows-1252 characters.
        std::u32string chars = *cp1252::DecodeUtf8(bareName);
        for (char32_t& c : chars) {
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == U'/' || c == U'\\') {
                c = U'_';
            }
        }
        return cp1252::CodePointsToUtf8(chars);
    }
    return cp1252::ToUtf8(PlainFileName(bareName, NameRules::Posix));
#endif
}
