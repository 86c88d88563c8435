#include "cli/Help.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <set>
#include <vector>

namespace cli {
namespace {

// The command list's first column, before the descriptions; a longer form pushes its own on.
constexpr std::size_t kFormWidth = 20;
// The usage goes on in a new line before one would pass this.
constexpr std::size_t kUsageWidth = 90;

// The word shown for an option's value: its type name, or the choices of a set as "a|b" (the
// set's check adds them to the type name as ":{a,b}").
std::string ValueWord(const CLI::Option& option) {
    const std::string full = option.get_type_name();
    const std::size_t colon = full.find(':');
    if (colon != std::string::npos && full.size() > colon + 2 && full[colon + 1] == '{' &&
        full.back() == '}') {
        std::string choices = full.substr(colon + 2, full.size() - colon - 3);
        std::replace(choices.begin(), choices.end(), ',', '|');
        return choices;
    }
    return full.substr(0, colon);
}

// An option as typed: its name, and a word for its value when it takes one.
std::string Form(const CLI::Option& option) {
    return option.get_expected_max() > 0 ? option.get_name() + " " + ValueWord(option)
                                         : option.get_name();
}

std::string Line(const std::string& form, const std::string& description) {
    return "  " + form + std::string(kFormWidth - std::min(kFormWidth, form.size()), ' ') + "  " +
           description + "\n";
}

}  // namespace

std::string CommandList(const CLI::App& app) {
    std::string list = "Commands:\n";
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        const auto options = command->get_options(
            [command](const CLI::Option* option) { return option != command->get_help_ptr(); });
        std::string form = command->get_name();
        for (const CLI::Option* option : options) {
            if (option->get_positional()) {
                form += " " + option->get_name(true);
            }
        }
        list += Line(form, command->get_description());
        for (const CLI::Option* option : options) {
            if (!option->get_positional()) {
                list += Line(command->get_name() + " " + Form(*option), option->get_description());
            }
        }
    }
    return list;
}

std::string Usage(const CLI::App& app) {
    std::vector<std::string> items;
    std::set<const CLI::Option*> paired;
    for (const CLI::Option* option : app.get_options()) {
        if (option == app.get_help_ptr() || option == app.get_version_ptr() ||
            paired.count(option) != 0) {
            continue;
        }
        std::string item = Form(*option);
        for (const CLI::Option* other : option->get_excludes()) {
            item += "|" + Form(*other);
            paired.insert(other);
        }
        items.push_back("[" + item + "]");
    }
    items.push_back("COMMAND [ARG]");
    std::string usage = "Usage: " + app.get_name();
    const std::string indent(usage.size() + 1, ' ');
    std::size_t width = usage.size();
    for (const std::string& item : items) {
        if (width + 1 + item.size() > kUsageWidth) {
            usage += "\n" + indent + item;
            width = indent.size() + item.size();
        } else {
            usage += " " + item;
            width += 1 + item.size();
        }
    }
    return usage + "\n" + CommandList(app);
}

}  // namespace cli
