// Writes the seed corpus: small disks of the image builder (nested directories, a fragmented
// file, a chain that loops, a cross-linked pair, a deleted file, a volume label, a long-name
// entry, directories deeper than a walk goes, a directory that leads back to the root), each in
// the input form of every harness.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "floppy/DirectoryWalk.h"
#include "fuzz/FuzzDisk.h"
#include "platform/drive/flux/Scp.h"
#include "tools/Fat12Builder.h"
#include "tools/FluxWriter.h"

namespace {

using Data = std::vector<std::uint8_t>;

struct Seed {
    std::string name;
    Fat12Builder disk;
    // The clusters the seed holds the start of.
    int clusters = 8;
};

std::vector<Seed> Disks() {
    std::vector<Seed> seeds;
    {
        Seed s{"nested", {}};
        auto docs = s.disk.AddDirectory("DOCS");
        auto deep = s.disk.AddDirectory(docs, "DEEP");
        s.disk.AddFile("README.TXT", TextBytes("read me"));
        s.disk.AddFile(docs, "LETTER.TXT", Bytes(1000, 2));
        s.disk.AddFile(deep, "NOTE.TXT", Bytes(600, 3));
        seeds.push_back(std::move(s));
    }
    {
        Seed s{"fragmented", {}};
        s.disk.AddFile("FRAG.TXT", Bytes(1500, 1)).Clusters({9, 4, 7});
        s.disk.AddFile("LOOP.BIN", Bytes(2000, 2)).Clusters({5, 6}).ChainEnd(5);
        seeds.push_back(std::move(s));
    }
    {
        Seed s{"crosslinked", {}};
        s.disk.AddFile("A.TXT", Bytes(1024, 4)).Clusters({3, 4});
        s.disk.AddFile("B.TXT", Bytes(900, 5)).FirstCluster(4);
        s.disk.AddFile("HUGE.BIN", Bytes(512, 6)).Size(0xFFFFFFF0u);
        seeds.push_back(std::move(s));
    }
    {
        Seed s{"marks", {}};
        s.disk.AddEntry(s.disk.Root(), "MY DISK    ", 0x28);
        std::array<std::uint8_t, 32> longName{};
        longName.fill(0x41);
        longName[11] = 0x0F;
        s.disk.AddRawEntry(s.disk.Root(), longName);
        s.disk.AddFile("GONE.TXT", Bytes(700, 7)).Deleted();
        s.disk.AddFile("KEPT.TXT", Bytes(300, 8));
        seeds.push_back(std::move(s));
    }
    {
        Seed s{"deleted", {}};
        auto dir = s.disk.AddDirectory("OLD");
        s.disk.AddFile("LIVE.TXT", Bytes(1200, 1));
        s.disk.AddFile("GONE.TXT", Bytes(1500, 2)).Deleted();
        s.disk.AddFile(dir, "LOST.BIN", Bytes(900, 3)).Deleted();
        s.disk.AddFile("AFTER.TXT", Bytes(700, 4));
        s.disk.AddFile("SPLIT.TXT", Bytes(2000, 5)).Clusters({20, 22, 24, 26}).Deleted();
        seeds.push_back(std::move(s));
    }
    {
        // A chain of directories one level deeper than a walk goes, with a deleted file at the
        // last level listed and a file and a deleted one at the level below it.
        Seed s{"deep", {}, 40};
        auto dir = s.disk.Root();
        for (int level = 1; level <= fat12::kMaxWalkDepth + 1; ++level) {
            dir = s.disk.AddDirectory(dir, "D" + std::to_string(level));
            if (level == fat12::kMaxWalkDepth) {
                s.disk.AddFile(dir, "GONE.TXT", Bytes(100, 1)).Deleted();
            }
        }
        s.disk.AddFile(dir, "F.TXT", Bytes(100, 2));
        s.disk.AddFile(dir, "GONE.TXT", Bytes(100, 3)).Deleted();
        seeds.push_back(std::move(s));
    }
    {
        Seed s{"cycle", {}};
        auto dir = s.disk.AddDirectory("LOOP");
        s.disk.AddEntry(dir, "BACK       ", 0x10).FirstCluster(0);
        s.disk.AddFile(dir, "IN.TXT", Bytes(100, 9));
        seeds.push_back(std::move(s));
    }
    return seeds;
}

void Write(const std::filesystem::path& path, const Data& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The numbers the harnesses take come from the end of the input, first taken last: a seed's
// tail holds them in reverse.
Data Tail(const Data& numbers) {
    return Data(numbers.rbegin(), numbers.rend());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* harness :
         {"listing", "recover", "cli", "badmap", "deleted", "undelete", "flux"}) {
        std::filesystem::create_directories(root / harness);
    }
    for (const Seed& seed : Disks()) {
        const Data image = seed.disk.Image();
        const Data bytes = fuzz::ImageBytes(image, seed.clusters);
        // No faults (flags 0), and a 1.44 MB disk (format 0).
        Data listing = bytes;
        for (std::uint8_t b : Tail({0, 0})) {
            listing.push_back(b);
        }
        Write(root / "listing" / seed.name, listing);
        Write(root / "deleted" / seed.name, listing);
        // The same bytes over the regions of a 720 KB disk (format 134: the fifth standard size).
        Data small = bytes;
        for (std::uint8_t b : Tail({0, 134})) {
            small.push_back(b);
        }
        Write(root / "listing" / (seed.name + "-720"), small);
        Write(root / "deleted" / (seed.name + "-720"), small);
        // What a harness takes from the front before the disk: an empty text ends at a
        // backslash and the byte after it.
        const Data emptyText{'\\', 'X'};
        // From the listing, row 0; a typed path for the others is up to the fuzzer.
        Data recover = emptyText;
        recover.insert(recover.end(), bytes.begin(), bytes.end());
        for (std::uint8_t b : Tail({0, 1, 0, 0, 0, 0})) {
            recover.push_back(b);
        }
        Write(root / "recover" / seed.name, recover);
        Write(root / "undelete" / seed.name, recover);
        // "recover --all", then "list".
        const struct {
            const char* suffix;
            Data words;
        } lines[] = {{"-all", {1, 2}},
                     {"-list", {0}},
                     {"-deleted", {18, 24}},
                     {"-undelete-all", {19, 2}},
                     {"-make-image", {20, 28}}};
        for (const auto& line : lines) {
            Data numbers{0, static_cast<std::uint8_t>(line.words.size())};
            numbers.insert(numbers.end(), line.words.begin(), line.words.end());
            numbers.push_back(0);  // not a terminal
            numbers.push_back(0);  // a 1.44 MB disk
            Data cli = emptyText;  // nothing typed
            cli.insert(cli.end(), bytes.begin(), bytes.end());
            for (std::uint8_t b : Tail(numbers)) {
                cli.push_back(b);
            }
            Write(root / "cli" / (seed.name + line.suffix), cli);
        }
    }
    const std::string map =
        "# Mapfile. Created by GNU ddrescue version 1.27\n"
        "# current_pos  current_status  current_pass\n"
        "0x00001200     +               1\n"
        "#      pos        size  status\n"
        "0x00000000  0x00002400  +\n"
        "0x00002400  0x00000200  -\n"
        "0x00002600  0x00165A00  +\n";
    Write(root / "badmap" / "ddrescue", Data(map.begin(), map.end()));
    // One track of two sectors at the lowest rate and the highest speed, the smallest there is:
    // whole, and with a sector that only the vote reads.
    flux_writer::FluxDisk flux;
    flux.cylinders = 1;
    flux.heads = 1;
    flux.sectorsPerTrack = 2;
    flux.dataRateKbps = 250;
    flux.rpm = 360;
    flux.revolutions = 2;
    Data track(2 * 512);
    for (std::size_t i = 0; i < track.size(); ++i) {
        track[i] = static_cast<std::uint8_t>(i * 7);
    }
    const Data scp = flux_writer::WriteFlux(track, flux);
    Write(root / "flux" / "track", scp);
    // The same flux values alone, as the harness takes an input without the signature.
    const std::size_t values = flux::kScpTableEnd + 4 + 24;
    Write(root / "flux" / "values",
          Data(scp.begin() + static_cast<std::ptrdiff_t>(values), scp.end()));
    // Its start alone (the index mark and the first sector), quick to run.
    Write(root / "flux" / "start", Data(scp.begin() + static_cast<std::ptrdiff_t>(values),
                                        scp.begin() + static_cast<std::ptrdiff_t>(values + 12000)));
    flux.revolutions = 3;
    flux.damage = {{flux_writer::FluxDamage::Kind::Weak, 1, 0, 10, 4},
                   {flux_writer::FluxDamage::Kind::Weak, 1, 1, 300, 4},
                   {flux_writer::FluxDamage::Kind::NoFlux, 1, 2, 100, 30}};
    Write(root / "flux" / "voted", flux_writer::WriteFlux(track, flux));
    return 0;
}
