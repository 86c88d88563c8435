/*
 * Reads the SCP container in two steps: ParseScp checks the headers and notes where each
 * revolution's flux values lie, and FluxIntervals later turns one revolution's values into
 * nanoseconds. Parsing stops at the first fault and returns a result whose error names the field.
 * FluxIntervals checks nothing itself, so it must be given the same bytes that ParseScp accepted
 * and a revolution from that result.
 */
#include "platform/drive/flux/Scp.h"

namespace flux {
namespace {

// The caller makes sure that four bytes lie at the given place. Each byte is widened before its
// shift, because a plain byte becomes a signed int, which a shift by 24 could overflow.
std::uint32_t Le32(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
           static_cast<std::uint32_t>(file[at + 2]) << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// The result is a fresh one with ok false, so tracks parsed before the fault are not handed out.
ScpFile Refuse(std::string field, std::string why) {
    ScpFile scp;
    scp.error = "the flux image's " + field + " " + why;
    return scp;
}

}  // namespace

bool HasScpSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 'S' && bytes[1] == 'C' && bytes[2] == 'P';
}

ScpFile ParseScp(std::span<const std::uint8_t> file) {
    // This has to come first: the fields read below reach up to byte 11 and the checksum up to
    // byte 15.
    if (file.size() < kScpHeaderBytes) {
        return Refuse("header", "is cut short (" + std::to_string(file.size()) + " bytes)");
    }
    if (!HasScpSignature(file)) {
        return Refuse("signature", "is not \"SCP\"");
    }
    const int revolutions = file[5];
    const int startTrack = file[6];
    const int endTrack = file[7];
    const int cellWidth = file[9];
    const int heads = file[10];
    if (revolutions == 0) {
        return Refuse("number of revolutions", "is 0");
    }
    // Keeps the slot loop inside the offset table, whose last slot is 167.
    if (endTrack >= kScpTrackSlots) {
        return Refuse("end track", std::to_string(endTrack) + " is beyond the last track (" +
                                       std::to_string(kScpTrackSlots - 1) + ")");
    }
    if (startTrack > endTrack) {
        return Refuse("start track", std::to_string(startTrack) + " is after the end track (" +
                                         std::to_string(endTrack) + ")");
    }
    if (cellWidth != 0 && cellWidth != 16) {
        return Refuse("bit-cell width", std::to_string(cellWidth) + " is not 16 bits");
    }
    if (heads > 2) {
        return Refuse("heads", std::to_string(heads) + " is not 0, 1 or 2");
    }
    // The table ends at 16 + 4 × 168 = 688 bytes; once the file is known to reach that far, the
    // loop can read each slot's offset unchecked.
    if (file.size() < kScpTableEnd) {
        return Refuse("track offsets", "are cut short");
    }
    // A checksum of 0 is left out by some writers; any other must match.
    if (const std::uint32_t checksum = Le32(file, 12); checksum != 0) {
        std::uint32_t sum = 0;
        for (std::size_t i = kScpHeaderBytes; i < file.size(); ++i) {
            sum += file[i];
        }
        if (sum != checksum) {
            return Refuse("checksum", "does not match its contents");
        }
    }
    ScpFile scp;
    scp.revolutions = revolutions;
    scp.flags = file[8];
    // Resolution 0 makes a step of 25 ns, resolution 1 one of 50 ns.
    scp.unitNs = (file[11] + 1) * kScpTickNs;
    // Each revolution's values lie apart in a real file, so all of them fit in it; revolutions
    // made to share their values would multiply the work of a small file.
    std::uint64_t allValues = 0;
    for (int slot = startTrack; slot <= endTrack; ++slot) {
        const std::size_t offset = Le32(file, kScpHeaderBytes + 4 * static_cast<std::size_t>(slot));
        if (offset == 0) {
            continue;
        }
        const std::string track = "track " + std::to_string(slot);
        const std::size_t headerBytes = 4 + 12 * static_cast<std::size_t>(revolutions);
        // The offset is compared with the size before the subtraction, which would otherwise wrap.
        // With 5 revolutions the track header needs 4 + 12 × 5 = 64 bytes.
        if (offset < kScpTableEnd || offset > file.size() || file.size() - offset < headerBytes) {
            return Refuse(track + " offset", std::to_string(offset) + " is outside the file");
        }
        if (file[offset] != 'T' || file[offset + 1] != 'R' || file[offset + 2] != 'K') {
            return Refuse(track + " signature", "is not \"TRK\"");
        }
        if (file[offset + 3] != slot) {
            return Refuse(track + " number", std::to_string(file[offset + 3]) +
                                                 " does not match its place in the table");
        }
        ScpTrack parsed;
        parsed.number = slot;
        // When both heads are present the slots alternate between them, so slot 5 is cylinder 2,
        // head 1. With a single head the slot number is the cylinder itself.
        parsed.cylinder = heads == 0 ? slot / 2 : slot;
        parsed.head = heads == 0 ? slot % 2 : heads - 1;
        for (int r = 0; r < revolutions; ++r) {
            const std::size_t entry = offset + 4 + 12 * static_cast<std::size_t>(r);
            const std::string name = track + " revolution " + std::to_string(r + 1);
            ScpRevolution revolution;
            revolution.duration = Le32(file, entry);
            revolution.values = Le32(file, entry + 4);
            const std::size_t data = Le32(file, entry + 8);
            if (revolution.duration == 0) {
                return Refuse(name + " duration", "is 0");
            }
            // In 64 bits: neither the offset nor twice the count can wrap.
            const std::uint64_t begin = std::uint64_t{offset} + data;
            const std::uint64_t end = begin + 2 * std::uint64_t{revolution.values};
            // The data offset counts from the track header, so a value below headerBytes would
            // point back into that header.
            if (data < headerBytes || begin > file.size()) {
                return Refuse(name + " data offset", std::to_string(data) + " is outside the file");
            }
            if (end > file.size()) {
                return Refuse(name + " flux count",
                              std::to_string(revolution.values) + " runs past the end of the file");
            }
            allValues += revolution.values;
            if (2 * allValues > file.size()) {
                return Refuse(name + " flux count",
                              "makes the revolutions hold more values than "
                              "the file");
            }
            revolution.at = static_cast<std::size_t>(begin);
            parsed.revolutions.push_back(revolution);
        }
        // A track gets here only with all its revolutions; DecodeFlux relies on that when it
        // averages their durations.
        scp.tracks.push_back(std::move(parsed));
    }
    // A file whose slots are all 0 also ends here, with no tracks; DecodeFlux then reports that it
    // found no sector.
    scp.ok = true;
    return scp;
}

void FluxIntervals(std::span<const std::uint8_t> file, const ScpFile& scp,
                   const ScpRevolution& revolution, std::vector<double>& intervals) {
    // One interval per value is the most there can be; zeros yield none of their own, so the
    // length is cut to the real count at the end.
    intervals.resize(revolution.values);
    const std::uint8_t* value = file.data() + revolution.at;
    std::size_t count = 0;
    std::uint64_t carry = 0;
    for (std::uint32_t i = 0; i < revolution.values; ++i, value += 2) {
        const std::uint32_t ticks = static_cast<std::uint32_t>(value[0]) << 8 | value[1];
        if (ticks == 0) {
            // Zeros add up: the values 0, 0, 100 make one interval of 131,172 steps, or 3,279,300
            // ns at 25 ns each.
            carry += 65536;
            continue;
        }
        intervals[count++] = static_cast<double>(carry + ticks) * scp.unitNs;
        carry = 0;
    }
    // Zeros at the very end have no value to be added to, and their time is dropped.
    intervals.resize(count);
}

}  // namespace flux
