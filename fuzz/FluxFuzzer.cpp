// The flux decoder over an SCP file from the input. An input that does not begin with the
// signature is taken as the flux values of track 0 (two revolutions, split at its middle) in a
// well-made container, so that the fuzzer reaches the loop and the MFM decoder without having to
// keep the header right.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzDisk.h"
#include "platform/drive/flux/FluxImage.h"
#include "platform/drive/flux/Scp.h"

namespace {

// Stores the lowest byte first: 8'000'000 is 0x007A1200 and goes in as 00 12 7A 00. The vector is
// not grown, so at + 3 must already lie inside it.
void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Each flux value takes two bytes, and an odd last byte is dropped. An input of 11 bytes has 5
// values: 2 go to the first revolution and 3 to the second.
std::vector<std::uint8_t> Contained(const std::uint8_t* data, std::size_t size) {
    const std::size_t values = size / 2;
    const std::size_t first = values / 2;
    std::vector<std::uint8_t> scp(flux::kScpTableEnd + 4 + 24, 0);
    scp[0] = 'S';
    scp[1] = 'C';
    scp[2] = 'P';
    scp[5] = 2;
    scp[8] = 1;
    PutLe32(scp, flux::kScpHeaderBytes, flux::kScpTableEnd);
    const std::size_t track = flux::kScpTableEnd;
    scp[track] = 'T';
    scp[track + 1] = 'R';
    scp[track + 2] = 'K';
    const std::uint32_t counts[] = {static_cast<std::uint32_t>(first),
                                    static_cast<std::uint32_t>(values - first)};
    // Offsets count from the start of the track's header, whose 4 bytes and two 12-byte entries
    // put the first values at 28. With 2 values in the first revolution the second starts at 32.
    // This matches the data only because it is appended right behind the header.
    std::uint32_t at = 4 + 24;
    for (int r = 0; r < 2; ++r) {
        PutLe32(scp, track + 4 + 12 * r, 8'000'000);
        PutLe32(scp, track + 8 + 12 * r, counts[r]);
        PutLe32(scp, track + 12 + 12 * r, at);
        at += 2 * counts[r];
    }
    scp.insert(scp.end(), data, data + 2 * values);
    return scp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const bool contained = !flux::HasScpSignature(input);
    const std::vector<std::uint8_t> scp =
        contained ? Contained(data, size) : std::vector<std::uint8_t>(data, data + size);
    // Only the container built here has to parse, since an input with a signature of its own may
    // be malformed. DecodeFlux may still refuse either one, as long as it gives a reason.
    if (contained && !flux::ParseScp(scp).ok) {
        fuzz::Fail("a well-made container is refused");
    }
    const flux::DecodedFlux disk = flux::DecodeFlux(scp);
    if (disk.ok != disk.error.empty()) {
        fuzz::Fail("a flux image is either decoded or refused with a reason");
    }
    if (!disk.ok) {
        return 0;
    }
    const std::size_t sectors =
        static_cast<std::size_t>(disk.cylinders) * disk.heads * disk.sectorsPerTrack;
    if (sectors == 0 || disk.sectors.size() != sectors ||
        disk.bytes.size() != sectors * flux::kSectorBytes) {
        fuzz::Fail("the sectors do not match the geometry");
    }
    // Summing over the three states finds a sector whose state is none of them: the total then
    // falls short of the sector count.
    int counted = 0;
    for (flux::SectorState state : {flux::SectorState::Read, flux::SectorState::RecoveredByVote,
                                    flux::SectorState::Unreadable}) {
        counted += disk.Count(state);
    }
    if (counted != static_cast<int>(sectors)) {
        fuzz::Fail("a sector is in no state");
    }
    for (const flux::SectorFacts& facts : disk.sectors) {
        const bool read = facts.state == flux::SectorState::Read;
        // A sector is Read exactly when some revolution was good, and voted exactly when it was
        // seen but never good. Seen twice and good in neither, it must be voted and not Read.
        // Disagreement takes two good revolutions, as one has nothing to differ from.
        if (facts.revolutionsGood > facts.revolutionsSeen ||
            facts.revolutionsSeen > disk.revolutions || read != (facts.revolutionsGood > 0) ||
            facts.voted != (facts.revolutionsGood == 0 && facts.revolutionsSeen > 0) ||
            facts.unsureBytes > flux::kSectorBytes + 2 ||
            (facts.disagree && facts.revolutionsGood < 2)) {
            fuzz::Fail("a sector's facts contradict each other");
        }
    }
    return 0;
}
