// RecoverByPath over a disk and faults drawn from the input, with a path from the input or a
// row of the same disk's listing.
#include <cstddef>
#include <cstdint>

#include "fuzz/ByPath.h"
#include "recover/FileRecoverer.h"
#include "recover/RecoverableFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::RunByPath(
        data, size, [](CSectorAccess& access) { return RecoverableFiles(access); },
        [](drive::IDrive& driveA, const CString& path, CProgressCtrl& progress) {
            CFileRecoverer(driveA).RecoverByPath(path, progress);
        },
        "recovery");
}
