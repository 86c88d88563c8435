// The copy-image dialog, run from the main dialog by a scripted user.

#include <filesystem>

#include "platform/system/Interruption.h"
#include "platform/ui/UserInput.h"
#include "res/resource.h"
#include "tests/image/ImageFixture.h"
#include "tests/support/CallAtOpen.h"
#include "tools/Fat12Builder.h"

namespace {

using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;

// The program picks the route itself, and a test only decides whether the drive offers the
// per-sector channel. PerSector then shows up in the log as one request per sector, WholeRun as
// one raw transfer covering a run of sectors.
enum class Path { PerSector, WholeRun };

class CopyImageDialog : public ImageTest {
protected:
    // A disk that the copy writes over, told apart from the image copied onto it.
    SimulatedDrive& InsertOld(Path path = Path::PerSector) {
        SimulatedDrive& drive = Insert(StampedDisk(0x55));
        // With the channel withheld, the copy has only the raw volume to go through, which is how
        // WholeRun is forced.
        drive.SetPerSectorChannelOffered(path == Path::PerSector);
        return drive;
    }

    // The linear sectors written, each as often as it was written, in order.
    std::vector<std::uint32_t> SectorsWritten() const {
        // The log records attempts, including those the drive refuses, so this list shows what was
        // sent and not what reached the disk. A request carries one sector; a raw write carries a
        // start and a count and is spread out here: sector 36 with count 18 gives 36 to 53.
        std::vector<std::uint32_t> sectors;
        for (const auto& entry : Drive().Log()) {
            if (entry.event == Event::Request && entry.code == drive::VWIN32_DIOC_DOS_INT26) {
                sectors.push_back(entry.sector);
            }
            if (entry.event == Event::RawWrite) {
                for (std::uint32_t i = 0; i < entry.count; ++i) {
                    sectors.push_back(entry.sector + i);
                }
            }
        }
        return sectors;
    }

    void ExpectNoReads() const {
        for (const auto& entry : Drive().Log()) {
            EXPECT_NE(entry.event, Event::RawRead);
            // A request entry stands for either direction, and only its code tells a read from a
            // write. Both this form and RawRead are checked because the helper serves both paths.
            EXPECT_FALSE(entry.event == Event::Request &&
                         entry.code == drive::VWIN32_DIOC_DOS_INT25);
        }
    }
};

class CopyImageOnPath : public CopyImageDialog, public testing::WithParamInterface<Path> {};

TEST_P(CopyImageOnPath, AWholeImageIsWrittenSectorBySectorAndNothingElse) {
    InsertOld(GetParam());
    const auto image = StampedDisk();
    WriteFile("disk.img", image);
    ExpectOverwriteQuestion();
    ExpectCreated();

    CopyImage("disk.img");

    EXPECT_EQ(Drive().Bytes(), image);
    EXPECT_EQ(CopyProgress().GetPos(), 160);
    EXPECT_EQ(RangeOf(CopyProgress()), std::make_pair(0, 160));
    // Every sector once (three sends of each on the per-sector path), in order.
    std::vector<std::uint32_t> expected;
    const int sends = GetParam() == Path::PerSector ? 3 : 1;
    for (std::uint32_t sector = 0; sector < 2880; ++sector) {
        expected.insert(expected.end(), static_cast<std::size_t>(sends), sector);
    }
    EXPECT_EQ(SectorsWritten(), expected);
    ExpectNoReads();
}

INSTANTIATE_TEST_SUITE_P(Paths, CopyImageOnPath, testing::Values(Path::PerSector, Path::WholeRun),
                         [](const auto& info) {
                             // The text becomes the end of the test's name, so it must be unique
                             // within the suite and free of spaces and punctuation.
                             return info.param == Path::PerSector ? "PerSector" : "WholeRun";
                         });

// The close box in the middle of a copy: the track under way is written and no other, with no
// box, and the dialog then closes as its close box closes it.
TEST_F(CopyImageDialog, TheCloseBoxDuringACopyStopsItBeforeTheNextTrackThenClosesTheDialog) {
    InsertOld();
    const std::vector<std::uint8_t> old = Drive().Bytes();
    const auto image = StampedDisk();
    WriteFile("disk.img", image);
    ExpectOverwriteQuestion();
    // One open a track: the close comes while the third one is written.
    CallAtOpen closing(Drive(), 3, [&] { ui::input::CloseBox(m_dlg.m_dlgCopyImage); });
    bool closedAfter = false;
    {
        DiskInDriveA::Through through(*this, closing);
        RunCopy({[&](CDialog& dlg) {
            ui::input::Type(dlg, IDC_FILE_NAME, "disk.img");
            ui::input::Click(dlg, IDC_COPY_IMAGE);
            closedAfter = dlg.IsEnding() && dlg.GetModalResult() == IDCANCEL;
        }});
    }

    EXPECT_TRUE(closing.Called());
    EXPECT_TRUE(closedAfter);
    EXPECT_EQ(sys::Interruption(), 0);
    std::vector<std::uint8_t> expected = Tracks(image, 0, 3);
    const std::vector<std::uint8_t> rest = Tracks(old, 3, 157);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Drive().Bytes(), expected);
    EXPECT_EQ(m_user.Boxes().size(), 1U) << "the question before the first write, and no other";
}

TEST_F(CopyImageDialog, ALongerFileHasOnlyItsFirstWholeDiskWrittenWithoutAWord) {
    InsertOld();
    auto image = StampedDisk();
    image.resize(kImageBytes + 5000, 0xEE);
    WriteFile("disk.img", image);
    ExpectOverwriteQuestion();
    ExpectCreated();

    CopyImage("disk.img");

    EXPECT_EQ(Drive().Bytes(), StampedDisk());
}

TEST_F(CopyImageDialog, AnEmptyFileIsAnErrorAtOnceAndWritesNothing) {
    InsertOld();
    WriteFile("empty.img", {});
    ExpectCopyError();

    CopyImage("empty.img");

    EXPECT_EQ(Drive().Bytes(), Image());
    EXPECT_TRUE(Drive().Log().empty());
    EXPECT_EQ(CopyProgress().GetPos(), 0);
    // The range is already 160 although nothing was written: it is set once the file is open,
    // before the first read finds no bytes. A file that cannot be opened leaves the range at 0 to
    // 100.
    EXPECT_EQ(RangeOf(CopyProgress()), std::make_pair(0, 160));
}

// An image cut short (of no floppy's size) is written as far as it goes.
TEST_F(CopyImageDialog, AnImageCutShortFillsTheTracksItHoldsThenStops) {
    InsertOld();
    const auto image = StampedDisk();
    WriteFile("cut.img", Tracks(image, 0, 79));
    ExpectOverwriteQuestion();
    ExpectCopyError();

    CopyImage("cut.img");

    EXPECT_EQ(Tracks(Drive().Bytes(), 0, 79), Tracks(image, 0, 79));
    EXPECT_EQ(Tracks(Drive().Bytes(), 79, 81), Tracks(Image(), 79, 81));
    EXPECT_EQ(CopyProgress().GetPos(), 79);
}

// An image of another floppy's size (here a 720 KB disk's, half of this one) is another disk:
// refused before the question and the first write, naming both.
TEST_F(CopyImageDialog, AnImageOfAnotherFloppysSizeIsRefusedBeforeAnyWrite) {
    InsertOld();
    WriteFile("half.img", Tracks(StampedDisk(), 0, 80));
    ExpectBox(
        "Error copying Image !\n\nhalf.img is an image of a 720 KB 3.5-inch DD disk (737280 "
        "bytes), and the disk in drive A: is a 1.44 MB 3.5-inch HD one (1474560 bytes): "
        "nothing was written.",
        MB_ICONEXCLAMATION);

    CopyImage("half.img");

    EXPECT_EQ(Drive().Bytes(), Image());
    EXPECT_TRUE(Drive().Log().empty());
}

// A last short read writes a whole track: its own bytes, then those the previous track left in
// the buffer.
TEST_F(CopyImageDialog, AShortLastTrackKeepsThePreviousTracksBytesBehindItsOwn) {
    InsertOld();
    const auto image = StampedDisk();
    auto file = Tracks(image, 0, 4);
    file.resize(3 * kTrackBytes + 1000);
    WriteFile("short.img", file);
    ExpectOverwriteQuestion();
    ExpectCopyError();

    CopyImage("short.img");

    const auto& disk = Drive().Bytes();
    EXPECT_EQ(Tracks(disk, 0, 3), Tracks(image, 0, 3));
    auto expected = Tracks(image, 2, 1);
    std::copy(image.begin() + 3 * kTrackBytes, image.begin() + 3 * kTrackBytes + 1000,
              expected.begin());
    EXPECT_EQ(Tracks(disk, 3, 1), expected);
    EXPECT_EQ(Tracks(disk, 4, 156), Tracks(Image(), 4, 156));
    EXPECT_EQ(CopyProgress().GetPos(), 4);
}

// Nothing was read before the first track: what lies beyond the file's bytes there is zeros.
TEST_F(CopyImageDialog, AnImageShorterThanATrackIsFollowedByZerosOnTheFirstTrack) {
    InsertOld();
    const auto image = StampedDisk();
    WriteFile("tiny.img", {image.begin(), image.begin() + 1000});
    ExpectOverwriteQuestion();
    ExpectCopyError();

    CopyImage("tiny.img");

    auto expected = std::vector<std::uint8_t>(kTrackBytes, 0);
    std::copy(image.begin(), image.begin() + 1000, expected.begin());
    EXPECT_EQ(Tracks(Drive().Bytes(), 0, 1), expected);
    EXPECT_EQ(Tracks(Drive().Bytes(), 1, 159), Tracks(Image(), 1, 159));
}

TEST_F(CopyImageDialog, AWriteProtectedDiskFailsOnTheFirstTrackOnThePerSectorPath) {
    InsertOld(Path::PerSector).SetWriteProtected(true);
    WriteFile("disk.img", StampedDisk());
    ExpectOverwriteQuestion();
    ExpectCopyError();

    CopyImage("disk.img");

    EXPECT_EQ(Drive().Bytes(), Image());
    EXPECT_EQ(CopyProgress().GetPos(), 0);
    // The run went on past each failed sector of the track, and stopped after it.
    EXPECT_EQ(Drive().Count(Event::Request), 3U * 18U);
    EXPECT_FALSE(m_dlg.m_dlgCopyImage.m_sectorAccess.m_bSectorError);
}

TEST_F(CopyImageDialog, AWriteProtectedDiskShowsTheErrorCodeFirstOnTheWholeRunPath) {
    InsertOld(Path::WholeRun).SetWriteProtected(true);
    WriteFile("disk.img", StampedDisk());
    ExpectOverwriteQuestion();
    ExpectWriteErrorCode(19);
    ExpectCopyError();

    CopyImage("disk.img");

    EXPECT_EQ(Drive().Bytes(), Image());
    EXPECT_EQ(Drive().Count(Event::RawWrite), 1U);
    ASSERT_EQ(m_user.Boxes().size(), 3U);
    EXPECT_TRUE(m_user.Boxes()[0].owned);
    EXPECT_TRUE(m_user.Boxes()[1].owned);
    EXPECT_TRUE(m_user.Boxes()[2].owned);
    EXPECT_EQ(CopyProgress().GetPos(), 0);
}

// A sector of track 37 (cylinder 18, head 1) that takes no write.
class CopyImageWriteFailure : public CopyImageDialog, public testing::WithParamInterface<Path> {};

TEST_P(CopyImageWriteFailure, StopsAfterTheTrackWithTheTracksBeforeWrittenAndTheBarAtThem) {
    constexpr std::uint32_t kFailed = 37 * 18 + 9;
    InsertOld(GetParam()).FailSector(kFailed);
    const auto image = StampedDisk();
    WriteFile("disk.img", image);
    ExpectOverwriteQuestion();
    if (GetParam() == Path::WholeRun) {
        ExpectWriteErrorCode(static_cast<int>(SimulatedDrive::kErrorWriteFault));
    }
    ExpectCopyError();

    CopyImage("disk.img");

    const auto& disk = Drive().Bytes();
    EXPECT_EQ(Tracks(disk, 0, 37), Tracks(image, 0, 37));
    // On the per-sector path the run went on past the failed sector to the end of its track;
    // the whole-run transfer of the track wrote none of it.
    auto track37 = GetParam() == Path::PerSector ? Tracks(image, 37, 1) : Tracks(Image(), 37, 1);
    const auto old = Tracks(Image(), 37, 1);
    std::copy_n(old.begin() + 9 * 512, 512, track37.begin() + 9 * 512);
    EXPECT_EQ(Tracks(disk, 37, 1), track37);
    EXPECT_EQ(Tracks(disk, 38, 122), Tracks(Image(), 38, 122));
    EXPECT_EQ(CopyProgress().GetPos(), 37);
    EXPECT_FALSE(m_dlg.m_dlgCopyImage.m_sectorAccess.m_bSectorError);
    for (std::uint32_t sector : SectorsWritten()) {
        EXPECT_LT(sector, 38U * 18U) << "written after the failed track";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CopyImageWriteFailure,
                         testing::Values(Path::PerSector, Path::WholeRun), [](const auto& info) {
                             return info.param == Path::PerSector ? "PerSector" : "WholeRun";
                         });

TEST_F(CopyImageDialog, ADriveThatCannotBeOpenedShowsFailedThenTheError) {
    InsertOld(Path::WholeRun).SetRawVolumeOpens(false);
    WriteFile("disk.img", StampedDisk());
    ExpectOverwriteQuestion();
    ExpectOpenFailure();
    ExpectCopyError();

    CopyImage("disk.img");

    EXPECT_EQ(Drive().Bytes(), Image());
}

// The dialog's own box, No its default: No leaves the disk as it was and the dialog open.
TEST_F(CopyImageDialog, NoToTheQuestionWritesNothing) {
    InsertOld();
    WriteFile("disk.img", StampedDisk());
    ExpectOverwriteQuestion(IDNO);
    RunCopy({[&](CDialog& dlg) {
        ui::input::Type(dlg, IDC_FILE_NAME, "disk.img");
        ui::input::Click(dlg, IDC_COPY_IMAGE);
        EXPECT_TRUE(dlg.HasWindow());
        ui::input::Click(dlg, IDOK);
    }});

    EXPECT_EQ(Drive().Bytes(), Image());
    EXPECT_TRUE(Drive().Log().empty());
    EXPECT_EQ(CopyProgress().GetPos(), 0);
    ASSERT_EQ(m_user.Boxes().size(), 1U);
    EXPECT_TRUE(m_user.Boxes()[0].owned);
}

TEST_F(CopyImageDialog, ANameThatDoesNotExistIsRefusedOnlyWhenTheCopyStarts) {
    InsertOld();
    const CString missing = (m_dir.Path() / "missing.img").string();
    RunCopy({[&](CDialog& dlg) {
        // The answer has to be waiting before the click, because the click runs the file dialog to
        // its end.
        m_user.AnswerFile(missing);
        ui::input::Click(dlg, IDC_BROWSE);
        EXPECT_TRUE(m_user.Boxes().empty());
        EXPECT_EQ(dlg.GetDlgItem(IDC_FILE_NAME)->GetWindowText(), missing);
        // Given inside the run, so it is queued at once and is ready for the click that follows.
        ExpectBox("Error openinng Image for reading !", MB_ICONEXCLAMATION);
        ui::input::Click(dlg, IDC_COPY_IMAGE);
        ui::input::Click(dlg, IDOK);
    }});

    ASSERT_EQ(m_user.FileDialogs().size(), 1U);
    EXPECT_TRUE(m_user.FileDialogs()[0].open);
    EXPECT_EQ(m_user.FileDialogs()[0].flags,
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_TRUE(Drive().Log().empty());
    // 0 to 100 is a progress control's initial range: the copy gave up before it set its own.
    EXPECT_EQ(RangeOf(CopyProgress()), std::make_pair(0, 100));
    EXPECT_FALSE(m_dir.Exists("missing.img"));
}

TEST_F(CopyImageDialog, AnEmptyNameWritesNothing) {
    InsertOld();
    ExpectNoName();

    CopyImage("");

    EXPECT_TRUE(Drive().Log().empty());
}

#ifndef _WIN32  // /dev/full and /proc/self/mem are Linux's
// A file that fails reads: the kernel answers a read of this process's memory at address 0 with
// an I/O error.
TEST_F(CopyImageDialog, AnImageThatCannotBeReadEndsTheRunWithTheFileErrorReport) {
    InsertOld();
    ExpectFileError("A hardware I/O error occurred while accessing /proc/self/mem.");
    RunCopy({[&](CDialog& dlg) {
        ui::input::Type(dlg, IDC_FILE_NAME, "/proc/self/mem");
        ui::input::Click(dlg, IDC_COPY_IMAGE);
        EXPECT_TRUE(dlg.HasWindow());
        ui::input::Click(dlg, IDOK);
    }});

    // The file is read before the drive is touched, so a failure on the first read leaves no trace
    // in the log.
    EXPECT_TRUE(Drive().Log().empty());
    EXPECT_EQ(Drive().Bytes(), Image());
}
#endif

TEST_F(CopyImageDialog, ReopeningShowsTheNameTakenLastAndAnEmptyBar) {
    InsertOld();
    WriteFile("disk.img", StampedDisk());
    ExpectOverwriteQuestion();
    ExpectCreated();
    RunCopy({
        [&](CDialog& dlg) {
            EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_FILE_NAME));
            ui::input::Type(dlg, IDC_FILE_NAME, "disk.img");
            ui::input::Click(dlg, IDC_COPY_IMAGE);
            EXPECT_EQ(CopyProgress().GetPos(), 160);
            ui::input::PressEscape(dlg);
        },
        [&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItem(IDC_FILE_NAME)->GetWindowText(), "disk.img");
            EXPECT_EQ(CopyProgress().GetPos(), 0);
            EXPECT_EQ(RangeOf(CopyProgress()), std::make_pair(0, 100));
            EXPECT_FALSE(m_dlg.IsIconic());
            ui::input::Click(dlg, IDOK);
        },
    });
}

// An image made from a floppy and copied onto a blank one gives the same sectors.
TEST_F(CopyImageDialog, ARoundTripGivesTheSameSectors) {
    Fat12Builder disk;
    auto dir = disk.AddDirectory("DIR1");
    disk.AddFile(dir, "MYFILE.EXT", std::vector<std::uint8_t>(5000, 0x42));
    disk.AddFile("FRAG.TXT", std::vector<std::uint8_t>(1500, 0x17)).Clusters({40, 45, 41});
    const auto original = disk.Image();
    Insert(original);
    ExpectCreated();
    MakeImage("round.img");

    Insert(std::vector<std::uint8_t>(kImageBytes, 0));
    ExpectOverwriteQuestion();
    ExpectCreated();
    CopyImage("round.img");

    EXPECT_EQ(Drive().Bytes(), original);
}

}  // namespace
