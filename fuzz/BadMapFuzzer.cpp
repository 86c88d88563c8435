// The bad-sector map reader over a mapfile's text from the input.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzDisk.h"
#include "platform/drive/BadSectorMap.h"

// Parses the input as a mapfile's text and aborts through fuzz::Fail when the result breaks a rule
// that holds for any text. Inputs of up to 4,096 bytes are then read through a file as well, and
// both readings must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const drive::BadSectorMap map = drive::ParseBadSectorMap(text, "fuzz.map");
    // Fails both for an accepted map with a reason and for a refused one without.
    if (map.ok != map.error.empty()) {
        fuzz::Fail("a map is either read or refused with a reason");
    }
    if (!map.ok && !map.unreadable.empty()) {
        fuzz::Fail("a refused map marks sectors");
    }
    if (!map.unreadable.empty() && *map.unreadable.rbegin() >= drive::kSectors) {
        fuzz::Fail("a sector beyond the disk is marked");
    }
    if (map.error.find('\n') != std::string::npos) {
        fuzz::Fail("a reason of more than one line");
    }
    // The same text from a file reads the same, within the size bound.
    if (size <= 4096) {
        fuzz::Destination dest;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before it is read back.
        std::ofstream("fuzz.map", std::ios::binary) << text;
        const drive::BadSectorMap read = drive::ReadBadSectorMap("fuzz.map");
        if (read.ok != map.ok || read.unreadable != map.unreadable || read.error != map.error) {
            fuzz::Fail("the map read from a file differs from its text");
        }
    }
    return 0;
}
