// The image engine on its own: no window, no application object, its view a recorder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/engine/ImageEngine.h"
#include "platform/ui/File.h"
#include "platform/ui/Wnd.h"
#include "tests/image/ImageFixture.h"
#include "tests/support/DiskInDrive.h"
#include "tests/support/StampedDisk.h"
#include "tests/support/TempDir.h"

namespace {

using Stop = image::ImageReport::Stop;

// What the engine showed, in order: "begin N", "track", and each box as "box TYPE TEXT".
class RecordingView : public image::IImageView {
public:
    // The type goes in as a decimal number, so a comparison of events also checks the buttons and
    // the icon, not the text alone.
    void Box(const CString& text, UINT type) override {
        events.push_back("box " + std::to_string(type) + " " + text);
    }
    void FileError(const CFileException& error) override {
        events.push_back("file error " + error.GetErrorMessage());
    }
    // The reply is whatever the test put in answer. It starts as IDYES, so a test that does not
    // set it has its copy go on to write.
    int Ask(const CString& text, UINT type) override {
        events.push_back("ask " + std::to_string(type) + " " + text);
        return answer;
    }
    void BeginTracks(int tracks) override { events.push_back("begin " + std::to_string(tracks)); }
    void TrackDone() override { events.push_back("track"); }

    std::vector<std::string> events;
    int answer = IDYES;
};

// The first event names all 160 tracks however few get done: Shown(7, box) is "begin 160", seven
// times "track", then the box, nine events in all.
std::vector<std::string> Shown(int tracks, const std::string& box) {
    std::vector<std::string> events{"begin 160"};
    events.insert(events.end(), static_cast<std::size_t>(tracks), "track");
    events.push_back(box);
    return events;
}

const std::string kAsked = "ask " + std::to_string(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) +
                           " " + image::kOverwriteQuestion;

// What a copy shows when it is let write: the question before the first track.
std::vector<std::string> ShownCopying(int tracks, const std::string& box) {
    // Position 1 lies between "begin 160" and the first "track". The question is put in even for 0
    // tracks, so a run that ends before it is asked has to be compared with Shown instead.
    std::vector<std::string> events = Shown(tracks, box);
    events.insert(events.begin() + 1, kAsked);
    return events;
}

const std::string kCreated =
    "box " + std::to_string(MB_OK | MB_ICONINFORMATION) + " Image has been created !";
const std::string kMakeError =
    "box " + std::to_string(MB_OK | MB_ICONEXCLAMATION) + " Error making Image !";

// Members are built in the order they are declared, and the engine is given the access and the
// view, so both must stand above it. The drive comes from the base class, which is built before
// any member. File names in the tests are relative and resolve inside m_dir.
class ImageEngine : public testing::Test, protected DiskInDriveA {
protected:
    TempDir m_dir;
    CSectorAccess m_access{DriveA(), AfxUnownedBoxes()};
    RecordingView m_view;
    CImageEngine m_engine{m_access, m_view};
};

// Making stops at the first track it cannot read. Each case expects the same number of tracks in
// the report, in the bar's steps and in the file, so the three cannot drift apart unnoticed.
TEST_F(ImageEngine, MakingShowsTheBarsStepsAndTheBoxOfTheEndAndLowersTheIndication) {
    struct Case {
        int failedTrack;  // -1: none
        Stop stop;
        int tracksDone;
        std::string box;
    };
    for (const Case& c :
         {Case{-1, Stop::Complete, 160, kCreated}, Case{0, Stop::TrackUnreadable, 0, kMakeError},
          Case{7, Stop::TrackUnreadable, 7, kMakeError}}) {
        // Each case needs a drive without the failure of the one before: were track 0 still
        // failing, the case for track 7 would stop at 0 tracks instead of 7.
        drive::SimulatedDrive& drive = Insert(StampedDisk());
        if (c.failedTrack >= 0) {
            // The fifth sector of the track fails, not its first. For track 7 that is 7 * 18 + 4 =
            // 130, within sectors 126 to 143, so tracks 0 to 6 are complete and tracksDone is 7.
            drive.FailSector(static_cast<std::uint32_t>(c.failedTrack * 18 + 4));
        }
        m_view.events.clear();
        image::ImageReport report;
        // A new name each time: one that a file holds keeps it (below).
        std::filesystem::remove(m_dir.Path() / "disk.img");

        const Outcome outcome = m_engine.MakeImage("disk.img", report);

        EXPECT_EQ(outcome, c.failedTrack < 0 ? Outcome::Succeeded : Outcome::Failed);
        EXPECT_EQ(report.stop, c.stop);
        EXPECT_EQ(report.tracksDone, c.tracksDone);
        EXPECT_EQ(m_view.events, Shown(c.tracksDone, c.box)) << c.failedTrack;
        // The flag must be down after the failed runs too, not just after the complete one.
        EXPECT_FALSE(m_access.m_bSectorError);
        // Only whole tracks count: the four good sectors ahead of the failed one must not end up
        // in the file.
        EXPECT_EQ(m_dir.Read("disk.img"),
                  Tracks(StampedDisk(), 0, static_cast<std::size_t>(c.tracksDone)));
    }
}

// A run that stops never replaces a complete image made before: what it read is kept beside it,
// and the box says so after its own text.
TEST_F(ImageEngine, AMakingThatStopsKeepsTheEarlierImageOfItsName) {
    Insert(StampedDisk());
    image::ImageReport report;
    ASSERT_EQ(m_engine.MakeImage("disk.img", report), Outcome::Succeeded);
    // The second disk carries another stamp, so the last two checks can tell the earlier image
    // from what this run read. Sector 130 fails, which leaves seven whole tracks for the partial
    // file.
    Insert(StampedDisk(1)).FailSector(7 * 18 + 4);
    m_view.events.clear();

    EXPECT_EQ(m_engine.MakeImage("disk.img", report), Outcome::Failed);

    EXPECT_EQ(report.keptAs, "disk.img.partial");
    EXPECT_EQ(m_view.events,
              Shown(7, std::string(kMakeError) +
                           "\n\ndisk.img was there before and stays as it was; what this run "
                           "wrote is kept beside it as disk.img.partial"));
    EXPECT_EQ(m_dir.Read("disk.img"), StampedDisk());
    EXPECT_EQ(m_dir.Read("disk.img.partial"), Tracks(StampedDisk(1), 0, 7));
}

// The image is copied with its tracks kept, the disk is then spoiled in three places, and reading
// back must sort them by track and by kind of damage.
TEST_F(ImageEngine, ReadingBackNamesTheSectorsThatCameBackOtherwiseOrNotAtAll) {
    drive::SimulatedDrive& drive = Insert(StampedDisk(1));
    WriteFile("disk.img", StampedDisk());
    image::ImageReport report;
    // Keep::WrittenTracks gives ReadBack something to compare with; without that argument it reads
    // no track at all, as the next test shows.
    ASSERT_EQ(m_engine.CopyImage("disk.img", report, image::Keep::WrittenTracks),
              Outcome::Succeeded);
    EXPECT_EQ(m_view.events, ShownCopying(160, kCreated));
    // Flipping all eight bits of one byte is certain to change it. Sectors 40 and 41 both lie in
    // track 2 (36 to 53), so one entry must carry a different and an unreadable sector; 2879 is
    // the last sector of the disk, in track 159.
    drive.Bytes()[40 * 512 + 100] ^= 0xFF;
    drive.FailSector(41);
    drive.FailSector(2879);

    const image::ReadBackReport readBack = m_engine.ReadBack();

    // Tracks with unreadable sectors are counted as read too, so the number stays at 160.
    EXPECT_EQ(readBack.tracksRead, 160);
    // This has to be an ASSERT: the lines below index the vector and would run past its end if
    // there were fewer entries.
    ASSERT_EQ(readBack.mismatches.size(), 2U);
    EXPECT_EQ(readBack.mismatches[0].track, 2);
    EXPECT_EQ(readBack.mismatches[0].different, std::vector<int>{40});
    EXPECT_EQ(readBack.mismatches[0].unreadable, std::vector<int>{41});
    EXPECT_EQ(readBack.mismatches[1].track, 159);
    EXPECT_TRUE(readBack.mismatches[1].different.empty());
    EXPECT_EQ(readBack.mismatches[1].unreadable, std::vector<int>{2879});
    EXPECT_FALSE(m_access.m_bSectorError);
}

TEST_F(ImageEngine, ACopyThatKeepsNothingHasNothingToReadBack) {
    Insert(StampedDisk(1));
    WriteFile("disk.img", StampedDisk());
    image::ImageReport report;
    ASSERT_EQ(m_engine.CopyImage("disk.img", report), Outcome::Succeeded);
    // The copy has left its own entries in the log. Once they are cleared, an empty log at the end
    // means that ReadBack did not go to the drive.
    Drive().ClearLog();

    const image::ReadBackReport readBack = m_engine.ReadBack();

    EXPECT_EQ(readBack.tracksRead, 0);
    EXPECT_TRUE(readBack.mismatches.empty());
    EXPECT_TRUE(Drive().Log().empty());
}

// The question comes once, after the file gave its first track and before anything is
// written; No writes nothing and shows nothing more.
TEST_F(ImageEngine, ACopyAsksBeforeItsFirstWriteAndWritesNothingWhenTheAnswerIsNo) {
    struct Case {
        int answer;
        std::size_t fileBytes;
        Outcome outcome;
        Stop stop;
        std::vector<std::string> events;
    };
    const std::string copyError =
        "box " + std::to_string(MB_OK | MB_ICONEXCLAMATION) + " Error copying Image !";
    // The third case has a file of two whole tracks: the question is answered with Yes, two tracks
    // are written, and the run ends with the error box when the third is missing.
    const Case cases[] = {
        {IDNO, kImageBytes, Outcome::Failed, Stop::Declined, {"begin 160", kAsked}},
        {IDYES, kImageBytes, Outcome::Succeeded, Stop::Complete, ShownCopying(160, kCreated)},
        {IDYES, 2 * kTrackBytes, Outcome::Failed, Stop::ImageEnded, ShownCopying(2, copyError)},
        // An empty file ends the run before any question.
        {IDYES, 0, Outcome::Failed, Stop::ImageEnded, Shown(0, copyError)},
    };
    for (const Case& c : cases) {
        Insert(StampedDisk(1));
        auto image = StampedDisk();
        // Cuts the image to the length of the case; kImageBytes leaves it whole and 0 makes an
        // empty file.
        image.resize(c.fileBytes);
        WriteFile("disk.img", image);
        m_view.events.clear();
        m_view.answer = c.answer;
        image::ImageReport report;

        EXPECT_EQ(m_engine.CopyImage("disk.img", report), c.outcome);

        EXPECT_EQ(report.stop, c.stop);
        EXPECT_EQ(m_view.events, c.events) << c.answer << " " << c.fileBytes;
        // The No case stands first in the array, so its empty log cannot be mixed up with entries
        // of an earlier case's copy.
        if (c.answer == IDNO) {
            EXPECT_EQ(report.tracksDone, 0);
            EXPECT_EQ(Drive().Bytes(), StampedDisk(1));
            EXPECT_TRUE(Drive().Log().empty());
        }
    }
}

// Unlike making, a rescue goes on past sectors it cannot read. Sectors 5 and 2000 lie in tracks 0
// and 111, yet all 160 steps come, the outcome is Succeeded and the report lists both sectors.
TEST_F(ImageEngine, ARescueStepsOncePerTrackAndShowsNoBoxForUnreadableSectors) {
    drive::SimulatedDrive& drive = Insert(StampedDisk());
    drive.FailSector(5);
    drive.FailSector(2000);

    const image::RescueReport report = m_engine.Rescue({"r.img", "r.map", 1, "test"});

    EXPECT_EQ(report.outcome, Outcome::Succeeded);
    EXPECT_EQ(report.unreadable, (std::set<std::uint32_t>{5, 2000}));
    std::vector<std::string> expected{"begin 160"};
    expected.insert(expected.end(), 160, "track");
    EXPECT_EQ(m_view.events, expected);
    EXPECT_FALSE(m_access.m_bSectorError);
    // Lost sectors do not shorten the image, so those after them keep their offsets.
    EXPECT_EQ(m_dir.Read("r.img").size(), kImageBytes);
}

// A rescue that goes on from its map writes into the image at FILE only: a folder there, or a
// link put at the name after the command's checks, is a file error with the system's cause, not
// an image the map does not belong to; the map, the link's target and the drive are untouched.
TEST_F(ImageEngine, AResumedRescueWritesOnlyIntoThePlainFileAtItsName) {
    Insert(StampedDisk());
    // 0x168000 is 1,474,560 bytes, or 2880 sectors of 512: the single block of this map spans the
    // whole disk.
    const std::string map = "# Mapfile\n0x0 +\n0x0 0x168000 +\n";
    const std::vector<std::uint8_t> mapBytes(map.begin(), map.end());
    const std::vector<std::uint8_t> outside(kImageBytes, 0x11);
    struct Case {
        const char* name;
        void (*plant)();
    };
    std::vector<Case> cases{{"a folder", [] { std::filesystem::create_directory("r.img"); }}};
#ifndef _WIN32
    // Creating a symbolic link on Windows usually needs a special privilege, so this case is left
    // out there.
    cases.push_back({"a link", [] { std::filesystem::create_symlink("outside.img", "r.img"); }});
#endif
    for (const Case& c : cases) {
        // Clears what the case before planted, be it a folder or a link; a link is removed itself,
        // not its target. With the folder still there, create_symlink would throw.
        std::filesystem::remove_all("r.img");
        WriteFile("outside.img", outside);
        WriteFile("r.map", mapBytes);
        c.plant();
        m_view.events.clear();

        const image::RescueReport report = m_engine.Rescue({"r.img", "r.map", 0, "test"});

        EXPECT_EQ(report.outcome, Outcome::Failed) << c.name;
        EXPECT_EQ(report.refusal, image::RescueReport::Refusal::None) << c.name;
        // Exactly one event also means that no "begin 160" came: the error is reported before the
        // bar is set up.
        ASSERT_EQ(m_view.events.size(), 1U) << c.name;
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the system's wording open.
        EXPECT_EQ(m_view.events[0].rfind("file error ", 0), 0U) << m_view.events[0];
        EXPECT_EQ(m_dir.Read("r.map"), mapBytes) << c.name;
        EXPECT_EQ(m_dir.Read("outside.img"), outside) << c.name;
        EXPECT_TRUE(Drive().Log().empty()) << c.name;
    }
}

}  // namespace
