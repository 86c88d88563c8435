#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The SCP flux container, as USB flux readers write it. Every field is outside input: the parser
// checks each against the file before using it and never reads outside the file.
//
//     0x00  "SCP", version, disk type, revolutions, start track, end track, flags,
//           bit-cell width (0 = 16), heads (0 both, 1 head 0, 2 head 1), resolution,
//           checksum (32-bit little-endian sum of every byte after these 16)
//     0x10  168 little-endian 32-bit offsets of track headers (0: the track is not there)
//     track header: "TRK", track number, then per revolution three 32-bit values: duration
//           (25 ns units), number of flux values, offset of the values from the track header
//     flux values: 16-bit big-endian intervals in (resolution + 1) × 25 ns; a 0 adds 65,536
//           to the next one
namespace flux {

constexpr std::size_t kScpHeaderBytes = 16;
constexpr int kScpTrackSlots = 168;
constexpr std::size_t kScpTableEnd = kScpHeaderBytes + 4 * kScpTrackSlots;
constexpr double kScpTickNs = 25.0;

struct ScpRevolution {
    std::uint32_t duration = 0;  // in 25 ns units
    std::uint32_t values = 0;    // 16-bit flux values
    std::size_t at = 0;          // where they begin in the file
};

struct ScpTrack {
    int number = 0;
    int cylinder = 0;
    int head = 0;
    std::vector<ScpRevolution> revolutions;
};

struct ScpFile {
    // False when the file is malformed; error then names the field.
    bool ok = false;
    std::string error;
    int revolutions = 0;
    int flags = 0;
    double unitNs = kScpTickNs;    // one step of a flux value
    std::vector<ScpTrack> tracks;  // the tracks present, by number
};

// True when bytes begin with the container's signature.
bool HasScpSignature(std::span<const std::uint8_t> bytes);

// Parses the container's header and track headers; the flux values stay in file.
ScpFile ParseScp(std::span<const std::uint8_t> file);

// The flux intervals of one revolution, in nanoseconds, replacing intervals.
void FluxIntervals(std::span<const std::uint8_t> file, const ScpFile& scp,
                   const ScpRevolution& revolution, std::vector<double>& intervals);

}  // namespace flux
