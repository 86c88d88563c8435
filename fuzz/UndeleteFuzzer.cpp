// UndeleteByPath over a disk and faults drawn from the input, with a path from the input or a
// row of the same disk's deleted-file listing.
#include <cstddef>
#include <cstdint>

#include "fuzz/ByPath.h"
#include "undelete/FileUndeleter.h"
#include "undelete/UndeletableFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::RunByPath(
        data, size, [](CSectorAccess& access) { return UndeletableFiles(access); },
        [](drive::IDrive& driveA, const CString& path, CProgressCtrl& progress) {
            CFileUndeleter(driveA).UndeleteByPath(path, progress);
        },
        "undeletion");
}
