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

// A text file the tool wrote, with its lines ending in "\n" where the system's text files end
// them in "\r\n".
inline std::string TextOf(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        if (byte != '\r') {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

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
