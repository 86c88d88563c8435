#include "platform/drive/DriveOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/drive/DeviceDrive.h"
#include "platform/drive/Geometry.h"
#include "startup/Startup.h"
#include "tests/support/TempDir.h"

namespace {

using drive::DriveOptions;

// Parses the arguments after the program's name; options receives the drive options parsed.
startup::ParsedCommandLine Parse(DriveOptions& options, std::vector<const char*> args) {
    // The list is a by-value copy, so putting a program name in front leaves the caller's list as
    // it was.
    args.insert(args.begin(), "quorvane-cli");
    startup::Startup start("test", static_cast<int>(args.size()), args.data());
    // Parse has to run before the options are fetched, and they are copied out because start ends
    // with this function.
    const startup::ParsedCommandLine parsed = start.Parse();
    options = start.DriveOptions();
    return parsed;
}

// Creates a file of exactly the given number of zero bytes in the current directory; the tests
// here depend on its length, not its content.
void MakeFile(const std::string& name, std::size_t bytes) {
    std::ofstream out(name, std::ios::binary);
    out << std::string(bytes, '\0');
}

// Both programs start here: an empty value names nothing, and is refused as a bad command line.
TEST(DriveOptions, AnEmptyValueIsABadCommandLine) {
    for (const char* option : {"--drive", "--bad-map"}) {
        DriveOptions options;
        const auto parsed = Parse(options, {option, ""});
        EXPECT_FALSE(parsed.proceed) << option;
        EXPECT_NE(parsed.exitCode, 0) << option;
        EXPECT_EQ(parsed.error.substr(0, parsed.error.find('\n')),
                  std::string(option) + ": must not be empty")
            << option;
    }
}

TEST(DriveOptions, Defaults) {
    DriveOptions options;
    const auto parsed = Parse(options, {});
    EXPECT_TRUE(parsed.proceed);
#ifdef _WIN32
    // The default drive is the one value here that depends on the platform.
    EXPECT_EQ(options.drive, "A:");
#else
    EXPECT_EQ(options.drive, "/dev/fd0");
#endif
    EXPECT_EQ(options.badMap, "");
    EXPECT_EQ(options.transfer, "per-sector");
}

TEST(DriveOptions, EachOption) {
    DriveOptions options;
    const auto parsed =
        Parse(options, {"--drive", "disk.img", "--bad-map", "disk.map", "--transfer", "whole-run"});
    EXPECT_TRUE(parsed.proceed) << parsed.error;
    EXPECT_EQ(options.drive, "disk.img");
    EXPECT_EQ(options.badMap, "disk.map");
    EXPECT_EQ(options.transfer, "whole-run");

    // The second round uses the --name=value form with the options in the opposite order, on fresh
    // options so that nothing carries over from the first.
    DriveOptions other;
    EXPECT_TRUE(Parse(other, {"--transfer=per-sector", "--drive=/dev/fd1"}).proceed);
    EXPECT_EQ(other.transfer, "per-sector");
    EXPECT_EQ(other.drive, "/dev/fd1");
}

TEST(DriveOptions, BadCommandLinesStopWithAnError) {
    // "whole" is only the beginning of a valid value and "Per-Sector" differs only in case, so
    // neither prefixes nor other capitals are accepted. The other two are an option without its
    // value and an unknown option.
    const std::vector<std::vector<const char*>> cases = {
        {"--transfer", "whole"},
        {"--transfer", "Per-Sector"},
        {"--drive"},
        {"--unknown"},
    };
    for (const auto& args : cases) {
        DriveOptions options;
        const auto parsed = Parse(options, args);
        EXPECT_FALSE(parsed.proceed) << args[0];
        EXPECT_NE(parsed.exitCode, 0) << args[0];
        // args[0] is the option in each case, so a wrong value must still produce a message that
        // names the option it was given to.
        EXPECT_NE(parsed.error.find(args[0]), std::string::npos) << parsed.error;
    }
}

TEST(DriveOptions, HelpStopsWithoutAnError) {
    DriveOptions options;
    const auto parsed = Parse(options, {"--help"});
    EXPECT_FALSE(parsed.proceed);
    // Help also stops the program, but with exit code 0 and its text in output, which tells it
    // apart from a bad command line.
    EXPECT_EQ(parsed.exitCode, 0);
    for (const char* option : {"--drive", "--bad-map", "--transfer"}) {
        EXPECT_NE(parsed.output.find(option), std::string::npos) << option;
    }
}

TEST(DriveOptions, OpensAnImageWithItsMapAndPaths) {
    TempDir dir;
    MakeFile("floppy.img", 1474560);
    {
        std::ofstream map("floppy.map");
        map << "0 +\n0 0x168000 +\n0x400 0x200 -\n";
    }
    struct Case {
        const char* transfer;
        const char* map;
        drive::Transfer offered;
        std::set<std::uint32_t> unreadable;
    } cases[] = {
        {"per-sector", "", drive::Transfer::PerSector, {}},
        {"whole-run", "", drive::Transfer::WholeRun, {}},
        {"per-sector", "floppy.map", drive::Transfer::PerSector, {2}},
    };
    for (const Case& c : cases) {
        const auto opened = drive::OpenDrive(DriveOptions{"floppy.img", c.map, c.transfer});
        ASSERT_NE(opened.drive, nullptr) << opened.error;
        EXPECT_TRUE(opened.error.empty());
        const auto* device = dynamic_cast<const drive::DeviceDrive*>(opened.drive.get());
        ASSERT_NE(device, nullptr);
        // Held as an absolute path, so that a later change of the current directory (the
        // destination folder) cannot move drive A:.
        EXPECT_TRUE(std::filesystem::path(device->Path()).is_absolute());
        EXPECT_TRUE(std::filesystem::equivalent(device->Path(), dir.Path() / "floppy.img"));
        EXPECT_EQ(device->Unreadable(), c.unreadable);
        EXPECT_EQ(opened.drive->OpenPerSectorChannel() != nullptr,
                  c.offered == drive::Transfer::PerSector);
    }
}

// An image of every standard floppy's size is a drive of that disk.
TEST(DriveOptions, ImagesOfEveryStandardSizeAreTaken) {
    TempDir dir;
    for (const drive::Format& format : drive::StandardFormats()) {
        MakeFile("floppy.img", format.geometry.Bytes());
        const auto opened = drive::OpenDrive({"floppy.img", "", "per-sector"});
        ASSERT_NE(opened.drive, nullptr) << format.Name() << ": " << opened.error;
        EXPECT_EQ(opened.drive->DiskSectors(),
                  static_cast<std::uint64_t>(format.geometry.Sectors()))
            << format.Name();
        auto* device = dynamic_cast<drive::DeviceDrive*>(opened.drive.get());
        ASSERT_NE(device, nullptr);
        const auto sectors = static_cast<std::uint64_t>(format.geometry.Sectors());
        EXPECT_TRUE(device->Transferable(sectors - 1, 1)) << format.Name();
        EXPECT_FALSE(device->Transferable(sectors, 1)) << format.Name();
    }
}

TEST(DriveOptions, WhatCannotBeDriveAIsRefused) {
    TempDir dir;
    MakeFile("floppy.img", 1474560);
    MakeFile("small.img", 1000);
    MakeFile("large.img", 1474561);
    MakeFile("empty.img", 0);
    MakeFile("last.img", 1474560 - 512);
    MakeFile("huge.img", 3000000);
    const std::string sizes =
        "; a floppy image holds 163840 (160 KB), 184320 (180 KB), 327680 (320 KB), 368640 (360 "
        "KB), 737280 (720 KB), 1228800 (1.2 MB), 1474560 (1.44 MB), 1720320 (1.68 MB), 1763328 "
        "(1.72 MB), 2949120 (2.88 MB) bytes)";
    // The way on for an image cut short: a copy padded to the next size up.
    auto padded = [](const std::string& name, const std::string& bytes, const char* size) {
#ifdef _WIN32
        const std::string command;
#else
        const std::string command = " (truncate -s " + bytes + " COPY)";
#endif
        return "; drive A: must be a whole disk: if " + name +
               " is one cut short, copy it and pad the copy with zeros to " + bytes + " bytes (a " +
               size + " disk)" + command +
               ", then give the copy as --drive; its missing end reads as zeros";
    };
    {
        std::ofstream map("broken.map");
        map << "0 +\n0 0x168000\n";
    }
    struct Case {
        DriveOptions options;
        std::string error;
    } cases[] = {
        {{"missing.img", "", "per-sector"}, "missing.img: No such file or directory"},
        {{"small.img", "", "per-sector"},
         "small.img is not a floppy image (1000 bytes" + sizes +
             padded("small.img", "163840", "160 KB")},
        {{"last.img", "", "per-sector"},
         "last.img is not a floppy image (1474048 bytes" + sizes +
             padded("last.img", "1474560", "1.44 MB")},
        {{"large.img", "", "per-sector"},
         "large.img is not a floppy image (1474561 bytes" + sizes +
             padded("large.img", "1720320", "1.68 MB")},
        // Larger than any floppy: no padding makes it one.
        {{"huge.img", "", "per-sector"}, "huge.img is not a floppy image (3000000 bytes" + sizes},
        {{"empty.img", "", "per-sector"}, "empty.img is not a floppy image (0 bytes" + sizes},
        {{".", "", "per-sector"}, ". is neither a floppy image file nor a block device"},
#ifdef _WIN32
        {{"A:", "floppy.map", "per-sector"}, "--bad-map needs an image file given with --drive"},
#else
        {{"/dev/null", "", "per-sector"},
         "/dev/null is neither a floppy image file nor a block device"},
#endif
        {{"floppy.img", "missing.map", "per-sector"},
         "bad-sector map missing.map: No such file or directory"},
        {{"floppy.img", ".", "per-sector"}, "bad-sector map . is not a regular file"},
        {{"floppy.img", "broken.map", "per-sector"},
         "bad-sector map broken.map, line 2: expected \"pos size status\""},
        {{"floppy.img", "", "whole"},
         "--transfer must be per-sector, whole-run or track, not \"whole\""},
    };
    for (const Case& c : cases) {
        const auto opened = drive::OpenDrive(c.options);
        EXPECT_EQ(opened.drive, nullptr) << c.error;
        EXPECT_EQ(opened.error, c.error);
    }
}

}  // namespace

namespace {

// A list of block devices as the system gives it: for each, whether it is removable and its
// size in 512-byte units.
void FakeBlockDevice(const std::string& sys, const std::string& name, const char* removable,
                     const char* size) {
    // Creates the parent folder too when needed, so repeated calls add devices to the same list.
    std::filesystem::create_directories(sys + "/" + name);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete when the search reads them.
    std::ofstream(sys + "/" + name + "/removable") << removable << '\n';
    std::ofstream(sys + "/" + name + "/size") << size << '\n';
}

TEST(DefaultDrive, TheFirstRemovableBlockDeviceOfAFloppysSize) {
    TempDir dir;
    FakeBlockDevice("sys", "sda", "0", "2880");
    FakeBlockDevice("sys", "sdb", "1", "5000");
    FakeBlockDevice("sys", "sde", "1", "11520");
    EXPECT_EQ(drive::FirstRemovableFloppy("sys"), "");
    FakeBlockDevice("sys", "sdd", "1", "2880");
    FakeBlockDevice("sys", "sdc", "1", "1440");
    EXPECT_EQ(drive::FirstRemovableFloppy("sys"), "/dev/sdc");
    EXPECT_EQ(drive::FirstRemovableFloppy("nothing"), "");
}

#ifndef _WIN32  // the search of the block devices and its messages are Linux's
TEST(DefaultDrive, WithoutTheFirstFloppyDeviceTheSearchDecides) {
    if (std::filesystem::exists(drive::kSystemDriveA)) {
        GTEST_SKIP() << drive::kSystemDriveA << " exists here";
    }
    TempDir dir;
    FakeBlockDevice("sys", "sda", "0", "2880");
    const auto none = drive::OpenDrive(DriveOptions{}, "sys");
    EXPECT_EQ(none.drive, nullptr);
    EXPECT_EQ(none.error,
              "there is no /dev/fd0 and no removable block device holding a floppy; name the "
              "drive or an image file with --drive PATH");
    EXPECT_EQ(none.missing, "there is no /dev/fd0 and no removable block device holding a floppy");
    // The device the search names is taken (here it does not exist, which the error shows).
    FakeBlockDevice("sys", "sdq", "1", "2880");
    const auto found = drive::OpenDrive(DriveOptions{}, "sys");
    EXPECT_EQ(found.error, "/dev/sdq: No such file or directory");
    EXPECT_EQ(found.missing, "");
    // A drive given by name is that drive, found or not.
    DriveOptions given;
    given.driveGiven = true;
    EXPECT_EQ(drive::OpenDrive(given, "sys").error, "/dev/fd0: No such file or directory");
}
#endif

#ifdef _WIN32  // Windows' own drive A:
TEST(SystemDriveA, TakesItsNamesInEitherCase) {
    for (const char* name : {"A:", "a:", "\\\\.\\A:", "\\\\.\\a:"}) {
        EXPECT_TRUE(drive::NamesSystemDriveA(name)) << name;
    }
    for (const char* name : {"B:", "A:\\", "A", "AA:", "\\\\.\\B:", "\\\\?\\A:", ""}) {
        EXPECT_FALSE(drive::NamesSystemDriveA(name)) << name;
    }
}

TEST(SystemDriveA, WithoutTheVwin32DeviceThePerSectorTransferIsSaidToBeWholeRun) {
    DriveOptions options;
    options.drive = "a:";
    options.driveGiven = true;
    const auto perSector = drive::OpenDrive(options);
    ASSERT_NE(perSector.drive, nullptr) << perSector.error;
    // Wine, as Windows NT, has no VWIN32 device.
    EXPECT_EQ(perSector.note,
              "the per-sector transfer needs the VWIN32 device of Windows 9x, which this system "
              "does not have: drive A: is read and written whole-run");
    options.transfer = drive::kWholeRun;
    const auto wholeRun = drive::OpenDrive(options);
    ASSERT_NE(wholeRun.drive, nullptr);
    EXPECT_EQ(wholeRun.note, "");
}
#endif

}  // namespace
