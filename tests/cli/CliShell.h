#pragma once

// The quorvane-cli executable run from bash, for the tests that compare it with other tools.
// QUORVANE_CLI names the executable.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

struct Shell {
    int status;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a bash script in the current directory with $CLI naming the executable.
inline Shell Bash(const std::string& script) {
    std::ofstream("script.sh", std::ios::binary) << script;
    const std::string command = "export PATH=\"$PATH:/usr/sbin:/sbin\" CLI='" QUORVANE_CLI
                                "' MTOOLS_SKIP_CHECK=1; bash script.sh >script.out 2>script.err";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("script.out"), ReadFile("script.err")};
}
