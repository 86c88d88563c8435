/*
 * Turns a sector image into a file of magnetic flux timings. For each track, LayOutTrack builds
 * the bytes with gaps, marks and CRCs, Cells codes them as MFM, and then for each revolution a
 * copy is damaged as asked and Flux turns it into intervals. WriteFlux drives this and adds the
 * header, the track table and the checksum. One Random serves all revolutions in turn, so equal
 * input gives an equal file, and one draw more or less changes all that follows. The two vectors
 * of a TrackLayout run in parallel and must grow together.
 */
#include "tools/FluxWriter.h"

#include <cmath>
#include <numbers>

namespace flux_writer {
namespace {

constexpr std::size_t kSectorBytes = 512;
constexpr int kTrackSlots = 168;
constexpr double kTickNs = 25.0;

// A small generator of our own, so that a seed gives the same file on every system.
class Random {
public:
    // The added 1 gives seed 0 a state other than zero; from zero, the shifts and XORs below would
    // yield zeros for ever.
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    std::uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // A value in [-1, 1].
    double Unit() { return static_cast<double>(Next() % 20001) / 10000.0 - 1.0; }

private:
    std::uint32_t m_state;
};

void Put(TrackLayout& track, std::uint8_t byte, std::size_t count, bool sync = false) {
    track.bytes.insert(track.bytes.end(), count, byte);
    track.missingClock.insert(track.missingClock.end(), count, sync);
}

// An address mark: its sync, the mark, then fields and their CRC.
void PutMarked(TrackLayout& track, std::uint8_t syncByte, std::vector<std::uint8_t> field) {
    Put(track, 0x00, 12);
    Put(track, syncByte, 3, true);
    // The 0xC2 mark carries no fields and no CRC, so just the first byte of the field is written.
    if (syncByte != 0xA1) {
        Put(track, field.front(), 1);
        return;
    }
    // The CRC also covers the three sync bytes, which Put has already written, so they are
    // repeated here for the calculation. It is stored high byte first.
    std::vector<std::uint8_t> covered = {0xA1, 0xA1, 0xA1};
    covered.insert(covered.end(), field.begin(), field.end());
    const std::uint16_t crc = Crc16(covered);
    field.push_back(static_cast<std::uint8_t>(crc >> 8));
    field.push_back(static_cast<std::uint8_t>(crc));
    track.bytes.insert(track.bytes.end(), field.begin(), field.end());
    track.missingClock.insert(track.missingClock.end(), field.size(), false);
}

// Overwrites four bytes that must already exist. 0x12345678 is stored as 78 56 34 12.
void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    PutLe32(out, out.size() - 4, value);
}

// The cells of the track, one 0/1 value per cell.
std::vector<std::uint8_t> Cells(const TrackLayout& track) {
    std::vector<std::uint8_t> cells(track.bytes.size() * 16);
    std::uint8_t* cell = cells.data();
    // Carried from byte to byte, because the first clock of a byte depends on the last data bit
    // before it. The track starts as if after a 0.
    bool previous = false;
    for (std::size_t i = 0; i < track.bytes.size(); ++i) {
        const std::uint16_t word = MfmCells(track.bytes[i], previous, track.missingClock[i]);
        for (int bit = 15; bit >= 0; --bit) {
            *cell++ = (word >> bit) & 1;
        }
        previous = (track.bytes[i] & 1) != 0;
    }
    return cells;
}

// The cell of data bit `bit` (7 first) of byte `byte` from `start`.
std::size_t DataCell(std::size_t start, std::size_t byte, int bit) {
    // A byte has 16 cells, a clock before each data bit, so data lies in the odd ones: bit 7 in
    // cell 1 of the byte, bit 0 in cell 15.
    return (start + byte) * 16 + static_cast<std::size_t>(2 * (7 - bit) + 1);
}

void Damage(std::vector<std::uint8_t>& cells, const TrackLayout& track, const FluxDamage& damage,
            int sector, int revolution) {
    const std::size_t start = track.dataField[static_cast<std::size_t>(sector)];
    // Byte 0 is the first byte of sector data, after the mark; bytes 512 and 513 are the CRC.
    // Damage that reaches further is cut off there, so it can't spill into the gap.
    for (std::size_t b = damage.first; b < damage.first + damage.bytes && b < kSectorBytes + 2;
         ++b) {
        if (damage.kind == FluxDamage::Kind::NoFlux) {
            // Clock and data cells are both cleared, so the stretch has no flux change at all.
            for (std::size_t c = (start + b) * 16; c < (start + b + 1) * 16; ++c) {
                cells[c] = 0;
            }
            continue;
        }
        // One data cell per byte is flipped. Weak damage moves it by three bits per revolution, so
        // that readings disagree: byte 0 loses bit 0, then 3, then 6. Otherwise the same bit is
        // wrong each time.
        const int shift = damage.kind == FluxDamage::Kind::Weak ? 3 * revolution : 0;
        cells[DataCell(start, b, static_cast<int>((b + static_cast<std::size_t>(shift)) % 8))] ^= 1;
    }
}

// One revolution's flux: intervals in ticks as the file stores them (0 adds 65,536 to the next),
// and the revolution's duration in ticks.
struct Revolution {
    std::vector<std::uint16_t> values;
    std::uint32_t duration = 0;
};

Revolution Flux(const std::vector<std::uint8_t>& cells, double cellNs, double speed,
                const FluxDisk& disk, Random& random) {
    Revolution revolution;
    const double drift = disk.driftPermille / 1000.0;
    // A random phase puts the fastest and slowest points of the speed wave elsewhere in each
    // revolution.
    const double phase = random.Unit() * std::numbers::pi;
    double now = 0;
    double length = cellNs;
    std::int64_t lastTick = 0;
    revolution.values.reserve(cells.size() / 2);
    const std::uint8_t* cell = cells.data();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The speed changes slowly: once a byte is often enough.
        if (i % 16 == 0) {
            const double wander = drift * std::sin(2 * std::numbers::pi * static_cast<double>(i) /
                                                       static_cast<double>(cells.size()) +
                                                   phase);
            length = cellNs * speed * (1 + wander);
        }
        now += length;
        if (cell[i] == 0) {
            continue;
        }
        // Jitter shifts this one change only. It is not added to now, so the errors don't pile up
        // along the track.
        const double at = now + random.Unit() * disk.jitterNs;
        std::int64_t tick = std::llround(at / kTickNs);
        // Jitter may place a change at or before the last one. Moving it one tick on keeps each
        // interval at 1 or more.
        if (tick <= lastTick) {
            tick = lastTick + 1;
        }
        std::int64_t interval = tick - lastTick;
        lastTick = tick;
        // An exact multiple of 65,536 would end in a stored 0, which means overflow, so it is
        // shortened by a tick: 65,536 is stored as 65,535.
        if (interval % 65536 == 0) {
            --interval;
        }
        // An interval of 70,000 becomes a 0 followed by 4,464.
        for (; interval >= 65536; interval -= 65536) {
            revolution.values.push_back(0);
        }
        revolution.values.push_back(static_cast<std::uint16_t>(interval));
    }
    // Taken from the time without jitter, and it includes the cells after the last flux change,
    // which no interval covers.
    revolution.duration = static_cast<std::uint32_t>(std::llround(now / kTickNs));
    return revolution;
}

}  // namespace

// Works from the highest bit down, with start value 0xFFFF and polynomial 0x1021. No bytes give
// 0xFFFF.
std::uint16_t Crc16(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// Each data bit adds a clock cell and a data cell. 0xA1 after a 0 gives 0x44A9, and 0x4489 with
// the clock left out.
std::uint16_t MfmCells(std::uint8_t byte, bool previousBit, bool missingClock) {
    std::uint16_t cells = 0;
    bool previous = previousBit;
    for (int bit = 7; bit >= 0; --bit) {
        const bool data = ((byte >> bit) & 1) != 0;
        // A clock only between two zeros; the sync bytes leave out the one before bit 2 (0xA1)
        // or bit 3 (0xC2) for a pattern no data can make.
        bool clock = !previous && !data;
        if (missingClock && bit == (byte == 0xC2 ? 3 : 2)) {
            clock = false;
        }
        cells = static_cast<std::uint16_t>((cells << 2) | (clock ? 2 : 0) | (data ? 1 : 0));
        previous = data;
    }
    return cells;
}

TrackLayout LayOutTrack(const std::uint8_t* sectors, int cylinder, int head, int sectorsPerTrack,
                        std::size_t bytesPerRevolution) {
    TrackLayout track;
    Put(track, 0x4E, 80);
    PutMarked(track, 0xC2, {0xFC});
    Put(track, 0x4E, 50);
    // The gap after each data field: the usual 84 bytes where they fit, else what is left.
    constexpr std::size_t kPerSector = 12 + 3 + 7 + 22 + 12 + 3 + 1 + kSectorBytes + 2;
    const std::size_t used = track.bytes.size() + kPerSector * sectorsPerTrack;
    std::size_t gap3 = 84;
    // At 12,500 bytes per revolution, 18 sectors use 10,478 bytes and keep the gap of 84. With 20
    // sectors 11,626 are used, and the remaining 874 give a gap of 43.
    if (used + gap3 * sectorsPerTrack > bytesPerRevolution) {
        gap3 = used < bytesPerRevolution ? (bytesPerRevolution - used) / sectorsPerTrack : 0;
        // The minimum of 16 holds even where there is no room for it, so the track can become
        // longer than bytesPerRevolution.
        gap3 = gap3 < 16 ? 16 : gap3;
    }
    for (int s = 0; s < sectorsPerTrack; ++s) {
        PutMarked(track, 0xA1,
                  {0xFE, static_cast<std::uint8_t>(cylinder), static_cast<std::uint8_t>(head),
                   static_cast<std::uint8_t>(s + 1), 0x02});
        Put(track, 0x4E, 22);
        std::vector<std::uint8_t> field = {0xFB};
        field.insert(field.end(), sectors + s * kSectorBytes, sectors + (s + 1) * kSectorBytes);
        // Noted before the field is written, while the size still marks its start: 12 zeros, 3
        // sync bytes and the mark come before the data.
        track.dataField.push_back(track.bytes.size() + 12 + 3 + 1);
        PutMarked(track, 0xA1, std::move(field));
        Put(track, 0x4E, gap3);
    }
    if (track.bytes.size() < bytesPerRevolution) {
        Put(track, 0x4E, bytesPerRevolution - track.bytes.size());
    }
    return track;
}

// The image must hold cylinders * heads * sectorsPerTrack sectors of 512 bytes, ordered by
// cylinder and then head; its length is not checked here.
std::vector<std::uint8_t> WriteFlux(const std::vector<std::uint8_t>& image, const FluxDisk& disk) {
    // A bit takes two cells, so 500 kbps gives cells of 1,000 ns, or 40 ticks.
    const double cellNs = 1e6 / (2.0 * disk.dataRateKbps);
    const std::size_t bytesPerRevolution =
        static_cast<std::size_t>(disk.dataRateKbps) * 1000 / 8 * 60 / disk.rpm;
    const int tracks = disk.cylinders * disk.heads;
    const int last = disk.heads == 2 ? tracks - 1 : disk.cylinders - 1;
    // Slots of tracks that are not written keep the offset 0.
    std::vector<std::uint8_t> out(16 + 4 * kTrackSlots, 0);
    out[0] = 'S';
    out[1] = 'C';
    out[2] = 'P';
    out[3] = 0x19;
    out[4] = 0x80;
    out[5] = static_cast<std::uint8_t>(disk.revolutions);
    out[6] = 0;
    out[7] = static_cast<std::uint8_t>(last);
    out[8] = static_cast<std::uint8_t>(0x01 | (disk.cylinders > 42 ? 0x02 : 0) |
                                       (disk.rpm == 360 ? 0x04 : 0));
    out[9] = 0;
    out[10] = disk.heads == 2 ? 0 : 1;
    out[11] = 0;
    Random random(disk.seed);
    for (int t = 0; t < tracks; ++t) {
        const int cylinder = t / disk.heads;
        const int head = t % disk.heads;
        // A one-sided disk numbers its tracks by cylinder, without leaving slots for the other
        // head.
        const int number = disk.heads == 2 ? t : cylinder;
        const std::size_t firstLinear = static_cast<std::size_t>(t) * disk.sectorsPerTrack;
        const TrackLayout track = LayOutTrack(image.data() + firstLinear * kSectorBytes, cylinder,
                                              head, disk.sectorsPerTrack, bytesPerRevolution);
        const std::vector<std::uint8_t> clean = Cells(track);
        std::vector<Revolution> revolutions;
        for (int r = 0; r < disk.revolutions; ++r) {
            // Damage works on a copy, so that what is done to one revolution does not carry over
            // into the next.
            std::vector<std::uint8_t> cells = clean;
            for (const FluxDamage& damage : disk.damage) {
                const bool here = damage.linear >= firstLinear &&
                                  damage.linear < firstLinear + disk.sectorsPerTrack;
                if (here && (damage.revolution < 0 || damage.revolution == r)) {
                    Damage(cells, track, damage, static_cast<int>(damage.linear - firstLinear), r);
                }
            }
            // A fixed offset for the whole revolution, at most half the drift: 10 permille gives
            // up to 0.5 percent either way. The wave in Flux comes on top.
            const double speed = 1 + random.Unit() * disk.driftPermille / 2000.0;
            revolutions.push_back(Flux(cells, cellNs, speed, disk, random));
        }
        const std::size_t header = out.size();
        PutLe32(out, 16 + 4 * static_cast<std::size_t>(number), static_cast<std::uint32_t>(header));
        out.insert(out.end(), {'T', 'R', 'K', static_cast<std::uint8_t>(number)});
        // Offsets count from the start of the track's block, past its 4-byte tag and 12 bytes per
        // revolution; with three revolutions the first data is at 40.
        std::size_t data = 4 + 12 * revolutions.size();
        for (const Revolution& revolution : revolutions) {
            AppendLe32(out, revolution.duration);
            AppendLe32(out, static_cast<std::uint32_t>(revolution.values.size()));
            AppendLe32(out, static_cast<std::uint32_t>(data));
            data += 2 * revolution.values.size();
        }
        for (const Revolution& revolution : revolutions) {
            std::size_t at = out.size();
            out.resize(at + 2 * revolution.values.size());
            for (std::uint16_t value : revolution.values) {
                // Intervals are stored high byte first, unlike the 32-bit fields.
                out[at++] = static_cast<std::uint8_t>(value >> 8);
                out[at++] = static_cast<std::uint8_t>(value);
            }
        }
    }
    // Summed last, when all offsets and data are in place. It starts after the 16 header bytes, so
    // the checksum's own field at 12 is not counted, and it wraps at 32 bits.
    std::uint32_t checksum = 0;
    for (std::size_t i = 16; i < out.size(); ++i) {
        checksum += out[i];
    }
    PutLe32(out, 12, checksum);
    return out;
}

}  // namespace flux_writer
