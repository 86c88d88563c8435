// quorvane-cli's default, the track transfer: each track a command needs is read once, and the
// command says and writes what it says and writes on the per-sector path.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "platform/drive/TrackCache.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uint32_t kSectorsPerTrack = 18;

// Twenty files in four folders, one of them deleted, and a file long enough to span tracks.
std::vector<std::uint8_t> Disk() {
    Fat12Builder disk;
    for (int d = 0; d < 4; ++d) {
        auto dir = disk.AddDirectory("DIR" + std::to_string(d));
        for (int f = 0; f < 5; ++f) {
            disk.AddFile(dir, "F" + std::to_string(f) + ".TXT",
                         Bytes(700 * (f + 1), static_cast<std::uint8_t>(d * 5 + f)));
        }
    }
    disk.AddFile("BIG.BIN", Bytes(60000, 0x5A));
    disk.AddFile("GONE.TXT", Bytes(3000, 0x33)).Deleted();
    return disk.Image();
}

// Every file under a directory with its bytes, by path relative to it.
std::map<std::string, std::vector<unsigned char>> Files(const fs::path& root) {
    std::map<std::string, std::vector<unsigned char>> files;
    if (!fs::exists(root)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).generic_string()] = {
                std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return files;
}

// What a command said and wrote on one transfer path over a disk with its damage, and what the
// drive was asked for.
struct OnePath {
    Result result;
    std::map<std::string, std::vector<unsigned char>> outputs;
    std::size_t requests = 0;
    std::size_t rawReads = 0;
};

OnePath RunOnPath(const Bytes& image, const std::function<void(SimulatedDrive&)>& damage,
                  const std::string& transfer, const std::vector<std::string>& command) {
    TempDir dir;
    SimulatedDrive drive(image);
    damage(drive);
    // The option chooses the paths of a drive it opens; the simulated drive is told.
    drive.SetPerSectorChannelOffered(transfer != "whole-run");
    std::vector<std::string> args{"--yes", "--transfer", transfer, "--dest", "out"};
    args.insert(args.end(), command.begin(), command.end());
    fs::create_directory("out");
    OnePath run;
    run.result = RunTool(args, &drive);
    run.outputs = Files(dir.Path() / "out");
    run.requests = drive.Count(Event::Request);
    run.rawReads = drive.Count(Event::RawRead);
    return run;
}

const std::vector<std::vector<std::string>> kCommands = {
    {"list"},
    {"recover", "--all"},
    {"recover", "BIG.BIN"},
    {"deleted", "--long"},
    {"undelete", "--all"},
    {"make-image", "disk.img"},
    {"make-image", "rescued.img", "--rescue", "rescued.map"},
};

// On a sound disk, every transfer of a command is one whole track, and no track is read twice.
TEST(TrackTransfer, ASoundDisksTracksAreReadOnceEach) {
    for (const auto& command : kCommands) {
        TempDir dir;
        SimulatedDrive drive(Disk());
        std::vector<std::string> args{"--yes", "--dest", dir.Path().string()};
        args.insert(args.end(), command.begin(), command.end());
        const Result r = RunTool(args, &drive);
        EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
        std::map<std::uint32_t, int> reads;
        for (const auto& e : drive.Log()) {
            EXPECT_NE(e.event, Event::Request) << command[0];
            if (e.event == Event::RawRead) {
                EXPECT_EQ(e.count, kSectorsPerTrack) << command[0];
                EXPECT_EQ(e.sector % kSectorsPerTrack, 0u) << command[0];
                ++reads[e.sector / kSectorsPerTrack];
            }
        }
        for (const auto& [track, times] : reads) {
            EXPECT_EQ(times, 1) << command[0] << " track " << track;
        }
        if (command[0] == "make-image") {
            EXPECT_EQ(reads.size(), 160u) << command[0];
        }
        EXPECT_FALSE(reads.empty()) << command[0];
    }
}

// On a damaged disk the three paths differ only in their transfers: what is said, the status,
// and every file written are the same; the per-sector path sends three requests a sector and
// never a whole run, the whole-run path no request.
TEST(TrackTransfer, WhatACommandSaysAndWritesIsTheSameOnEveryPath) {
    const auto damage = [](SimulatedDrive& drive) {
        drive.FailSector(Fat12Builder::kFirstFatSector + 1);  // the second FAT copy stands in
        drive.FailSector(Fat12Builder::ClusterSector(8));
        drive.StoreGarbageAndFail(Fat12Builder::ClusterSector(20), 0xEE);
        drive.FailSectorFirst(Fat12Builder::ClusterSector(30), 2);
    };
    for (const auto& command : kCommands) {
        std::map<std::string, Result> results;
        std::map<std::string, std::map<std::string, std::vector<unsigned char>>> outputs;
        for (const std::string transfer : {"per-sector", "track", "whole-run"}) {
            const OnePath run = RunOnPath(Disk(), damage, transfer, command);
            results[transfer] = run.result;
            outputs[transfer] = run.outputs;
            if (transfer == "per-sector") {
                EXPECT_EQ(run.rawReads, 0u) << command[0];
                EXPECT_EQ(run.requests % 3, 0u) << command[0];
                EXPECT_GT(run.requests, 0u) << command[0];
            } else if (transfer == "whole-run") {
                EXPECT_EQ(run.requests, 0u) << command[0];
            }
        }
        const Result& perSector = results["per-sector"];
        const Result& track = results["track"];
        EXPECT_EQ(track.status, perSector.status) << command[0];
        EXPECT_EQ(track.out, perSector.out) << command[0];
        EXPECT_EQ(track.err, perSector.err) << command[0];
        EXPECT_EQ(outputs["track"], outputs["per-sector"]) << command[0];
        EXPECT_FALSE(outputs["track"].empty() && command[0] != "list" && command[0] != "deleted")
            << command[0];
    }
}

// A bad root sector and a bad sector in each FAT copy cost the whole-run path what they cost the
// per-sector path: a failed run is read again sector by sector, a FAT sector from the other copy.
TEST(TrackTransfer, OnTheWholeRunPathABadSectorCostsWhatItCostsPerSector) {
    Fat12Builder disk;
    for (int f = 0; f < 40; ++f) {
        disk.AddFile("R" + std::to_string(f) + ".TXT",
                     Bytes(300 + 700 * (f % 4), static_cast<std::uint8_t>(f)));
    }
    disk.AddFile("GONE.TXT", Bytes(2000, 0x33)).Deleted();
    const Bytes image = disk.Image();
    const auto damage = [](SimulatedDrive& drive) {
        drive.FailSector(Fat12Builder::kRootSector + 1);
        drive.FailSector(Fat12Builder::kFirstFatSector);
        drive.FailSector(Fat12Builder::kSecondFatSector + 1);
    };
    const std::vector<std::vector<std::string>> commands = {
        {"list"}, {"recover", "--all"}, {"deleted"}, {"undelete", "--all"}};
    for (const auto& command : commands) {
        std::map<std::string, Result> results;
        std::map<std::string, std::map<std::string, std::vector<unsigned char>>> outputs;
        for (const std::string transfer : {"per-sector", "whole-run"}) {
            const OnePath run = RunOnPath(image, damage, transfer, command);
            results[transfer] = run.result;
            outputs[transfer] = run.outputs;
        }
        const Result& perSector = results["per-sector"];
        const Result& wholeRun = results["whole-run"];
        EXPECT_EQ(wholeRun.status, perSector.status) << command[0];
        EXPECT_EQ(wholeRun.out, perSector.out) << command[0];
        EXPECT_EQ(wholeRun.err, perSector.err) << command[0];
        EXPECT_EQ(outputs["whole-run"], outputs["per-sector"]) << command[0];
        if (command[0] == "recover") {
            // The 16 files of the bad root sector are lost, the other 24 come whole.
            EXPECT_EQ(outputs["whole-run"].size(), 24u);
            EXPECT_EQ(outputs["whole-run"]["R0.TXT"], Bytes(300, 0));
        }
        if (command[0] == "undelete") {
            EXPECT_EQ(outputs["whole-run"].size(), 1u);
        }
    }
}

// Copy-image writes each track in one transfer; the disk then holds the image.
TEST(TrackTransfer, CopyImageWritesATrackATransfer) {
    TempDir dir;
    SimulatedDrive drive;
    const Bytes image = Disk();
    std::ofstream(dir.Path() / "disk.img", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    const Result r = RunTool({"copy-image", "disk.img", "--verify", "--yes"}, &drive);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(drive.Bytes(), image);
    EXPECT_EQ(drive.Count(Event::RawWrite), 160u);
    EXPECT_EQ(drive.Count(Event::Request), 0u);
    // The verify reads the tracks back from the disk, not from what was written.
    EXPECT_EQ(drive.Count(Event::RawRead), 160u);
}

}  // namespace
