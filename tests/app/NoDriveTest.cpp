// A start without a drive: the box that says so, the file-open dialog answered by the scripted
// user, and the image then used as drive A: (with the map beside it), opened as the program's
// start opens it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/drive/DriveOptions.h"
#include "platform/ui/UserInput.h"
#include "startup/Startup.h"
#include "tests/app/AppFixture.h"
#include "tests/support/StampedDisk.h"

namespace {

// The offer is given this reason without a capital or a full stop, and kQuestion repeats it word
// for word after its own opening words. Change one text and the other must follow.
constexpr const char* kMissing =
    "there is no /dev/fd0 and no removable block device holding a floppy";
const CString kQuestion =
    "No floppy drive was found: there is no /dev/fd0 and no removable block device holding a "
    "floppy.\n\nOpen a floppy image file as drive A: ?";
constexpr UINT kQuestionType = MB_YESNO | MB_ICONQUESTION;

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before a caller opens the file again. Binary mode keeps newline bytes as they are.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, so a missing image shows up as a failed
// comparison and not as an error here.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class NoDriveTest : public AppTest {
protected:
    // The command line holds the program name alone, so it names no drive. The callback keeps a
    // pointer to this fixture and opens the image through m_start, whose options and drive the
    // tests then inspect.
    NoDriveTest() {
        m_start.Parse();
        app.OfferImageAsDriveA(kMissing, [this](const std::string& path) {
            // A refusal carries a null drive and the message; success carries the address of the
            // drive m_start holds and an empty message.
            if (const auto error = m_start.OpenImageAsDriveA(path)) {
                return CQuorvaneApp::OpenedImage{nullptr, *error};
            }
            return CQuorvaneApp::OpenedImage{&m_start.DriveA(), {}};
        });
    }

    // Scripts the answer ahead of time, so it must be called before Run, once for each time the
    // question is due.
    void ExpectQuestion(int answer) {
        user.AnswerBox(kQuestion, answer, AfxGetAppName(), kQuestionType);
    }

    // m_argv must stay declared before m_start: members are initialised in the order of
    // declaration, and m_start is built from this array.
    const char* m_argv[1] = {"quorvane"};
    startup::Startup m_start{"a test", 1, m_argv};
};

// The parameter is the file name of the map to put beside disk.img; an empty string means that no
// map is written.
class ImageAsDriveA : public NoDriveTest, public testing::WithParamInterface<const char*> {};

// An image made of drive A: is the image chosen; a map beside it is its bad-sector map, whose
// unreadable sector (90, on track 5) ends the image made at that track.
TEST_P(ImageAsDriveA, TheImageChosenIsDriveAWithTheMapBesideIt) {
    const std::string map = GetParam();
    const std::string image = (dir.Path() / "disk.img").string();
    WriteBytes(image, StampedDisk(3));
    if (!map.empty()) {
        // The last three lines give a start, a length and a mark. 0xB400 is 46080, or 90 sectors
        // of 512 bytes, and 0x200 is one sector, so the "-" line marks sector 90 alone.
        std::ofstream(dir.Path() / map) << "0x00000000 +\n"
                                           "0x00000000 0x0000B400 +\n"
                                           "0x0000B400 0x00000200 -\n"
                                           "0x0000B600 0x00165A00 +\n";
    }
    ExpectQuestion(IDYES);
    user.AnswerFile(image);
    Run([&](CQuorvaneDlg& dlg) {
        // Addresses are compared: the dialog must work on the drive object m_start holds, not on a
        // second one opened from the same image.
        EXPECT_EQ(&dlg.m_driveA, &m_start.DriveA());
        ui::input::Click(dlg, IDC_OP_MAKE_IMAGE);
        // The handler has to be in place before the click on IDC_NEXT further down, which brings
        // up the dialog it drives.
        user.OnDialog(IDD_MAKE_IMAGE, [&](CDialog& make) {
            ui::input::Type(make, IDC_FILE_NAME, "made.img");
            user.AnswerBox(map.empty() ? "Image has been created !" : "Error making Image !");
            ui::input::Click(make, IDC_MAKE_IMAGE);
            ui::input::Click(make, IDOK);
        });
        ui::input::Click(dlg, IDC_NEXT);
        ui::input::Click(dlg, IDOK);
    });

    // This stops the test when the count is wrong, because the next line takes the first element.
    ASSERT_EQ(user.FileDialogs().size(), 1U);
    const headless::ShownFileDialog& shown = user.FileDialogs()[0];
    EXPECT_TRUE(shown.open);
    EXPECT_EQ(shown.filter,
              "Floppy images (*.img;*.ima;*.vfd;*.dsk)|*.img;*.ima;*.vfd;*.dsk|All files "
              "(*.*)|*.*||");
    EXPECT_EQ(shown.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST));
    EXPECT_FALSE(shown.owned);
    EXPECT_FALSE(user.Boxes().front().owned);
    EXPECT_EQ(m_start.DriveOptions().drive, image);
    EXPECT_EQ(m_start.DriveOptions().badMap, map.empty() ? "" : (dir.Path() / map).string());
    // Without a map 160 tracks are expected; with one, the five tracks 0 to 4 that come before the
    // bad sector's track.
    EXPECT_EQ(ReadBytes(dir.Path() / "made.img"), Tracks(StampedDisk(3), 0, map.empty() ? 160 : 5));
}

INSTANTIATE_TEST_SUITE_P(Maps, ImageAsDriveA, testing::Values("", "disk.map", "disk.img.map"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest takes letters, digits and underscores in a test name, so
                             // the parameters themselves, one empty and two with dots, cannot
                             // serve.
                             const std::string map = info.param;
                             return map.empty()         ? "NoMap"
                                    : map == "disk.map" ? "ExtensionReplaced"
                                                        : "NameExtended";
                         });

// What cannot be drive A: is said, and the question comes again; a cancelled file dialog opens
// the main dialog on no drive.
TEST_F(NoDriveTest, AFileThatCannotBeDriveAIsSaidAndTheQuestionAskedAgain) {
    const std::string notAnImage = (dir.Path() / "notes.txt").string();
    WriteBytes(notAnImage, std::vector<std::uint8_t>(1000, 'x'));
    // The expected message is taken from opening the same file directly, so its full wording is
    // not copied here. The ASSERT below makes sure it is the refusal meant and not some other
    // error.
    drive::DriveOptions options;
    options.drive = notAnImage;
    options.driveGiven = true;
    const std::string why = drive::OpenDrive(options).error;
    ASSERT_NE(why.find("notes.txt is not a floppy image (1000 bytes"), std::string::npos) << why;
    // The script runs in this order: yes, the text file, the box with the reason, yes again, then
    // a cancelled file dialog. That is why two file dialogs are counted at the end.
    ExpectQuestion(IDYES);
    user.AnswerFile(notAnImage);
    user.AnswerBox(cp1252::FromUtf8OrAsIs(why), IDOK, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    ExpectQuestion(IDYES);
    user.CancelFile();
    Run([&](CQuorvaneDlg& dlg) {
        EXPECT_EQ(&dlg.m_driveA, &drive::NoDriveA());
        ui::input::Click(dlg, IDOK);
    });
    EXPECT_EQ(user.FileDialogs().size(), 2U);
    // After the refusal the options name the system's drive again and not the rejected file.
    EXPECT_EQ(m_start.DriveOptions().drive, drive::kSystemDriveA);
}

TEST_F(NoDriveTest, NoOpensTheMainDialogWithoutADriveAndWithoutAFileDialog) {
    ExpectQuestion(IDNO);
    Run([&](CQuorvaneDlg& dlg) {
        EXPECT_EQ(&dlg.m_driveA, &drive::NoDriveA());
        EXPECT_EQ(CheckedOperation(dlg), 0);
        ui::input::Click(dlg, IDOK);
    });
    EXPECT_TRUE(user.FileDialogs().empty());
}

// With both maps present disk.map wins over disk.img.map. For an image without an extension,
// "disk", both ways of naming lead to disk.map.
TEST(MapBeside, TheImagesNameWithMapForItsExtensionThenAfterIt) {
    struct Case {
        std::vector<const char*> files;
        const char* image;
        const char* map;
    };
    const Case cases[] = {
        {{"disk.img"}, "disk.img", ""},
        {{"disk.img", "disk.map"}, "disk.img", "disk.map"},
        {{"disk.img", "disk.img.map"}, "disk.img", "disk.img.map"},
        {{"disk.img", "disk.map", "disk.img.map"}, "disk.img", "disk.map"},
        {{"disk", "disk.map"}, "disk", "disk.map"},
        // A folder of the name is no map, nor is the image itself.
        {{"disk.img", "disk.map/"}, "disk.img", ""},
        {{"disk.map"}, "disk.map", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string name : c.files) {
            // A trailing slash in the table marks a folder to create; the other names become
            // one-byte files.
            if (name.back() == '/') {
                std::filesystem::create_directory(dir.Path() / name);
            } else {
                std::ofstream(dir.Path() / name) << "x";
            }
        }
        const std::string image = (dir.Path() / c.image).string();
        // An empty name in the table means that an empty result is expected. Joining it to the
        // folder would give the folder's own path instead.
        const std::string expected = *c.map ? (dir.Path() / c.map).string() : "";
        EXPECT_EQ(startup::MapBeside(image), expected) << c.image << " " << c.files.size();
    }
}

}  // namespace
