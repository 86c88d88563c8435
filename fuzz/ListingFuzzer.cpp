// The recoverable-file listing over a disk and faults drawn from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "floppy/SectorAccess.h"
#include "fuzz/FuzzDisk.h"
#include "platform/drive/Drive.h"
#include "platform/ui/Wnd.h"
#include "recover/RecoverableFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::Disk disk = fuzz::ReadFaults(input);
    fuzz::ReadImage(input, disk);
    drive::SimulatedDrive sim = disk.MakeDrive();
    fuzz::ScriptedAnswers user({});

    CSectorAccess access(sim, AfxUnownedBoxes());
    fat12::WalkDamage damage;
    const auto rows = RecoverableFiles(access, &damage);

    // Every directory is listed at most once: the root's sectors and each data cluster.
    fuzz::CheckReads(sim, fuzz::kSendsPerSector * fuzz::Most(disk, fuzz::WalkSectors), "listing");
    fuzz::CheckOnlyRead(sim, disk.image);
    if (rows) {
        // The root's entries and 16 in each sector of the clusters that can hold a directory.
        if (rows->size() > fuzz::Most(disk, fuzz::MostEntries)) {
            fuzz::Fail("more rows than a disk can hold entries");
        }
        for (const auto& row : *rows) {
            if (row.path.size() < 12 || (row.path.size() - 12) % 9 != 0 ||
                (row.path.size() - 12) / 9 > static_cast<std::size_t>(fat12::kMaxWalkDepth)) {
                fuzz::Fail("a row's path is not 9 bytes per level and 12 for the file");
            }
        }
    }
    return 0;
}
