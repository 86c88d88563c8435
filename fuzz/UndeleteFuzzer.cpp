// UndeleteByPath over a disk and faults drawn from the input, with a path from the input or a
// row of the same disk's deleted-file listing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "floppy/SectorAccess.h"
#include "fuzz/FuzzDisk.h"
#include "platform/drive/Drive.h"
#include "platform/ui/ProgressCtrl.h"
#include "undelete/FileUndeleter.h"
#include "undelete/UndeletableFiles.h"

namespace {

// As for a recovery: a path names at most one directory per 2 of its characters.
constexpr std::size_t kMostPathBytes = 80;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::Disk disk = fuzz::ReadFaults(input);
    const bool fromListing = input.ConsumeBool();
    const auto row = input.ConsumeIntegral<std::uint16_t>();
    const std::vector<std::uint8_t> answers =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    CString path = input.ConsumeRandomLengthString(kMostPathBytes);
    fuzz::ReadImage(input, disk);

    if (fromListing) {
        drive::SimulatedDrive sound(disk.image);
        drive::ScopedDriveA driveA(sound);
        fuzz::ScriptedAnswers user({});
        CSectorAccess access;
        const auto rows = UndeletableFiles(access);
        if (!rows || rows->empty()) {
            return 0;
        }
        path = (*rows)[row % rows->size()].path;
    }

    drive::SimulatedDrive sim = disk.MakeDrive();
    drive::ScopedDriveA driveA(sim);
    fuzz::ScriptedAnswers user(answers);
    fuzz::Destination dest;
    {
        CFileUndeleter undeleter;
        CProgressCtrl progress;
        undeleter.UndeleteByPath(path, progress);
    }
    // The root, a sector per directory of the path, the FAT, and each gathered cluster once
    // plus once more for each OK that asked for the same sector again.
    const std::size_t sectors = 14 + path.size() / 2 + 1 + 9 + 9 + 2847 +
                                static_cast<std::size_t>(fuzz::ScriptedAnswers::kMostOks);
    fuzz::CheckReads(sim, fuzz::kSendsPerSector * sectors, "undeletion");
    fuzz::CheckOnlyRead(sim, disk.image);
    dest.Check(false);
    return 0;
}
