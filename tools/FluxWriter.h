#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A disk image written out as the magnetic flux a USB flux reader captures: an SCP file holding
// every track as several revolutions of flux intervals, laid down in the IBM MFM track format.
// It knows the formats on its own (it does not use the program's decoder), so that the two check
// each other.
//
//     FluxDisk disk;                                   // 1.44 MB: 80 × 2 × 18, 500 kbit/s
//     disk.revolutions = 5;
//     disk.damage.push_back({FluxDamage::Kind::Weak, 40, 0, 100, 8});
//     std::vector<std::uint8_t> scp = WriteFlux(image, disk);
namespace flux_writer {

// One fault in the flux of one sector's data field: in revolution `revolution` (-1: in every
// one), `bytes` bytes from byte `first` of the 512 (the two CRC bytes are 512 and 513).
struct FluxDamage {
    enum class Kind {
        // Weak bits: a data cell of each byte reads the other way round, a different bit in
        // each revolution, so that no two revolutions agree on a damaged byte.
        Weak,
        // No flux at all over the stretch, as where the coating is gone.
        NoFlux,
        // Weak bits as above but the same in every revolution: a byte no vote can mend.
        Stuck,
    };
    Kind kind;
    std::uint32_t linear;  // the sector, by linear number
    int revolution;
    std::uint32_t first;
    std::uint32_t bytes;
};

struct FluxDisk {
    int cylinders = 80;
    int heads = 2;
    int sectorsPerTrack = 18;
    int dataRateKbps = 500;  // 250 or 500
    int rpm = 300;           // 300 or 360
    int revolutions = 3;
    // Each flux transition lands up to this many nanoseconds early or late.
    int jitterNs = 60;
    // The drive's speed wanders by up to this many tenths of a percent over a revolution, and
    // each revolution runs at a speed of its own within the same bound.
    int driftPermille = 15;
    std::uint32_t seed = 1;
    std::vector<FluxDamage> damage;
};

// The SCP file of the image, whose size must be cylinders × heads × sectors × 512 bytes, at 25 ns
// a unit. With two heads the tracks are numbered cylinder × 2 + head; with one, by cylinder.
std::vector<std::uint8_t> WriteFlux(const std::vector<std::uint8_t>& image, const FluxDisk& disk);

// What the file is made of, for the tests that check it against values worked out by hand.
// CRC-16-CCITT (polynomial 0x1021, starting at 0xFFFF) of bytes.
std::uint16_t Crc16(const std::vector<std::uint8_t>& bytes);
// The 16 MFM cells (clock first, the first cell in the top bit) of a byte after a byte whose last
// data bit was previousBit; with missingClock one clock is left out, as the sync bytes have it:
// the one before bit 2 of 0xA1 (0x4489) and the one before bit 3 of 0xC2 (0x5224).
std::uint16_t MfmCells(std::uint8_t byte, bool previousBit, bool missingClock = false);
// One track as the IBM format lays it down, before MFM: the gap and index mark after the index,
// then per sector its ID field, a gap, its data field and a gap; the rest of the revolution is
// gap too.
struct TrackLayout {
    std::vector<std::uint8_t> bytes;
    std::vector<bool> missingClock;      // per byte: a sync byte of an address mark
    std::vector<std::size_t> dataField;  // per sector: where its 512 bytes begin
};
// sectors are the track's 512-byte sectors in order; bytesPerRevolution is what the revolution
// holds at the data rate (the track is longer when they do not fit).
TrackLayout LayOutTrack(const std::uint8_t* sectors, int cylinder, int head, int sectorsPerTrack,
                        std::size_t bytesPerRevolution);

}  // namespace flux_writer
