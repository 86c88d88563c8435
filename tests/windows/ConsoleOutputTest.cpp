// quorvane-cli's text as the Windows console shows it: from the ANSI code page to UTF-16.

#include "cli/ConsoleOutput.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(ConsoleText, TheAnsiBytesOfANameBecomeTheCharactersTheyStandFor) {
    ASSERT_EQ(GetACP(), 1252u) << "the names of the tests' disks are in Windows-1252";
    // An accented name, and a deleted file's mark as the listing shows it.
    EXPECT_EQ(cli::ConsoleText("CAF\xC9    .TXT"), L"CAF\u00C9    .TXT");
    EXPECT_EQ(cli::ConsoleText("\xE5"
                               "ETTER  .TXT\t1583\n"),
              L"\u00E5ETTER  .TXT\t1583\n");
    EXPECT_EQ(cli::ConsoleText(""), L"");
}

}  // namespace
