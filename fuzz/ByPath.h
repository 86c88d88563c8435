#pragma once
// The run that the harnesses of the two path engines share.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "floppy/SectorAccess.h"
#include "fuzz/FuzzDisk.h"
#include "platform/drive/Drive.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Wnd.h"

namespace fuzz {

// A path names at most one directory per 2 characters ("A\"), so an engine reads at most that
// many directory sectors after the root; the paths are kept below this length.
constexpr std::size_t kMostPathBytes = 80;

// Runs engine(driveA, path, progress) over a disk and faults drawn from the input, with a path from
// the input or, as the input picks, a row of rows(access): the same disk's listing read without
// faults, the rows a user would pick from. Then checks what every run of a path engine keeps: no
// more reads than the root, a sector per directory of the path, both FAT copies and each data
// sector once, plus once more for each OK that asked for a sector again; the drive only read;
// the outputs inside the destination under safe names. what names the engine in a failed check.
template <typename Rows, typename Engine>
int RunByPath(const std::uint8_t* data, std::size_t size, Rows rows, Engine engine,
              const char* what) {
    FuzzedDataProvider input(data, size);
    Disk disk = ReadFaults(input);
    const bool fromListing = input.ConsumeBool();
    const auto row = input.ConsumeIntegral<std::uint16_t>();
    const std::vector<std::uint8_t> answers =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    CString path = input.ConsumeRandomLengthString(kMostPathBytes);
    ReadImage(input, disk);

    if (fromListing) {
        drive::SimulatedDrive sound(disk.image);
        ScriptedAnswers user({});
        CSectorAccess access(sound, AfxUnownedBoxes());
        const auto listed = rows(access);
        if (!listed || listed->empty()) {
            return 0;
        }
        path = (*listed)[row % listed->size()].path;
    }

    drive::SimulatedDrive sim = disk.MakeDrive();
    ScriptedAnswers user(answers);
    Destination dest;
    dest.SetDataAreaBytes(Most(disk, DataSectors) * drive::kSectorBytes);
    {
        CProgressCtrl progress;
        engine(sim, path, progress);
    }
    // Per layout: the root, a cluster per directory of the path, both FAT copies, each data
    // sector, and a cluster again for each OK.
    const std::size_t levels = path.size() / 2 + 1;
    std::size_t sectors = 0;
    for (const fat12::Layout& layout : disk.layouts) {
        const auto cluster = static_cast<std::size_t>(layout.sectorsPerCluster);
        sectors = std::max(
            sectors, static_cast<std::size_t>(layout.RootDirSectors()) + levels * cluster +
                         2 * static_cast<std::size_t>(layout.fatSectors) + DataSectors(layout) +
                         static_cast<std::size_t>(ScriptedAnswers::kMostOks) * cluster);
    }
    CheckReads(sim, kSendsPerSector * sectors, what);
    CheckOnlyRead(sim, disk.image);
    dest.Check(false);
    return 0;
}

}  // namespace fuzz
