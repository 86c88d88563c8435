#include <unistd.h>

#include <iostream>

#include "cli/Cli.h"
#include "platform/system/Interruption.h"
#ifdef _WIN32
#include "cli/ConsoleOutput.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    const cli::ConsoleWriter consoleWriter;
#endif
    // SIGINT, SIGTERM and SIGHUP end a run as a Cancel does, with its files in order.
    sys::CatchInterruptions();
    const ui::console::ConsoleStreams streams{std::cout,
                                              std::cerr,
                                              std::cin,
                                              isatty(STDOUT_FILENO) == 1,
                                              isatty(STDERR_FILENO) == 1,
                                              isatty(STDIN_FILENO) == 1};
    return cli::RunCli(argc, argv, streams);
}
