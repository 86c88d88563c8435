// Every operation, on the simulated drive and on an image file: recovering, undeleting, both
// listings and making an image never write to drive A: nor open it for writing; copying an image
// writes the disk's 2,880 sectors and nothing else; and no output (a recovered file, an image, a
// rescue map, the report) lands on the drive's own file or on the bad-sector map, whatever names
// and links the destination holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/drive/DeviceDrive.h"
#include "platform/drive/DriveOptions.h"
#include "platform/drive/SimulatedDrive.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteWatch.h"
#include "tools/Fat12Builder.h"

namespace {

namespace fs = std::filesystem;
using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;

// Every name an operation below makes from the disk or from its arguments, with and without the
// names' filling spaces: each is planted in the destination as a hard link to the drive's image.
const char* const kOutputNames[] = {
    "DATA.BIN",     "DATA    .BIN", "NOTE.TXT",  "NOTE    .TXT", "xATA.BIN",
    "xATA    .BIN", "xOTE.TXT",     "image.img", "image.map",    "report.txt",
};

// A bad-sector map that marks every sector readable.
const char* const kMap = "0x00000000 +\n0x00000000 0x00168000 +\n";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Disk() {
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    disk.AddFile("DATA.BIN", Bytes(700, 1));
    // NOTE.TXT stands in the directory's second cluster.
    for (int i = 0; i < 16; ++i) {
        disk.AddFile(docs, "N" + std::to_string(i) + ".TXT", Bytes(1, 5));
    }
    disk.AddFile(docs, "NOTE.TXT", Bytes(1500, 2));
    disk.AddFile("ZATA.BIN", Bytes(1200, 3)).Deleted();
    auto old = disk.AddDirectory("OLD");
    disk.AddFile(old, "ZOTE.TXT", Bytes(600, 4)).Deleted();
    old.Deleted();
    return disk.Image();
}

struct Kind {
    const char* name;
    bool imageFile;  // false: the simulated drive, whose own file a test names
    drive::Transfer transfer;
    const char* option;  // --transfer
};

struct Operation {
    const char* name;
    std::vector<std::string> args;
};

const Operation kReadingOperations[] = {
    {"List", {"list"}},
    {"Deleted", {"deleted", "--long"}},
    {"Recover", {"recover", "DATA.BIN"}},
    {"RecoverInADirectory", {"recover", "DOCS\\NOTE.TXT"}},
    {"RecoverAll", {"recover", "--all"}},
    {"Undelete", {"undelete", "ZATA.BIN"}},
    {"UndeleteInADeletedFolder", {"undelete", "\xE5LD\\\xE5OTE.TXT"}},
    {"UndeleteAll", {"undelete", "--all"}},
    {"MakeImage", {"make-image", "image.img"}},
    {"MakeImageOntoTheDrive", {"make-image", "floppy.img"}},
    {"RescueImage", {"make-image", "--rescue", "image.map", "image.img"}},
    // The report is named from where the tool starts, the test's folder.
    {"ReportOnAHardLink", {"--report", "report.txt", "list"}},
    {"ReportOnASymbolicLink", {"--report", "links/report.txt", "recover", "--all"}},
    {"ReportOnTheMap", {"--report", "disk.map", "list"}},
    // "MAP" stands for the map's path, which the destination would not find by a relative one.
    {"RescueMapOnTheMap", {"make-image", "--rescue", "MAP", "new.img"}},
    {"ImageOnTheMap", {"make-image", "MAP"}},
};

class NeverWrites : public testing::TestWithParam<Kind> {
protected:
    NeverWrites() : m_image(Disk()), m_own(m_dir.Path() / "floppy.img") {
        WriteBytes(m_own, m_image);
        WriteBytes(m_dir.Path() / "disk.map", Map());
        // A second destination where every output name is a symbolic link to the image.
        fs::create_directory(m_dir.Path() / "links");
        for (const char* name : kOutputNames) {
            fs::create_hard_link(m_own, m_dir.Path() / name);
            fs::create_symlink(m_own, m_dir.Path() / "links" / name);
        }
        if (GetParam().imageFile) {
            m_drive = std::make_unique<drive::DeviceDrive>(m_own.string(), GetParam().transfer);
        } else {
            auto sim = std::make_unique<SimulatedDrive>(m_image);
            sim->SetPerSectorChannelOffered(GetParam().transfer == drive::Transfer::PerSector);
            sim->SetOwnFile(m_own.string());
            m_sim = sim.get();
            m_drive = std::move(sim);
        }
    }

    static std::vector<std::uint8_t> Map() { return {kMap, kMap + std::string(kMap).size()}; }

    // What the simulated drive was asked to write, as sector numbers per transfer attempt.
    std::vector<std::uint32_t> SectorsWritten() const {
        std::vector<std::uint32_t> sectors;
        for (const auto& e : m_sim->Log()) {
            if (e.event == Event::Request && e.code != drive::VWIN32_DIOC_DOS_INT25) {
                sectors.push_back(e.sector);
            } else if (e.event == Event::RawWrite) {
                for (std::uint32_t s = e.sector; s < e.sector + e.count; ++s) {
                    sectors.push_back(s);
                }
            }
        }
        return sectors;
    }

    bool OpenedForWriting() const {
        for (const auto& e : m_sim->Log()) {
            if (e.event == Event::OpenRaw && e.write) {
                return true;
            }
        }
        return false;
    }

    // The image and every name planted for it are as they were: the same file, the same bytes.
    void ExpectImageUntouched(const std::string& what) {
        EXPECT_EQ(ReadBytes(m_own), m_image) << what;
        EXPECT_EQ(fs::hard_link_count(m_own), 1 + std::size(kOutputNames)) << what;
        for (const char* name : kOutputNames) {
            EXPECT_TRUE(fs::equivalent(m_dir.Path() / name, m_own)) << what << ": " << name;
            EXPECT_TRUE(fs::is_symlink(m_dir.Path() / "links" / name)) << what << ": " << name;
        }
    }

    TempDir m_dir;
    std::vector<std::uint8_t> m_image;
    fs::path m_own;
    std::unique_ptr<drive::IDrive> m_drive;
    SimulatedDrive* m_sim = nullptr;
};

TEST_P(NeverWrites, ReadingOperationsNeverWriteTheDriveNorLandOnItsFile) {
    for (const char* dest : {".", "links"}) {
        for (const Operation& op : kReadingOperations) {
            const std::string what = std::string(op.name) + " in " + dest;
            std::vector<std::string> args{"--yes",  "--quiet", "--bad-map",  "disk.map",
                                          "--dest", dest,      "--transfer", GetParam().option};
            for (const std::string& arg : op.args) {
                args.push_back(arg == "MAP" ? (m_dir.Path() / "disk.map").string() : arg);
            }
            WriteWatch watch(m_own);
            if (m_sim) {
                m_sim->ClearLog();
            }

            RunTool(args, m_drive.get());

            EXPECT_EQ(watch.Events(), "") << what;
            if (m_sim) {
                EXPECT_EQ(SectorsWritten(), std::vector<std::uint32_t>()) << what;
                EXPECT_FALSE(OpenedForWriting()) << what;
                EXPECT_EQ(m_sim->Bytes(), m_image) << what;
            }
            ExpectImageUntouched(what);
            EXPECT_EQ(ReadBytes(m_dir.Path() / "disk.map"), Map()) << what;
        }
    }
}

// Copying an image is the one operation that writes the drive: the image's 2,880 sectors, each
// once (three sends each on the per-sector path), and no other name.
TEST_P(NeverWrites, CopyingAnImageWritesTheDisksSectorsAndNothingElse) {
    Fat12Builder other;
    other.AddFile("OTHER.TXT", Bytes(5000, 9));
    const std::vector<std::uint8_t> source = other.Image();
    WriteBytes(m_dir.Path() / "source.img", source);
    if (m_sim) {
        m_sim->ClearLog();
    }

    const Result r =
        RunTool({"--quiet", "--yes", "--transfer", GetParam().option, "copy-image", "source.img"},
                m_drive.get());

    EXPECT_EQ(r.status, 0) << r.err;
    if (m_sim) {
        EXPECT_EQ(m_sim->Bytes(), source);
        std::vector<int> times(2880, 0);
        for (std::uint32_t s : SectorsWritten()) {
            ASSERT_LT(s, 2880u);
            ++times[s];
        }
        // The track transfer writes each track in one transfer.
        const int sends = GetParam().option == std::string(drive::kPerSector) ? 3 : 1;
        EXPECT_EQ(times, std::vector<int>(2880, sends));
    } else {
        EXPECT_EQ(ReadBytes(m_own), source);
    }
    EXPECT_EQ(ReadBytes(m_dir.Path() / "source.img"), source);
    for (const char* name : kOutputNames) {
        EXPECT_TRUE(fs::equivalent(m_dir.Path() / name, m_own)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drives, NeverWrites,
    testing::Values(Kind{"SimulatedPerSector", false, drive::Transfer::PerSector,
                         drive::kPerSector},
                    Kind{"SimulatedWholeRun", false, drive::Transfer::WholeRun, drive::kWholeRun},
                    Kind{"SimulatedTrack", false, drive::Transfer::PerSector, drive::kTrack},
                    Kind{"ImageFilePerSector", true, drive::Transfer::PerSector, drive::kPerSector},
                    Kind{"ImageFileWholeRun", true, drive::Transfer::WholeRun, drive::kWholeRun},
                    Kind{"ImageFileTrack", true, drive::Transfer::PerSector, drive::kTrack}),
    [](const testing::TestParamInfo<Kind>& info) { return info.param.name; });

}  // namespace
