// quorvane-cli's command line, run in-process over a simulated drive whose disk and faults come
// from the input, in a destination of its own.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "fuzz/FuzzDisk.h"
#include "platform/drive/Drive.h"
#include "platform/drive/Geometry.h"
#include "platform/ui/Runtime.h"

namespace {

// The words the tool knows, so that short inputs make command lines it takes; any other word
// comes from the input as it is.
const char* const kWords[] = {
    "list",       "recover",     "--all",      "--yes",      "--no",
    "--quiet",    "--",          "-",          "--transfer", "per-sector",
    "whole-run",  "--help",      "--version",  "--drive",    "disk.img",
    "A.TXT",      "DIR1\\A.TXT", "--bad-map",  "deleted",    "undelete",
    "make-image", "copy-image",  "--report",   "-x",         "--long",
    "--rescue",   "--retries",   "--verify",   "image.img",  "map.txt",
    "0",          "3",           "\xE5OO.TXT", "DIR1",       "?",
    "--format",   "720",         "1440",       "2880",       "map",
    "map.svg",    "map.png",     "--map",      "--codepage", "850",
    "--fat",      "1",           "2",          "--no-times", "--whole-sectors",
};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

// Per row that --all recovers: the root directory, a cluster per level of its path (at most
// 33), both FAT copies, and a few clusters asked for again after an OK.
std::size_t SectorsPerRow(const fat12::Layout& layout) {
    const auto cluster = static_cast<std::size_t>(layout.sectorsPerCluster);
    return static_cast<std::size_t>(layout.RootDirSectors()) + 33 * cluster +
           2 * static_cast<std::size_t>(layout.fatSectors) + 8 * cluster;
}

// What the tool may read beyond the walk and the rows: an image made or copied and read back,
// each track of it read again when it fails (the disk's sectors), and the data area four times.
std::size_t SectorsBeyondRows(const fat12::Layout& layout) {
    return 4 * fuzz::DataSectors(layout) + 3 * static_cast<std::size_t>(layout.geometry.Sectors());
}

// fontconfig, below cairo's text in map's PNG, keeps what it read of the system's fonts for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::Disk disk = fuzz::ReadFaults(input);
    const int words = input.ConsumeIntegralInRange<int>(0, 6);
    std::vector<std::string> args{"quorvane-cli"};
    for (int i = 0; i < words; ++i) {
        const auto pick = input.ConsumeIntegral<std::uint8_t>();
        std::string word =
            pick < 200 ? kWords[pick % kWordCount] : input.ConsumeRandomLengthString(40);
        // An argument ends at its first NUL, as it does in a real argv.
        word.resize(std::strlen(word.c_str()));
        // The destination is the harness's own: a --dest of the input could name any folder,
        // and so could a path given to make-image (which writes there) or anywhere else.
        if (word.starts_with("--dest") || word.find('/') != std::string::npos) {
            continue;
        }
        args.push_back(word);
    }
    const bool terminal = input.ConsumeBool();
    const std::string typed = input.ConsumeRandomLengthString(16);
    fuzz::ReadImage(input, disk);

    drive::SimulatedDrive sim = disk.MakeDrive();
    fuzz::Destination dest;
    dest.SetDataAreaBytes(fuzz::Most(disk, fuzz::DataSectors) * drive::kSectorBytes);
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(typed);
    const ui::console::ConsoleStreams streams{out, err, in, terminal, terminal, terminal};
    const int status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), streams, &sim);

    if (status < 0 || status > 3) {
        fuzz::Fail("an exit status beyond 0 to 3: " + std::to_string(status));
    }
    const std::size_t rows =
        Count(out.str(), ": recovering ") + Count(out.str(), ": undeleting ") + 1;
    // Beyond the walk and the rows: an image made or copied and read back, each track of it
    // read again when it fails.
    // --format may name any standard layout, so each of them bounds the run too.
    for (const drive::Format& format : drive::StandardFormats()) {
        disk.layouts.push_back(fat12::StandardLayout(format));
    }
    const std::size_t sectors = fuzz::Most(disk, fuzz::WalkSectors) +
                                rows * fuzz::Most(disk, SectorsPerRow) +
                                fuzz::Most(disk, SectorsBeyondRows);
    fuzz::CheckReads(sim, fuzz::kSendsPerSector * sectors, "quorvane-cli");
    bool copied = false;
    for (const std::string& arg : args) {
        copied = copied || arg == "copy-image";
    }
    if (copied) {
        fuzz::CheckWritesOnlyTheDisk(sim);
    } else {
        fuzz::CheckOnlyRead(sim, disk.image);
    }
    // A word may name a file that the tool writes (an image, a rescue map, a report), under the
    // system's spelling of the word.
    std::set<std::string> given;
    for (const std::string& arg : args) {
        given.insert(arg);
        given.insert(TextToSystemPath(cli::PathFromArgument(arg)));
    }
    dest.Check(true, given);
    return 0;
}
