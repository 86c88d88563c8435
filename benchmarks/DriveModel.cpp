// The time a real floppy drive would take over the requests that each quorvane-cli operation
// sends, on the three transfer paths, beside the floor of reading each track the operation needs
// once. Not run by the tests.
//
//   quorvane-drive-model                         the table of quorvane-cli's operations
//   quorvane-drive-model --disks DIR             writes the benchmark's disks and bad-sector map
//   quorvane-drive-model --trace OPERATION LABEL FILE
//                                                one row for another tool's transfers: FILE holds
//                                                a line "R|W OFFSET BYTES" per read or write
//
// The drive: 300 rpm, so a track passes the head in 200 ms; 18 sectors a track, all tracks
// aligned; a step of the head costs 3 ms per cylinder, a change of head nothing. A request for
// one sector waits until the sector comes round and takes 1/18 of a revolution; a transfer of a
// run does the same for its first sector and then reads on; a transfer of a whole track costs one
// revolution, wherever the head stands, as a controller that reads a track from any sector does.
// A failed request or transfer costs what a good one does.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/drive/SimulatedDrive.h"
#include "platform/drive/TrackCache.h"
#include "tools/Fat12Builder.h"

namespace {

namespace fs = std::filesystem;
using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;
using Bytes = std::vector<std::uint8_t>;

constexpr double kRevolutionMs = 200.0;
constexpr double kStepMs = 3.0;
constexpr int kPerTrack = 18;
constexpr int kPerCylinder = 2 * kPerTrack;
constexpr int kTracks = 160;

// One transfer as the drive sees it: a run of sectors read or written.
struct Transfer {
    std::uint32_t first;
    std::uint32_t count;
    bool write;
};

class DriveClock {
public:
    void Run(const Transfer& t) {
        std::uint32_t s = t.first;
        const std::uint32_t end = std::min<std::uint32_t>(t.first + t.count, drive::kSectors);
        while (s < end) {
            const std::uint32_t trackEnd = (s / kPerTrack + 1) * kPerTrack;
            const std::uint32_t n = std::min(end, trackEnd) - s;
            Piece(s, n);
            s += n;
        }
    }
    double Ms() const { return m_ms; }

private:
    void Piece(std::uint32_t first, std::uint32_t count) {
        const int cylinder = static_cast<int>(first / kPerCylinder);
        m_ms += kStepMs * std::abs(cylinder - m_cylinder);
        m_cylinder = cylinder;
        if (count == kPerTrack) {
            m_ms += kRevolutionMs;
            return;
        }
        const double slot = kRevolutionMs / kPerTrack;
        const double start = (first % kPerTrack) * slot;
        double wait = start - std::fmod(m_ms, kRevolutionMs);
        if (wait < -1e-9) {
            wait += kRevolutionMs;
        }
        m_ms += std::max(wait, 0.0) + count * slot;
    }

    double m_ms = 0;
    int m_cylinder = 0;
};

// What an operation did on the drive, counted.
struct Measure {
    std::size_t requests = 0;
    std::size_t transfers = 0;
    double ms = 0;
    std::set<std::uint32_t> tracks;  // the tracks it read or wrote
};

Measure Model(const std::vector<Transfer>& transfers, std::size_t requests) {
    Measure m;
    m.requests = requests;
    DriveClock clock;
    for (const Transfer& t : transfers) {
        clock.Run(t);
        for (std::uint32_t s = t.first; s < t.first + t.count && s < drive::kSectors; ++s) {
            m.tracks.insert(s / kPerTrack);
        }
    }
    m.transfers = transfers.size() - requests;
    m.ms = clock.Ms();
    return m;
}

Measure FromLog(const SimulatedDrive& drive) {
    std::vector<Transfer> transfers;
    std::size_t requests = 0;
    for (const auto& e : drive.Log()) {
        if (e.event == Event::Request) {
            transfers.push_back({e.sector, 1, e.write});
            ++requests;
        } else if (e.event == Event::RawRead || e.event == Event::RawWrite) {
            transfers.push_back({e.sector, e.count, e.event == Event::RawWrite});
        }
    }
    return Model(transfers, requests);
}

// The floor: each track that the operation needs, once, in order from cylinder 0.
double FloorMs(const std::set<std::uint32_t>& tracks) {
    if (tracks.empty()) {
        return 0;
    }
    return tracks.size() * kRevolutionMs + kStepMs * (*tracks.rbegin() / 2);
}

// The disks: 200 files in 20 folders and 20 deleted files; one file of 1.4 MB.
Bytes FoldersDisk() {
    Fat12Builder disk;
    for (int d = 0; d < 20; ++d) {
        auto folder = disk.AddDirectory("FOLDER" + std::to_string(d));
        for (int f = 0; f < 10; ++f) {
            disk.AddFile(folder, "FILE" + std::to_string(f) + ".DAT",
                         Bytes(1000 + 600 * ((d * 10 + f) % 11), static_cast<std::uint8_t>(f)));
        }
        disk.AddFile("GONE" + std::to_string(d) + ".TXT", Bytes(2500, 0x47)).Deleted();
    }
    return disk.Image();
}

Bytes BigFileDisk() {
    Fat12Builder disk;
    disk.AddFile("BIG.BIN", Bytes(1400000, 0x42));
    return disk.Image();
}

// Twenty bad sectors scattered over the disk, and the other twenty a second drive cannot read.
std::vector<std::uint32_t> BadSectors(std::uint32_t seed) {
    std::vector<std::uint32_t> bad;
    for (std::uint32_t i = 0; i < 20; ++i) {
        bad.push_back((i * 2879 / 20 + 37 + seed * 101) % drive::kSectors);
    }
    return bad;
}

enum class Path { PerSector, Track, WholeRun };
const char* Name(Path path) {
    switch (path) {
        case Path::PerSector:
            return "per-sector";
        case Path::Track:
            return "track";
        case Path::WholeRun:
            return "whole-run";
    }
    return "";
}

struct Operation {
    const char* name;
    std::function<Bytes()> disk;
    std::vector<std::string> args;
    std::vector<std::uint32_t> bad;  // the drive's unreadable sectors
    bool resumes = false;            // runs after a first rescue, on a drive with other faults
};

struct Row {
    Measure measure;
    std::size_t peakBytes = 0;
    int status = 0;
};

int RunQuiet(const std::vector<std::string>& args, drive::IDrive& drive) {
    std::vector<const char*> argv{"quorvane-cli"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    const ui::console::ConsoleStreams streams{out, err, in, false, false, false};
    return cli::RunCli(static_cast<int>(argv.size()), argv.data(), streams, &drive);
}

Row RunOperation(const Operation& op, Path path, const fs::path& work) {
    fs::remove_all(work);
    fs::create_directories(work / "out");
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    const Bytes disk = op.disk();
    std::ofstream("out/source.img", std::ios::binary)
        .write(reinterpret_cast<const char*>(disk.data()),
               static_cast<std::streamsize>(disk.size()));
    std::vector<std::string> args{"--yes", "--quiet", "--dest", "out", "--transfer"};
    // The track path: the tool's own per-sector requests, through a cache of ours that the
    // command's operation opens and closes, so that its memory can be read.
    args.push_back(path == Path::WholeRun ? "whole-run" : "per-sector");
    args.insert(args.end(), op.args.begin(), op.args.end());
    const auto drive = [&](const std::vector<std::uint32_t>& bad) {
        auto d = std::make_unique<SimulatedDrive>(disk);
        d->SetPerSectorChannelOffered(path != Path::WholeRun);
        for (std::uint32_t s : bad) {
            d->FailSector(s);
        }
        return d;
    };
    if (op.resumes) {
        auto first = drive(BadSectors(0));
        drive::TrackCache cache(*first);
        RunQuiet(args, path == Path::Track ? static_cast<drive::IDrive&>(cache) : *first);
    }
    auto simulated = drive(op.bad);
    drive::TrackCache cache(*simulated);
    Row row;
    row.status = RunQuiet(args, path == Path::Track ? static_cast<drive::IDrive&>(cache)
                                                    : static_cast<drive::IDrive&>(*simulated));
    row.measure = FromLog(*simulated);
    row.peakBytes = cache.PeakBytes();
    fs::current_path(previous);
    return row;
}

std::vector<Operation> Operations() {
    const std::vector<std::uint32_t> none;
    return {
        {"list", FoldersDisk, {"list"}, none},
        {"recover 1.4 MB file", BigFileDisk, {"recover", "BIG.BIN"}, none},
        {"recover --all (200 files)", FoldersDisk, {"recover", "--all"}, none},
        {"deleted", FoldersDisk, {"deleted"}, none},
        {"undelete --all", FoldersDisk, {"undelete", "--all"}, none},
        {"make-image", FoldersDisk, {"make-image", "disk.img"}, none},
        {"copy-image", FoldersDisk, {"copy-image", "source.img", "--yes"}, none},
        {"rescue, 20 bad sectors",
         FoldersDisk,
         {"make-image", "r.img", "--rescue", "r.map"},
         BadSectors(0)},
        {"rescue, resumed",
         FoldersDisk,
         {"make-image", "r.img", "--rescue", "r.map"},
         BadSectors(1),
         true},
    };
}

std::string Seconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", ms / 1000);
    return text;
}

std::string Ratio(double ms, double floor) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", floor > 0 ? ms / floor : 0.0);
    return text;
}

void PrintRow(const std::string& op, const std::string& path, const Measure& m, double floor,
              const std::string& peak) {
    std::cout << "| " << op << " | " << path << " | " << m.requests << " | " << m.transfers << " | "
              << Seconds(m.ms) << " | " << Ratio(m.ms, floor) << " | " << peak << " |\n";
}

// The tracks each operation needs: those its per-sector run reads or writes.
std::set<std::uint32_t> Needed(const Operation& op, const fs::path& work) {
    return RunOperation(op, Path::PerSector, work).measure.tracks;
}

int Table(const fs::path& work) {
    std::cout << "| operation | path | requests | transfers | modelled | x floor | cache peak |\n"
              << "|---|---|---|---|---|---|---|\n";
    for (const Operation& op : Operations()) {
        const Row perSector = RunOperation(op, Path::PerSector, work);
        const double floor = FloorMs(perSector.measure.tracks);
        for (Path path : {Path::PerSector, Path::WholeRun, Path::Track}) {
            const Row row = path == Path::PerSector ? perSector : RunOperation(op, path, work);
            PrintRow(op.name, Name(path), row.measure, floor,
                     path == Path::Track ? std::to_string(row.peakBytes / 1024) + " KB" : "-");
        }
        std::cout << "| " << op.name << " | floor (" << perSector.measure.tracks.size()
                  << " tracks once) | | | " << Seconds(floor) << " | 1.00 | |\n";
    }
    return 0;
}

void WriteMap(const fs::path& path, const std::set<std::uint32_t>& bad);

int Disks(const fs::path& dir) {
    fs::create_directories(dir);
    for (const auto& [name, disk] :
         {std::pair{"folders.img", FoldersDisk()}, std::pair{"big.img", BigFileDisk()}}) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(disk.data()),
                   static_cast<std::streamsize>(disk.size()));
    }
    // GNU ddrescue mapfiles of the bad sectors of the rescue's two drives.
    for (const std::uint32_t seed : {0u, 1u}) {
        const std::vector<std::uint32_t> sectors = BadSectors(seed);
        WriteMap(dir / ("bad" + std::to_string(seed) + ".map"),
                 std::set<std::uint32_t>(sectors.begin(), sectors.end()));
    }
    return 0;
}

void WriteMap(const fs::path& path, const std::set<std::uint32_t>& bad) {
    std::ofstream map(path);
    map << "# Mapfile\n0x00000000 +\n";
    std::uint32_t at = 0;
    for (std::uint32_t s : bad) {
        if (s > at) {
            map << "0x" << std::hex << at * 512 << " 0x" << (s - at) * 512 << " +\n";
        }
        map << "0x" << std::hex << s * 512 << " 0x200 -\n";
        at = s + 1;
    }
    map << "0x" << std::hex << at * 512 << " 0x" << (drive::kSectors - at) * 512 << " +\n";
}

int Trace(const std::string& operation, const std::string& label, const fs::path& file,
          const fs::path& work) {
    std::ifstream in(file);
    std::vector<Transfer> transfers;
    std::string kind;
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
    while (in >> kind >> offset >> bytes) {
        if (bytes == 0) {
            continue;
        }
        const auto first = static_cast<std::uint32_t>(offset / 512);
        const auto last = static_cast<std::uint32_t>((offset + bytes + 511) / 512);
        transfers.push_back({first, last - first, kind == "W"});
    }
    for (const Operation& op : Operations()) {
        if (op.name == operation) {
            const double floor = FloorMs(Needed(op, work));
            PrintRow(operation, label, Model(transfers, 0), floor, "-");
            return 0;
        }
    }
    std::cerr << "no operation " << operation << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const fs::path work =
        fs::temp_directory_path() / ("quorvane-drive-model-" + std::to_string(::getpid()));
    int status = 2;
    if (args.empty()) {
        status = Table(work);
    } else if (args.size() == 2 && args[0] == "--disks") {
        status = Disks(args[1]);
    } else if (args.size() == 4 && args[0] == "--trace") {
        status = Trace(args[1], args[2], args[3], work);
    } else {
        std::cerr << "usage: quorvane-drive-model [--disks DIR | --trace OPERATION LABEL FILE]\n";
    }
    fs::remove_all(work);
    return status;
}
