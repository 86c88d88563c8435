#include "floppy/DirectoryWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tools/Fat12Builder.h"

namespace {

using fat12::DirEntry;
using fat12::WalkStep;

// Records every entry in use as prefix + 11 name bytes, enters every directory but "." and
// "..", and ends a directory at an entry named STOP.
class Recorder : public fat12::DirectoryVisitor {
public:
    WalkStep Visit(const CString& prefix, const DirEntry& entry) override {
        if (entry.First() == DirEntry::kNeverUsed) {
            return WalkStep::Next;
        }
        const CString name = entry.Name() + entry.Extension();
        visited.push_back(prefix + name);
        if (name == "STOP       ") {
            return WalkStep::EndDirectory;
        }
        return entry.IsDirectory() && entry.First() != DirEntry::kDot ? WalkStep::Enter
                                                                      : WalkStep::Next;
    }
    void Unreadable(const CString& prefix) override { unreadable.push_back(prefix); }

    std::vector<CString> visited;
    std::vector<CString> unreadable;
};

struct Walked {
    bool rootRead;
    Recorder recorder;
};

Walked WalkRoot(drive::SimulatedDrive& drive) {
    Walked walked{false, {}};
    CSectorAccess access(drive, AfxUnownedBoxes());
    walked.rootRead = fat12::WalkFromRoot(access, walked.recorder);
    return walked;
}

TEST(DirectoryWalk, EntersWhatTheVisitorEntersWhenItsEntryIsMetAndEndsWhereItSays) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(1));
    auto dir = disk.AddDirectory("DIR1");
    disk.AddFile(dir, "B.TXT", Bytes(1));
    auto stop = disk.AddDirectory(dir, "STOP");
    disk.AddFile(stop, "INSIDE.TXT", Bytes(1));
    disk.AddFile(dir, "C.TXT", Bytes(1));
    disk.AddFile("D.TXT", Bytes(1));
    drive::SimulatedDrive drive(disk.Image());

    const Walked walked = WalkRoot(drive);

    EXPECT_TRUE(walked.rootRead);
    EXPECT_EQ(walked.recorder.visited,
              (std::vector<CString>{"A       TXT", "DIR1       ", "DIR1    \\.          ",
                                    "DIR1    \\..         ", "DIR1    \\B       TXT",
                                    "DIR1    \\STOP       ", "D       TXT"}));
    EXPECT_TRUE(walked.recorder.unreadable.empty());
}

TEST(DirectoryWalk, ADirectoryAlreadyListedIsNotEnteredAgain) {
    Fat12Builder disk;
    // Cluster 0 maps into the root directory, which the walk started from.
    disk.AddDirectory("LOOP").FirstCluster(0);
    auto dir = disk.AddDirectory("DIR");
    // Back into DIR itself.
    disk.AddDirectory(dir, "SELF").FirstCluster(static_cast<std::uint16_t>(dir.ClusterList()[0]));
    drive::SimulatedDrive drive(disk.Image());

    const Walked walked = WalkRoot(drive);

    EXPECT_EQ(walked.recorder.visited,
              (std::vector<CString>{"LOOP       ", "DIR        ", "DIR     \\.          ",
                                    "DIR     \\..         ", "DIR     \\SELF       "}));
}

TEST(DirectoryWalk, AnUnreadableDirectoryIsLeftOutAndTheWalkGoesOn) {
    Fat12Builder disk;
    auto dir = disk.AddDirectory("DIR");
    disk.AddFile(dir, "IN.TXT", Bytes(5));
    disk.AddFile("AFTER.TXT", Bytes(7));
    drive::SimulatedDrive drive(disk.Image());
    // The root's read opens the drive once; the read of DIR finds neither path.
    drive.FailOpens(1, 2);
    TestUser user;
    user.AnswerBox("Failed !");

    const Walked walked = WalkRoot(drive);

    EXPECT_TRUE(walked.rootRead);
    EXPECT_EQ(walked.recorder.visited, (std::vector<CString>{"DIR        ", "AFTER   TXT"}));
    EXPECT_EQ(walked.recorder.unreadable, (std::vector<CString>{"DIR     \\"}));
}

TEST(DirectoryWalk, ARootThatGivesNoBufferIsReportedAndVisitsNothing) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(1));
    drive::SimulatedDrive drive(disk.Image());
    drive.SetPerSectorChannelOffered(false);
    drive.SetRawVolumeOpens(false);
    TestUser user;
    user.AnswerBox("Failed !");

    const Walked walked = WalkRoot(drive);

    EXPECT_FALSE(walked.rootRead);
    EXPECT_TRUE(walked.recorder.visited.empty());
    EXPECT_EQ(walked.recorder.unreadable, (std::vector<CString>{""}));
}

TEST(DirectoryWalk, RowsCarryThePathAsTheEnginesTakeItAndTheSizeAsASignedDecimal) {
    DirEntry entry{};
    entry.name = {'R', 'E', 'A', 'D', 'M', 'E', ' ', ' '};
    entry.ext = {' ', ' ', ' '};
    entry.size = 0xFFFFFFFFu;
    entry.firstCluster = 77;
    EXPECT_EQ(fat12::RowOf("DIR1    \\", entry),
              (fat12::FileRow{"DIR1    \\README  .   ", "-1", 77}));
}

}  // namespace
