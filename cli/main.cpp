/*
 * Starts the program: hands RunCli the arguments and the standard streams, each with whether it is
 * a terminal, and returns its result as exit status.
 */
#include <unistd.h>

#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    const ui::console::ConsoleStreams streams{std::cout,
                                              std::cerr,
                                              std::cin,
                                              isatty(STDOUT_FILENO) == 1,
                                              isatty(STDERR_FILENO) == 1,
                                              isatty(STDIN_FILENO) == 1};
    return cli::RunCli(argc, argv, streams);
}
