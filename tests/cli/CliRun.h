#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/drive/Drive.h"

// quorvane-cli run in-process with its output caught.
struct Result {
    int status;
    std::string out;
    std::string err;
};

struct Console {
    std::string input;
    bool terminal = false;
};

// Runs the tool with these arguments; drive, when given, is drive A: (--drive is not opened).
inline Result RunTool(const std::vector<std::string>& args, drive::IDrive* drive,
                      Console console = {}) {
    std::vector<const char*> argv{"quorvane-cli"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(console.input);
    const ui::console::ConsoleStreams streams{
        out, err, in, console.terminal, console.terminal, console.terminal};
    const int status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), streams, drive);
    return {status, out.str(), err.str()};
}
