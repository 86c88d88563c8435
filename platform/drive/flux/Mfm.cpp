#include "platform/drive/flux/Mfm.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace flux {
namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        table[static_cast<std::size_t>(i)] = crc;
    }
    return table;
}
constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

// The three sync bytes' cells, back to back.
constexpr std::uint64_t kSyncCells = 0x448944894489;
constexpr std::uint64_t kSyncMask = 0xFFFFFFFFFFFF;
// The CRC of the three sync bytes, where every field's CRC starts.
const std::uint16_t kSyncCrc = Crc16(std::array<std::uint8_t, 3>{0xA1, 0xA1, 0xA1});

// An interval longer than this many cells holds no data (the format never leaves more than four
// cells without a transition): the loop learns nothing from it. It still yields its cells, so
// that what follows keeps its place; a revolution yields at most kMostCells (20 times what one
// holds at the highest rate), whatever its file says.
constexpr double kLongestData = 6;
constexpr std::size_t kMostCells = std::size_t{1} << 22;
// How far the loop corrects its cell length, and how much of a transition's phase error it keeps
// for the next one: jitter moves a transition, not the cells after it.
constexpr double kFrequencyGain = 0.05;
constexpr double kPhaseKept = 0.5;
constexpr double kLockRange = 0.15;

// The standard data rates' cells: 250, 300 and 500 kbit/s.
constexpr double kStandardCells[] = {2000.0, 1e6 / 600.0, 1000.0};
constexpr double kSnap = 0.12;

// A data field's ID field lies this near before it: the gap between them and the sync.
constexpr std::size_t kIdToDataCells = 80 * 16;

// The data bits of the 16 cells at cells[at].
std::uint8_t ByteAt(std::span<const std::uint8_t> cells, std::size_t at) {
    const std::uint8_t* cell = cells.data() + at + 1;
    std::uint8_t byte = 0;
    for (std::size_t bit = 0; bit < 8; ++bit) {
        byte = static_cast<std::uint8_t>(byte << 1 | cell[2 * bit]);
    }
    return byte;
}

struct Id {
    int cylinder;
    int head;
    int sector;
    int sizeCode;
    std::size_t end;  // the cell after its CRC
};

}  // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    for (std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc << 8) ^ kCrcTable[(crc >> 8) ^ byte];
    }
    return crc;
}

double NominalCellNs(std::span<const double> intervals) {
    if (intervals.empty()) {
        return 0;
    }
    // The shortest intervals of MFM are two cells; a tenth of the way up the intervals lies
    // among them, past the odd short one of a damaged stretch. Counted in steps of 25 ns up to
    // 10 µs (two cells at 100 kbit/s); longer ones all in the last.
    constexpr double kStepNs = 25;
    std::array<std::uint32_t, 400> counts{};
    for (double interval : intervals) {
        const double step = interval / kStepNs;
        ++counts[step < counts.size() - 1 ? static_cast<std::size_t>(step) : counts.size() - 1];
    }
    const std::size_t tenth = intervals.size() / 10;
    std::size_t below = 0;
    std::size_t step = 0;
    while (below + counts[step] <= tenth) {
        below += counts[step++];
    }
    const double cell = (static_cast<double>(step) + 0.5) * kStepNs / 2;
    for (double standard : kStandardCells) {
        if (std::abs(cell / standard - 1) <= kSnap) {
            return standard;
        }
    }
    return cell;
}

void RecoverCells(std::span<const double> intervals, double nominalCellNs,
                  std::vector<std::uint8_t>& cells) {
    cells.clear();
    if (nominalCellNs <= 0) {
        return;
    }
    // Room for the most cells the intervals can make at the shortest cell the loop allows; the
    // cells start as 0 and each transition sets one.
    double total = 0;
    for (double interval : intervals) {
        total += interval;
    }
    const double most = total / (nominalCellNs * (1 - kLockRange)) + 2.0 * intervals.size() + 16;
    cells.assign(
        most < static_cast<double>(kMostCells) ? static_cast<std::size_t>(most) : kMostCells, 0);
    std::uint8_t* const out = cells.data();
    const std::size_t room = cells.size();
    std::size_t at = 0;
    double cell = nominalCellNs;
    double phase = 0;
    for (double interval : intervals) {
        const double time = interval + phase;
        const double count = std::max(1.0, std::round(time / cell));
        if (count > static_cast<double>(room - at)) {
            break;
        }
        at += static_cast<std::size_t>(count);
        out[at - 1] = 1;
        if (count > kLongestData) {
            phase = 0;
            continue;
        }
        const double error = time - count * cell;
        cell = std::clamp(cell + kFrequencyGain * error / count, nominalCellNs * (1 - kLockRange),
                          nominalCellNs * (1 + kLockRange));
        phase = kPhaseKept * error;
    }
    cells.resize(at);
}

std::vector<DataField> DecodeMfm(std::span<const std::uint8_t> cells) {
    std::vector<DataField> fields;
    bool haveId = false;
    Id id{};
    std::uint64_t shift = 0;
    const std::uint8_t* const cell = cells.data();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        shift = ((shift << 1) | cell[i]) & kSyncMask;
        if (shift != kSyncCells) {
            continue;
        }
        const std::size_t at = i + 1;
        const std::size_t bytesLeft = (cells.size() - at) / 16;
        if (bytesLeft < 1) {
            break;
        }
        const std::uint8_t mark = ByteAt(cells, at);
        if (mark == 0xFE && bytesLeft >= 7) {
            std::array<std::uint8_t, 7> field{};
            for (std::size_t b = 0; b < field.size(); ++b) {
                field[b] = ByteAt(cells, at + 16 * b);
            }
            haveId = Crc16(field, kSyncCrc) == 0;
            id = {field[1], field[2], field[3], field[4], at + 16 * field.size()};
            continue;
        }
        if ((mark != 0xFB && mark != 0xF8) || !haveId || at - id.end > kIdToDataCells ||
            id.sizeCode > 6) {
            continue;
        }
        haveId = false;
        const std::size_t size = std::size_t{128} << id.sizeCode;
        if (bytesLeft < 1 + size + 2) {
            continue;
        }
        DataField field;
        field.cylinder = id.cylinder;
        field.head = id.head;
        field.sector = id.sector;
        field.sizeCode = id.sizeCode;
        field.mark = mark;
        field.bytes.resize(size + 2);
        for (std::size_t b = 0; b < field.bytes.size(); ++b) {
            field.bytes[b] = ByteAt(cells, at + 16 * (b + 1));
        }
        field.crcOk = Crc16(field.bytes, Crc16(std::span(&mark, 1), kSyncCrc)) == 0;
        fields.push_back(std::move(field));
    }
    return fields;
}

}  // namespace flux
