// The make-image dialog, run from the main dialog by a scripted user.

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>

#include "platform/system/Interruption.h"
#include "platform/ui/UserInput.h"
#include "res/resource.h"
#include "tests/image/ImageFixture.h"
#include "tests/support/CallAtOpen.h"

namespace {

using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;

// Which transfer path the drive offers.
enum class Path { PerSector, WholeRun };

// Serves as the test name suffix of the Paths instantiation below. googletest wants these suffixes
// unique within a suite, so a third path needs a name of its own here.
std::string PathName(const testing::TestParamInfo<Path>& info) {
    return info.param == Path::PerSector ? "PerSector" : "WholeRun";
}

class MakeImageDialog : public ImageTest {
protected:
    // Whether the per-sector channel is offered decides how the code under test reaches the disk:
    // with it the log shows OpenPerSector and Request entries, without it RawRead entries on the
    // volume. The drive is returned so that a test can add its faults before the run starts.
    SimulatedDrive& InsertStamped(Path path = Path::PerSector) {
        SimulatedDrive& drive = Insert(StampedDisk());
        drive.SetPerSectorChannelOffered(path == Path::PerSector);
        return drive;
    }

    // Nothing of the run was a write to the drive.
    void ExpectNoWrites() {
        for (const auto& entry : Drive().Log()) {
            EXPECT_NE(entry.event, Event::RawWrite);
            // An open for writing counts as a breach even if no write follows it.
            EXPECT_FALSE(entry.event == Event::OpenRaw && entry.write);
            // INT 26h is the DOS absolute disk write, so a per-sector request with this code would
            // change the disk; requests with other codes are let pass.
            EXPECT_FALSE(entry.event == Event::Request &&
                         entry.code == drive::VWIN32_DIOC_DOS_INT26);
        }
    }
};

class MakeImageOnPath : public MakeImageDialog, public testing::WithParamInterface<Path> {};

TEST_P(MakeImageOnPath, ACompleteImageIsTheDiskSectorBySectorInOneTrackACall) {
    InsertStamped(GetParam());
    ExpectCreated();

    MakeImage("disk.img");

    EXPECT_EQ(m_dir.Read("disk.img"), Image());
    // One step a track: 80 cylinders × 2 heads give 160, and the bar ends exactly at the top of
    // its range.
    EXPECT_EQ(MakeProgress().GetPos(), 160);
    EXPECT_EQ(RangeOf(MakeProgress()), std::make_pair(0, 160));
    EXPECT_EQ(MakeProgress().GetStep(), 1);
    ExpectNoWrites();
    if (GetParam() == Path::WholeRun) {
        // 160 reads of 18 sectors each make up the 2880 sectors of the disk.
        EXPECT_EQ(Drive().Count(Event::RawRead), 160U);
        for (const auto& entry : Drive().Log()) {
            if (entry.event == Event::RawRead) {
                EXPECT_EQ(entry.count, 18U);
            }
        }
    } else {
        // The channel is opened once for each track, and each sector costs three requests: 160
        // opens, and 3 × 2880 = 8640 requests. The tests that count opens to find a track rest on
        // this.
        EXPECT_EQ(Drive().Count(Event::OpenPerSector), 160U);
        EXPECT_EQ(Drive().Count(Event::Request), 3U * 2880U);
    }
}

// The track that fails, counted from 0 in the image's order (cylinder × 2 + head).
struct FailedTrack {
    int track;
    // Counted from 0 to 17, so it can be added straight to the track's first sector.
    int sectorInTrack;
};

// Combine pairs both paths with each failed track, so the two paths must leave the same file and
// the same bar for the same fault.
class MakeImageFailure : public MakeImageDialog,
                         public testing::WithParamInterface<std::tuple<Path, FailedTrack>> {};

TEST_P(MakeImageFailure, LeavesTheWholeTracksReadBeforeAndReadsNothingAfter) {
    const auto [path, failed] = GetParam();
    SimulatedDrive& drive = InsertStamped(path);
    const auto t = static_cast<std::uint32_t>(failed.track);
    // FailedTrack{37, 9} makes sector 37 × 18 + 9 = 675 fail, which lies on cylinder 18, head 1.
    drive.FailSector(t * 18 + static_cast<std::uint32_t>(failed.sectorInTrack));
    ExpectMakeError();

    MakeImage("disk.img");

    const auto written = m_dir.Read("disk.img");
    // A track reaches the file whole or not at all. With track 37 failing, the file holds tracks 0
    // to 36 and the bar stands at 37; with track 0 failing, the file is empty and the bar stays at
    // 0.
    EXPECT_EQ(written.size(), t * kTrackBytes);
    EXPECT_EQ(written, Tracks(Image(), 0, t));
    EXPECT_EQ(MakeProgress().GetPos(), failed.track);
    // The sector error flag has to be down once the run is over, even though a read failed in it.
    EXPECT_FALSE(m_dlg.m_dlgMakeImage.m_sectorAccess.m_bSectorError);
    for (const auto& entry : drive.Log()) {
        if (entry.event == Event::Request || entry.event == Event::RawRead) {
            // The bound is the end of the failed track, not the failed sector, since the rest of
            // that track may still be asked for. For track 37 it is sector 684.
            EXPECT_LT(entry.sector, (t + 1) * 18) << "read after the failed track";
        }
    }
    ExpectNoWrites();
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, MakeImageFailure,
    testing::Combine(testing::Values(Path::PerSector, Path::WholeRun),
                     testing::Values(FailedTrack{0, 0}, FailedTrack{1, 17}, FailedTrack{37, 9},
                                     FailedTrack{159, 17})),
    [](const auto& info) {
        // Only the path and the track go into the name, so two FailedTrack values with the same
        // track would clash, whatever their sectorInTrack.
        return std::string(std::get<0>(info.param) == Path::PerSector ? "PerSector" : "WholeRun") +
               "Track" + std::to_string(std::get<1>(info.param).track);
    });

INSTANTIATE_TEST_SUITE_P(Paths, MakeImageOnPath, testing::Values(Path::PerSector, Path::WholeRun),
                         PathName);

// The close box in the middle of a run, as a backend hands it on while the work lets messages
// through: the image stops after the track under way, as a Cancel stops it, with no box; it
// takes a new name, and beside an image that had the name it is kept under a name of its own;
// the dialog then closes as its close box closes it, and the next image is made whole.
TEST_F(MakeImageDialog, TheCloseBoxDuringARunStopsItAfterTheTrackThenClosesTheDialog) {
    InsertStamped();
    // Stamped differently from the disk in the drive, so that a change to old.img would show in
    // the comparison at the end.
    const std::vector<std::uint8_t> before = StampedDisk(7);
    WriteFile("old.img", before);
    // The first name is free and the tracks stay under it; the second is taken, so they go to the
    // .partial file and old.img keeps its bytes.
    const struct {
        const char* name;
        const char* holder;  // the file that holds the tracks made
    } cases[] = {{"new.img", "new.img"}, {"old.img", "old.img.partial"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sector check at the end of each case walks the whole log, so it must hold this
        // case's reads only.
        Drive().ClearLog();
        // One open a track: the close comes while the third one is read.
        bool openDuringWork = false;
        CallAtOpen closing(Drive(), 3, [&] {
            CMakeImageDlg& dlg = m_dlg.m_dlgMakeImage;
            ui::input::CloseBox(dlg);
            openDuringWork = dlg.HasWindow() && !dlg.IsEnding();
            EXPECT_EQ(sys::Interruption(), sys::kWindowClosed);
        });
        bool closedAfter = false;
        {
            // The inner block ends the redirection right after the run, while the object it refers
            // to is still alive.
            DiskInDriveA::Through through(*this, closing);
            RunMake({[&](CDialog& dlg) {
                ui::input::Type(dlg, IDC_FILE_NAME, c.name);
                ui::input::Click(dlg, IDC_MAKE_IMAGE);
                // The click returns only when the run is over, so this sees the dialog already
                // ending with IDCANCEL, though the script pressed nothing further.
                closedAfter = dlg.IsEnding() && dlg.GetModalResult() == IDCANCEL;
            }});
        }

        EXPECT_TRUE(openDuringWork);
        EXPECT_TRUE(closedAfter);
        // The interruption must be cleared by now, or it would still be pending when the next
        // image is made.
        EXPECT_EQ(sys::Interruption(), 0);
        // The track being read at the close is finished and kept: tracks 0, 1 and 2, that is
        // sectors 0 to 53, which is the bound checked below.
        EXPECT_EQ(m_dir.Read(c.holder), Tracks(Image(), 0, 3));
        for (const auto& entry : Drive().Log()) {
            EXPECT_LT(entry.sector, 3U * 18U) << "read after the close";
        }
    }
    EXPECT_TRUE(m_user.Boxes().empty());
    EXPECT_EQ(m_dir.Read("old.img"), before);
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"new.img", "old.img", "old.img.partial"}));

    // Queued only now because the stopped runs above must show no box at all.
    ExpectCreated();
    MakeImage("whole.img");
    EXPECT_EQ(m_dir.Read("whole.img"), Image());
}

TEST_F(MakeImageDialog, ADriveThatCannotBeOpenedShowsFailedThenTheErrorAndLeavesAnEmptyFile) {
    // On this path the raw volume is the only way to the disk, so refusing its open stops the run
    // before the first track.
    SimulatedDrive& drive = InsertStamped(Path::WholeRun);
    drive.SetRawVolumeOpens(false);
    ExpectOpenFailure();
    ExpectMakeError();

    MakeImage("disk.img");

    // The target is created before the drive is opened, which is why an empty file remains; the
    // bar already has its 0..160 range by then as well.
    EXPECT_TRUE(m_dir.Exists("disk.img"));
    EXPECT_TRUE(m_dir.Read("disk.img").empty());
    EXPECT_EQ(MakeProgress().GetPos(), 0);
    EXPECT_EQ(RangeOf(MakeProgress()), std::make_pair(0, 160));
    // Both boxes, the drive's and the dialog's, are owned by the dialog.
    ASSERT_EQ(m_user.Boxes().size(), 2U);
    EXPECT_TRUE(m_user.Boxes()[0].owned);
    EXPECT_TRUE(m_user.Boxes()[1].owned);
}

TEST_F(MakeImageDialog, AnExistingFileIsReplacedWithoutAQuestion) {
    InsertStamped();
    // Twice the length of an image, so that a file written over but not cut to length would show a
    // tail of 0xAB.
    WriteFile("disk.img", std::vector<std::uint8_t>(2 * kImageBytes, 0xAB));
    ExpectCreated();

    MakeImage("disk.img");

    EXPECT_EQ(m_dir.Read("disk.img"), Image());
}

TEST_F(MakeImageDialog, AnEmptyNameCreatesNothingAndLeavesTheBarAsItWas) {
    InsertStamped();
    ExpectNoName();

    MakeImage("");

    EXPECT_TRUE(m_dir.Names().empty());
    EXPECT_EQ(MakeProgress().GetPos(), 0);
    // 0..100 is the range the bar has before a run; 0..160 would mean that the run had got under
    // way.
    EXPECT_EQ(RangeOf(MakeProgress()), std::make_pair(0, 100));
    EXPECT_TRUE(Drive().Log().empty());
}

TEST_F(MakeImageDialog, ATargetThatCannotBeCreatedIsReportedAndTheDiskIsNotRead) {
    InsertStamped();
    // A directory of that name cannot be opened as a file, and it must still be a directory
    // afterwards.
    std::filesystem::create_directory("taken");
    ExpectBox("Error openinng Target for writing !", MB_ICONEXCLAMATION);

    MakeImage("taken");

    EXPECT_TRUE(std::filesystem::is_directory("taken"));
    EXPECT_EQ(RangeOf(MakeProgress()), std::make_pair(0, 100));
    EXPECT_TRUE(Drive().Log().empty());
}

TEST_F(MakeImageDialog, ANameWithoutADirectoryLandsInTheDestinationFolder) {
    InsertStamped();
    const auto chosen = m_dir.Path() / "chosen";
    std::filesystem::create_directory(chosen);
    const auto elsewhere = m_dir.Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ExpectCreated();

    m_user.OnDialog(IDD_MAIN_DIALOG, [&](CDialog& main) {
        m_user.AnswerFolder(chosen.string());
        ui::input::Click(main, IDC_BROWSE_DIR);
        // Changed after the folder was chosen: a bare name resolved against the current directory
        // would now land in elsewhere.
        std::filesystem::current_path(elsewhere);
        ui::input::Click(main, IDC_OP_MAKE_IMAGE);
        // The script for the inner dialog and its boxes must be queued before the click on
        // IDC_NEXT, since that click runs the dialog and returns only when it has closed.
        m_user.OnDialog(IDD_MAKE_IMAGE, [&](CDialog& dlg) {
            ui::input::Type(dlg, IDC_FILE_NAME, "disk.img");
            ui::input::Click(dlg, IDC_MAKE_IMAGE);
            ui::input::Click(dlg, IDOK);
        });
        QueueExpectedBoxes();
        ui::input::Click(main, IDC_NEXT);
        ui::input::Click(main, IDOK);
    });
    m_dlg.DoModal();

    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_EQ(std::filesystem::file_size(chosen / "disk.img"), kImageBytes);
}

TEST_F(MakeImageDialog, BrowseOpensAnOpenDialogAndPutsTheStoredNameBackAfterCancel) {
    InsertStamped();
    const CString picked = (m_dir.Path() / "picked.img").string();
    RunMake({[&](CDialog& dlg) {
        m_user.AnswerFile(picked);
        ui::input::Click(dlg, IDC_BROWSE);
        // Picking a file stores the name at once, without a click on IDOK.
        EXPECT_EQ(m_dlg.m_dlgMakeImage.m_strFileName, picked);
        EXPECT_EQ(dlg.GetDlgItem(IDC_FILE_NAME)->GetWindowText(), picked);

        // Typed text alone is not stored, so the cancelled Browse brings back the picked name and
        // this one is lost.
        ui::input::Type(dlg, IDC_FILE_NAME, "typed.img");
        m_user.CancelFile();
        ui::input::Click(dlg, IDC_BROWSE);
        EXPECT_EQ(dlg.GetDlgItem(IDC_FILE_NAME)->GetWindowText(), picked);
        ui::input::Click(dlg, IDOK);
    }});

    ASSERT_EQ(m_user.FileDialogs().size(), 2U);
    for (const auto& shown : m_user.FileDialogs()) {
        EXPECT_TRUE(shown.open);
        EXPECT_EQ(shown.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        EXPECT_EQ(shown.defaultExtension, "");
        EXPECT_EQ(shown.initialFileName, "");
        EXPECT_EQ(shown.filter, "");
        EXPECT_TRUE(shown.owned);
    }
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(MakeImageDialog, ReopeningShowsTheNameTakenLastAndAnEmptyBar) {
    InsertStamped();
    ExpectCreated();
    // One script for each opening of the dialog, in order; the names carry over from one opening
    // to the next.
    RunMake({
        [&](CDialog& dlg) {
            EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_FILE_NAME));
            ui::input::Type(dlg, IDC_FILE_NAME, "first.img");
            ui::input::Click(dlg, IDC_MAKE_IMAGE);
            EXPECT_EQ(MakeProgress().GetPos(), 160);
            // Escape takes nothing: the name stays the one "&Make  Image" took.
            ui::input::Type(dlg, IDC_FILE_NAME, "not-taken.img");
            ui::input::PressEscape(dlg);
        },
        [&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItem(IDC_FILE_NAME)->GetWindowText(), "first.img");
            EXPECT_EQ(MakeProgress().GetPos(), 0);
            EXPECT_EQ(RangeOf(MakeProgress()), std::make_pair(0, 100));
            // Enter, with the focus on "&Ok", takes the text.
            ui::input::Type(dlg, IDC_FILE_NAME, "second.img");
            ui::input::Focus(dlg, IDOK);
            ui::input::PressEnter(dlg);
        },
        [&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItem(IDC_FILE_NAME)->GetWindowText(), "second.img");
            ui::input::CloseBox(dlg);
        },
    });

    // IDOK only stored second.img; just the first opening made an image.
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"first.img"}));
}

class ImageDialogRun : public ImageTest, public testing::WithParamInterface<int> {};

TEST_P(ImageDialogRun, RunsOverTheUnminimisedMainDialogWhichIsRestoredAfter) {
    Insert(StampedDisk());
    // The parameter is the control that selects the operation in the main dialog; the template has
    // to match the dialog that operation opens.
    const int templateId = GetParam() == IDC_OP_MAKE_IMAGE ? IDD_MAKE_IMAGE : IDD_COPY_IMAGE;
    m_user.OnDialog(IDD_MAIN_DIALOG, [&](CDialog& main) {
        ui::input::Click(main, GetParam());
        // The operation is clicked once, before the loop, so the second run also shows that the
        // choice survives the first.
        for (int run = 0; run < 2; ++run) {
            m_user.OnDialog(templateId, [&](CDialog& dlg) {
                EXPECT_FALSE(m_dlg.IsIconic());
                EXPECT_FALSE(m_dlg.IsWindowEnabled());
                EXPECT_TRUE(dlg.IsActive());
                ui::input::CloseBox(dlg);
            });
            ui::input::Click(main, IDC_NEXT);
            EXPECT_FALSE(m_dlg.IsIconic());
            EXPECT_TRUE(m_dlg.IsWindowEnabled());
            EXPECT_TRUE(m_dlg.IsActive());
            EXPECT_FALSE(m_dlg.m_dlgMakeImage.HasWindow());
            EXPECT_FALSE(m_dlg.m_dlgCopyImage.HasWindow());
        }
        ui::input::Click(main, IDOK);
    });
    m_dlg.DoModal();
    EXPECT_TRUE(Drive().Log().empty());
}

// Enter in the name field is the dialog's action, which takes the name and leaves the focus
// there; on a push button it is that button. The copy asks first, and No writes nothing.
TEST_P(ImageDialogRun, EnterInTheNameFieldRunsTheActionAndOnAButtonPressesIt) {
    // The drive holds another stamp than in.img, so a copy made in spite of the No would change
    // the bytes compared at the end.
    Insert(StampedDisk(1));
    const bool making = GetParam() == IDC_OP_MAKE_IMAGE;
    const int actionId = making ? IDC_MAKE_IMAGE : IDC_COPY_IMAGE;
    if (!making) {
        WriteFile("in.img", StampedDisk());
    }
    Run(GetParam(), {[&](CDialog& dlg) {
            ui::input::Type(dlg, IDC_FILE_NAME, making ? "out.img" : "in.img");
            if (making) {
                ExpectCreated();
            } else {
                ExpectOverwriteQuestion(IDNO);
            }
            ui::input::PressEnter(dlg);
            EXPECT_FALSE(dlg.IsEnding());
            EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_FILE_NAME));
            // A disabled default button takes no Enter, and nothing else does in its place.
            dlg.GetDlgItem(actionId)->EnableWindow(false);
            // No further box is expected here, so an action started by this Enter would not go
            // unnoticed.
            ui::input::PressEnter(dlg);
            EXPECT_FALSE(dlg.IsEnding());
            dlg.GetDlgItem(actionId)->EnableWindow(true);
            m_user.CancelFile();
            ui::input::Focus(dlg, IDC_BROWSE);
            ui::input::PressEnter(dlg);
            EXPECT_FALSE(dlg.IsEnding());
            ui::input::Focus(dlg, IDOK);
            ui::input::PressEnter(dlg);
            EXPECT_TRUE(dlg.IsEnding());
        }});

    EXPECT_EQ(m_user.FileDialogs().size(), 1U);
    if (making) {
        EXPECT_EQ(m_dir.Read("out.img"), StampedDisk(1));
    } else {
        EXPECT_EQ(Drive().Bytes(), StampedDisk(1));
        // The name is taken before the question is asked, so it stays even though the answer was
        // No.
        EXPECT_EQ(m_dlg.m_dlgCopyImage.m_strFileName, "in.img");
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ImageDialogRun,
                         testing::Values(IDC_OP_MAKE_IMAGE, IDC_OP_COPY_IMAGE),
                         [](const auto& info) {
                             return info.param == IDC_OP_MAKE_IMAGE ? "Make" : "Copy";
                         });

#ifndef _WIN32  // /dev/full is Linux's
// A device named as the image file is never written in place: the target cannot be opened, and
// no track is read.
TEST_F(MakeImageDialog, ADeviceAsTheImageFileIsRefusedBeforeAnyTrackIsRead) {
    InsertStamped();
    ExpectBox("Error openinng Target for writing !", MB_ICONEXCLAMATION);

    // /dev/full opens like a file and fails each write with a full-disk error, so a run writing to
    // it in place would have read a track first. The empty log rules that out.
    MakeImage("/dev/full");

    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(Drive().Log().empty());
}
#endif

#ifndef _WIN32  // a file size limit is a POSIX resource limit
// A short write: the file size limit lets part of the fourth track in, then refuses the rest
// (EFBIG), as a disk that fills up in the middle of a write does.
TEST_F(MakeImageDialog, AShortWriteEndsTheRunAndTheFileKeepsWhatReachedIt) {
    InsertStamped();
    ExpectFileError("A disk-full error occurred while writing disk.img.");
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Three whole tracks and 100 bytes of the fourth: 3 × 9216 + 100 = 27748. Only the soft limit
    // is lowered, so the old one can be put back without special rights.
    limited.rlim_cur = 3 * kTrackBytes + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    MakeImage("disk.img");

    // Limit and handler belong to the whole process, so they are restored before anything is
    // checked or another test writes a file.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    const auto written = m_dir.Read("disk.img");
    const auto expected = Tracks(Image(), 0, 4);
    EXPECT_EQ(written, std::vector<std::uint8_t>(expected.begin(),
                                                 expected.begin() + 3 * kTrackBytes + 100));
    // The bar steps only after a track is written in full: the fourth was read, hence four opens,
    // but not counted.
    EXPECT_EQ(MakeProgress().GetPos(), 3);
    EXPECT_EQ(Drive().Count(Event::OpenPerSector), 4U);
}
#endif

}  // namespace
