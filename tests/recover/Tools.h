#pragma once

#include <cstdio>
#include <optional>
#include <string>

// Runs a shell command (mtools, dosfstools) and gives its standard output, or nothing when it
// could not run or did not exit with 0. The system directories are searched too, where
// mkfs.fat and fsck.fat live.
inline std::optional<std::string> RunTool(const std::string& command) {
    const std::string line = "export PATH=\"$PATH:/usr/sbin:/sbin\"; " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        out.append(chunk, n);
    }
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// True when every one of the blank-separated tools is installed.
inline bool HaveTools(const std::string& names) {
    return RunTool("for t in " + names + "; do command -v \"$t\" >/dev/null || exit 1; done")
        .has_value();
}
