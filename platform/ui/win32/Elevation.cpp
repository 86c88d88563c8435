/*
 * Starts the running program a second time through the shell's "runas" verb and then ends the
 * present one. RestartElevated gathers the path, arguments and directory through IElevationCalls,
 * whose implementation here asks Windows, and calls Quit only after Launch has succeeded, so a
 * refusal leaves the program running.
 */
#include "platform/ui/win32/Elevation.h"

#include <windows.h>

#include <vector>

namespace ui::win32 {
namespace {

constexpr unsigned kVista = 6;

class SystemCalls : public IElevationCalls {
public:
    // The low byte of GetVersion's low word is the major version: 0x0106, for Windows 7, gives 6.
    unsigned MajorVersion() const override { return LOBYTE(LOWORD(GetVersion())); }

    std::string ExecutablePath() const override {
        std::vector<char> path(MAX_PATH);
        for (;;) {
            // A return equal to the buffer's size means that the path was cut, so only a smaller
            // one is accepted; otherwise the buffer doubles, from 260 to 520 and on.
            const DWORD length =
                GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) {
                return {};
            }
            if (length < path.size()) {
                return std::string(path.data(), length);
            }
            path.resize(path.size() * 2);
        }
    }

    std::string Arguments() const override {
        // The command line without its first word, the executable, quoted or not.
        const char* line = GetCommandLineA();
        const bool quoted = *line == '"';
        line += quoted ? 1 : 0;
        // For "C:\My Apps\q.exe" /x the scan stops at the closing quote, not at the blank, and /x
        // remains.
        while (*line != '\0' && (quoted ? *line != '"' : *line != ' ' && *line != '\t')) {
            ++line;
        }
        line += quoted && *line == '"' ? 1 : 0;
        while (*line == ' ' || *line == '\t') {
            ++line;
        }
        return line;
    }

    std::string CurrentDirectory() const override {
        const DWORD length = GetCurrentDirectoryA(0, nullptr);
        std::string directory(length, '\0');
        const DWORD copied = GetCurrentDirectoryA(length, directory.data());
        // The first call counts the final NUL, the second does not: 8 and then 7 for C:\Work. A
        // directory that grew longer in between, or a failure, gives an empty string.
        directory.resize(copied < length ? copied : 0);
        return directory;
    }

    bool Launch(const std::string& verb, const std::string& file, const std::string& arguments,
                const std::string& directory) override {
        using ShellExecuteAType = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
        const HMODULE shell = LoadLibraryA("shell32.dll");
        if (shell == nullptr) {
            return false;
        }
        const auto shellExecute = reinterpret_cast<ShellExecuteAType>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteA")));
        // Above 32 when it was started, as the shell reports it.
        const bool started =
            shellExecute != nullptr && reinterpret_cast<INT_PTR>(shellExecute(
                                           nullptr, verb.c_str(), file.c_str(), arguments.c_str(),
                                           directory.c_str(), SW_SHOWNORMAL)) > 32;
        FreeLibrary(shell);
        return started;
    }

    void Quit() override { PostQuitMessage(0); }
};

}  // namespace

IElevationCalls& SystemElevationCalls() {
    static SystemCalls calls;
    return calls;
}

bool CanRestartElevated(const IElevationCalls& calls) {
    return calls.MajorVersion() >= kVista;
}

bool RestartElevated(IElevationCalls& calls) {
    if (!CanRestartElevated(calls) || !calls.Launch("runas", calls.ExecutablePath(),
                                                    calls.Arguments(), calls.CurrentDirectory())) {
        return false;
    }
    calls.Quit();
    return true;
}

}  // namespace ui::win32
