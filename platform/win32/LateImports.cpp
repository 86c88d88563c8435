// The 32-bit programs load on Windows 98 SE and later: the system's loader refuses a program that
// imports a function its DLLs do not export. The functions below came with later systems (or are
// missing from Windows 98's msvcrt.dll); the program and the runtime libraries it links call them
// through their import slots, so this unit defines those slots itself. Each points at a function
// that looks the real one up where the system has it and otherwise does without it: the way an
// older system did the same work, or a failure that the caller already handles.
#include <malloc.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

namespace {

template <typename F>
F Find(const char* module, const char* name) {
    const HMODULE handle = GetModuleHandleA(module);
    if (handle == nullptr) {
        return nullptr;
    }
    // Through the function type that stands for any, as the found address is of another type.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

template <typename F>
F Kernel(const char* name) {
    return Find<F>("kernel32.dll", name);
}

template <typename F>
F Runtime(const char* name) {
    return Find<F>("msvcrt.dll", name);
}

template <typename R>
R NotOnThisSystem(R failure) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return failure;
}

BOOL WINAPI LateGetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
    if (const auto real = Kernel<decltype(&LateGetFileSizeEx)>("GetFileSizeEx")) {
        return real(file, size);
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        return FALSE;
    }
    size->QuadPart = (static_cast<LONGLONG>(high) << 32) | low;
    return TRUE;
}

// Windows 9x has no MoveFileEx: plain moves. The file to be replaced is moved aside first and
// deleted only once the new one has its name, so that a move that fails leaves it where it was.
BOOL WINAPI LateMoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (const auto real = Kernel<decltype(&LateMoveFileExA)>("MoveFileExA")) {
        if (real(from, to, flags) != FALSE) {
            return TRUE;
        }
        if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) {
            return FALSE;
        }
    }
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 ||
        GetFileAttributesA(to) == INVALID_FILE_ATTRIBUTES) {
        return MoveFileA(from, to);
    }
    const std::string aside = std::string(from) + "-replaced";
    if (MoveFileA(to, aside.c_str()) == FALSE) {
        return FALSE;
    }
    if (MoveFileA(from, to) == FALSE) {
        const DWORD error = GetLastError();
        MoveFileA(aside.c_str(), to);
        SetLastError(error);
        return FALSE;
    }
    DeleteFileA(aside.c_str());
    return TRUE;
}

BOOL WINAPI LateMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    const auto real = Kernel<decltype(&LateMoveFileExW)>("MoveFileExW");
    return real != nullptr ? real(from, to, flags) : NotOnThisSystem(FALSE);
}

// The wide calls on the current directory serve paths past MAX_PATH, which Windows 9x has not.
DWORD WINAPI LateGetCurrentDirectoryW(DWORD length, LPWSTR buffer) {
    const auto real = Kernel<decltype(&LateGetCurrentDirectoryW)>("GetCurrentDirectoryW");
    return real != nullptr ? real(length, buffer) : NotOnThisSystem(DWORD{0});
}

BOOL WINAPI LateSetCurrentDirectoryW(LPCWSTR path) {
    const auto real = Kernel<decltype(&LateSetCurrentDirectoryW)>("SetCurrentDirectoryW");
    return real != nullptr ? real(path) : NotOnThisSystem(FALSE);
}

DWORD WINAPI LateGetShortPathNameW(LPCWSTR path, LPWSTR buffer, DWORD length) {
    const auto real = Kernel<decltype(&LateGetShortPathNameW)>("GetShortPathNameW");
    return real != nullptr ? real(path, buffer, length) : NotOnThisSystem(DWORD{0});
}

BOOL WINAPI LateCreateHardLinkW(LPCWSTR link, LPCWSTR target, LPSECURITY_ATTRIBUTES security) {
    const auto real = Kernel<decltype(&LateCreateHardLinkW)>("CreateHardLinkW");
    return real != nullptr ? real(link, target, security) : NotOnThisSystem(FALSE);
}

HANDLE WINAPI LateFindFirstVolumeW(LPWSTR name, DWORD length) {
    const auto real = Kernel<decltype(&LateFindFirstVolumeW)>("FindFirstVolumeW");
    return real != nullptr ? real(name, length) : NotOnThisSystem(INVALID_HANDLE_VALUE);
}

BOOL WINAPI LateFindNextVolumeW(HANDLE find, LPWSTR name, DWORD length) {
    const auto real = Kernel<decltype(&LateFindNextVolumeW)>("FindNextVolumeW");
    return real != nullptr ? real(find, name, length) : NotOnThisSystem(FALSE);
}

BOOL WINAPI LateFindVolumeClose(HANDLE find) {
    const auto real = Kernel<decltype(&LateFindVolumeClose)>("FindVolumeClose");
    return real != nullptr ? real(find) : NotOnThisSystem(FALSE);
}

BOOL WINAPI LateGetDiskFreeSpaceExW(LPCWSTR root, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                    PULARGE_INTEGER free) {
    const auto real = Kernel<decltype(&LateGetDiskFreeSpaceExW)>("GetDiskFreeSpaceExW");
    return real != nullptr ? real(root, available, total, free) : NotOnThisSystem(FALSE);
}

BOOL WINAPI LateIsDBCSLeadByteEx(UINT codePage, BYTE byte) {
    if (const auto real = Kernel<decltype(&LateIsDBCSLeadByteEx)>("IsDBCSLeadByteEx")) {
        return real(codePage, byte);
    }
    return (codePage == CP_ACP || codePage == GetACP()) && IsDBCSLeadByte(byte);
}

// Windows 9x has no CharUpperW: there a character of the ANSI code page is upper-cased as its
// ANSI byte, and any other stays as it is. Given a pointer whose high word is zero, the function
// converts the one character in its low word, as the real one does.
LPWSTR WINAPI LateCharUpperW(LPWSTR text) {
    if (const auto real = Find<decltype(&LateCharUpperW)>("user32.dll", "CharUpperW")) {
        return real(text);
    }
    const auto upper = [](wchar_t ch) {
        char ansi = 0;
        BOOL defaulted = FALSE;
        wchar_t back = 0;
        // Only a character that comes back as itself is the byte's own, not a look-alike.
        if (WideCharToMultiByte(CP_ACP, 0, &ch, 1, &ansi, 1, nullptr, &defaulted) != 1 ||
            defaulted || MultiByteToWideChar(CP_ACP, 0, &ansi, 1, &back, 1) != 1 || back != ch) {
            return ch;
        }
        CharUpperBuffA(&ansi, 1);
        return MultiByteToWideChar(CP_ACP, 0, &ansi, 1, &back, 1) == 1 ? back : ch;
    };
    const auto address = reinterpret_cast<ULONG_PTR>(text);
    if ((address >> 16) == 0) {
        return reinterpret_cast<LPWSTR>(
            static_cast<ULONG_PTR>(upper(static_cast<wchar_t>(address))));
    }
    for (wchar_t* at = text; *at != L'\0'; ++at) {
        *at = upper(*at);
    }
    return text;
}

void* __cdecl LateAlignedMalloc(size_t size, size_t alignment) {
    const auto real = Runtime<decltype(&LateAlignedMalloc)>("_aligned_malloc");
    return real != nullptr ? real(size, alignment) : __mingw_aligned_malloc(size, alignment);
}

void __cdecl LateAlignedFree(void* memory) {
    const auto real = Runtime<decltype(&LateAlignedFree)>("_aligned_free");
    return real != nullptr ? real(memory) : __mingw_aligned_free(memory);
}

// Windows 98's runtime has the 64-bit sizes only with 32-bit times.
void Widen(const struct _stat32i64& from, struct _stat64& to) {
    to = {};
    to.st_dev = from.st_dev;
    to.st_ino = from.st_ino;
    to.st_mode = from.st_mode;
    to.st_nlink = from.st_nlink;
    to.st_uid = from.st_uid;
    to.st_gid = from.st_gid;
    to.st_rdev = from.st_rdev;
    to.st_size = from.st_size;
    to.st_atime = from.st_atime;
    to.st_mtime = from.st_mtime;
    to.st_ctime = from.st_ctime;
}

int __cdecl LateFstat64(int fd, struct _stat64* st) {
    if (const auto real = Runtime<decltype(&LateFstat64)>("_fstat64")) {
        return real(fd, st);
    }
    struct _stat32i64 narrow {};
    const auto older = Runtime<int(__cdecl*)(int, struct _stat32i64*)>("_fstati64");
    if (older == nullptr || older(fd, &narrow) != 0) {
        return -1;
    }
    Widen(narrow, *st);
    return 0;
}

int __cdecl LateStat64(const char* path, struct _stat64* st) {
    if (const auto real = Runtime<decltype(&LateStat64)>("_stat64")) {
        return real(path, st);
    }
    struct _stat32i64 narrow {};
    const auto older = Runtime<int(__cdecl*)(const char*, struct _stat32i64*)>("_stati64");
    if (older == nullptr || older(path, &narrow) != 0) {
        return -1;
    }
    Widen(narrow, *st);
    return 0;
}

// Windows 9x names files in the ANSI code page.
int __cdecl LateWstat64(const wchar_t* path, struct _stat64* st) {
    if (const auto real = Runtime<decltype(&LateWstat64)>("_wstat64")) {
        return real(path, st);
    }
    const int bytes = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        errno = ENOENT;
        return -1;
    }
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, path, -1, narrow.data(), bytes, nullptr, nullptr);
    return LateStat64(narrow.c_str(), st);
}

}  // namespace

// The import slots, under the names that the compilers give them (a stdcall function's carries
// the bytes of its arguments).
extern "C" {
#define QUORVANE_SLOT(function, symbol)                              \
    extern decltype(&function) const function##Slot __asm__(symbol); \
    decltype(&function) const function##Slot = &function
QUORVANE_SLOT(LateGetFileSizeEx, "__imp__GetFileSizeEx@8");
QUORVANE_SLOT(LateMoveFileExA, "__imp__MoveFileExA@12");
QUORVANE_SLOT(LateMoveFileExW, "__imp__MoveFileExW@12");
QUORVANE_SLOT(LateGetCurrentDirectoryW, "__imp__GetCurrentDirectoryW@8");
QUORVANE_SLOT(LateSetCurrentDirectoryW, "__imp__SetCurrentDirectoryW@4");
QUORVANE_SLOT(LateGetShortPathNameW, "__imp__GetShortPathNameW@12");
QUORVANE_SLOT(LateCreateHardLinkW, "__imp__CreateHardLinkW@12");
QUORVANE_SLOT(LateFindFirstVolumeW, "__imp__FindFirstVolumeW@8");
QUORVANE_SLOT(LateFindNextVolumeW, "__imp__FindNextVolumeW@12");
QUORVANE_SLOT(LateFindVolumeClose, "__imp__FindVolumeClose@4");
QUORVANE_SLOT(LateGetDiskFreeSpaceExW, "__imp__GetDiskFreeSpaceExW@16");
QUORVANE_SLOT(LateIsDBCSLeadByteEx, "__imp__IsDBCSLeadByteEx@8");
QUORVANE_SLOT(LateCharUpperW, "__imp__CharUpperW@4");
QUORVANE_SLOT(LateAlignedMalloc, "__imp___aligned_malloc");
QUORVANE_SLOT(LateAlignedFree, "__imp___aligned_free");
QUORVANE_SLOT(LateFstat64, "__imp___fstat64");
QUORVANE_SLOT(LateStat64, "__imp___stat64");
QUORVANE_SLOT(LateWstat64, "__imp___wstat64");
#undef QUORVANE_SLOT
}
