/*
 * Pins the exact text that cli::CommandList and cli::Usage build from a CLI11 app. Each test makes
 * a fresh ToolLine, which registers options of several shapes without parsing anything, and
 * compares the whole output, so a changed column, order or bracket fails here.
 */
#include "cli/Help.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>

namespace {

// A command line in the tool's shape: options of its own, commands with arguments and options.
struct ToolLine {
    CLI::App app{"a tool", "tool"};
    std::string text;
    bool flag = false;

    ToolLine() {
        app.add_option("--input", text, "where from")->type_name("PATH");
        // The exclusion is what makes Usage print the two flags in one bracket, as [--up|--down].
        app.add_flag("--up", flag, "one way")->excludes(app.add_flag("--down", flag, "other way"));
        app.add_option("--mode", text, "how")->check(CLI::IsMember({"fast", "slow"}));
        app.add_option("--a-rather-long-option-name", text, "long")->type_name("VALUE");
        app.add_flag("--last", flag, "last");
        CLI::App* show = app.add_subcommand("show", "show everything");
        show->add_flag("--long", flag, "with more");
        CLI::App* take = app.add_subcommand("take", "take NAME");
        take->add_option("NAME", text, "the name");
        take->add_option("--into", text, "somewhere")->type_name("DIR");
        // The entry is 32 columns wide, past the description column at 24, so two spaces separate
        // the two instead.
        take->add_option("--a-long-option-of-take", text, "pushes its description on")
            ->type_name("N");
    }
};

TEST(CliHelp, CommandListHasALineForEachCommandAndOptionWithItsDescription) {
    ToolLine line;
    EXPECT_EQ(cli::CommandList(line.app),
              "Commands:\n"
              "  show                  show everything\n"
              "  show --long           with more\n"
              "  take NAME             take NAME\n"
              "  take --into DIR       somewhere\n"
              "  take --a-long-option-of-take N  pushes its description on\n");
}

TEST(CliHelp, UsageBracketsTheOptionsAndWrapsBeforeNinetyColumns) {
    ToolLine line;
    // The version flag is registered but must stay out of the usage line.
    line.app.set_version_flag("--version", "tool 1");
    EXPECT_EQ(cli::Usage(line.app),
              "Usage: tool [--input PATH] [--up|--down] [--mode fast|slow]\n"
              "            [--a-rather-long-option-name VALUE] [--last] COMMAND [ARG]\n" +
                  cli::CommandList(line.app));
}

}  // namespace
