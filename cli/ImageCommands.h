#pragma once

#include <optional>
#include <string>

#include "platform/ui/console/ConsoleBackend.h"

namespace CLI {
class App;
}

// quorvane-cli's image commands: make-image and copy-image, through the image dialogs' own code,
// and what only the tool does with images (--verify, --rescue).
namespace cli {

struct ImageCommands {
    CLI::App* make = nullptr;
    CLI::App* copy = nullptr;
    std::string file;     // FILE, as the system spells it
    std::string mapFile;  // --rescue MAPFILE
    int retries = 0;      // --retries N
    bool verify = false;  // --verify

    bool Parsed() const;
};

// Adds the commands to the tool's command line; their values land in commands, which must
// outlive the parse.
void AddImageCommands(CLI::App& app, ImageCommands& commands);

// Runs the parsed command on drive A: in the current directory; the exit status.
int RunImageCommand(const ImageCommands& commands, const ui::console::ConsoleStreams& streams);

}  // namespace cli
