// quorvane-cli's make-image and copy-image, run in-process on the simulated drive.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "image/engine/ImageEngine.h"
#include "platform/drive/BadSectorMap.h"
#include "platform/drive/SimulatedDrive.h"
#include "tests/cli/CliRun.h"
#include "tests/support/StampedDisk.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;

// A file that is missing gives an empty vector, not an error, so a test that compares two files
// read this way must also check that they are not empty.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream closes on return, so the bytes are on file before the
// tool runs. Relative names land in the test's temporary folder, where RunTool looks for them too.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Looks in the drive's log for a write on either path: a raw write or an INT 26h request. Opening
// the raw volume for writing counts as well, even when no write follows, which comparing the
// disk's bytes could not show. ClearLog limits the answer to what came after it.
bool Writes(const SimulatedDrive& drive) {
    for (const auto& entry : drive.Log()) {
        if (entry.event == Event::RawWrite || (entry.event == Event::OpenRaw && entry.write) ||
            (entry.event == Event::Request && entry.code == drive::VWIN32_DIOC_DOS_INT26)) {
            return true;
        }
    }
    return false;
}

// Drive A: that takes every write and keeps none of those to some sectors, and fails every read
// of others: a floppy that gives back something else than what was written.
class ForgetfulDrive : public drive::IDrive {
public:
    // Keeps a reference to the inner drive, which the test owns and can inspect afterwards, and
    // its own copies of the two sets. The channels refer to those copies, so this object must
    // outlive each channel it opens.
    ForgetfulDrive(SimulatedDrive& inner, std::set<std::uint32_t> forgotten,
                   std::set<std::uint32_t> unreadable = {})
        : m_inner(inner), m_forgotten(std::move(forgotten)), m_unreadable(std::move(unreadable)) {}

    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override {
        auto channel = m_inner.OpenPerSectorChannel();
        if (!channel) {
            return nullptr;
        }
        return std::make_unique<Channel>(std::move(channel), m_forgotten, m_unreadable);
    }
    // Without a raw volume the tool has to use the per-sector channel, where the faults below are
    // put in. Handing out the inner drive's volume would let reads and writes go past them.
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access) override { return nullptr; }

private:
    class Channel : public drive::IPerSectorChannel {
    public:
        Channel(std::unique_ptr<drive::IPerSectorChannel> inner,
                const std::set<std::uint32_t>& forgotten, const std::set<std::uint32_t>& unreadable)
            : m_inner(std::move(inner)), m_forgotten(forgotten), m_unreadable(unreadable) {}
        bool DeviceIoControl(std::uint32_t code, drive::DIOC_REGISTERS& regs) override {
            // INT 26h is the absolute disk write, and reg_EDX carries its sector number. The
            // cleared flags report success although nothing reaches the inner drive, so the sector
            // keeps its old bytes and the loss shows when it is read back.
            if (code == drive::VWIN32_DIOC_DOS_INT26 && m_forgotten.contains(regs.reg_EDX)) {
                regs.reg_Flags = 0;
                return true;
            }
            // A failed sector read is reported in two layers: the call returns true because the
            // request was delivered, and the carry flag says that the INT 25h read itself failed.
            // Returning false would mean a broken channel, not a bad sector.
            if (code == drive::VWIN32_DIOC_DOS_INT25 && m_unreadable.contains(regs.reg_EDX)) {
                regs.reg_Flags = drive::CARRY_FLAG;
                return true;
            }
            return m_inner->DeviceIoControl(code, regs);
        }

    private:
        std::unique_ptr<drive::IPerSectorChannel> m_inner;
        // References to the sets of the ForgetfulDrive that opened the channel, not copies.
        const std::set<std::uint32_t>& m_forgotten;
        const std::set<std::uint32_t>& m_unreadable;
    };

    SimulatedDrive& m_inner;
    std::set<std::uint32_t> m_forgotten;
    std::set<std::uint32_t> m_unreadable;
};

// Goes to standard output, unlike the questions and errors, which go to standard error. The tests
// compare the two streams separately.
constexpr const char* kCreated = "Quorvane: Image has been created !\n";
// The question before the first write, as --yes answers it on standard error.
const std::string kAnsweredYes = std::string("Quorvane: ") + image::kOverwriteQuestion +
                                 "\nquorvane-cli: answered Yes (--yes)\n";

// Gives each test a temporary folder of its own. The relative names in the commands, in WriteBytes
// and in m_dir.Read all mean files in that folder.
class ImageCommands : public testing::Test {
protected:
    TempDir m_dir;
};

TEST_F(ImageCommands, MakeImageWritesTheWholeDiskAndNeverWritesToIt) {
    SimulatedDrive drive(StampedDisk());
    const Result result = RunTool({"make-image", "disk.img"}, &drive);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kCreated);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(m_dir.Read("disk.img"), StampedDisk());
    // Equal bytes alone would not show a volume opened for writing, which the log does.
    EXPECT_FALSE(Writes(drive));
}

// One bad sector in a track loses that whole track from a plain image. The cases cover no track,
// one and several before it, since the message words each differently.
TEST_F(ImageCommands, MakeImageStopsAtTheFailedTrackWithTheDialogsMessageAndStatusOne) {
    struct Case {
        int track;
        std::string before;
    };
    for (const Case& c : {Case{0, "no track before it"}, Case{1, "the 1 whole track before it"},
                          Case{5, "the 5 whole tracks before it"}}) {
        SimulatedDrive drive(StampedDisk());
        // The fourth sector of the track: for track 5 it is 5 * 18 + 3 = 93, inside the track's
        // sectors 90 to 107.
        drive.FailSector(static_cast<std::uint32_t>(c.track * 18 + 3));
        // Each case has to start without an image, because a run over a complete one puts its
        // tracks in another file, as the end of this test shows.
        std::filesystem::remove(m_dir.Path() / "disk.img");
        const Result result = RunTool({"make-image", "disk.img"}, &drive);
        EXPECT_EQ(result.status, 1);
        // The dialog's box, then where it stopped and the way on.
        EXPECT_EQ(result.err,
                  "Quorvane: Error making Image !\nquorvane-cli: make-image: stopped at "
                  "track " +
                      std::to_string(c.track) + " (cylinder " + std::to_string(c.track / 2) +
                      ", head " + std::to_string(c.track % 2) +
                      "), which could not be read; "
                      "disk.img holds " +
                      c.before +
                      "; make-image FILE --rescue MAPFILE reads around unreadable "
                      "sectors\n");
        // The file ends at the last whole track: 5 tracks of 9216 bytes, 46080 in all, when track
        // 5 fails, and nothing of the failed track.
        EXPECT_EQ(m_dir.Read("disk.img"), Tracks(StampedDisk(), 0, c.track));
    }
    // Over a complete image, the run's tracks are kept beside it, and the notes name that file.
    SimulatedDrive whole(StampedDisk());
    ASSERT_EQ(RunTool({"make-image", "disk.img"}, &whole).status, 0);
    // A disk with another stamp, so that the bytes of the two files tell which run wrote them.
    SimulatedDrive failing(StampedDisk(1));
    // Sector 39 lies in track 2, which leaves tracks 0 and 1 as the two whole ones.
    failing.FailSector(2 * 18 + 3);
    const Result result = RunTool({"make-image", "disk.img"}, &failing);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("disk.img.partial holds the 2 whole tracks before it"),
              std::string::npos)
        << result.err;
    // The failed run must leave the earlier complete image as it was; its own two tracks are in
    // the .partial file.
    EXPECT_EQ(m_dir.Read("disk.img"), StampedDisk());
    EXPECT_EQ(m_dir.Read("disk.img.partial"), Tracks(StampedDisk(1), 0, 2));
}

TEST_F(ImageCommands, ARelativeFileIsTakenInTheDestinationAndAnAbsoluteOneWhereItSays) {
    SimulatedDrive drive(StampedDisk());
    std::filesystem::create_directory("dest");
    std::filesystem::create_directory("elsewhere");
    const auto absolute = (m_dir.Path() / "elsewhere" / "abs.img").string();

    EXPECT_EQ(RunTool({"--dest", "dest", "make-image", "rel.img"}, &drive).status, 0);
    EXPECT_EQ(RunTool({"--dest", "dest", "make-image", absolute}, &drive).status, 0);
    // The image exists only under dest, so the copy below succeeds only if --dest applies to the
    // file that copy-image reads, as it does to the one that make-image writes.
    WriteBytes("dest/in.img", StampedDisk(9));
    EXPECT_EQ(RunTool({"--dest", "dest", "copy-image", "in.img", "--yes"}, &drive).status, 0);

    EXPECT_EQ(std::filesystem::file_size("dest/rel.img"), kImageBytes);
    EXPECT_EQ(std::filesystem::file_size(absolute), kImageBytes);
    EXPECT_EQ(drive.Bytes(), StampedDisk(9));
    // The relative image must not also turn up in the current folder.
    EXPECT_FALSE(m_dir.Exists("rel.img"));
}

#ifndef _WIN32  // /dev/full and /proc/self/mem are Linux's
// Takes three failures in turn: an output that is no regular file, refused with status 2 before
// any work, then a write error and a read error during the run, each with status 1.
TEST_F(ImageCommands, AFileErrorIsTheStandardReportOnStandardErrorAndStatusOne) {
    SimulatedDrive drive(StampedDisk());
    // A device is never an image file written in place.
    const Result made = RunTool({"make-image", "/dev/full"}, &drive);
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err,
              "quorvane-cli: make-image /dev/full is a device or a FIFO, not a file; an output is "
              "only ever written as a file\n");
    // A full disk, as the file size limit makes one: the first track cannot be written.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the file size limit raises SIGXFSZ, whose default action ends the process.
    // Ignored, it makes the write fail with an error that the tool can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // 100 bytes is less than the 9216 of one track, so the first track already fails. Only the
    // soft limit is lowered, since a process may raise that again up to the hard limit without
    // privilege.
    limited.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Result full = RunTool({"make-image", "full.img"}, &drive);
    // Limit and handler belong to the whole process, so both are put back before any expectation
    // runs. The limit goes first: with the handler restored and the limit still low, a write could
    // end the test program.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err,
              "quorvane-cli: A disk-full error occurred while writing full.img.\n"
              "quorvane-cli: make-image: stopped at track 0 (cylinder 0, head 0): full.img could "
              "not be written; it keeps what was written\n");

    // The file opens, but reading it at offset 0 means reading address 0 of the process, which is
    // not mapped, so the read fails with an I/O error.
    const Result copied = RunTool({"copy-image", "/proc/self/mem", "--yes"}, &drive);
    EXPECT_EQ(copied.status, 1);
    EXPECT_EQ(copied.err,
              "quorvane-cli: A hardware I/O error occurred while accessing /proc/self/mem.\n"
              "quorvane-cli: copy-image: /proc/self/mem could not be read for track 0 (cylinder "
              "0, head 0); no track before it was written, and the rest of the disk was not\n");
    // The --yes above permitted the write, yet none was tried: the copy reads a track from the
    // image before it writes that track to the drive.
    EXPECT_FALSE(Writes(drive));
}
#endif

// Runs four copies on one drive: a full image, one of another standard size, one cut short and a
// missing one. The refusals differ in when they come, which the presence of the answered question
// in the error text shows.
TEST_F(ImageCommands, CopyImageWritesTheImageAndEndsWithTheDialogsMessages) {
    SimulatedDrive drive(StampedDisk(1));
    WriteBytes("disk.img", StampedDisk());
    const Result whole = RunTool({"copy-image", "disk.img", "--yes"}, &drive);
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, kCreated);
    EXPECT_EQ(drive.Bytes(), StampedDisk());

    // An image of another standard size is a different disk: refused before the first write.
    WriteBytes("half.img", Tracks(StampedDisk(2), 0, 80));
    const Result half = RunTool({"copy-image", "half.img", "--yes"}, &drive);
    EXPECT_EQ(half.status, 1);
    EXPECT_EQ(half.err,
              "quorvane-cli: copy-image: half.img is an image of a 720 KB 3.5-inch DD disk "
              "(737280 bytes), and the disk in drive A: is a 1.44 MB 3.5-inch HD one (1474560 "
              "bytes): nothing was written\n");
    // Still the bytes of the first copy, not those stamped 2.
    EXPECT_EQ(drive.Bytes(), StampedDisk());

    // One of no standard size is a whole disk cut short.
    WriteBytes("short.img", Tracks(StampedDisk(2), 0, 79));
    const Result cut = RunTool({"copy-image", "short.img", "--yes"}, &drive);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(
        cut.err,
        kAnsweredYes +
            "Quorvane: Error copying Image !\nquorvane-cli: copy-image: short.img is 728064 bytes "
            "long, not a whole disk (1474560 bytes): the first 79 tracks were written, and the "
            "rest of the disk was not\n");

    // The text holds no question, so the missing file is found before the user is asked to
    // overwrite anything.
    const Result missing = RunTool({"copy-image", "missing.img", "--yes"}, &drive);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Quorvane: Error openinng Image for reading !\n");
}

// The question before the first write: asked on a terminal (No the default), answered by --yes
// or --no, and without a terminal or an answer the copy is refused before anything happens.
TEST_F(ImageCommands, CopyImageAsksBeforeItOverwritesTheDisk) {
    const std::string question = std::string("Quorvane: ") + image::kOverwriteQuestion + "\n";
    const std::string declined = "quorvane-cli: copy-image: nothing was written to drive A:\n";
    // One way to answer, or not to answer, the question. The console holds the typed input and
    // whether there is a terminal; the default one has neither.
    struct Case {
        std::vector<std::string> options;
        Console console;
        int status;
        std::string err;
    };
    // The empty line takes the default, No. With --yes or --no the question is still shown,
    // followed by the answer given for the user. The last case gets no question at all and status
    // 2, because the command line itself lacks something.
    const Case cases[] = {
        // Quiet on a terminal: no progress bar on standard error, and no line of success.
        {{"--quiet"}, {"y\n", true}, 0, question + "(y)es or (n)o [n]? "},
        {{"--quiet"}, {"n\n", true}, 1, question + "(y)es or (n)o [n]? " + declined},
        {{"--quiet"}, {"\n", true}, 1, question + "(y)es or (n)o [n]? " + declined},
        {{"--yes"}, {}, 0, kAnsweredYes},
        {{"--no"}, {}, 1, question + "quorvane-cli: answered No (--no)\n" + declined},
        {{},
         {},
         2,
         "quorvane-cli: copy-image overwrites every sector of the floppy in drive A:; with no "
         "terminal to ask whether it may, it needs --yes\n"},
    };
    WriteBytes("disk.img", StampedDisk());
    for (const Case& c : cases) {
        // A new drive with another stamp for each case, so that a refused copy is seen to have
        // left the old bytes and no earlier case can have written the new ones.
        SimulatedDrive drive(StampedDisk(1));
        std::vector<std::string> args{"copy-image", "disk.img"};
        args.insert(args.end(), c.options.begin(), c.options.end());

        const Result result = RunTool(args, &drive, c.console);

        // Names the failing case by its input and first option.
        const std::string shown = c.console.input + (c.options.empty() ? "" : c.options[0]);
        EXPECT_EQ(result.status, c.status) << shown;
        EXPECT_EQ(result.err, c.err) << shown;
        // The success line is expected from the --yes case alone. The one other case that succeeds
        // has a terminal, and runs with --quiet, which drops the line.
        EXPECT_EQ(result.out, c.status == 0 && !c.console.terminal ? kCreated : "") << shown;
        EXPECT_EQ(drive.Bytes(), c.status == 0 ? StampedDisk() : StampedDisk(1)) << shown;
        if (c.status != 0) {
            // A refusal must not even open the volume for writing, which unchanged bytes would not
            // show.
            EXPECT_FALSE(Writes(drive)) << shown;
        }
    }
}

// What the copy of an image that ends early wrote, beside the dialog's box.
TEST_F(ImageCommands, ACopyThatStopsSaysWhatWasWrittenAndThatTheRestWasNot) {
    // The start that both tables below share: the dialog's message, then the prefix of the tool's
    // note.
    const std::string box = "Quorvane: Error copying Image !\nquorvane-cli: copy-image: ";
    struct Case {
        // The length to which a full image is cut.
        std::size_t bytes;
        // Counts the last track too when the file filled only part of it.
        int tracksWritten;
        std::string note;
    };
    // A track is 9216 bytes. 1000 bytes are part of track 0, which has no track before it, so
    // zeros fill the rest. 1000000 bytes are 108 whole tracks, 995328 bytes, and 4672 bytes of the
    // next, which makes 109 tracks written; there the bytes of the track before fill the rest.
    const Case cases[] = {
        {0, 0, "in.img is 0 bytes long, not a whole disk (1474560 bytes): no track was written"},
        {1000, 1,
         "in.img is 1000 bytes long, not a whole disk (1474560 bytes): the first track was "
         "written, the last one past the file's end with zeros, and the rest of the disk was "
         "not"},
        {1000000, 109,
         "in.img is 1000000 bytes long, not a whole disk (1474560 bytes): the first 109 tracks "
         "were written, the last one past the file's end with the bytes of the track before, "
         "and the rest of the disk was not"},
    };
    for (const Case& c : cases) {
        SimulatedDrive drive(StampedDisk(1));
        auto image = StampedDisk();
        image.resize(c.bytes);
        WriteBytes("in.img", image);
        const Result result = RunTool({"copy-image", "in.img", "--yes"}, &drive);
        EXPECT_EQ(result.status, 1) << c.bytes;
        // An empty image stops before the question, since there is nothing to write; the other two
        // have been answered Yes by then.
        EXPECT_EQ(result.err, (c.bytes == 0 ? "" : kAnsweredYes) + box + c.note + "\n") << c.bytes;
        // The tracks after the written ones must keep the old stamp: with 109 written, tracks 109
        // to 159, which are 51.
        EXPECT_EQ(Tracks(drive.Bytes(), c.tracksWritten, 160 - c.tracksWritten),
                  Tracks(StampedDisk(1), c.tracksWritten, 160 - c.tracksWritten))
            << c.bytes;
    }

    // A track that takes no write.
    struct Unwritten {
        int track;
        std::string note;
    };
    const Unwritten unwritten[] = {
        {0,
         "track 0 (cylinder 0, head 0) could not be written whole; no track before it was "
         "written, and none after it"},
        {1,
         "track 1 (cylinder 0, head 1) could not be written whole; the 1 whole track before "
         "it was written, and none after it"},
        {37,
         "track 37 (cylinder 18, head 1) could not be written whole; the 37 whole tracks "
         "before it were written, and none after it"},
    };
    WriteBytes("in.img", StampedDisk());
    for (const Unwritten& c : unwritten) {
        SimulatedDrive drive(StampedDisk(1));
        // The tenth sector of the track, so the fault comes in its middle: for track 37 it is 37 *
        // 18 + 9 = 675, in sectors 666 to 683.
        drive.FailSector(static_cast<std::uint32_t>(c.track * 18 + 9));
        const Result result = RunTool({"copy-image", "in.img", "--yes"}, &drive);
        EXPECT_EQ(result.status, 1) << c.track;
        EXPECT_EQ(result.err, kAnsweredYes + box + c.note + "\n") << c.track;
        // Tracks before the failed one hold the image, and those after it the old stamp. The
        // failed track is in neither comparison, because part of it may have been written. For
        // track 37 that is 0 to 36 and 38 to 159.
        EXPECT_EQ(Tracks(drive.Bytes(), 0, c.track), Tracks(StampedDisk(), 0, c.track)) << c.track;
        EXPECT_EQ(Tracks(drive.Bytes(), c.track + 1, 159 - c.track),
                  Tracks(StampedDisk(1), c.track + 1, 159 - c.track))
            << c.track;
    }
}

// The per-sector transfer makes each read and write a logged request with its sector, so the log
// gives both the amount read back and its order.
TEST_F(ImageCommands, VerifyReadsEveryTrackBackAfterWriting) {
    SimulatedDrive drive(StampedDisk(1));
    WriteBytes("disk.img", StampedDisk());
    drive.ClearLog();
    const Result result = RunTool(
        {"--transfer", "per-sector", "copy-image", "disk.img", "--verify", "--yes"}, &drive);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              std::string(kCreated) +
                  "quorvane-cli: verify: the 160 tracks written read back as written\n");
    // Every sector read back once, after the whole copy.
    std::vector<std::uint32_t> reads;
    // Becomes true at a write request that comes after the first read, and stays so. Verifying
    // each track right after writing it would set it.
    bool wroteAfterReading = false;
    for (const auto& entry : drive.Log()) {
        if (entry.event == Event::Request && entry.code == drive::VWIN32_DIOC_DOS_INT25) {
            reads.push_back(entry.sector);
        }
        wroteAfterReading |= !reads.empty() && entry.event == Event::Request &&
                             entry.code == drive::VWIN32_DIOC_DOS_INT26;
    }
    // A sector read is sent three times even when it succeeds, so reading back 2880 sectors once
    // takes 8640 requests.
    EXPECT_EQ(reads.size(), 3U * 2880U);
    EXPECT_FALSE(wroteAfterReading);
}

// The drive reports success for three sectors that it did not store. The copy therefore ends with
// its usual success line, and only the reading back finds them and turns the status to 1.
TEST_F(ImageCommands, VerifyNamesTheTracksAndSectorsThatReadBackOtherwise) {
    SimulatedDrive inner(StampedDisk(1));
    // Sectors 100 and 101 share track 5, as 5 * 18 = 90, and must come in one line. 2879 is the
    // disk's last sector, so the check has to reach the end.
    ForgetfulDrive drive(inner, {100, 101, 2879});
    WriteBytes("disk.img", StampedDisk());
    const Result result = RunTool({"copy-image", "disk.img", "--verify", "--yes"}, &drive);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, kCreated);
    EXPECT_EQ(
        result.err,
        kAnsweredYes +
            "quorvane-cli: verify: track 5 (cylinder 2, head 1) reads back otherwise in sectors "
            "100 101\n"
            "quorvane-cli: verify: track 159 (cylinder 79, head 1) reads back otherwise in "
            "sectors 2879\n"
            "quorvane-cli: verify: 2 of 160 tracks written do not read back as written\n");
}

// Sectors that fail to read back get other words than sectors that read back changed, but the
// track counts the same in the closing line.
TEST_F(ImageCommands, VerifyNamesTheSectorsThatCannotBeReadBack) {
    SimulatedDrive inner(StampedDisk(1));
    // Both lie in track 27, sectors 486 to 503. Sector 501 between them reads well and must not be
    // named, so a failed track has to be looked at sector by sector.
    ForgetfulDrive drive(inner, {}, {500, 502});
    WriteBytes("disk.img", StampedDisk());
    const Result result = RunTool({"copy-image", "disk.img", "--verify", "--yes"}, &drive);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              kAnsweredYes +
                  "quorvane-cli: verify: track 27 (cylinder 13, head 1) cannot be read back in "
                  "sectors 500 502\n"
                  "quorvane-cli: verify: 1 of 160 tracks written do not read back as written\n");
    // The disk does hold the image: here the fault is in the reading, not in the writing.
    EXPECT_EQ(inner.Bytes(), StampedDisk());
}

// The sectors that a rescue could not read, as a ddrescue mapfile names them.
std::set<std::uint32_t> MapUnreadable(const std::string& path) {
    // A map that cannot be read fails the test here with its reason, but the function still
    // returns, so the caller's own comparison runs as well.
    const drive::BadSectorMap map = drive::ReadBadSectorMap(path);
    EXPECT_TRUE(map.ok) << map.error;
    return map.unreadable;
}

// The disk with these sectors as zeros: what the rescue image holds.
std::vector<std::uint8_t> WithZeros(std::vector<std::uint8_t> disk,
                                    const std::set<std::uint32_t>& sectors) {
    // Works on the copy taken by value, so the caller's disk keeps its bytes. Sector s starts at
    // byte s * 512.
    for (std::uint32_t s : sectors) {
        std::fill_n(disk.begin() + static_cast<std::ptrdiff_t>(s * 512), 512, 0);
    }
    return disk;
}

// The parameter says whether the drive offers its per-sector channel. Without it the rescue has
// just the raw volume, and must end with the same image and map.
class Rescue : public ImageCommands, public testing::WithParamInterface<bool> {};

TEST_P(Rescue, ReadsEveryTrackAndMapsExactlyTheUnreadableSectors) {
    SimulatedDrive drive(StampedDisk());
    drive.SetPerSectorChannelOffered(GetParam());
    // The bad sectors sit where an error of one would show: the first and last of the disk, two
    // neighbours inside track 1, and 1439 and 1440, the last sector of track 79 and the first of
    // track 80.
    const std::set<std::uint32_t> bad{0, 19, 20, 100, 1439, 1440, 2879};
    for (std::uint32_t s : bad) {
        drive.FailSector(s);
    }
    const Result result = RunTool({"make-image", "r.img", "--rescue", "r.map"}, &drive);
    // Unreadable sectors give status 1 even though the rescue went through the whole disk and left
    // a full-length image.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quorvane-cli: rescue: 7 of 2880 sectors could not be read; they are zeros in the "
              "image and \"-\" in the map\n");
    EXPECT_EQ(m_dir.Read("r.img"), WithZeros(StampedDisk(), bad));
    EXPECT_EQ(MapUnreadable("r.map"), bad);
    EXPECT_FALSE(Writes(drive));
}

// The count is of the disk's own sectors.
TEST_F(ImageCommands, ARescueOfA720KBDiskCountsItsSectors) {
    std::vector<std::uint8_t> disk = StampedDisk();
    // Cut to 737280 bytes, the disk has 1440 sectors, and 1439, failed below, is its last one. The
    // message must then say 1440, not the 2880 of a 1.44 MB disk.
    disk.resize(737280);
    SimulatedDrive drive(disk);
    drive.FailSector(3);
    drive.FailSector(1439);
    const Result result = RunTool({"make-image", "r.img", "--rescue", "r.map"}, &drive);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quorvane-cli: rescue: 2 of 1440 sectors could not be read; they are zeros in the "
              "image and \"-\" in the map\n");
    EXPECT_EQ(m_dir.Read("r.img").size(), disk.size());
}

// Here the message goes to standard output, as nothing failed, and the map is still written, with
// no bad sector in it.
TEST_P(Rescue, ADiskReadWholeGivesAMapWithoutABadSectorAndStatusZero) {
    SimulatedDrive drive(StampedDisk());
    drive.SetPerSectorChannelOffered(GetParam());
    const Result result = RunTool({"make-image", "r.img", "--rescue", "r.map"}, &drive);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "quorvane-cli: rescue: every sector was read\n");
    EXPECT_EQ(m_dir.Read("r.img"), StampedDisk());
    EXPECT_TRUE(MapUnreadable("r.map").empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, Rescue, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "PerSector" : "WholeRun"; });

// On the per-sector path, a sector whose first k requests fail: the track read spends three, the
// read of the sector on its own three more, and each retry three more.
struct RetryCase {
    // How many of the first requests for the sector fail; later ones succeed.
    int failingRequests;
    // The value given to --retries. It counts the reads after the track read and after the
    // sector's first read on its own, so 0 still leaves two reads.
    int retries;
    // Whether the sector is expected to be read in the end.
    bool read;
};

class RescueRetries : public ImageCommands, public testing::WithParamInterface<RetryCase> {};

TEST_P(RescueRetries, ReadEachUnreadableSectorAgain) {
    const RetryCase& c = GetParam();
    SimulatedDrive drive(StampedDisk());
    drive.FailSectorFirst(77, c.failingRequests);
    const Result result = RunTool({"--transfer", "per-sector", "make-image", "r.img", "--rescue",
                                   "r.map", "--retries", std::to_string(c.retries)},
                                  &drive);
    EXPECT_EQ(result.status, c.read ? 0 : 1) << result.err;
    // The map agrees with the status: the sector is in it exactly when no read got it.
    EXPECT_EQ(MapUnreadable("r.map"),
              c.read ? std::set<std::uint32_t>{} : std::set<std::uint32_t>{77});
    // Three requests for the track read, then three for each read of the sector alone, until one
    // succeeds or the retries run out. With 6 failing and 1 retry, the first retry succeeds: 3 *
    // (1 + min(2, 2)) = 9. With 12 failing and 2 retries, none does: 3 * (1 + min(3, 4)) = 12.
    EXPECT_EQ(drive.RequestsFor(77),
              static_cast<std::size_t>(3 * (1 + std::min(c.retries + 1, c.failingRequests / 3))));
}

// The sector is read when failingRequests is at most 3 * (retries + 1). The cases lie on both
// sides of that bound: with 10 retries, 33 failures are overcome by the last retry and 36 are not.
INSTANTIATE_TEST_SUITE_P(Cases, RescueRetries,
                         testing::Values(RetryCase{3, 0, true}, RetryCase{6, 0, false},
                                         RetryCase{6, 1, true}, RetryCase{12, 2, false},
                                         RetryCase{12, 3, true}, RetryCase{33, 10, true},
                                         RetryCase{36, 10, false}));

// A file recovered from the rescue image and its map is the file recovered from the damaged
// drive itself, byte for byte.
TEST_F(ImageCommands, AFileRecoveredFromTheRescueImageIsTheFileRecoveredFromTheDrive) {
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    std::vector<std::uint8_t> contents(6000);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        contents[i] = static_cast<std::uint8_t>(i * 13);
    }
    auto letter = disk.AddFile(docs, "LETTER.TXT", contents);
    SimulatedDrive drive(disk.Image());
    // A sector of the first FAT copy and two of the file's own.
    for (int s : {1, letter.Sector(2), letter.Sector(5)}) {
        drive.FailSector(static_cast<std::uint32_t>(s));
    }
    std::filesystem::create_directory("from-drive");
    std::filesystem::create_directory("from-image");

    const Result rescued = RunTool({"make-image", "r.img", "--rescue", "r.map"}, &drive);
    ASSERT_EQ(rescued.status, 1) << rescued.err;
    // The first of two runs of the same command. It reads the damaged drive itself; the next gets
    // the image and its map, and no drive at all.
    const Result direct =
        RunTool({"--yes", "--dest", "from-drive", "recover", "DOCS\\LETTER.TXT"}, &drive);
    const Result fromImage = RunTool({"--yes", "--drive", "r.img", "--bad-map", "r.map", "--dest",
                                      "from-image", "recover", "DOCS\\LETTER.TXT"},
                                     nullptr);

    // Status, output and messages are compared with each other and not with fixed texts: what
    // counts here is that the map stands in for the damage completely.
    EXPECT_EQ(direct.status, fromImage.status);
    EXPECT_EQ(direct.out, fromImage.out);
    EXPECT_EQ(direct.err, fromImage.err);
    const auto expected = ReadBytes("from-drive/LETTER.TXT");
    // Two missing files would both be read as empty and compare equal, so this must hold for the
    // next line to mean anything.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ReadBytes("from-image/LETTER.TXT"), expected);
    EXPECT_FALSE(Writes(drive));
}

// GNU ddrescue's own reader takes the map, and finds the same bad sectors in it.
#ifndef _WIN32  // a symbolic link needs no privilege on POSIX only
// A map named by a link to the image would be written over the image it maps.
TEST_F(ImageCommands, ARescueMapThatLeadsToTheImageIsRefusedAndTheImageKept) {
    SimulatedDrive drive(StampedDisk());
    // Bytes that differ from the drive's, so that an image written before the refusal would show.
    WriteBytes("old.img", StampedDisk(7));
    std::filesystem::create_symlink("old.img", "link.map");

    const Result result = RunTool({"make-image", "old.img", "--rescue", "link.map"}, &drive);

    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "quorvane-cli: --rescue link.map is a symbolic link; an output is never written "
              "through one\n");
    // The link is refused before the drive is touched, so no work is lost and the old image stays.
    EXPECT_TRUE(drive.Log().empty());
    EXPECT_EQ(m_dir.Read("old.img"), StampedDisk(7));
}
#endif

TEST_F(ImageCommands, DdrescuelogReadsTheMapAndListsTheUnreadableSectors) {
    // The shell's command -v gives a status other than 0 when the program is not found; the test
    // is then skipped, not failed.
    if (std::system("command -v ddrescuelog >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ddrescuelog (gddrescue) is not installed";
    }
    SimulatedDrive drive(StampedDisk());
    // Five sectors in three separate areas: 3 to 5, 900 and 2879. The area count below depends on
    // 3 to 5 being neighbours.
    for (std::uint32_t s : {3U, 4U, 5U, 900U, 2879U}) {
        drive.FailSector(s);
    }
    ASSERT_EQ(RunTool({"make-image", "r.img", "--rescue", "r.map"}, &drive).status, 1);

    // With blocks of 512 bytes the listed block numbers are sector numbers. Errors are sent to the
    // same pipe, so they appear in the failure message.
    FILE* pipe = popen("ddrescuelog --block-size=512 --list-blocks=- r.map 2>&1", "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        listed += buffer;
    }
    // pclose waits for the program and gives its exit status, so 0 means that it accepted the map.
    EXPECT_EQ(pclose(pipe), 0) << listed;
    EXPECT_EQ(listed, "3\n4\n5\n900\n2879\n");

    pipe = popen("ddrescuelog --show-status r.map 2>&1", "r");
    ASSERT_NE(pipe, nullptr);
    std::string status;
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        status += buffer;
    }
    EXPECT_EQ(pclose(pipe), 0) << status;
    // The map must also say that the rescue is done, not just which sectors are bad.
    EXPECT_NE(status.find("current status: finished"), std::string::npos) << status;
    // Five sectors of 512 bytes are 2560, in the three areas chosen above.
    EXPECT_NE(status.find("bad-sector:     2560 B,  in      3 area(s)"), std::string::npos)
        << status;
}

// Making an image, the listing and every recovery only read the drive.
// A rescue goes on from its map: a second run, here on a second drive whose faults differ, reads
// only what the map does not mark read and writes it into the image in place. The image and map
// end as a single perfect read would leave them, but for the sector neither drive could read.
TEST_F(ImageCommands, ARescueGoesOnFromItsMapWithAnotherDrive) {
    SimulatedDrive first(StampedDisk());
    for (std::uint32_t s : {5u, 100u, 2000u}) {
        first.FailSector(s);
    }
    // The same command line serves both runs: nothing tells the second to go on, except the image
    // and map it finds.
    const std::vector<std::string> args{"--transfer", "per-sector", "make-image",
                                        "r.img",      "--rescue",   "r.map"};
    ASSERT_EQ(RunTool(args, &first).status, 1);
    EXPECT_EQ(MapUnreadable("r.map"), (std::set<std::uint32_t>{5, 100, 2000}));

    SimulatedDrive second(StampedDisk());
    // Sector 100 is bad on both drives and stays missing. Sector 700 is bad only here, but the
    // first run has read it, so it must be neither asked for nor lost.
    for (std::uint32_t s : {100u, 700u}) {
        second.FailSector(s);
    }
    const Result r = RunTool(args, &second);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err,
              "quorvane-cli: rescue: 1 of 2880 sectors could not be read; they are zeros in the "
              "image and \"-\" in the map\n");
    // Only the three missing sectors were asked for, each with its three sends.
    std::set<std::uint32_t> asked;
    for (const auto& e : second.Log()) {
        // A raw read would fetch sectors that the map already marks read.
        EXPECT_NE(e.event, Event::RawRead);
        if (e.event == Event::Request) {
            asked.insert(e.sector);
        }
    }
    EXPECT_EQ(asked, (std::set<std::uint32_t>{5, 100, 2000}));
    EXPECT_EQ(second.RequestsFor(5), 3u);
    // Sectors 5 and 2000 have been filled in, and 700 keeps the bytes from the first drive.
    EXPECT_EQ(m_dir.Read("r.img"), WithZeros(StampedDisk(), {100}));
    EXPECT_EQ(MapUnreadable("r.map"), (std::set<std::uint32_t>{100}));

    // A third run on a sound drive, on the track transfer, reads only the track that is missing.
    SimulatedDrive sound(StampedDisk());
    // Without --transfer per-sector the reads go by whole tracks. Sector 100 alone is missing, so
    // one raw read, of track 5, is enough.
    const Result last = RunTool({"make-image", "r.img", "--rescue", "r.map"}, &sound);
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(m_dir.Read("r.img"), StampedDisk());
    EXPECT_TRUE(MapUnreadable("r.map").empty());
    EXPECT_EQ(sound.Count(Event::RawRead), 1u);
}

// A run that loses the drive part way leaves a map of what the image holds: the tracks read
// before, and the rest not tried; the same command then finishes the image.
TEST_F(ImageCommands, AnInterruptedRescueLeavesAValidMapAndGoesOnFromIt) {
    SimulatedDrive drive(StampedDisk());
    // A bad sector in track 1, before the stop, so that the map has to hold all three states at
    // once.
    drive.FailSector(30);
    // Each track's read opens the drive once on the per-sector path; from track 40 on it fails
    // both ways.
    drive.FailOpens(40, 1000);
    const std::vector<std::string> args{"--transfer", "per-sector", "make-image",
                                        "r.img",      "--rescue",   "r.map"};
    const Result cut = RunTool(args, &drive);
    EXPECT_EQ(cut.status, 1);
    // The track number is left out of this check; the place of the stop is taken from the map
    // below.
    EXPECT_NE(cut.err.find("the rescue stopped at track"), std::string::npos) << cut.err;
    const drive::BadSectorMap map = drive::ReadBadSectorMap("r.map");
    ASSERT_TRUE(map.ok) << map.error;
    // The map covers the whole disk even though the run did not.
    EXPECT_EQ(map.extent, drive::kDiskBytes);
    // The first sector not tried marks the stop. The next two checks ask that there is one, and
    // that it begins a track, since a track is either done or not tried.
    const auto stopped = static_cast<std::size_t>(map.states.find(drive::kNotTried));
    ASSERT_NE(stopped, std::string::npos);
    EXPECT_EQ(stopped % 18, 0u);
    // Checks the map sector by sector: not tried from the stop on, and before it all read except
    // sector 30. The assertion inside ends the test at the first wrong sector, where an
    // expectation could report thousands.
    for (std::size_t s = 0; s < map.states.size(); ++s) {
        const char expected = s >= stopped ? drive::kNotTried
                              : s == 30    ? drive::kUnreadable
                                           : drive::kRead;
        ASSERT_EQ(map.states[s], expected) << "sector " << s;
    }
    // Compared just up to the stop; stopped / 18 is the number of tracks finished.
    EXPECT_EQ(Tracks(m_dir.Read("r.img"), 0, stopped / 18),
              Tracks(WithZeros(StampedDisk(), {30}), 0, stopped / 18));

    SimulatedDrive again(StampedDisk());
    // The second run must fetch both the tracks not tried and sector 30, which the first found
    // bad.
    const Result rest = RunTool(args, &again);
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_EQ(m_dir.Read("r.img"), StampedDisk());
    EXPECT_TRUE(MapUnreadable("r.map").empty());
    // Sector 0 was read before the stop, so the run did not simply start over.
    EXPECT_EQ(again.RequestsFor(0), 0u);
}

// A map that cannot be the image's is refused, and neither file changes.
TEST_F(ImageCommands, AMapThatDoesNotBelongToTheImageIsRefused) {
    struct Case {
        const char* name;
        std::size_t imageBytes;  // 0: no image file
        // The size that the map covers; the map marks all of it read.
        std::uint64_t mapBytes;
        const char* reason;
    };
    // Each pair contradicts itself in another way: by the map's size, by an image that ends too
    // early, by no image, or by one too long. The short image has three tracks, 27648 bytes or 54
    // sectors, so sector 54 is the first that the map claims and the file lacks.
    for (const Case& c : {
             Case{"a map of a 720 KB disk", 1474560, 737280,
                  "--rescue: r.map maps 737280 bytes, not the 1474560 of the disk: it is not a "
                  "map of r.img"},
             Case{"an image cut short", 9216 * 3, 1474560,
                  "--rescue: r.map does not belong to r.img: it marks sector 54 read, but r.img "
                  "ends at byte 27648"},
             Case{"no image", 0, 1474560,
                  "--rescue: r.map does not belong to r.img: it marks sector 0 read, but r.img "
                  "holds no bytes of it"},
             Case{"an image larger than a disk", 1474560 + 512, 1474560,
                  "--rescue: r.map does not belong to r.img: r.img holds 1475072 bytes, more "
                  "than the disk's 1474560"},
         }) {
        // Clears the image of the case before, without which the case with no image would find
        // one.
        std::filesystem::remove("r.img");
        if (c.imageBytes != 0) {
            WriteBytes("r.img", std::vector<std::uint8_t>(c.imageBytes, 0x11));
        }
        char map[128];
        // Writes the smallest map that ddrescue's format allows here: a status line and one block
        // from 0, marked + for read. For 1474560 bytes the block's size is 0x168000.
        std::snprintf(map, sizeof map, "# Mapfile\n0x0 +\n0x0 0x%llX +\n",
                      static_cast<unsigned long long>(c.mapBytes));
        // strlen leaves out the closing zero byte, which is no part of a map.
        WriteBytes("r.map", std::vector<std::uint8_t>(map, map + std::strlen(map)));
        SimulatedDrive drive(StampedDisk());
        const Result r = RunTool({"make-image", "r.img", "--rescue", "r.map"}, &drive);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, std::string("quorvane-cli: ") + c.reason +
                             "; name another MAPFILE to start anew\n")
            << c.name;
        // The check comes before the drive is touched, so a wrong map costs no reading.
        EXPECT_TRUE(drive.Log().empty()) << c.name;
        EXPECT_EQ(m_dir.Read("r.map"), std::vector<unsigned char>(map, map + std::strlen(map)))
            << c.name;
        // The length is enough to show that nothing was added or cut; for the case without an
        // image both sides are 0.
        EXPECT_EQ(m_dir.Read("r.img").size(), c.imageBytes) << c.name;
    }
}

TEST_F(ImageCommands, OnlyTheCopyWritesToTheDrive) {
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    disk.AddFile(docs, "LETTER.TXT", std::vector<std::uint8_t>(3000, 7));
    disk.AddFile("A.TXT", std::vector<std::uint8_t>(10, 1));
    SimulatedDrive drive(disk.Image());
    // With a bad sector the commands that read the whole disk also go through their error
    // handling, which must not write either.
    drive.FailSector(40);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"},
          {"--yes", "recover", "DOCS\\LETTER.TXT"},
          {"--yes", "recover", "--all"},
          {"make-image", "a.img"},
          {"make-image", "b.img", "--rescue", "b.map", "--retries", "2"}}) {
        // The result is left unchecked on purpose, as some of these runs fail on the bad sector;
        // what counts is the log after each. The log is not cleared between them, so a write would
        // show from its command onwards.
        RunTool(args, &drive);
        EXPECT_FALSE(Writes(drive)) << args.back();
    }
    EXPECT_EQ(drive.Bytes(), disk.Image());

    WriteBytes("c.img", disk.Image());
    // The copy writes all sectors, so the bad one has to work again for status 0.
    drive.HealSector(40);
    // Starts the log afresh, so the write found below can come from the copy alone.
    drive.ClearLog();
    EXPECT_EQ(RunTool({"copy-image", "c.img", "--yes"}, &drive).status, 0);
    // Also proves that Writes can see a write at all; if it could not, the checks for none would
    // pass without meaning.
    EXPECT_TRUE(Writes(drive));
}

// A command line that must be refused, and the first line of its message after the tool's name.
struct UsageCase {
    std::vector<std::string> args;
    const char* reason;
};

class ImageUsage : public ImageCommands, public testing::WithParamInterface<UsageCase> {};

TEST_P(ImageUsage, GivesTheReasonAndStatusTwo) {
    SimulatedDrive drive(StampedDisk());
    const Result result = RunTool(GetParam().args, &drive);
    EXPECT_EQ(result.status, 2);
    // Compares the first line alone, as more text may follow the reason. With no line break in it,
    // find gives npos and substr takes the whole message.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              std::string("quorvane-cli: ") + GetParam().reason);
    // A refused command line must leave no trace: no request to the drive, and below, no file in
    // the folder, not even an empty image or map.
    EXPECT_TRUE(drive.Log().empty());
    EXPECT_TRUE(m_dir.Names().empty());
}

// For --retries, -1 and 11 lie just outside the range, and the 20-digit number is too large for 64
// bits, so an overflow must not wrap round to an allowed value. a.img and ./a.img differ as text
// but are one file, so the names have to be compared as paths.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageUsage,
    testing::Values(
        UsageCase{{"make-image"}, "FILE is required"},
        UsageCase{{"copy-image"}, "FILE is required"},
        UsageCase{{"make-image", "a.img", "b.img"}, "unexpected argument b.img"},
        UsageCase{{"make-image", "a.img", "--retries", "2"}, "--retries requires --rescue"},
        UsageCase{{"make-image", "a.img", "--rescue", "a.map", "--retries", "-1"},
                  "--retries: N must be from 0 to 10"},
        UsageCase{{"make-image", "a.img", "--rescue", "a.map", "--retries", "11"},
                  "--retries: N must be from 0 to 10"},
        UsageCase{{"make-image", "a.img", "--rescue", "a.map", "--retries", "99999999999999999999"},
                  "--retries: N must be from 0 to 10"},
        // Forms the conversion reads as numbers too: a sign, hexadecimal, a leading space.
        UsageCase{{"make-image", "a.img", "--rescue", "a.map", "--retries", "+11"},
                  "--retries: N must be from 0 to 10"},
        UsageCase{{"make-image", "a.img", "--rescue", "a.map", "--retries", "0x10"},
                  "--retries: N must be from 0 to 10"},
        UsageCase{{"make-image", "a.img", "--rescue", "a.map", "--retries", " 11"},
                  "--retries: N must be from 0 to 10"},
        UsageCase{{"make-image", "a.img", "--rescue", ""}, "--rescue: must not be empty"},
        UsageCase{{"make-image", "a.img", "--rescue", "a.img"},
                  "--rescue a.img names the same file as make-image a.img; no file of a run may "
                  "replace another"},
        UsageCase{{"make-image", "a.img", "--rescue", "./a.img"},
                  "--rescue ./a.img names the same file as make-image a.img; no file of a run "
                  "may replace another"},
        UsageCase{{"copy-image", "a.img", "--rescue", "a.map"}, "unknown option --rescue"},
        UsageCase{{"make-image", "a.img", "--verify"}, "unknown option --verify"}));

}  // namespace
