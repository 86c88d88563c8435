#pragma once

#include <string>

namespace CLI {
class App;
}

// quorvane-cli's help and usage, made from the names and descriptions its command line gives each
// command and option, so that a new one is listed as soon as it is added.
namespace cli {

// The list of commands that ends the help and the usage: a line for each command with its
// arguments, then a line for each of its options, each followed by its description.
std::string CommandList(const CLI::App& app);

// The usage after a command-line error: the tool's options in brackets (those that exclude each
// other in one pair, a value of a set as its choices), wrapped, then the command list.
std::string Usage(const CLI::App& app);

}  // namespace cli
