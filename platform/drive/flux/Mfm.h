#pragma once

#include <cstdint>
#include <span>
#include <vector>

// IBM MFM as PC floppies hold it. Each data bit takes two cells, a clock cell then a data cell;
// a cell holds a flux transition (1) or none (0), and the clock cell is 1 only between two 0 data
// bits. An address mark starts with three 0xA1 bytes whose clock between bits 3 and 2 is left
// out (cells 0x4489), a pattern no data makes:
//
//     sync ×3, 0xFE, cylinder, head, sector, size code, CRC (2)    an ID field
//     sync ×3, 0xFB (0xF8 deleted), 128 × 2^size bytes, CRC (2)    a data field
//
// The CRC is CRC-16-CCITT (polynomial 0x1021, from 0xFFFF) over the sync bytes, the mark and the
// bytes, stored high byte first. A data field belongs to the ID field before it.
namespace flux {

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0xFFFF);

// The cell length of the data rate the flux was written at, in nanoseconds, from its shortest
// usual interval (two cells); the standard rates (250, 300 and 500 kbit/s) when it is near one.
// 0 when there is no flux.
double NominalCellNs(std::span<const double> intervals);

// The phase-locked loop: follows the cell clock from nominalCellNs through speed drift and
// jitter, and turns flux intervals into cells (0 or 1 each), replacing cells.
void RecoverCells(std::span<const double> intervals, double nominalCellNs,
                  std::vector<std::uint8_t>& cells);

// One data field of one revolution, with the ID field before it (whose CRC was right).
struct DataField {
    int cylinder = 0;
    int head = 0;
    int sector = 0;
    int sizeCode = 0;
    std::uint8_t mark = 0xFB;
    std::vector<std::uint8_t> bytes;  // the 128 × 2^size bytes and the two CRC bytes
    bool crcOk = false;
};

// The data fields of one revolution's cells whose ID field was read and which lie whole within
// the cells.
std::vector<DataField> DecodeMfm(std::span<const std::uint8_t> cells);

}  // namespace flux
