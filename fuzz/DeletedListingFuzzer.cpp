// The deleted-file listing over a disk and faults drawn from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "floppy/SectorAccess.h"
#include "fuzz/FuzzDisk.h"
#include "platform/drive/Drive.h"
#include "platform/ui/Wnd.h"
#include "undelete/UndeletableFiles.h"

// The walk may send each root and data sector at most kSendsPerSector times, even where cluster
// chains in the drawn FAT loop or cross. The read checks come before the look at files, so they
// also hold for a run that returns no listing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::Disk disk = fuzz::ReadFaults(input);
    fuzz::ReadImage(input, disk);
    drive::SimulatedDrive sim = disk.MakeDrive();
    // With no answers scripted, an OK/Cancel box gets Cancel, so the read bound needs no share for
    // sectors read again.
    fuzz::ScriptedAnswers user({});

    CSectorAccess access(sim, AfxUnownedBoxes());
    fat12::WalkDamage damage;
    const auto files = UndeletableFileEntries(access, &damage);

    fuzz::CheckReads(sim, fuzz::kSendsPerSector * fuzz::Most(disk, fuzz::WalkSectors),
                     "deleted listing");
    fuzz::CheckOnlyRead(sim, disk.image);
    if (files) {
        if (files->size() > fuzz::Most(disk, fuzz::MostEntries)) {
            fuzz::Fail("more rows than a disk can hold entries");
        }
        for (const auto& file : *files) {
            if (file.entry.size == 0) {
                fuzz::Fail("a deleted file of size 0 is listed");
            }
            // The length test comes first because the unsigned subtraction would wrap. A 30-byte
            // path gives (30 - 12) / 9 = 2 levels.
            if (file.row.path.size() < 12 || (file.row.path.size() - 12) % 9 != 0 ||
                (file.row.path.size() - 12) / 9 > static_cast<std::size_t>(fat12::kMaxWalkDepth)) {
                fuzz::Fail("a row's path is not 9 bytes per level and 12 for the file");
            }
        }
    }
    return 0;
}
