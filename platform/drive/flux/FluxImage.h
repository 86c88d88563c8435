#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A disk read as flux, decoded into its 512-byte sectors. Every revolution of every track is
// decoded; a sector is read when any revolution gives its data field with a right CRC. When none
// does, the data fields of all the revolutions that found it are put side by side and each byte
// voted (the value most of them give; on a tie the earliest of the tied); the vote reads the
// sector when its CRC is right, and otherwise is kept as the sector's best guess.
namespace flux {

constexpr std::uint32_t kSectorBytes = 512;

enum class SectorState : std::uint8_t {
    Read,             // a revolution gave it with a right CRC
    RecoveredByVote,  // no revolution did, but the vote of them all has a right CRC
    Unreadable,       // neither: as a real drive, it does not read
};

struct SectorFacts {
    SectorState state = SectorState::Unreadable;
    std::uint8_t revolutionsSeen = 0;  // revolutions that gave its data field
    std::uint8_t revolutionsGood = 0;  // of them, those with a right CRC
    bool voted = false;                // its bytes are the vote's
    bool disagree = false;             // revolutions with a right CRC gave different bytes
    std::uint16_t unsureBytes = 0;     // bytes whose vote was a tie
    // Unreadable but voted: its slot in DecodedFlux::bytes holds the vote's guess.
    bool Guessed() const { return state == SectorState::Unreadable && voted; }
};

struct DecodedFlux {
    // False when the container is malformed or holds no disk; error then says why.
    bool ok = false;
    std::string error;
    // The disk's geometry: cylinders from the tracks present, sectors per track from the IDs.
    int cylinders = 0;
    int heads = 0;
    int sectorsPerTrack = 0;
    // What the flux held.
    int tracks = 0;
    int revolutions = 0;
    int dataRateKbps = 0;  // the rate most tracks were written at
    int rpm = 0;           // from the revolutions' mean duration
    // Per linear sector ((cylinder × heads + head) × sectors per track + sector − 1): its 512
    // bytes (zeros where nothing was found) and what the flux said of it.
    std::vector<std::uint8_t> bytes;
    std::vector<SectorFacts> sectors;

    int Count(SectorState state) const;
};

// Decodes an SCP file.
DecodedFlux DecodeFlux(std::span<const std::uint8_t> file);

}  // namespace flux
