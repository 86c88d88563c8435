// The files that the command line names are checked before anything is written: the report, the
// images and the maps never land on the drive's own file, on the bad-sector map or on another
// file of the run, never follow a symbolic link at their name, and a FIFO, a device or a folder
// there is refused at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drive/DeviceDrive.h"
#include "platform/drive/SimulatedDrive.h"
#include "tests/cli/CliRun.h"
#include "tests/support/StampedDisk.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

namespace fs = std::filesystem;
using drive::SimulatedDrive;

std::string Text(const TempDir& dir, const std::string& name) {
    const std::vector<unsigned char> bytes = dir.Read(name);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Disk() {
    Fat12Builder disk;
    disk.AddFile("A.BIN", Bytes(700, 1));
    return disk.Image();
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole of standard error, after the tool's name
};

class RefusedNames : public testing::TestWithParam<RefusedCase> {
protected:
    RefusedNames() {
        EXPECT_TRUE(Fat12Builder().WriteImage("disk.img"));
        std::ofstream("disk.map") << "0x00000000 +\n0x00000000 0x00168000 +\n";
        std::ofstream("victim") << "victim";
        std::ofstream("source.img") << "source";
        fs::create_symlink("victim", "link");
        fs::create_symlink("disk.img", "disk.link");
        fs::create_hard_link("disk.img", "disk.hard");
        fs::create_directory("folder");
        EXPECT_EQ(::mkfifo("fifo", 0600), 0);
    }

    TempDir m_dir;
};

// The drive is the image file disk.img, and its map disk.map; every file the run could have
// written stays as it was, and nothing new is made.
TEST_P(RefusedNames, AreSaidAloneWithStatusTwoAndNothingIsWritten) {
    std::vector<std::string> args{"--drive", "disk.img", "--bad-map", "disk.map"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const std::vector<std::string> before = m_dir.Names();
    const std::vector<unsigned char> image = m_dir.Read("disk.img");

    const Result r = RunTool(args, nullptr);

    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(r.err, "quorvane-cli: " + GetParam().message + "\n");
    EXPECT_EQ(m_dir.Names(), before);
    EXPECT_EQ(m_dir.Read("disk.img"), image);
    EXPECT_EQ(Text(m_dir, "disk.map"), "0x00000000 +\n0x00000000 0x00168000 +\n");
    EXPECT_EQ(Text(m_dir, "victim"), "victim");
    EXPECT_EQ(fs::hard_link_count("disk.img"), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedNames,
    testing::Values(
        RefusedCase{"ReportOnTheDrive",
                    {"--report", "disk.img", "list"},
                    "--report disk.img is drive A:'s own file"},
        RefusedCase{"ReportOnALinkToTheDrive",
                    {"--report", "disk.link", "list"},
                    "--report disk.link is a symbolic link; an output is never written through "
                    "one"},
        RefusedCase{"ReportOnAHardLinkToTheDrive",
                    {"--report", "disk.hard", "list"},
                    "--report disk.hard is drive A:'s own file"},
        RefusedCase{"ReportOnTheMap",
                    {"--report", "disk.map", "list"},
                    "--bad-map disk.map names the same file as --report disk.map; no file of a "
                    "run may replace another"},
        RefusedCase{
            "ReportOnAFolder", {"--report", "folder", "list"}, "--report folder is a folder"},
        RefusedCase{"ReportOnAFifo",
                    {"--report", "fifo", "list"},
                    "--report fifo is a device or a FIFO, not a file; an output is only ever "
                    "written as a file"},
        RefusedCase{"ImageThroughALink",
                    {"make-image", "link"},
                    "make-image link is a symbolic link; an output is never written through one"},
        RefusedCase{"ImageOnAFifo",
                    {"make-image", "fifo"},
                    "make-image fifo is a device or a FIFO, not a file; an output is only ever "
                    "written as a file"},
        RefusedCase{"ImageOnTheMap",
                    {"make-image", "disk.map"},
                    "make-image disk.map names the same file as --bad-map disk.map; no file of a "
                    "run may replace another"},
        RefusedCase{"ImageOnTheReport",
                    {"--report", "victim", "make-image", "./victim"},
                    "make-image ./victim names the same file as --report victim; no file of a "
                    "run may replace another"},
        RefusedCase{"RescueMapOnAFifo",
                    {"make-image", "new.img", "--rescue", "fifo"},
                    "--rescue fifo is a device or a FIFO, not a file; an output is only ever "
                    "written as a file"},
        RefusedCase{"RescueMapOnTheImage",
                    {"make-image", "new.img", "--rescue", "./new.img"},
                    "--rescue ./new.img names the same file as make-image new.img; no file of a "
                    "run may replace another"},
        RefusedCase{
            "CopiedImageFromAFifo", {"copy-image", "fifo"}, "copy-image fifo is not a file"},
        RefusedCase{
            "CopiedImageFromAFolder", {"copy-image", "folder"}, "copy-image folder is a folder"},
        RefusedCase{"CopiedImageOnTheReport",
                    {"--report", "source.img", "copy-image", "source.img"},
                    "copy-image source.img names the same file as --report source.img; no file of "
                    "a run may replace another"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// A destination that cannot be entered stops the run before the report replaces anything.
TEST(NamedFiles, ABadDestinationLeavesTheReportFileAsItWas) {
    TempDir dir;
    std::ofstream("r.txt") << "earlier report\n";
    SimulatedDrive drive(Disk());

    const Result r = RunTool({"--dest", "nowhere", "--report", "r.txt", "list"}, &drive);

    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(Text(dir, "r.txt"), "earlier report\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"r.txt"});
}

// A recovered file whose name falls on the report does not replace it: the report keeps its
// lines, and the file is not written there.
TEST(NamedFiles, ARecoveredFileNeverReplacesTheReport) {
    TempDir dir;
    SimulatedDrive drive(Disk());

    const Result r = RunTool({"--report", "A.BIN", "recover", "A.BIN"}, &drive);

    const std::string report = TextOf(dir.Read("A.BIN"));
    EXPECT_EQ(report.rfind("# quorvane-cli report 2\n", 0), 0u) << report;
    EXPECT_NE(report.find("\tA.BIN\t"), std::string::npos) << report;
    EXPECT_NE(r.status, cli::kExitSucceeded);
}

// The report is written beside its name and takes it whole at the end: a run leaves no other
// file in its folder.
TEST(NamedFiles, TheReportTakesItsNameWhenTheRunEnds) {
    TempDir dir;
    std::ofstream("r.txt") << "earlier report\n";
    fs::create_hard_link("r.txt", "kept.txt");
    SimulatedDrive drive(Disk());

    const Result r = RunTool({"--report", "r.txt", "--dest", "out", "recover", "A.BIN"}, &drive);
    fs::create_directory("out");
    const Result again =
        RunTool({"--report", "r.txt", "--dest", "out", "recover", "A.BIN"}, &drive);

    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(again.status, cli::kExitSucceeded) << again.err;
    EXPECT_EQ(
        TextOf(dir.Read("r.txt")),
        "# quorvane-cli report 2\nwhole\tA.BIN\tA.BIN\t700\t700\t-\t-\t2001-01-01T12:00:00\n");
    // The hard link under the name was replaced, not written through.
    EXPECT_EQ(Text(dir, "kept.txt"), "earlier report\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"kept.txt", "out", "r.txt"}));
}

struct EmptyCase {
    const char* name;
    std::vector<std::string> args;
    std::string reason;  // the first line of standard error, after the tool's name
};

class EmptyValues : public testing::TestWithParam<EmptyCase> {};

// An empty value names nothing: it is a usage error, never a default taken silently.
TEST_P(EmptyValues, AreUsageErrors) {
    TempDir dir;
    std::ofstream("r.txt") << "earlier report\n";
    SimulatedDrive drive(Disk());

    const Result r = RunTool(GetParam().args, &drive);

    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "quorvane-cli: " + GetParam().reason);
    EXPECT_TRUE(drive.Log().empty());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"r.txt"});
    EXPECT_EQ(Text(dir, "r.txt"), "earlier report\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyValues,
    testing::Values(
        EmptyCase{"Drive", {"--drive", "", "list"}, "--drive: must not be empty"},
        EmptyCase{"BadMap", {"--bad-map", "", "list"}, "--bad-map: must not be empty"},
        EmptyCase{"Dest", {"--report", "r.txt", "--dest", "", "list"}, "--dest: must not be empty"},
        EmptyCase{"Report", {"--report", "", "list"}, "--report: must not be empty"},
        EmptyCase{"Path", {"--report", "r.txt", "recover", ""}, "PATH: must not be empty"},
        EmptyCase{"UndeletePath", {"undelete", ""}, "PATH: must not be empty"},
        EmptyCase{"ImageFile", {"make-image", ""}, "FILE: must not be empty"},
        EmptyCase{"CopiedFile", {"copy-image", ""}, "FILE: must not be empty"},
        EmptyCase{
            "RescueMap", {"make-image", "a.img", "--rescue", ""}, "--rescue: must not be empty"}),
    [](const testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

}  // namespace
