#include "platform/ui/Runtime.h"

#include <gtest/gtest.h>

#include <cstring>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "platform/output/OutputFile.h"

#include "tests/support/TempDir.h"
#ifndef _WIN32
#include "tests/support/WriteWatch.h"
#endif

#ifdef _WIN32
// On Windows a colon would name a drive or a stream, and the other marks no file at all; the
// name's bytes are the ANSI code page's, kept as they are.
TEST(OutputFileName, OnWindowsAColonAndWhatNoFileNameHoldsAreReplaced) {
    const struct {
        CString bare;
        CString made;
    } cases[] = {
        {"A:B.TXT", "A_B.TXT"},
        {"A*B?.<>|\"", "A_B_.____"},
        {"C:.TXT", "C_.TXT"},
        {"\xE5"
         "BC.TXT",
         "\xE5"
         "BC.TXT"},
        {"PLAIN.TXT", "PLAIN.TXT"},
        {"CON.TXT", "CON_.TXT"},
        {"A.", "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputFileName(c.bare), c.made) << c.bare;
    }
}

// Under Wine, as on Windows, a device name gives a plain file of its own (the device is never
// opened), and a name that ends in a dot gives the file Windows makes of it, which replaces a
// plain file of that name as every output does.
TEST(OutputFile, OnWindowsADeviceNameMakesAPlainFileAndAnEndingDotIsDropped) {
    TempDir dir;
    std::ofstream("A") << "another file";
    const struct {
        CString bare;
        std::string made;
    } cases[] = {{"CON.TXT", "CON_.TXT"}, {"nul", "nul_"}, {"COM1.BIN", "COM1_.BIN"}, {"A.", "A"}};
    for (const auto& c : cases) {
        auto file = COutputFile::Create(c.bare, drive::NoDriveA()).file;
        ASSERT_NE(file, nullptr) << c.bare;
        EXPECT_EQ(file->Name(), c.made);
        EXPECT_TRUE(file->Write(c.bare.data(), c.bare.size())) << c.bare;
        EXPECT_TRUE(file->Close()) << c.bare;
        const std::vector<unsigned char> bytes = dir.Read(c.made);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bare);
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A", "COM1_.BIN", "CON_.TXT", "nul_"}));
}
#endif

// What Windows would take for something else: a device name alone or before an extension, in
// any case, the stem read without the spaces that end it; and the dots and spaces that end a
// name, which Windows drops, so they are dropped before the name is looked at. The logic is the
// same on every system, so it is tested everywhere.
TEST(PlainFileName, UnderWindowsRulesNoNameOpensADeviceOrLosesItsEnd) {
    const struct {
        CString bare;
        CString made;
    } cases[] = {
        {"CON.TXT", "CON_.TXT"},
        {"con", "con_"},
        {"AUX", "AUX_"},
        {"Prn.Txt", "Prn_.Txt"},
        {"nul.dat", "nul_.dat"},
        {"NUL.TAR.GZ", "NUL_.TAR.GZ"},
        {"COM1.BIN", "COM1_.BIN"},
        {"com9", "com9_"},
        {"LPT1", "LPT1_"},
        {"lpt9.x", "lpt9_.x"},
        {"COM0", "COM0_"},
        {"LPT\xB9.TXT", "LPT\xB9_.TXT"},
        {"COM\xB2", "COM\xB2_"},
        {"CONIN$", "CONIN$_"},
        {"conout$.txt", "conout$_.txt"},
        // As the dialogs write a name: with its filling spaces.
        {"CON     .TXT", "CON_     .TXT"},
        {"PRN     .   ", "PRN_"},
        {"README  .   ", "README"},
        {"A.", "A"},
        {"A  ", "A"},
        {"A. .", "A"},
        {"  ", "_"},
        {"..", "__"},
        {"CON:", "CON_"},
        // Not device names.
        {"CONX.TXT", "CONX.TXT"},
        {"XCON.TXT", "XCON.TXT"},
        {"COM10", "COM10"},
        {"COMA.TXT", "COMA.TXT"},
        {"LPT.TXT", "LPT.TXT"},
        {"CO N.TXT", "CO N.TXT"},
        {"\xE5ON.TXT", "\xE5ON.TXT"},
        {"A.B", "A.B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainFileName(c.bare, NameRules::Windows), c.made) << c.bare;
    }
}

// On Linux these are plain names: they stay as they are.
TEST(PlainFileName, UnderPosixRulesDeviceNamesAndEndingDotsStay) {
    for (const CString name : {"CON.TXT", "nul", "COM1.BIN", "A.", "README  .   ", "A:B"}) {
        EXPECT_EQ(PlainFileName(name, NameRules::Posix), name);
    }
}

#ifndef _WIN32  // file names are UTF-8 on Linux, the ANSI code page on Windows
TEST(OutputFileName, KeepsPlainNamesAndReplacesWhatCouldEscape) {
    struct Case {
        CString raw;
        CString expected;
    } cases[] = {
        {"MYFILE.EXT", "MYFILE.EXT"},
        {"MYFILE  .EXT", "MYFILE  .EXT"},
        {"A/B.TXT", "A_B.TXT"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"X\x01\x1F\x7F.T", "X___.T"},
        {"\xE5OO.TXT", "\xC3\xA5OO.TXT"},
        {"A\x81.TXT", "A_.TXT"},
        {"CON.TXT", "CON.TXT"},
        {"A.", "A."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputFileName(c.raw), c.expected) << c.raw;
    }
}
#endif

#ifndef _WIN32  // links are POSIX's
TEST(OutputFile, ReplacesAPlainFileButNeverFollowsALink) {
    TempDir dir;
    {
        std::ofstream old("OLD.TXT");
        old << "previous contents that are longer";
    }
    auto file = COutputFile::Create("OLD.TXT", drive::NoDriveA()).file;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Write("new", 3));
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(dir.Read("OLD.TXT"), (std::vector<unsigned char>{'n', 'e', 'w'}));

    std::filesystem::path outside = dir.Path() / "outside";
    std::filesystem::create_directory(outside);
    std::filesystem::create_symlink(outside / "target", dir.Path() / "LINK.TXT");
    const COutputFile::Created link = COutputFile::Create("LINK.TXT", drive::NoDriveA());
    EXPECT_EQ(link.file, nullptr);
    EXPECT_EQ(link.error, EACCES);
    EXPECT_FALSE(std::filesystem::exists(outside / "target"));

    std::filesystem::create_directory(dir.Path() / "DIR.EXT");
    const COutputFile::Created folder = COutputFile::Create("DIR.EXT", drive::NoDriveA());
    EXPECT_EQ(folder.file, nullptr);
    EXPECT_EQ(folder.error, EISDIR);
}
#endif

#ifndef _WIN32  // hard links, symbolic links and file notifications of the system
std::string Text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OutputFile, AHardLinkUnderTheNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    const auto outside = dir.Path() / "outside";
    std::filesystem::create_directory(outside);
    std::ofstream(outside / "precious") << "kept as it was";
    std::filesystem::create_hard_link(outside / "precious", dir.Path() / "MYFILE.EXT");

    auto file = COutputFile::Create("MYFILE.EXT", drive::NoDriveA()).file;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Write("recovered", 9));
    EXPECT_EQ(Text(dir.Read("MYFILE.EXT")), "kept as it was") << "the name changes on Close";
    EXPECT_TRUE(file->Close());

    EXPECT_EQ(Text(dir.Read("MYFILE.EXT")), "recovered");
    EXPECT_EQ(ReadText(outside / "precious"), "kept as it was");
    EXPECT_EQ(std::filesystem::hard_link_count(outside / "precious"), 1u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"MYFILE.EXT", "outside"}))
        << "no new file is left beside it";
}

// An output that is not whole (closed so, or destroyed unclosed) takes a name that nothing holds,
// but never the place of a file there: it is kept beside it under a partial name of its own.
TEST(OutputFile, APartlyWrittenFileNeverReplacesAFileOfItsName) {
    TempDir dir;
    const auto partly = [](const char* text, bool destroyed) {
        auto file = COutputFile::Create("PART.TXT", drive::NoDriveA()).file;
        EXPECT_NE(file, nullptr);
        EXPECT_TRUE(file->Write(text, std::strlen(text)));
        if (destroyed) {
            return std::string();
        }
        EXPECT_TRUE(file->Close(COutputFile::Whole::No));
        return file->KeptAs();
    };
    EXPECT_EQ(partly("first", false), "");
    EXPECT_EQ(Text(dir.Read("PART.TXT")), "first") << "a new name is taken as before";
    EXPECT_EQ(partly("second", false), "PART.TXT.partial");
    partly("third", true);
    EXPECT_EQ(Text(dir.Read("PART.TXT")), "first");
    EXPECT_EQ(Text(dir.Read("PART.TXT.partial")), "second");
    EXPECT_EQ(Text(dir.Read("PART.TXT.partial-2")), "third");
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"PART.TXT", "PART.TXT.partial", "PART.TXT.partial-2"}));
    auto whole = COutputFile::Create("PART.TXT", drive::NoDriveA()).file;
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->Write("whole", 5));
    EXPECT_TRUE(whole->Close());
    EXPECT_EQ(whole->KeptAs(), "");
    EXPECT_EQ(Text(dir.Read("PART.TXT")), "whole");
}

TEST(OutputFile, TakesThePermissionsOfAFileMadeByName) {
    TempDir dir;
    const mode_t previous = umask(022);
    auto file = COutputFile::Create("MODE.TXT", drive::NoDriveA()).file;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Close());
    umask(previous);
    EXPECT_EQ(std::filesystem::status("MODE.TXT").permissions(), std::filesystem::perms(0644));
}

// Drive A:'s own image, under the output's name itself, through a hard link, or as the name the
// drive was given (a link that leads to the image), is never replaced and never written.
TEST(OutputFile, NeverReplacesDriveAsOwnFile) {
    TempDir dir;
    const auto images = dir.Path() / "images";
    std::filesystem::create_directory(images);
    const auto image = images / "floppy.img";
    std::ofstream(image) << "the drive's image";
    std::filesystem::create_symlink(image, images / "drive-link");

    struct Case {
        const char* how;
        std::filesystem::path drivePath;
        std::function<void()> plant;
    } cases[] = {
        {"the image itself in the destination", dir.Path() / "DATA.BIN",
         [&] { std::filesystem::copy_file(image, dir.Path() / "DATA.BIN"); }},
        {"a hard link to the image", image,
         [&] { std::filesystem::create_hard_link(image, dir.Path() / "DATA.BIN"); }},
        {"the drive named through the link in the destination", dir.Path() / "DATA.BIN",
         [&] { std::filesystem::create_symlink(image, dir.Path() / "DATA.BIN"); }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.Path() / "DATA.BIN");
        c.plant();
        drive::SimulatedDrive sim;
        sim.SetOwnFile(c.drivePath.string());
        const auto target = std::filesystem::canonical(c.drivePath);
        WriteWatch watch(target);

        EXPECT_EQ(COutputFile::Create("DATA.BIN", sim).file, nullptr) << c.how;

        EXPECT_EQ(watch.Events(), "") << c.how;
        EXPECT_EQ(ReadText(target), "the drive's image") << c.how;
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::symlink_status(dir.Path() / "DATA.BIN")))
            << c.how;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"DATA.BIN", "images"})) << c.how;
    }
}

TEST(OutputFile, AFileOfTheDrivesNamePutThereWhileWritingIsNotReplaced) {
    TempDir dir;
    std::ofstream("floppy.img") << "the drive's image";
    drive::SimulatedDrive sim;
    auto file = COutputFile::Create("OUT.BIN", sim).file;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Write("data", 4));
    std::filesystem::create_hard_link("floppy.img", "OUT.BIN");
    sim.SetOwnFile((dir.Path() / "floppy.img").string());

    EXPECT_FALSE(file->Close());

    EXPECT_EQ(ReadText("floppy.img"), "the drive's image");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT.BIN", "floppy.img"}));
}

#endif

TEST(CurrentDirectory, SetAndGet) {
    TempDir dir;
    EXPECT_EQ(std::filesystem::path(GetCurrentDir()), std::filesystem::canonical(dir.Path()));
    EXPECT_FALSE(SetCurrentDir((dir.Path() / "missing").string()));
}

namespace {

// Files closed in a batch are complete and under their names at once, as outside one; only
// their flush to the device waits for the batch's end.
TEST(OutputBatch, FilesClosedInABatchAreCompleteAndTheBatchFlushesOnce) {
    TempDir dir;
    COutputBatch batch;
    for (const char* name : {"A.TXT", "B.TXT"}) {
        const auto file = COutputFile::Create(name, drive::NoDriveA()).file;
        ASSERT_TRUE(file) << name;
        ASSERT_TRUE(file->Write(name, 5));
        EXPECT_TRUE(file->Close()) << name;
        std::ifstream in(name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), name);
    }
    EXPECT_TRUE(batch.Finish());
    EXPECT_TRUE(batch.Finish());
    // After the batch, a file is flushed when it is closed again.
    const auto after = COutputFile::Create("C.TXT", drive::NoDriveA()).file;
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->Close());
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
}

}  // namespace
