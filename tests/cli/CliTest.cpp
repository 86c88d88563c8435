#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <sys/stat.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/drive/SimulatedDrive.h"
#include "platform/system/File.h"
#include "platform/system/Folder.h"
#include "platform/system/Interruption.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

using drive::SimulatedDrive;
namespace fs = std::filesystem;

// Rounds the length up to whole sectors and fills with zeros, which is how a file looks when its
// last sector is kept whole: 1000 bytes give (1000 + 511) / 512 = 2 sectors, so 1024 bytes. A
// length that is already a multiple of 512, zero included, stays as it is.
std::vector<unsigned char> Padded(std::vector<std::uint8_t> bytes) {
    bytes.resize((bytes.size() + 511) / 512 * 512, 0);
    return {bytes.begin(), bytes.end()};
}

// Drive A: whose opens fail for a stretch of sector-access calls: each call opens the per-sector
// channel first and, when that fails, the raw volume.
class GatedDrive : public drive::IDrive {
public:
    // Calls are counted from 1, so a firstFailingCall of 5 with 2 failing calls refuses calls 5
    // and 6 and lets call 7 through. With 0 failing calls the gate stays open throughout.
    GatedDrive(SimulatedDrive& inner, int firstFailingCall, int failingCalls)
        : m_inner(inner), m_first(firstFailingCall), m_count(failingCalls) {}

    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override {
        // The count goes up here and not in OpenRawVolume, because one sector-access call tries
        // this channel first and may then try the raw volume; counting both would make one failed
        // access look like two.
        ++m_calls;
        // The upper bound is exclusive, and a negative m_count skips it so that the failure has no
        // end. The result is kept in m_failing because the raw open of the same call has to give
        // the same answer.
        m_failing = m_calls >= m_first && (m_count < 0 || m_calls < m_first + m_count);
        return m_failing ? nullptr : m_inner.OpenPerSectorChannel();
    }
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
        // Repeats the verdict of the latest OpenPerSectorChannel. When the gate is open but the
        // inner drive offers no per-sector channel, the raw volume is still reached through here.
        return m_failing ? nullptr : m_inner.OpenRawVolume(access);
    }

private:
    // Held by reference, so the simulated drive must outlive the gate. Its failing sectors and its
    // log stay in effect behind the gate.
    SimulatedDrive& m_inner;
    int m_first;
    int m_count;  // < 0: for ever
    int m_calls = 0;
    bool m_failing = false;
};

// Goes to standard output when a file has been written, even if some of its sectors were replaced
// by filler; the damage is told on standard error.
constexpr const char* kRecovered = "Recovery Wizard !!: \nFile Recovered !\n";
// Standard output gets this line once for each access in which both ways of opening the drive
// failed, so tests count the failed calls by how often it repeats.
constexpr const char* kFailedOpen = "quorvane-cli: Failed !\n";
// The box shown when a sector access fails while a file is being copied. The tool's answer, or the
// prompt on a terminal, follows it directly on standard error.
constexpr const char* kQuestion =
    "Error recovering file !!: \nError reading sector.Recovered file may be corrupted !\n Do you "
    "still want to continue ?\n";

// Gives each test a new folder and the same small disk. The sizes cover the cases around a sector:
// 10 bytes is less than one, 1024 is exactly two, 700 and 1000 end partway through the second.
class CliTest : public testing::Test {
protected:
    CliTest() {
        // The order of these calls is the order of the directory entries, and the expected output
        // depends on it: DEEP comes before LETTER.TXT in DOCS, and DOCS comes before A.TXT and
        // README in the root.
        auto docs = m_disk.AddDirectory("DOCS");
        auto deep = m_disk.AddDirectory(docs, "DEEP");
        m_disk.AddFile("A.TXT", Bytes(10, 1));
        m_disk.AddFile(docs, "LETTER.TXT", Bytes(1000, 2));
        m_disk.AddFile(deep, "NOTE.TXT", Bytes(1024, 3));
        m_disk.AddFile("README", Bytes(700, 4));
    }
    // Takes the image at the first call and hands back the same drive afterwards. A test therefore
    // finishes its changes to m_disk before it first calls this, and sectors it marks as failing
    // stay so for its later runs.
    SimulatedDrive& Drive() {
        if (!m_drive) {
            m_drive = std::make_unique<SimulatedDrive>(m_disk.Image());
        }
        return *m_drive;
    }

    // Also the current directory while a test runs, which is why relative names given to the tool
    // are found again through m_dir.
    TempDir m_dir;
    Fat12Builder m_disk;
    std::unique_ptr<SimulatedDrive> m_drive;
};

// A row is the padded 8.3 path, a tab and the size from the entry. Directory names are padded to
// eight characters too, and a file without an extension keeps its dot and three blanks.
TEST_F(CliTest, ListPrintsEveryRowTopFirstWithItsSize) {
    const Result r = RunTool({"list"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    // The walk meets NOTE, LETTER, A and README in that order; each row goes on top.
    EXPECT_EQ(r.out,
              "README  .   \t700\n"
              "A       .TXT\t10\n"
              "DOCS    \\LETTER  .TXT\t1000\n"
              "DOCS    \\DEEP    \\NOTE    .TXT\t1024\n");
    EXPECT_EQ(r.err, "");
}

// An empty root directory that was read is a success without a message, unlike one that could not
// be read.
TEST(CliList, AnEmptyDiskListsNothingAndSucceeds) {
    SimulatedDrive empty(Fat12Builder().Image());
    const Result r = RunTool({"list"}, &empty);
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, ListFailsWhenTheRootDirectoryCannotBeRead) {
    // Both ways in must be closed: with the per-sector channel alone gone, the raw volume would
    // still serve the root directory. Sectors that fail on a drive that opens are another case,
    // which ends in success with a note.
    Drive().SetPerSectorChannelOffered(false);
    Drive().SetRawVolumeOpens(false);
    const Result r = RunTool({"list"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.out, kFailedOpen);
    EXPECT_EQ(r.err, "Error reading Recoverable Files !!: RootDirectory Sectors Damaged !\n");
}

TEST_F(CliTest, RecoverWritesTheFileAndSucceeds) {
    // The path is in lower case while the entry is in upper case; the lookup ignores case and the
    // output takes the entry's spelling, NOTE.TXT. As 1024 bytes fill two sectors, Padded adds
    // nothing here.
    const Result r = RunTool({"recover", "docs\\deep\\note.txt"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.out, kRecovered);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(m_dir.Read("NOTE.TXT"), Padded(Bytes(1024, 3)));
}

TEST_F(CliTest, DestIsWhereTheFileGoesAndTheCurrentDirectoryIsKept) {
    std::filesystem::create_directory(m_dir.Path() / "out");
    // The folder is named relative to the current directory, which the tool must leave unchanged
    // or the later checks through relative paths would look elsewhere.
    const Result r = RunTool({"--dest", "out", "recover", "A.TXT"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    // Cut at the size in the entry.
    EXPECT_EQ(m_dir.Read("out/A.TXT"), Bytes(10, 1));
    EXPECT_FALSE(m_dir.Exists("A.TXT"));
    EXPECT_EQ(std::filesystem::current_path(), m_dir.Path());
}

TEST_F(CliTest, DestMayHoldCharactersBeyondAscii) {
    // As the system spells them: a Latin name that Windows-1252 can hold, and a Cyrillic one.
    for (const char* dest : {"jos\xC3\xA9", "\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA"}) {
        std::filesystem::create_directory(m_dir.Path() / dest);
        const Result one = RunTool({"--dest", dest, "recover", "A.TXT"}, &Drive());
        EXPECT_EQ(one.status, cli::kExitSucceeded) << dest << one.err;
        EXPECT_EQ(m_dir.Read(std::string(dest) + "/A.TXT"), Bytes(10, 1)) << dest;
        // Runs into the folder that already holds A.TXT from the single recovery. That file
        // belongs to an earlier run, so it is replaced and the run still succeeds.
        const Result all = RunTool({"--dest", dest, "recover", "--all"}, &Drive());
        EXPECT_EQ(all.status, cli::kExitSucceeded) << dest << all.err;
        EXPECT_EQ(m_dir.Read(std::string(dest) + "/DOCS/LETTER.TXT"), Bytes(1000, 2)) << dest;
        // Nothing is left behind: the working folder of --all is gone.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / dest)) {
            // With a start position of 0, rfind can match at index 0 alone, so this is a test for
            // the prefix: a name beginning with .quorvane-cli gives 0, another gives npos.
            EXPECT_NE(entry.path().filename().string().rfind(".quorvane-cli", 0), 0u) << dest;
        }
    }
}

// One path that recover refuses, with the complete text expected on each stream. An empty string
// means that the stream stays silent.
struct FailureCase {
    // Becomes part of the test's name, so it is limited to letters, digits and underscores and
    // must differ from the others in its suite.
    const char* name;
    const char* path;
    const char* out;
    const char* err;
};

class RecoverFailures : public CliTest, public testing::WithParamInterface<FailureCase> {};

// The directory README is made for each case but matters to one: the path "README  .   ", in the
// padded form that list prints, is found on the disk and then fails when its output is created.
// The other cases fail before any output is opened.
TEST_P(RecoverFailures, EndInTheEnginesMessageAndStatusOne) {
    const FailureCase& c = GetParam();
    // A directory where the output file would be created.
    std::filesystem::create_directory(m_dir.Path() / "README");
    const Result r = RunTool({"recover", c.path}, &Drive());
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RecoverFailures,
    testing::Values(
        FailureCase{"NotEightDotThree", "LONGNAMES.TXT",
                    "quorvane-cli: File name format invalid ! \n-->Please use dos 8.3 format<-- \n",
                    ""},
        FailureCase{"NotFound", "DOCS/MISSING.TXT", "",
                    "Recovery failed !!: Sorry Quorvane can't recover the given file !!\nClick "
                    "'Next' and see the list of recoverable files ...\n"
                    "quorvane-cli: DOCS/MISSING.TXT: not found on the floppy; see: quorvane-cli "
                    "list\n"},
        FailureCase{"OutputCannotBeCreated", "README  .   ", "",
                    "Quorvane Error ...: Error openig file for writing ...can't open file !!\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Three reasons hide behind the same box, and a line after it tells them apart: the path names a
// directory or lacks its dot, a directory sector was unreadable and may hold the entry, or the
// entry is simply absent.
TEST_F(CliTest, APathNotFoundSaysWhyWhenTheDiskTellsMore) {
    constexpr const char* kNotFoundBox =
        "Recovery failed !!: Sorry Quorvane can't recover the given file !!\nClick 'Next' and "
        "see the list of recoverable files ...\n";
    const std::string namesNoFile =
        ": names no file: a last component without a dot is taken as a directory (a file "
        "without an extension is given with a dot at its end, as README.); see: quorvane-cli "
        "list\n";
    struct Case {
        const char* path;
        // Chooses between a sound disk, where the missing dot is the reason, and one whose root
        // sector is unreadable, where the tool cannot say that the file does not exist.
        bool rootSectorFails;
        std::string note;
    };
    const Case cases[] = {
        {"README", false, "quorvane-cli: README" + namesNoFile},
        {"docs\\deep", false, "quorvane-cli: docs\\deep" + namesNoFile},
        {"A.TXT", true,
         "quorvane-cli: A.TXT: not found in the directory's sectors that could be read; 1 sector "
         "of it could not be read and may hold its entry\n"},
        {"DOCS\\LETTER.TXT", true,
         "quorvane-cli: DOCS\\LETTER.TXT: not found in the directory's sectors that could be "
         "read; 1 sector of it could not be read and may hold its entry\n"},
    };
    for (const Case& c : cases) {
        // A new drive for each case, so that a failed sector 19 does not carry over into the next
        // one.
        SimulatedDrive drive(m_disk.Image());
        if (c.rootSectorFails) {
            // The root directory's first sector, which holds every entry of this disk.
            drive.FailSector(19);
        }
        const Result r = RunTool({"recover", c.path}, &drive);
        EXPECT_EQ(r.status, cli::kExitFailed) << c.path;
        EXPECT_EQ(r.out, "") << c.path;
        EXPECT_EQ(r.err, kNotFoundBox + c.note) << c.path;
    }
    // Given with its dot, the file without an extension is found.
    EXPECT_EQ(RunTool({"recover", "README."}, &Drive()).status, cli::kExitSucceeded);
    EXPECT_EQ(m_dir.Read("README"), Bytes(700, 4));
}

TEST_F(CliTest, RecoverFailsWhenTheRootDirectoryCannotBeRead) {
    // Refuses from the first call on without end. One "Failed !" line is expected all the same,
    // because the tool gives up after the root directory and asks for nothing more.
    GatedDrive gated(Drive(), 1, -1);
    const Result r = RunTool({"recover", "A.TXT"}, &gated);
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.out, kFailedOpen);
    EXPECT_EQ(r.err,
              "Error recovering file !!:  Root Directory-Sector damaged...\nFile CAN NOT be "
              "Recovered\n");
}

TEST_F(CliTest, RecoverSaysSoWhenNeitherFatCopyGivesData) {
    // Calls: the root directory, then the first FAT copy and the second one.
    GatedDrive gated(Drive(), 2, 2);
    const Result r = RunTool({"recover", "A.TXT"}, &gated);
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.out, std::string(kFailedOpen) + kFailedOpen);
    // The engine says nothing here; the tool does.
    EXPECT_EQ(r.err, "quorvane-cli: A.TXT: neither FAT copy could be read; nothing recovered\n");
    EXPECT_FALSE(m_dir.Exists("A.TXT"));
}

// Calls for LETTER.TXT: the root directory, DOCS, the FAT, then its two data sectors.
constexpr int kSecondDataSectorCall = 5;

TEST_F(CliTest, YesReadsTheSectorAgainWhenTheDriveCannotBeOpened) {
    // Calls 5 and 6 are refused and call 7 reads the sector. That makes two questions, each
    // answered OK, which stays below the three answers without progress after which --yes turns to
    // Cancel.
    GatedDrive gated(Drive(), kSecondDataSectorCall, 2);
    const Result r = RunTool({"--yes", "recover", "DOCS\\LETTER.TXT"}, &gated);
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.out, std::string(kFailedOpen) + kFailedOpen + kRecovered);
    const std::string answered = std::string(kQuestion) + "quorvane-cli: answered OK (--yes)\n";
    EXPECT_EQ(r.err, answered + answered);
    // Complete and in the right order: an OK reads the same sector again and neither skips it nor
    // leaves filler in its place.
    EXPECT_EQ(m_dir.Read("LETTER.TXT"), Bytes(1000, 2));
}

// One way in which the question about a failed sector ends in Cancel. The options and the console
// decide who answers; the message differs and the partial file does not.
struct CancelCase {
    const char* name;
    std::vector<std::string> options;
    // The text typed in and whether the console is a terminal. An empty value stands for a run
    // without a terminal, where nobody can be asked.
    Console console;
    const char* answer;
    // With 1 the next try would succeed, so a truncated file shows that Cancel was obeyed and not
    // that the drive stayed shut.
    int gateCalls;  // < 0: the drive never opens again
};

class Cancelled : public CliTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(Cancelled, KeepsThePartialFileAndEndsWithStatusOne) {
    const CancelCase& c = GetParam();
    GatedDrive gated(Drive(), kSecondDataSectorCall, c.gateCalls);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"recover", "DOCS\\LETTER.TXT"});
    // The options come before the command, as they belong to the tool as a whole.
    const Result r = RunTool(args, &gated, c.console);
    EXPECT_EQ(r.status, cli::kExitFailed);
    const std::string note =
        "quorvane-cli: DOCS\\LETTER.TXT: cancelled; the output holds 512 bytes\n";
    const std::string end = c.answer + note;
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap around
    // and substr would throw instead of reporting a failed check.
    ASSERT_GE(r.err.size(), end.size()) << r.err;
    // The end alone is compared because what comes before differs: a progress bar on the terminal,
    // repeated questions and answers under --yes.
    EXPECT_EQ(r.err.substr(r.err.size() - end.size()), end) << r.err;
    EXPECT_EQ(r.out.find(kRecovered), std::string::npos);
    std::vector<std::uint8_t> first = Bytes(1000, 2);
    first.resize(512);
    // The first sector was written before the question came, and Cancel keeps it. It is exactly
    // 512 bytes, the number given in the note.
    EXPECT_EQ(m_dir.Read("LETTER.TXT"), Padded(first));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Cancelled,
    testing::Values(
        CancelCase{"No", {"--no"}, {}, "quorvane-cli: answered Cancel (--no)\n", 1},
        CancelCase{"NoTerminal",
                   {},
                   {},
                   "quorvane-cli: no terminal to ask; answered Cancel (--yes answers OK)\n",
                   1},
        CancelCase{"OnTheTerminal", {}, {"c\n", true}, "(o)k or (c)ancel [c]? ", 1},
        CancelCase{"YesGivesUpOnADriveThatNeverOpens",
                   {"--yes"},
                   {},
                   "quorvane-cli: answered OK 3 times in a row with no progress; now Cancel\n",
                   -1}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// A cancelled run never replaces a good file of the name: its output is kept beside it, and the
// notes and the report name both.
TEST_F(CliTest, ACancelledRecoveryKeepsItsOutputBesideTheEarlierFile) {
    ASSERT_EQ(RunTool({"recover", "DOCS\\LETTER.TXT"}, &Drive()).status, cli::kExitSucceeded);
    GatedDrive gated(Drive(), kSecondDataSectorCall, 1);
    const Result r = RunTool({"--no", "--report", "r.txt", "recover", "DOCS\\LETTER.TXT"}, &gated);
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_NE(r.err.find("quorvane-cli: DOCS\\LETTER.TXT: cancelled; the output holds 512 bytes\n"
                         "quorvane-cli: DOCS\\LETTER.TXT: LETTER.TXT was there before and stays "
                         "as it was; what this run wrote is kept beside it as "
                         "LETTER.TXT.partial\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(m_dir.Read("LETTER.TXT"), Bytes(1000, 2));
    std::vector<std::uint8_t> first = Bytes(1000, 2);
    first.resize(512);
    EXPECT_EQ(m_dir.Read("LETTER.TXT.partial"), first);
    EXPECT_NE(TextOf(m_dir.Read("r.txt"))
                  .find("failed\tDOCS\\LETTER.TXT\tLETTER.TXT.partial\t1000\t512\t-\tcancelled\t"),
              std::string::npos)
        << TextOf(m_dir.Read("r.txt"));
}

// Drive A: whose sector-access call numbered at raises a signal, as a person's Ctrl-C or a
// kill lands in the middle of a run, through the handlers the tool installs.
class SignallingDrive : public drive::IDrive {
public:
    SignallingDrive(SimulatedDrive& inner, int at, int signal)
        : m_inner(inner), m_at(at), m_signal(signal) {}

    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override {
        if (++m_calls == m_at) {
#ifdef _WIN32
            // The console's events reach no raise(): recorded as its handler records them.
            sys::Interrupt(m_signal);
#else
            std::raise(m_signal);
#endif
        }
        return m_inner.OpenPerSectorChannel();
    }
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
        return m_inner.OpenRawVolume(access);
    }

private:
    SimulatedDrive& m_inner;
    int m_at;
    int m_signal;
    int m_calls = 0;
};

class Interrupted : public CliTest {
protected:
    Interrupted() { sys::CatchInterruptions(); }
    ~Interrupted() override {
        sys::Interrupt(0);
#ifndef _WIN32
        for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
            std::signal(signal, SIG_DFL);
        }
#endif
    }
};

// A signal in the middle of a copy ends it as a Cancel does: the output cut short is kept beside
// the good file of its name, no hidden file is left, the report is complete, and the status is
// the shell's for the signal.
TEST_F(Interrupted, ACopyStopsAsCancelledWithTheSignalsStatus) {
    ASSERT_EQ(RunTool({"recover", "DOCS\\LETTER.TXT"}, &Drive()).status, cli::kExitSucceeded);
    const struct {
        int signal;
        const char* name;
        int status;
    } cases[] = {{sys::kInterrupt, "SIGINT", 130},
                 {sys::kTerminate, "SIGTERM", 143},
                 {sys::kHangUp, "SIGHUP", 129}};
    for (const auto& c : cases) {
        fs::remove(m_dir.Path() / "LETTER.TXT.partial");
        // While the first data sector is read: the copy stops before the second.
        SignallingDrive signalling(Drive(), kSecondDataSectorCall - 1, c.signal);
        const Result r = RunTool({"--report", "r.txt", "recover", "DOCS\\LETTER.TXT"}, &signalling);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.err.find("DOCS\\LETTER.TXT: cancelled; the output holds 512 bytes"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(std::string("quorvane-cli: interrupted by ") + c.name +
                             ": the run stopped there"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(m_dir.Read("LETTER.TXT"), Bytes(1000, 2));
        EXPECT_EQ(m_dir.Read("LETTER.TXT.partial").size(), 512u);
        EXPECT_NE(TextOf(m_dir.Read("r.txt")).find("\tLETTER.TXT.partial\t1000\t512\t-\tcancelled"),
                  std::string::npos);
        EXPECT_EQ(m_dir.Names(),
                  (std::vector<std::string>{"LETTER.TXT", "LETTER.TXT.partial", "r.txt"}));
        sys::Interrupt(0);
    }
}

// In --all no file is begun after the signal: the report names the first one left out.
TEST_F(Interrupted, AllStopsBeforeTheNextFile) {
    SignallingDrive signalling(Drive(), 1, sys::kTerminate);
    const Result r = RunTool({"--report", "r.txt", "recover", "--all"}, &signalling);
    EXPECT_EQ(r.status, 143);
    const std::string report = TextOf(m_dir.Read("r.txt"));
    EXPECT_EQ(report,
              "# quorvane-cli report 2\nleft-out\tDOCS    \\DEEP    \\NOTE    "
              ".TXT\t-\t-\t-\t-\tinterrupted\t-\n");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"r.txt"});
}

// What a killed run left is named by the next run into the destination, and left in place.
TEST_F(CliTest, AHiddenFileThatAKilledRunLeftIsNamed) {
    std::ofstream(m_dir.Path() / ".quorvane-Ab12Cd") << "half";
    const Result r = RunTool({"list"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.err,
              "quorvane-cli: found .quorvane-Ab12Cd (4 bytes), what a run that was killed had "
              "begun to write; it is left as it is: rename it to keep it\n");
    EXPECT_TRUE(fs::exists(m_dir.Path() / ".quorvane-Ab12Cd"));
}

TEST_F(CliTest, ATerminalAnswerOfOkReadsAgain) {
    // One refused call gives one question; the answer read from the terminal then lets call 6
    // fetch the sector.
    GatedDrive gated(Drive(), kSecondDataSectorCall, 1);
    const Result r = RunTool({"recover", "DOCS\\LETTER.TXT"}, &gated, {"o\n", true});
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    // The bar is erased before the box and drawn again after the answer.
    EXPECT_EQ(r.err, "\r[" + std::string(30, ' ') + "] 0%\r[" + std::string(15, '#') +
                         std::string(15, ' ') + "] 50%\r\033[K" + kQuestion +
                         "(o)k or (c)ancel [c]? \r[" + std::string(30, '#') + "] 100%\r\033[K");
    EXPECT_EQ(m_dir.Read("LETTER.TXT"), Bytes(1000, 2));
}

TEST_F(CliTest, AllRecreatesTheTreeWithNamesAndSizesAsTheEntriesGiveThem) {
    // Here a row is taken in the order the walk meets it, the reverse of what list prints, where
    // each row goes on top. Files are cut to the size in their entry and the directories are made
    // as needed.
    const Result r = RunTool({"recover", "--all"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    // In the order the directories hold them.
    const std::string row = std::string("\n") + kRecovered;
    EXPECT_EQ(r.out, "quorvane-cli: recovering DOCS\\DEEP\\NOTE.TXT" + row +
                         "quorvane-cli: recovering DOCS\\LETTER.TXT" + row +
                         "quorvane-cli: recovering A.TXT" + row +
                         "quorvane-cli: recovering README" + row);
    // The summary goes to standard error and counts files, not directories: NOTE, LETTER, A and
    // README.
    EXPECT_EQ(r.err, "quorvane-cli: 4 files whole, 0 damaged, 0 failed\n");
    // Compares the whole top level of the folder, so a working folder left behind would show up as
    // an extra name.
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"A.TXT", "DOCS", "README"}));
    EXPECT_EQ(m_dir.Read("DOCS/DEEP/NOTE.TXT"), Bytes(1024, 3));
    EXPECT_EQ(m_dir.Read("DOCS/LETTER.TXT"), Bytes(1000, 2));
    EXPECT_EQ(m_dir.Read("A.TXT"), Bytes(10, 1));
    EXPECT_EQ(m_dir.Read("README"), Bytes(700, 4));
}

TEST(CliAll, MakesTheEmptyFilesAndFoldersTheDiskHolds) {
    Fat12Builder disk;
    auto holds = disk.AddDirectory("HOLDS");
    disk.AddDirectory(holds, "INNER");
    disk.AddDirectory("EMPTYDIR");
    // Two empty files: neither reads a cluster, so the second is no copy of the first.
    disk.AddFile("EMPTY.TXT", {});
    disk.AddFile(holds, "NONE.BIN", {});
    disk.AddFile("A.TXT", Bytes(10, 1));
    SimulatedDrive drive(disk.Image());
    TempDir dir;
    const Result r = RunTool({"recover", "--all"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    EXPECT_EQ(r.err, "quorvane-cli: 3 files whole, 0 damaged, 0 failed\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A.TXT", "EMPTY.TXT", "EMPTYDIR", "HOLDS"}));
    EXPECT_TRUE(dir.Read("EMPTY.TXT").empty());
    EXPECT_TRUE(dir.Read("HOLDS/NONE.BIN").empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "HOLDS" / "INNER"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "HOLDS" / "INNER"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "EMPTYDIR"));
    EXPECT_EQ(dir.Read("A.TXT"), Bytes(10, 1));
    // The listing still gives no row for an empty file.
    EXPECT_EQ(RunTool({"list"}, &drive).out, "A       .TXT\t10\n");
}

// The local time of a file's last change.
std::tm ModifiedAt(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.string().c_str(), &st), 0) << path;
    const std::time_t seconds = st.st_mtime;
    return *std::localtime(&seconds);
}

TEST(CliTimes, OutputsGetTheEntrysTimeOfLastChangeUnlessNoTimes) {
    Fat12Builder disk;
    disk.AddFile("OLD.TXT", Bytes(100, 5));
    // 1994-05-17 13:45:30, as DOS keeps it, in the root's first entry.
    const std::uint16_t time = (13 << 11) | (45 << 5) | (30 / 2);
    const std::uint16_t date = ((1994 - 1980) << 9) | (5 << 5) | 17;
    disk.Poke(Fat12Builder::kRootSector * 512 + 22,
              {static_cast<std::uint8_t>(time), static_cast<std::uint8_t>(time >> 8),
               static_cast<std::uint8_t>(date), static_cast<std::uint8_t>(date >> 8)});
    SimulatedDrive drive(disk.Image());
    TempDir dir;
    std::filesystem::create_directory("all");
    std::filesystem::create_directory("now");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"recover", "OLD.TXT"},
          std::vector<std::string>{"--dest", "all", "recover", "--all"}}) {
        const Result r = RunTool(args, &drive);
        EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    }
    for (const char* path : {"OLD.TXT", "all/OLD.TXT"}) {
        const std::tm at = ModifiedAt(dir.Path() / path);
        EXPECT_EQ(std::vector<int>({at.tm_year + 1900, at.tm_mon + 1, at.tm_mday, at.tm_hour,
                                    at.tm_min, at.tm_sec}),
                  std::vector<int>({1994, 5, 17, 13, 45, 30}))
            << path;
    }
    const Result now = RunTool({"--no-times", "--dest", "now", "recover", "OLD.TXT"}, &drive);
    EXPECT_EQ(now.status, cli::kExitSucceeded) << now.err;
    EXPECT_GE(ModifiedAt(dir.Path() / "now" / "OLD.TXT").tm_year + 1900, 2020);
    const Result listed = RunTool({"list", "--long"}, &drive);
    EXPECT_NE(listed.out.find("OLD     .TXT\t100\t\t1994-05-17T13:45:30\t-----A\n"),
              std::string::npos)
        << listed.out;
}

TEST_F(CliTest, AllWithWholeSectorsKeepsTheLastSectorWhole) {
    // The counterpart of the cut to size: 1000 and 700 bytes both come out as 1024. The added
    // bytes are what the sector holds after the end of the file, zeros on a disk made by the
    // builder.
    const Result r = RunTool({"--whole-sectors", "recover", "--all"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(m_dir.Read("DOCS/LETTER.TXT"), Padded(Bytes(1000, 2)));
    EXPECT_EQ(m_dir.Read("README"), Padded(Bytes(700, 4)));
}

TEST_F(CliTest, AllNamesByTheLongNameWhoseChecksumMatches) {
    auto docs = m_disk.Root();
    for (const auto& e : Fat12Builder::LongNameEntries("Annual report 2024.txt", "ANNUAL~1TXT")) {
        m_disk.AddRawEntry(docs, e);
    }
    m_disk.AddFile("ANNUAL~1.TXT", Bytes(3000, 7));
    // A run left from another name: its checksum is that of other bytes.
    for (const auto& e : Fat12Builder::LongNameEntries("Stale name.txt", "STALE   TXT")) {
        m_disk.AddRawEntry(docs, e);
    }
    m_disk.AddFile("KEPT.TXT", Bytes(20, 8));
    auto photos = m_disk.AddDirectory("PHOTOS~1");
    for (const auto& e : Fat12Builder::LongNameEntries("Holiday.jpeg", "HOLIDA~1JPE")) {
        m_disk.AddRawEntry(photos, e);
    }
    m_disk.AddFile(photos, "HOLIDA~1.JPE", Bytes(700, 9));
    const Result r = RunTool({"recover", "--all"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    EXPECT_EQ(m_dir.Read("Annual report 2024.txt"), Bytes(3000, 7));
    EXPECT_EQ(m_dir.Read("KEPT.TXT"), Bytes(20, 8));
    EXPECT_EQ(m_dir.Read("PHOTOS~1/Holiday.jpeg"), Bytes(700, 9));

    const Result list = RunTool({"list", "--long"}, &Drive());
    EXPECT_EQ(list.status, cli::kExitSucceeded);
    // The builder's entries were all last changed at the same time.
    const std::string columns = "\t2001-01-01T12:00:00\t-----A\n";
    EXPECT_NE(list.out.find("ANNUAL~1.TXT\t3000\tAnnual report 2024.txt" + columns),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("KEPT    .TXT\t20\t" + columns), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("PHOTOS~1\\HOLIDA~1.JPE\t700\tHoliday.jpeg" + columns),
              std::string::npos)
        << list.out;
}

// A hostile long name holds a tab and other control characters, which no system writes: in the
// listings' columns they show as "?", so that the row keeps its columns in a pipe too.
TEST_F(CliTest, ALongNameWithControlCharactersKeepsTheListingsColumns) {
    for (const auto& e : Fat12Builder::LongNameEntries("a\tb\x01"
                                                       "c.txt",
                                                       "ABC~1   TXT")) {
        m_disk.AddRawEntry(m_disk.Root(), e);
    }
    m_disk.AddFile("ABC~1.TXT", Bytes(30, 6));
    for (auto e : Fat12Builder::LongNameEntries("d\te.txt", "DE~1    TXT")) {
        e[0] = 0xE5;  // the deleted mark, as deletion leaves the parts
        m_disk.AddRawEntry(m_disk.Root(), e);
    }
    m_disk.AddFile("DE~1.TXT", Bytes(40, 7)).Deleted();
    const Result list = RunTool({"list", "--long"}, &Drive());
    EXPECT_NE(list.out.find("ABC~1   .TXT\t30\ta?b?c.txt\t2001-01-01T12:00:00\t-----A\n"),
              std::string::npos)
        << list.out;
    const Result deleted = RunTool({"deleted", "--long"}, &Drive());
    EXPECT_NE(deleted.out.find("\td?e.txt\n"), std::string::npos) << deleted.out;
    EXPECT_EQ(deleted.out.find("d\te"), std::string::npos) << deleted.out;
}

TEST_F(CliTest, AllRecoversARowWhoseRawNameHasLowerCaseLetters) {
    // RawName overwrites the 11 name bytes after the entry was made, which puts lower-case letters
    // on the disk where DOS would store capitals. The output keeps them, without the padding.
    m_disk.AddFile("X.TXT", Bytes(40, 5)).RawName("lower   txt");
    const Result r = RunTool({"recover", "--all"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    EXPECT_EQ(m_dir.Read("lower.txt"), Bytes(40, 5));
}

// A name is taken once this run has made it or when something other than a plain file has it. The
// file then gets "~2" before its extension, with a note, and still counts as whole.
TEST_F(CliTest, AllNeverReplacesAFileOfTheSameRunOrWhatIsNotAPlainFile) {
    // Two entries whose names come out the same: the long name of the second is the first's.
    for (const auto& e : Fat12Builder::LongNameEntries("A.TXT", "B       TXT")) {
        m_disk.AddRawEntry(m_disk.Root(), e);
    }
    m_disk.AddFile("B.TXT", Bytes(30, 6));
    // Left from before: a plain file is replaced, a directory is not touched.
    std::ofstream(m_dir.Path() / "A.TXT") << "old";
    std::filesystem::create_directory(m_dir.Path() / "README");
    const Result r = RunTool({"recover", "--all"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.err,
              "quorvane-cli: README was already made in this run or is not a plain file; this "
              "file is saved as README~2\n"
              "quorvane-cli: A.TXT was already made in this run or is not a plain file; this "
              "file is saved as A~2.TXT\n"
              "quorvane-cli: 5 files whole, 0 damaged, 0 failed\n");
    EXPECT_EQ(m_dir.Read("A.TXT"), Bytes(10, 1));
    EXPECT_EQ(m_dir.Read("A~2.TXT"), Bytes(30, 6));
    EXPECT_EQ(m_dir.Read("README~2"), Bytes(700, 4));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path() / "README"));
    // A.TXT, A~2.TXT, DOCS, README and README~2: nothing was lost and nothing else was left.
    EXPECT_EQ(m_dir.Names().size(), 5u);
}

TEST_F(CliTest, AllFailsWhenOneFileFailsAndStillRecoversTheOthers) {
    // Calls: the listing (the root, DOCS, DEEP), the FAT, then NOTE's two data sectors.
    GatedDrive gated(Drive(), 6, 1);
    const Result r = RunTool({"recover", "--all"}, &gated);
    EXPECT_EQ(r.status, cli::kExitFailed);
    std::vector<std::uint8_t> first = Bytes(1024, 3);
    first.resize(512);
    EXPECT_EQ(m_dir.Read("DOCS/DEEP/NOTE.TXT"), first);
    // Call 7 opens again, so the files after NOTE are whole. One cancelled file makes the status a
    // failure but does not end the run.
    EXPECT_EQ(m_dir.Read("DOCS/LETTER.TXT"), Bytes(1000, 2));
    EXPECT_EQ(m_dir.Read("A.TXT"), Bytes(10, 1));
    EXPECT_EQ(m_dir.Read("README"), Bytes(700, 4));
    EXPECT_NE(r.err.find("quorvane-cli: 3 files whole, 0 damaged, 1 failed\n"), std::string::npos)
        << r.err;
}

// The listing is walked once and the FAT read once: each directory sector, and each FAT sector,
// is asked for once in the whole run, however deep the tree.
TEST(CliAll, ReadsEachDirectorySectorAndTheFatOnce) {
    TempDir dir;
    Fat12Builder disk;
    Fat12Builder::Entry parent = disk.Root();
    std::vector<int> directorySectors;
    for (int depth = 0; depth < 8; ++depth) {
        parent = disk.AddDirectory(parent, "D" + std::to_string(depth));
        directorySectors.push_back(parent.Sector());
        disk.AddFile(parent, "F.TXT", Bytes(600, static_cast<std::uint8_t>(depth)));
    }
    SimulatedDrive drive(disk.Image());
    const Result r = RunTool({"--transfer", "per-sector", "--quiet", "recover", "--all"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    std::map<std::uint32_t, int> reads;
    for (const auto& e : drive.Log()) {
        if (e.event == SimulatedDrive::Event::Request) {
            ++reads[e.sector];
        }
    }
    // Each sector's request is sent three times.
    for (std::uint32_t s = 1; s < 33; ++s) {
        // The first FAT copy and the root directory; the second FAT copy is not needed.
        EXPECT_EQ(reads[s], s >= 10 && s < 19 ? 0 : 3) << "sector " << s;
    }
    for (const int s : directorySectors) {
        EXPECT_EQ(reads[static_cast<std::uint32_t>(s)], 3) << "sector " << s;
    }
    EXPECT_EQ(dir.Read("D0/D1/D2/D3/D4/D5/D6/D7/F.TXT"), Bytes(600, 7));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, AllFailsWhenTheListingCannotRead) {
    // Call 1 alone is refused and a second would get through, so an empty folder shows that the
    // run ends with the listing instead of going on with no rows.
    GatedDrive gated(Drive(), 1, 1);
    const Result r = RunTool({"recover", "--all"}, &gated);
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.out, kFailedOpen);
    EXPECT_TRUE(m_dir.Names().empty());
}

// A row whose chain starts where a file recovered earlier in the run started is not copied
// again: on a crafted disk every row can be the same chain through the whole disk.
TEST_F(CliTest, AllCopiesAChainStartOnlyOnceAndNamesTheEarlierFile) {
    auto dup = m_disk.AddDirectory("DUP");
    // The cluster where SHARED.BIN starts. TWIN.BIN's entry is then pointed at it and keeps its
    // own size of 600, so both rows lead to the same data.
    const int start = m_disk.AddFile("SHARED.BIN", Bytes(2000, 7)).ClusterList().front();
    m_disk.AddFile(dup, "TWIN.BIN", Bytes(600, 8)).FirstCluster(static_cast<std::uint16_t>(start));
    const Result r = RunTool({"recover", "--all"}, &Drive());
    // A skipped row is neither damaged nor failed: the summary counts TWIN.BIN and the four files
    // of the fixture, and the status stays a success.
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    // In the directories' order: DUP\\TWIN.BIN (DUP comes first in the root) is copied,
    // SHARED.BIN is skipped.
    EXPECT_EQ(r.err, "quorvane-cli: SHARED.BIN is not copied: its chain starts at cluster " +
                         std::to_string(start) +
                         ", as that of DUP\\TWIN.BIN, recovered earlier in this run\n"
                         "quorvane-cli: 5 files whole, 0 damaged, 0 failed\n");
    // TWIN.BIN is filled from the chain it was pointed at, so it holds the first 600 bytes of
    // SHARED.BIN's data and not those it was added with.
    std::vector<std::uint8_t> twin = Bytes(2000, 7);
    twin.resize(600);
    EXPECT_EQ(m_dir.Read("DUP/TWIN.BIN"), twin);
    EXPECT_FALSE(m_dir.Exists("SHARED.BIN"));
    EXPECT_EQ(r.out.find("recovering SHARED"), std::string::npos);
}

// Names that Windows would take for a device (CON.TXT, nul.dat, the directory PRN) or shorten (a
// long name ending in a dot): on Windows each file is made under a plain name of its own, the
// notes and the report name that file, and a file of the floppy named as such a name comes out
// is not replaced by it. On Linux they are plain names and stay as they are.
TEST(CliAll, NamesWindowsTakesForSomethingElseArePlainFilesOfTheirOwn) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("CON.TXT", Bytes(10, 1));
    disk.AddFile("CON_.TXT", Bytes(11, 2));
    disk.AddFile("nul.dat", Bytes(12, 3));
    auto prn = disk.AddDirectory("PRN");
    disk.AddFile(prn, "F.TXT", Bytes(13, 4));
    for (const auto& e : Fat12Builder::LongNameEntries("draft.", "DRAFT~1    ")) {
        disk.AddRawEntry(disk.Root(), e);
    }
    disk.AddFile("DRAFT~1", Bytes(14, 5));
    disk.AddFile("DRAFT", Bytes(15, 6));
    SimulatedDrive drive(disk.Image());

    const Result list = RunTool({"list"}, &drive);
    EXPECT_EQ(list.out,
              "DRAFT   .   \t15\n"
              "DRAFT~1 .   \t14\n"
              "PRN     \\F       .TXT\t13\n"
              "nul     .dat\t12\n"
              "CON_    .TXT\t11\n"
              "CON     .TXT\t10\n");

    const Result r = RunTool({"--report", "r.txt", "recover", "--all"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
#ifdef _WIN32
    // The long name "draft." is "draft" to Windows, which is DRAFT's name too: the second of
    // them is made beside the first.
    EXPECT_EQ(r.err,
              "quorvane-cli: CON_.TXT was already made in this run or is not a plain file; this "
              "file is saved as CON_~2.TXT\n"
              "quorvane-cli: DRAFT was already made in this run or is not a plain file; this file "
              "is saved as DRAFT~2\n"
              "quorvane-cli: 6 files whole, 0 damaged, 0 failed\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CON_.TXT", "CON_~2.TXT", "DRAFT~2", "PRN_",
                                                     "draft", "nul_.dat", "r.txt"}));
    EXPECT_EQ(dir.Read("CON_.TXT"), Bytes(10, 1));
    EXPECT_EQ(dir.Read("CON_~2.TXT"), Bytes(11, 2));
    EXPECT_EQ(dir.Read("nul_.dat"), Bytes(12, 3));
    EXPECT_EQ(dir.Read("PRN_/F.TXT"), Bytes(13, 4));
    EXPECT_EQ(dir.Read("draft"), Bytes(14, 5));
    EXPECT_EQ(dir.Read("DRAFT~2"), Bytes(15, 6));
    EXPECT_NE(TextOf(dir.Read("r.txt"))
                  .find("whole\tCON     .TXT\tCON_.TXT\t10\t10\t-\t-\t2001-01-01T12:00:00\n"),
              std::string::npos);
#else
    EXPECT_EQ(r.err, "quorvane-cli: 6 files whole, 0 damaged, 0 failed\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CON.TXT", "CON_.TXT", "DRAFT", "PRN",
                                                     "draft.", "nul.dat", "r.txt"}));
    EXPECT_EQ(dir.Read("CON.TXT"), Bytes(10, 1));
    EXPECT_EQ(dir.Read("CON_.TXT"), Bytes(11, 2));
    EXPECT_EQ(dir.Read("nul.dat"), Bytes(12, 3));
    EXPECT_EQ(dir.Read("PRN/F.TXT"), Bytes(13, 4));
    EXPECT_EQ(dir.Read("draft."), Bytes(14, 5));
    EXPECT_EQ(dir.Read("DRAFT"), Bytes(15, 6));
#endif
}

// Two names that differ only in case are one file to Windows: the second is made beside the
// first rather than over it. Linux's file systems here tell them apart.
TEST(CliAll, ANameThatDiffersOnlyInCaseNeverReplacesAFileOfTheRun) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("README.TXT", Bytes(10, 1));
    disk.AddFile("X.TXT", Bytes(11, 2)).RawName("readme  txt");
    SimulatedDrive drive(disk.Image());
    const Result r = RunTool({"recover", "--all"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    EXPECT_EQ(dir.Read("README.TXT"), Bytes(10, 1));
#ifdef _WIN32
    EXPECT_EQ(r.err,
              "quorvane-cli: readme.txt was already made in this run or is not a plain file; this "
              "file is saved as readme~2.txt\n"
              "quorvane-cli: 2 files whole, 0 damaged, 0 failed\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"README.TXT", "readme~2.txt"}));
    EXPECT_EQ(dir.Read("readme~2.txt"), Bytes(11, 2));
#else
    EXPECT_EQ(r.err, "quorvane-cli: 2 files whole, 0 damaged, 0 failed\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"README.TXT", "readme.txt"}));
    EXPECT_EQ(dir.Read("readme.txt"), Bytes(11, 2));
#endif
}

// recover PATH names its output as --all does: on Windows never a device.
TEST(CliPaths, RecoverOfADeviceNameMakesAPlainFile) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("AUX.TXT", Bytes(20, 7));
    SimulatedDrive drive(disk.Image());
    const Result r = RunTool({"--report", "r.txt", "recover", "AUX.TXT"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
#ifdef _WIN32
    const std::string made = "AUX_.TXT";
#else
    const std::string made = "AUX.TXT";
#endif
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{made, "r.txt"}));
    EXPECT_EQ(dir.Read(made), Bytes(20, 7));
    EXPECT_NE(TextOf(dir.Read("r.txt"))
                  .find("whole\tAUX.TXT\t" + made + "\t20\t20\t-\t-\t2001-01-01T12:00:00\n"),
              std::string::npos);
}

// 40 rows, each claiming the whole data area along one chain: the run stops before the row that
// would take it past four data areas, with the files written so far in place.
TEST(CliAll, StopsBeforePassingWhatNoRealFloppyNeeds) {
    TempDir dir;
    Fat12Builder disk;
    std::vector<int> chain;
    for (int c = 2; c <= 2848; ++c) {
        chain.push_back(c);
    }
    disk.AddFile("WHOLE.BIN", Bytes(2847 * 512, 1)).Clusters(chain);
    for (int i = 0; i < 40; ++i) {
        disk.AddEntry(disk.Root(), "F" + std::to_string(100 + i) + "    BIN", 0x20)
            .FirstCluster(static_cast<std::uint16_t>(2 + i))
            .Size(2847 * 512);
    }
    SimulatedDrive drive(disk.Image());
    fs::create_directory("out");
    const Result r = RunTool({"--dest", "out", "--report", "r.txt", "recover", "--all"}, &drive);
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_NE(
        TextOf(dir.Read("r.txt")).find("\nleft-out\tF104    .BIN\t-\t-\t-\t-\trun-bound\t-\n"),
        std::string::npos);
    // WHOLE.BIN first; F100 starts where it does; F101 to F103 run along its chain to the end.
    const std::string stop =
        "quorvane-cli: F100.BIN is not copied: its chain starts at cluster 2, as that of "
        "WHOLE.BIN, recovered earlier in this run\n"
        "quorvane-cli: F101.BIN: short chain: it ends after 2846 of 2847 sectors; 1457152 of "
        "1457664 bytes recovered\n"
        "quorvane-cli: F102.BIN: short chain: it ends after 2845 of 2847 sectors; 1456640 of "
        "1457664 bytes recovered\n"
        "quorvane-cli: F103.BIN: short chain: it ends after 2844 of 2847 sectors; 1456128 of "
        "1457664 bytes recovered\n"
        "quorvane-cli: stopping before F104.BIN: the files of this run would pass 5830656 "
        "bytes, four times a floppy's data area, more than the files of any real floppy can "
        "need; the files recovered so far stay\n"
        "quorvane-cli: 1 file whole, 3 damaged, 1 failed\n";
    EXPECT_EQ(r.err, stop);
    std::uintmax_t total = 0;
    int files = 0;
    for (const auto& file : fs::directory_iterator(dir.Path() / "out")) {
        total += file.file_size();
        ++files;
    }
    EXPECT_EQ(files, 4);
    EXPECT_LE(total, 5830656u);
}

TEST_F(CliTest, ListSaysWhatKeptFilesFromIt) {
    // A directory whose sector cannot be read, and one that leads back to the root.
    auto lost = m_disk.AddDirectory("LOST");
    m_disk.AddFile(lost, "GONE.TXT", Bytes(100, 9));
    m_disk.AddEntry(m_disk.Root(), "LOOP       ", 0x10).FirstCluster(0);
    Drive().FailSector(static_cast<std::uint32_t>(lost.Sector()));
    const std::string rows =
        "left-out\tLOST\t-\t-\t-\t-\tsectors-unread\t-\n"
        "left-out\tLOOP\t-\t-\t-\t-\tcycle\t-\n";
    for (const char* command : {"list", "recover"}) {
        std::vector<std::string> args{"--report", "r.txt", command};
        if (std::string(command) == "recover") {
            args.push_back("--all");
        }
        const Result r = RunTool(args, &Drive());
        EXPECT_EQ(r.status, cli::kExitDamaged) << command;
        EXPECT_EQ(r.err.rfind("quorvane-cli: 1 directory sector could not be read; the files "
                              "whose entries they hold are not listed\n"
                              "quorvane-cli: 1 directory entry leading back into a directory "
                              "already listed (a damaged disk) is not followed\n",
                              0),
                  0u)
            << r.err;
        EXPECT_EQ(r.out.find("GONE"), std::string::npos);
        const std::string report = TextOf(m_dir.Read("r.txt"));
        EXPECT_EQ(report.substr(report.find('\n') + 1, rows.size()), rows) << report;
    }
}

// A folder's chain that the FAT breaks, or that it cannot give, is named with what it costs.
TEST(CliList, AFolderWhoseChainIsCutShortOrGuessedIsNamed) {
    TempDir dir;
    const struct {
        bool fatReads;
        std::size_t rows;
        const char* note;
    } cases[] = {
        {true, 30,
         "quorvane-cli: the listing of BIG stops where its chain leads back into its own clusters "
         "(a damaged FAT); the entries after it are not listed\n"},
        {false, 40,
         "quorvane-cli: the FAT could not be read for the chain of BIG: its clusters after the "
         "first were guessed as those that follow it while they read as directory sectors; "
         "entries may be missing\n"},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        auto big = disk.AddDirectory("BIG");
        for (int i = 0; i < 40; ++i) {
            disk.AddFile(big, "F" + std::to_string(i) + ".TXT", Bytes(10, 1));
        }
        big.Clusters({300, 301, 302});
        disk.SetFatEntry(301, 300);
        SimulatedDrive drive(disk.Image());
        if (!c.fatReads) {
            drive.FailSector(1);
            drive.FailSector(10);
        }

        const Result r = RunTool({"list"}, &drive);

        EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
        EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.rows)
            << c.fatReads;
    }
}

TEST(CliList, ADiskWhoseEverySectorFailsSaysSo) {
    TempDir dir;
    SimulatedDrive drive(Fat12Builder().Image());
    for (std::uint32_t s = 0; s < 2880; ++s) {
        drive.FailSector(s);
    }
    // Nothing at all could be read: a failure, not a listing with gaps.
    const Result r = RunTool({"list"}, &drive);
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "quorvane-cli: 14 directory sectors could not be read; the files whose entries they "
              "hold are not listed\n");
    const Result all = RunTool({"recover", "--all"}, &drive);
    EXPECT_EQ(all.status, cli::kExitFailed);
    EXPECT_NE(all.err.find("nothing could be read of the root directory; nothing recovered"),
              std::string::npos)
        << all.err;
    EXPECT_TRUE(dir.Names().empty());
}

TEST(CliList, DirectoriesBelowTheDepthBoundAreNamed) {
    TempDir dir;
    Fat12Builder disk;
    Fat12Builder::Entry at = disk.Root();
    for (int level = 0; level < 34; ++level) {
        at = disk.AddDirectory(at, "D" + std::to_string(level));
    }
    disk.AddFile(at, "DEEP.TXT", Bytes(10, 1));
    SimulatedDrive drive(disk.Image());
    const Result r = RunTool({"list"}, &drive);
    EXPECT_EQ(r.status, cli::kExitDamaged);
    EXPECT_EQ(r.err,
              "quorvane-cli: 1 directory more than 32 levels deep is not listed; a file's path "
              "there still recovers\n");
}

// Options end at "--": a listed row that begins with "-" is given back unchanged after it.
TEST(CliPaths, ARowBeginningWithADashRecoversAfterTheEndOfOptions) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("-DASH.TXT", Bytes(100, 3));
    SimulatedDrive drive(disk.Image());
    // The path is a row of list with its padding. Without "--" the leading dash would make it an
    // unknown option and end the run with the usage.
    const Result r = RunTool({"recover", "--", "-DASH   .TXT"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    EXPECT_EQ(dir.Read("-DASH.TXT"), Bytes(100, 3));
}

TEST(CliPaths, OddBytesInNamesPassBackToRecover) {
    TempDir dir;
    Fat12Builder disk;
    // 0xE5 inside a name, bytes that form UTF-8 ("Ã©" in Windows-1252), an undefined byte.
    const std::vector<std::string> names = {
        "A\xE5"
        "B     TXT",
        "\xC3\xA9      TXT", "X\x81Y     BIN"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        disk.AddFile("F" + std::to_string(i) + ".TXT", Bytes(100 + i, static_cast<std::uint8_t>(i)))
            .RawName(names[i]);
    }
    SimulatedDrive drive(disk.Image());
    // A disk whose names are in the program's own code page: every byte stands as it is.
    const Result list = RunTool({"--codepage", "1252", "list"}, &drive);
    ASSERT_EQ(list.status, cli::kExitSucceeded);
    std::istringstream lines(list.out);
    std::string line;
    std::size_t rows = 0;
    while (std::getline(lines, line)) {
        const std::string path = line.substr(0, line.rfind('\t'));
        const Result r = RunTool({"--codepage", "1252", "recover", path}, &drive);
        EXPECT_EQ(r.status, cli::kExitSucceeded) << path << r.err;
        ++rows;
    }
    EXPECT_EQ(rows, names.size());
#ifdef _WIN32
    // The system's names are in the ANSI code page, as the disk's are.
    EXPECT_EQ(dir.Read("A\xE5"
                       "B.TXT"),
              Bytes(100, 0));
    EXPECT_EQ(dir.Read("\xC3\xA9.TXT"), Bytes(101, 1));
#else
    EXPECT_EQ(dir.Read("A\xC3\xA5"
                       "B.TXT"),
              Bytes(100, 0));
    EXPECT_EQ(dir.Read("\xC3\x83\xC2\xA9.TXT"), Bytes(101, 1));
#endif
    EXPECT_EQ(dir.Read("X_Y.BIN"), Bytes(102, 2));
}

// A line break printed as it is would split one row into two. The "?" keeps the row whole but no
// longer leads back to the entry, so the note names recover --all as the way to get the file.
TEST(CliPaths, ALineBreakInANameIsShownAsAQuestionMarkWithANote) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("F.TXT", Bytes(10)).RawName("A\nB     TXT");
    SimulatedDrive drive(disk.Image());
    const Result r = RunTool({"list"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.out, "A?B     .TXT\t10\n");
    EXPECT_EQ(r.err,
              "quorvane-cli: the path A?B     .TXT holds a line break or a NUL, shown as \"?\"; "
              "recover --all recovers it\n");
}

struct CodePageCase {
    const char* name;
    std::vector<std::string> options;
    std::string shown;  // the row's path on a terminal, and the output's name
};

class CliCodePage : public testing::TestWithParam<CodePageCase> {};

TEST_P(CliCodePage, NamesAreReadInTheDisksCodePage) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("F.TXT", Bytes(10, 7))
        .RawName(
            "\x9A"
            "BER    TXT");
    SimulatedDrive drive(disk.Image());
    std::vector<std::string> list = GetParam().options;
    list.push_back("list");
    const Result listed = RunTool(list, &drive, {"", true});
    EXPECT_EQ(listed.status, cli::kExitSucceeded) << listed.err;
    EXPECT_EQ(listed.out, GetParam().shown + "BER    .TXT\t10\n");
    // Typed as the terminal shows it, the path finds the entry.
    std::vector<std::string> recover = GetParam().options;
    recover.insert(recover.end(), {"recover", GetParam().shown + "BER.TXT"});
    const Result r = RunTool(recover, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{GetParam().shown + "BER.TXT"});
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CliCodePage,
    testing::Values(CodePageCase{"Default437", {}, "\xC3\x9C"},
                    CodePageCase{"Given850", {"--codepage", "850"}, "\xC3\x9C"},
                    // In Windows-1252 the same byte is an s with a caron.
                    CodePageCase{"Given1252", {"--codepage", "1252"}, "\xC5\xA1"}),
    [](const testing::TestParamInfo<CodePageCase>& info) { return info.param.name; });

TEST(CliCodePage, AnUnknownCodePageIsAUsageError) {
    SimulatedDrive drive(Fat12Builder().Image());
    const Result r = RunTool({"--codepage", "999", "list"}, &drive);
    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "quorvane-cli: --codepage: the system cannot convert names from code page 999");
}

// A destination whose path comes near Windows' MAX_PATH (260), so that its files' paths pass it,
// or is longer itself takes every kind of output: recovered and undeleted files, images and
// maps, the report beside them.
TEST(CliPaths, ADestinationNearOrPastTwoHundredAndSixtyCharactersTakesEveryOutput) {
    TempDir dir;
    Fat12Builder disk;
    for (int i = 0; i < 11; ++i) {
        disk.AddFile("FILE" + std::to_string(i) + ".TXT", Bytes(100 + i, i));
    }
    disk.AddFile("GONE.TXT", Bytes(700, 0x47)).Deleted();
    std::unique_ptr<sys::Folder> start = sys::Folder::Current();
    ASSERT_NE(start, nullptr);
    const std::size_t startLength = start->PathOf("").size();
    ASSERT_LT(startLength, 240u);
    // One of 246 characters; one of five folders of 60 characters each.
    std::vector<std::unique_ptr<sys::Folder>> folders;
    const std::string near(246 - startLength, 'e');
    ASSERT_TRUE(start->Make(near)) << std::strerror(errno);
    folders.push_back(start->Enter(near));
    std::unique_ptr<sys::Folder> deep = sys::Folder::Current();
    ASSERT_NE(deep, nullptr);
    const std::string part(60, 'd');
    for (int level = 0; level < 5; ++level) {
        ASSERT_TRUE(deep->Make(part)) << std::strerror(errno);
        deep = deep->Enter(part);
        ASSERT_NE(deep, nullptr) << std::strerror(errno);
    }
    folders.push_back(std::move(deep));
    ASSERT_NE(folders.front(), nullptr);
    EXPECT_EQ(folders.front()->PathOf("").size(), 247u);  // with its closing separator
    EXPECT_GT(folders.back()->PathOf("").size(), 300u);

    // What a file of the destination holds, read through the program's own calls (which take
    // long paths on every system).
    const auto contents = [](const sys::Folder& folder, const std::string& name) {
        std::string bytes;
        const int fd = sys::Open(folder.PathOf(name), sys::kRead);
        char buffer[4096];
        for (std::ptrdiff_t got = 0; fd >= 0 && (got = sys::Read(fd, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        if (fd >= 0) {
            sys::Close(fd);
        }
        return bytes;
    };
    const auto text = [](const std::vector<std::uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    struct Made {
        std::string name;
        std::string held;  // the file's bytes, or with part a line of its text
        bool part = false;
    };
    struct Case {
        std::vector<std::string> args;
        std::string err;
        std::vector<Made> made;
    };
    std::vector<Made> all;
    for (int i = 0; i < 11; ++i) {
        all.push_back({"FILE" + std::to_string(i) + ".TXT", text(Bytes(100 + i, i))});
    }
    for (const auto& folder : folders) {
        const std::string dest = folder->PathOf("");
        const Case cases[] = {
            {{"recover", "--all"}, "quorvane-cli: 11 files whole, 0 damaged, 0 failed\n", all},
            {{"recover", "FILE7.TXT"}, "", {{"FILE7.TXT", text(Bytes(107, 7))}}},
            {{"undelete", "GONE.TXT"}, "", {{"xONE.TXT", text(Bytes(700, 0x47))}}},
            {{"make-image", "disk.img"}, "", {{"disk.img", text(disk.Image())}}},
            {{"make-image", "r.img", "--rescue", "r.map"},
             "",
             {{"r.img", text(disk.Image())}, {"r.map", "0x00000000  0x00168000  +", true}}},
            {{"map", "disk.svg"}, "", {{"disk.svg", "<svg", true}}},
            // The report's row of the file, with its name in the destination.
            {{"--report", folder->PathOf("report.tsv"), "recover", "FILE3.TXT"},
             "",
             {{"FILE3.TXT", text(Bytes(103, 3))},
              {"report.tsv", "\nwhole\tFILE3.TXT\tFILE3.TXT\t103\t103\t", true}}},
        };
        for (const Case& c : cases) {
            const std::string what =
                std::to_string(dest.size()) + ": " + c.args.front() + " " + c.args.back();
            SimulatedDrive drive(disk.Image());
            std::vector<std::string> args = {"--dest", dest};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const Result r = RunTool(args, &drive);

            EXPECT_EQ(r.status, cli::kExitSucceeded) << what << ": " << r.err;
            EXPECT_EQ(r.err, c.err) << what;
            for (const Made& made : c.made) {
                const std::string bytes = contents(*folder, made.name);
                if (made.part) {
                    EXPECT_NE(bytes.find(made.held), std::string::npos) << what << ": " << bytes;
                } else {
                    EXPECT_TRUE(bytes == made.held)
                        << what << ": " << made.name << " holds " << bytes.size() << " bytes";
                }
                // Its kind through the path's full length, as the checks of outputs and inputs
                // take it, links followed.
                EXPECT_EQ(sys::KindAt(folder->PathOf(made.name), sys::Links::Followed),
                          sys::Kind::File)
                    << what << ": " << made.name;
                EXPECT_TRUE(folder->Remove(made.name))
                    << what << ": " << made.name << ": " << std::strerror(errno);
                EXPECT_EQ(sys::KindAt(folder->PathOf(made.name), sys::Links::Followed),
                          sys::Kind::Missing)
                    << what << ": " << made.name;
            }
        }
        const std::string named = dest.substr(0, dest.size() - 1);  // without its separator
        EXPECT_EQ(sys::KindAt(named, sys::Links::Followed), sys::Kind::Folder) << named;
    }
}

// The report is UTF-8 on every system: the floppy's path and the output's name alike, though on
// Windows the output's name is the system's own, in its ANSI code page.
TEST(CliPaths, TheReportIsUtf8) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("F.TXT", Bytes(10)).RawName("CAF\x82    TXT");  // 0x82 is é in code page 437
    SimulatedDrive drive(disk.Image());
    const Result r = RunTool({"--report", "r.txt", "recover", "--all"}, &drive);
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    const std::string report = TextOf(dir.Read("r.txt"));
    EXPECT_EQ(report.substr(0, report.rfind('\t') + 1),
              "# quorvane-cli report 2\n"
              "whole\tCAF\xC3\xA9    .TXT\tCAF\xC3\xA9.TXT\t10\t10\t-\t-\t");
}

TEST(CliPaths, ATerminalShowsWindows1252AndHidesControls) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("F.TXT", Bytes(10)).RawName("\x1B]0;\x9D\x80\xE9 TXT");
    SimulatedDrive drive(disk.Image());
    const Result r = RunTool({"--codepage", "1252", "list"}, &drive, {"", true});
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.out, "?]0;?\xE2\x82\xAC\xC3\xA9 .TXT\t10\n");
}

// A path as the disk has it and how it is printed. To a file or pipe the bytes stay raw where they
// can, so that rows can be given back; a terminal gets readable text without control characters.
struct ShownCase {
    const char* name;
    std::string path;
    bool terminal;
    std::string shown;
};

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, PathsAsALineOfOutput) {
    EXPECT_EQ(cli::ShownPath(GetParam().path, GetParam().terminal), GetParam().shown);
}

// Bytes that happen to form valid UTF-8 are the exception to raw output: C3 A9 given back as it is
// would be taken for one character, so each byte is converted, to C3 83 and C2 A9. Strings with a
// NUL inside need their length, or they would end at it.
INSTANTIATE_TEST_SUITE_P(
    Paths, Shown,
    testing::Values(
        ShownCase{"PlainStaysRaw", "DIR1    \\MYFILE  .EXT", false, "DIR1    \\MYFILE  .EXT"},
        ShownCase{"HighBytesStayRaw",
                  "\xE5"
                  "A\x81",
                  false,
                  "\xE5"
                  "A\x81"},
        ShownCase{"TabStaysRaw", "A\tB", false, "A\tB"},
        ShownCase{"Utf8LookingBytesAreConverted", "\xC3\xA9", false, "\xC3\x83\xC2\xA9"},
        ShownCase{"LineBreakAndNul", std::string("A\nB\0C", 5), false, "A?B?C"},
        ShownCase{"TerminalHighBytes", "\xE5\x80", true, "\xC3\xA5\xE2\x82\xAC"},
        ShownCase{"TerminalControls", std::string("\t\x7F\x8D\x8F\x90\x9D\0", 7), true, "???????"}),
    [](const testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

// An argument as typed and the floppy's bytes it stands for, the reverse of what ShownPath does.
struct ArgumentCase {
    const char* name;
    std::string argument;
    std::string bytes;
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, NameFloppyBytes) {
    EXPECT_EQ(cli::PathFromArgument(GetParam().argument), GetParam().bytes);
}

// Valid UTF-8 is converted when Windows-1252 has all its characters: C3 A5 and E2 82 AC become E5
// and 80. Anything else is passed on byte for byte, both broken UTF-8 and a character that
// Windows-1252 lacks.
INSTANTIATE_TEST_SUITE_P(
    Paths, Arguments,
    testing::Values(ArgumentCase{"Ascii", "DIR1\\A.TXT", "DIR1\\A.TXT"},
                    ArgumentCase{"Utf8",
                                 "\xC3\xA5"
                                 "\xE2\x82\xAC",
                                 "\xE5\x80"},
                    ArgumentCase{"RawBytes",
                                 "\xE5"
                                 "A",
                                 "\xE5"
                                 "A"},
                    ArgumentCase{"Utf8OutsideWindows1252", "\xE6\x97\xA5", "\xE6\x97\xA5"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// Slashes become backslashes and a leading A: in either case is dropped, while the backslash after
// it stays. Another drive letter, or an A: further inside the path, is left alone as part of the
// name.
TEST(CliPaths, SlashesAndADriveAreTakenAsTheFloppyWrotePaths) {
    EXPECT_EQ(cli::PathOnFloppy("DOCS/LETTER.TXT"), "DOCS\\LETTER.TXT");
    EXPECT_EQ(cli::PathOnFloppy("A:\\DOCS\\LETTER.TXT"), "\\DOCS\\LETTER.TXT");
    EXPECT_EQ(cli::PathOnFloppy("a:/x.txt"), "\\x.txt");
    EXPECT_EQ(cli::PathOnFloppy("B:X.TXT"), "B:X.TXT");
    EXPECT_EQ(cli::PathOnFloppy("DOCS\\A:B.TXT"), "DOCS\\A:B.TXT");
}

TEST_F(CliTest, ARecoveryWithFillerSaysSoAndEndsWithStatusThree) {
    auto file = m_disk.AddFile("DATA.BIN", Bytes(2048, 9)).Clusters({200, 201, 202, 203});
    // Sectors 1 and 2 of the file, counted from 0, cover bytes 512 to 1535. They fail on a drive
    // that opens, so no question is asked: filler is written and the copy goes on, unlike a drive
    // that refuses to open.
    Drive().FailSector(static_cast<std::uint32_t>(file.Sector(1)));
    Drive().FailSector(static_cast<std::uint32_t>(file.Sector(2)));
    const Result r = RunTool({"recover", "DATA.BIN"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitDamaged);
    EXPECT_EQ(r.out, kRecovered);
    EXPECT_EQ(r.err,
              "quorvane-cli: DATA.BIN: 2 of 4 sectors unreadable, bytes 512-1535 are filler\n");
    // --quiet drops the success message but not the note on damage, since that is the one sign of
    // which bytes are wrong.
    const Result quiet = RunTool({"--quiet", "recover", "DATA.BIN"}, &Drive());
    EXPECT_EQ(quiet.status, cli::kExitDamaged);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, r.err);
}

TEST_F(CliTest, AGuessedOrBrokenChainSaysSo) {
    m_disk.AddFile("GUESS.BIN", Bytes(1536, 9)).Clusters({200, 201, 202});
    m_disk.AddFile("FREE.BIN", Bytes(1536, 8)).Clusters({400, 401, 402});
    // Breaks the chain after its first cluster. Three clusters are still copied, as the size asks
    // for: 400 gives bytes 0 to 511, cluster 0 gives 512 to 1023 from a sector that is not the
    // file's, and the third is off the disk and becomes filler.
    m_disk.SetFatEntry(400, 0);
    // Cluster 400 leads to 0, whose sector is one of the root directory's; its entry (the
    // media byte's 0xFF0) leads off the disk.
    SimulatedDrive sound(m_disk.Image());
    const Result broken = RunTool({"recover", "FREE.BIN"}, &sound);
    EXPECT_EQ(broken.status, cli::kExitDamaged);
    EXPECT_EQ(broken.err,
              "quorvane-cli: FREE.BIN: 1 of 3 sectors unreadable, bytes 1024-1535 are filler\n"
              "quorvane-cli: FREE.BIN: broken chain: cluster 400 leads to 0x000, a free cluster; "
              "bytes 512-1535 are not the file's\n");
    // The FAT sector of clusters 200 to 202, in both copies.
    Drive().FailSector(1);
    Drive().FailSector(10);
    const Result guess = RunTool({"recover", "GUESS.BIN"}, &Drive());
    // The guess is right here, since the clusters do follow one another, yet the status stays
    // damaged: the tool cannot know it from the disk. Two links join three clusters, so 200 and
    // 201 are named and 202 is not.
    EXPECT_EQ(guess.status, cli::kExitDamaged);
    EXPECT_EQ(guess.err,
              "quorvane-cli: GUESS.BIN: guessed chain: the FAT entries of clusters 200, 201 could "
              "be read from neither copy and were taken as the next cluster; bytes 512-1535 may "
              "be another file's\n");
    EXPECT_EQ(m_dir.Read("GUESS.BIN"), Bytes(1536, 9));
}

// The FAT is read once for a run of --all: that it came from its second copy is said once.
TEST(CliAll, TheSecondFatCopyIsNamedOncePerRun) {
    TempDir dir;
    Fat12Builder disk;
    // The live files serve recover and the deleted ones undelete, two for each, so one summary
    // line fits both commands. At 600 bytes each file has two clusters.
    disk.AddFile("ONE.TXT", Bytes(600, 1)).Clusters({10, 11});
    disk.AddFile("TWO.TXT", Bytes(600, 2)).Clusters({20, 21});
    disk.AddFile("GONE1.TXT", Bytes(600, 3)).Clusters({30, 31}).Deleted();
    disk.AddFile("GONE2.TXT", Bytes(600, 4)).Clusters({40, 41}).Deleted();
    const std::string remark =
        "quorvane-cli: the FAT was read from its second copy where the first could not be read\n";
    struct Case {
        const char* command;
        // The drive does not open for the read of the first copy (the walk's root directory
        // read comes first), so the second is read whole; else the first copy's first sector
        // fails and is read from the second copy.
        bool firstCopyUnopened;
    };
    for (const Case& c : {Case{"recover", false}, Case{"recover", true}, Case{"undelete", true}}) {
        for (const bool quiet : {false, true}) {
            SimulatedDrive inner(disk.Image());
            if (!c.firstCopyUnopened) {
                inner.FailSector(1);
            }
            // Call 1 is the root directory and call 2 the first FAT copy. A count of 1 refuses
            // just that copy; a count of 0 leaves the gate open, and the failed sector set above
            // does the work instead.
            GatedDrive drive(inner, 2, c.firstCopyUnopened ? 1 : 0);
            std::vector<std::string> args = {c.command, "--all"};
            if (quiet) {
                args.insert(args.begin(), "--quiet");
            }
            const Result r = RunTool(args, &drive);
            const std::string what = std::string(c.command) +
                                     (c.firstCopyUnopened ? " unopened" : " sector") +
                                     (quiet ? " quiet" : "");
            EXPECT_EQ(r.status, cli::kExitSucceeded) << what << r.err;
            // Under --quiet the remark goes too, as the data from the second copy is good and the
            // files are whole.
            EXPECT_EQ(r.err, quiet ? std::string()
                                   : remark + "quorvane-cli: 2 files whole, 0 damaged, 0 failed\n")
                << what;
        }
    }
}

// Where the first FAT copy breaks a chain, the second is read beside it: which entries differ is
// said once, and the chain is taken from the second copy, with a note; --fat follows one copy.
TEST(CliFatCopies, AChainTheFirstCopyBreaksIsTakenFromTheSecondUnlessOneCopyIsNamed) {
    Fat12Builder disk;
    disk.AddFile("A.BIN", Bytes(1536, 7)).Clusters({50, 51, 52});
    disk.AddFile("B.BIN", Bytes(1024, 8)).Clusters({60, 61});
    disk.SetFatEntry(51, 50, Fat12Builder::Copy::First);
    disk.SetFatEntry(60, 0xFF7, Fat12Builder::Copy::First);
    disk.SetFatEntry(300, 0x123, Fat12Builder::Copy::First);
    const std::string differ =
        "quorvane-cli: the two FAT copies differ in the entries of clusters 51, 60, 300; a chain "
        "that the first copy breaks and the second gives whole is taken from the second (--fat "
        "1 or --fat 2 follows one copy alone)\n";
    const std::string taken =
        ": its chain was taken from the second FAT copy, which gives it whole where the first "
        "breaks it\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // with --quiet
    } cases[] = {
        {{"recover", "--all"},
         cli::kExitSucceeded,
         differ + "quorvane-cli: A.BIN" + taken + "quorvane-cli: B.BIN" + taken},
        {{"recover", "A.BIN"}, cli::kExitSucceeded, differ + "quorvane-cli: A.BIN" + taken},
        {{"--fat", "2", "recover", "--all"}, cli::kExitSucceeded, ""},
        {{"--fat", "1", "recover", "B.BIN"},
         cli::kExitDamaged,
         "quorvane-cli: B.BIN: 1 of 2 sectors unreadable, bytes 512-1023 are filler\n"
         "quorvane-cli: B.BIN: broken chain: cluster 60 leads to 0xFF7, a cluster marked bad; "
         "bytes 512-1023 are not the file's\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        SimulatedDrive drive(disk.Image());
        std::vector<std::string> args{"--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunTool(args, &drive);
        const std::string what = c.args[c.args.size() - 1];
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_EQ(r.err, c.err) << what;
        if (c.status == cli::kExitSucceeded) {
            EXPECT_EQ(dir.Read("A.BIN"), Bytes(1536, 7)) << what;
        }
    }
}

// A command line that cannot be understood. Only the start of the reason is given, so the text
// after it may change freely.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;  // the start of the first line after "quorvane-cli: "
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

// Runs the tool in the current folder beside a map that is no mapfile (bad.map), a file too
// small for a disk (small.img) and a disk image (disk.img). The simulated drive stands in for
// --drive, except where the command line names a drive or a map.
Result RunBesideNamedFiles(const std::vector<std::string>& args, SimulatedDrive& simulated) {
    std::ofstream("bad.map") << "this is no mapfile\n";
    std::ofstream("small.img") << "too small";
    // A check that goes on after failing, because the fatal kind cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(Fat12Builder().WriteImage("disk.img"));
    // When the command line names a drive or a map, no drive is passed in, so the tool has to open
    // the named files itself and meets the error that the test is about.
    bool aboutTheDrive = false;
    for (const std::string& arg : args) {
        aboutTheDrive = aboutTheDrive || arg == "--drive" || arg == "--bad-map";
    }
    return RunTool(args, aboutTheDrive ? nullptr : &simulated);
}

TEST_P(UsageErrors, GiveAReasonAndTheUsageAndStatusTwo) {
    // Comes before the run because the helper writes its files into the current folder.
    TempDir dir;
    SimulatedDrive simulated(Fat12Builder().Image());
    const Result r = RunBesideNamedFiles(GetParam().args, simulated);
    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(r.out, "");
    const std::string prefix = std::string("quorvane-cli: ") + GetParam().reason;
    EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
    const std::string usage = "\nUsage: quorvane-cli [--drive PATH]";
    // The first line break is also the start of the usage, so the reason takes exactly one line. A
    // missing usage gives npos and fails here as well.
    EXPECT_EQ(r.err.find('\n'), r.err.find(usage)) << r.err;
    EXPECT_NE(r.err.find("  recover --all "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        UsageCase{"NoCommand", {}, "a COMMAND is required"},
        UsageCase{"UnknownCommand", {"restore"}, "unknown command restore"},
        UsageCase{"UnknownOption", {"--fast", "list"}, "unknown option --fast"},
        UsageCase{"UnknownOptionOfACommand", {"list", "--fast"}, "unknown option --fast"},
        UsageCase{"ExtraArgument", {"list", "A.TXT"}, "unexpected argument A.TXT"},
        UsageCase{"CommandAfterAll", {"recover", "--all", "list"}, "unexpected argument list"},
        UsageCase{"CommandAfterList", {"list", "recover", "A.TXT"}, "unexpected argument recover"},
        UsageCase{"SecondPath", {"recover", "A.TXT", "B.TXT"}, "unexpected argument B.TXT"},
        UsageCase{"RecoverWithoutPath", {"recover"}, "recover needs a PATH or --all"},
        UsageCase{"PathAndAll", {"recover", "A.TXT", "--all"}, "PATH excludes --all"},
        UsageCase{"YesAndNo", {"--yes", "--no", "list"}, "--yes excludes --no"},
        UsageCase{"MissingDest", {"--dest"}, "--dest: 1 required"},
        UsageCase{"BadTransfer", {"--transfer", "fast", "list"}, "--transfer: fast not in"},
        UsageCase{"BadFatCopy", {"--fat", "3", "recover", "--all"}, "--fat: 3 not in"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

struct NamedFileCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole of standard error
};

class NamedFileErrors : public testing::TestWithParam<NamedFileCase> {};

// The command line is sound, but what it names cannot be used: its usage would tell nothing.
TEST_P(NamedFileErrors, GiveTheReasonAloneAndStatusTwo) {
    TempDir dir;
    SimulatedDrive simulated(Fat12Builder().Image());
    const Result r = RunBesideNamedFiles(GetParam().args, simulated);
    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-cli: " + GetParam().message + "\n");
    // The names are checked before any sector is asked for, so a wrong folder or report does not
    // cost a pass over the floppy.
    EXPECT_TRUE(simulated.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFileErrors,
    testing::Values(
        NamedFileCase{"NoSuchDrive",
                      {"--drive", "missing.img", "list"},
                      "missing.img: No such file or directory"},
        NamedFileCase{"NotAnImage",
                      {"--drive", "small.img", "list"},
                      "small.img is not a floppy image (9 bytes; a floppy image holds 163840 "
                      "(160 KB), 184320 (180 KB), 327680 (320 KB), 368640 (360 KB), 737280 (720 "
                      "KB), 1228800 (1.2 MB), 1474560 (1.44 MB), 1720320 (1.68 MB), 1763328 (1.72 "
                      "MB), 2949120 (2.88 MB) bytes); drive A: must be a whole disk: if small.img "
                      "is one cut short, copy it and pad the copy with zeros to 163840 bytes (a "
                      "160 KB disk)"
#ifndef _WIN32
                      " (truncate -s 163840 COPY)"
#endif
                      ", then give the copy as --drive; its missing end reads as zeros"},
        NamedFileCase{"MissingMap",
                      {"--drive", "disk.img", "--bad-map", "missing.map", "list"},
                      "bad-sector map missing.map: No such file or directory"},
        NamedFileCase{"MalformedMap",
                      {"--drive", "disk.img", "--bad-map", "bad.map", "list"},
                      "bad-sector map bad.map, line 1: expected \"current_pos current_status "
                      "[current_pass]\""},
        NamedFileCase{"NoSuchDest",
                      {"--dest", "nowhere", "list"},
                      "--dest nowhere: No such file or directory"},
        NamedFileCase{
            "DestIsAFile", {"--dest", "disk.img", "list"}, "--dest disk.img: Not a directory"},
        NamedFileCase{"ReportCannotBeOpened",
                      {"--report", "nowhere/report.tsv", "list"},
                      "--report nowhere/report.tsv: No such file or directory"}),
    [](const testing::TestParamInfo<NamedFileCase>& info) { return info.param.name; });

// A command's own help names each option's value once: a check that describes itself by the
// value's name would show it twice ("--retries N:N").
TEST(CliHelp, ACommandsHelpNamesEachValueOnce) {
    SimulatedDrive drive;
    const std::regex twice(R"((--[a-z-]+) ([A-Z]+):\2\b)");
    for (const char* command :
         {"list", "recover", "make-image", "copy-image", "deleted", "undelete", "map"}) {
        const Result help = RunTool({command, "--help"}, &drive);
        EXPECT_EQ(help.status, cli::kExitSucceeded) << command;
        std::smatch found;
        EXPECT_FALSE(std::regex_search(help.out, found, twice)) << command << ": " << found.str();
    }
    const Result make = RunTool({"make-image", "--help"}, &drive);
    EXPECT_NE(make.out.find("  --rescue MAPFILE "), std::string::npos) << make.out;
    EXPECT_NE(make.out.find("  --retries N "), std::string::npos) << make.out;
}

TEST(CliHelp, HelpAndVersionPrintToStandardOutput) {
    // No image is given, as neither option reads the disk.
    SimulatedDrive drive;
    const Result version = RunTool({"--version"}, &drive);
    EXPECT_EQ(version.status, cli::kExitSucceeded);
    EXPECT_EQ(version.out, "quorvane-cli 1.2\n");
    const Result help = RunTool({"--help"}, &drive);
    EXPECT_EQ(help.status, cli::kExitSucceeded);
    for (const char* part :
         {"--drive", "--bad-map", "--transfer", "--dest", "--yes", "--no", "--quiet",
          "recover --all", "make-image --retries N  with --rescue: 0 to 10 more reads"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(help.err, "");
    // The command as the usage after an error names it.
    EXPECT_NE(help.out.find("\nUsage: quorvane-cli [OPTIONS] COMMAND [ARG]\n"), std::string::npos)
        << help.out;
    // Help and the usage after an error must both call it COMMAND; a second word for the same
    // thing would confuse the reader.
    EXPECT_EQ(help.out.find("SUBCOMMAND"), std::string::npos) << help.out;
    // No arguments at all is a usage error, which brings up the other text to compare.
    const Result usage = RunTool({}, &drive);
    EXPECT_NE(usage.err.find(" COMMAND [ARG]\n"), std::string::npos) << usage.err;
    // What each value of --transfer does.
    EXPECT_NE(help.out.find("How sectors are read: per-sector, one request a sector, sent three "
                            "times; whole-run, each run of sectors in one request"),
              std::string::npos)
        << help.out;
}

}  // namespace
