/*
 * Turns an SCP flux file into a linear image of 512-byte sectors, with a record of how each sector
 * was settled. Each revolution goes from flux intervals to cells to data fields; the fields of one
 * sector number are then gathered over a track's revolutions and resolved into a single result.
 * The geometry is derived only after the last track is decoded, because a sector's linear place
 * depends on the head count and the highest sector number. A file that does not parse, or that
 * gives no sector at all, ends with ok false and an error, while single unreadable sectors do not
 * fail the decode.
 */
#include "platform/drive/flux/FluxImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/drive/flux/Mfm.h"
#include "platform/drive/flux/Scp.h"

namespace flux {
namespace {

// The size code of a 512-byte sector.
constexpr int kSizeCode = 2;
// The cylinder counts of the usual formats: a disk whose last cylinders gave no sector at all,
// whose tracks are nonetheless in the file, still has them.
constexpr int kUsualCylinders[] = {40, 80};
// With a limit of 3, a disk whose last sector was found on cylinder 77 (78 cylinders) is taken as
// 80, provided the file has a track for cylinder 79.
constexpr int kMissingLastCylinders = 3;

struct Resolved {
    std::array<std::uint8_t, kSectorBytes> bytes{};
    SectorFacts facts;
};

// The byte most fields give at each place, the earliest of those tied; the ties are counted.
std::vector<std::uint8_t> Vote(const std::vector<DataField>& fields, std::uint16_t& unsure) {
    // There must be at least one field, and all must be equally long. DecodeFlux lets through size
    // code 2 alone, so each has 514 bytes, the two CRC bytes being voted like the rest.
    const std::size_t length = fields.front().bytes.size();
    std::vector<std::uint8_t> voted(length);
    unsure = 0;
    std::array<int, 256> counts{};
    for (std::size_t at = 0; at < length; ++at) {
        int best = 0;
        for (const DataField& field : fields) {
            best = std::max(best, ++counts[field.bytes[at]]);
        }
        // A second pass finds the winner: for 4E, 00, 00, 4E at one place best is 2, 4E is chosen
        // as the first to have that count, and 00 then marks the tie.
        bool chosen = false;
        bool tie = false;
        for (const DataField& field : fields) {
            const std::uint8_t byte = field.bytes[at];
            if (counts[byte] != best) {
                continue;
            }
            if (!chosen) {
                voted[at] = byte;
                chosen = true;
            } else if (byte != voted[at]) {
                tie = true;
            }
        }
        // Clearing just the counters that were touched readies the table for the next place
        // without a sweep of all 256.
        for (const DataField& field : fields) {
            counts[field.bytes[at]] = 0;
        }
        if (tie) {
            ++unsure;
        }
    }
    return voted;
}

Resolved Resolve(const std::vector<DataField>& fields) {
    Resolved resolved;
    SectorFacts& facts = resolved.facts;
    // Eight bits are enough: the caller adds at most one field per revolution, and the file's
    // revolution count is itself one byte.
    facts.revolutionsSeen = static_cast<std::uint8_t>(fields.size());
    const DataField* good = nullptr;
    for (const DataField& field : fields) {
        if (!field.crcOk) {
            continue;
        }
        ++facts.revolutionsGood;
        if (good == nullptr) {
            // The first good field supplies the bytes; later good ones are only compared with it,
            // over the 512 data bytes and not the CRC behind them.
            good = &field;
        } else if (!std::equal(good->bytes.begin(), good->bytes.begin() + kSectorBytes,
                               field.bytes.begin())) {
            facts.disagree = true;
        }
    }
    if (good != nullptr) {
        facts.state = SectorState::Read;
        std::copy_n(good->bytes.begin(), kSectorBytes, resolved.bytes.begin());
        return resolved;
    }
    // Vote reads the first field, so an empty list has to leave here, as Unreadable, not voted and
    // all zeros.
    if (fields.empty()) {
        return resolved;
    }
    const std::vector<std::uint8_t> voted = Vote(fields, facts.unsureBytes);
    facts.voted = true;
    // The voted bytes end with the stored CRC, and running the CRC over data and stored CRC
    // together gives 0 when they agree. The mark is not voted but taken from the first field.
    const std::uint8_t covered[] = {0xA1, 0xA1, 0xA1, fields.front().mark};
    facts.state =
        Crc16(voted, Crc16(covered)) == 0 ? SectorState::RecoveredByVote : SectorState::Unreadable;
    std::copy_n(voted.begin(), kSectorBytes, resolved.bytes.begin());
    return resolved;
}

struct Track {
    int cylinder;
    int head;
    std::map<int, Resolved> sectors;
};

}  // namespace

int DecodedFlux::Count(SectorState state) const {
    return static_cast<int>(
        std::count_if(sectors.begin(), sectors.end(),
                      [state](const SectorFacts& f) { return f.state == state; }));
}

DecodedFlux DecodeFlux(std::span<const std::uint8_t> file) {
    DecodedFlux disk;
    const ScpFile scp = ParseScp(file);
    if (!scp.ok) {
        disk.error = scp.error;
        return disk;
    }
    std::vector<Track> tracks;
    std::map<int, int> rates;
    double durations = 0;
    std::vector<double> intervals;
    std::vector<std::uint8_t> cells;
    for (const ScpTrack& scpTrack : scp.tracks) {
        std::map<int, std::vector<DataField>> found;
        for (const ScpRevolution& revolution : scpTrack.revolutions) {
            durations += revolution.duration;
            FluxIntervals(file, scp, revolution, intervals);
            const double cell = NominalCellNs(intervals);
            // A revolution without flux has cell length 0: it adds no rate, and RecoverCells makes
            // no cells from it.
            if (cell > 0) {
                // Two cells make one data bit, so 1000 ns gives 500 kbit/s and 2000 ns gives 250.
                ++rates[static_cast<int>(std::lround(1e6 / (2 * cell)))];
            }
            RecoverCells(intervals, cell, cells);
            // A revolution gives each sector once: a sector met twice in it (a revolution that
            // ran on past the index, a copied track) keeps its first good field.
            std::map<int, DataField> once;
            for (DataField& field : DecodeMfm(cells)) {
                // Fields whose ID names another place are dropped. Sector 0 must go too, since the
                // linear index below subtracts 1 from the number.
                if (field.cylinder != scpTrack.cylinder || field.head != scpTrack.head ||
                    field.sizeCode != kSizeCode || field.sector < 1) {
                    continue;
                }
                // The map is given a copy, so field is still intact for the move below.
                const auto [it, added] = once.try_emplace(field.sector, field);
                if (!added && !it->second.crcOk && field.crcOk) {
                    it->second = std::move(field);
                }
            }
            for (auto& [sector, field] : once) {
                found[sector].push_back(std::move(field));
            }
        }
        Track track{scpTrack.cylinder, scpTrack.head, {}};
        for (const auto& [sector, fields] : found) {
            track.sectors.emplace(sector, Resolve(fields));
        }
        // A track without sectors is kept as well: its presence is what allows the cylinder count
        // to be rounded up below.
        tracks.push_back(std::move(track));
    }
    disk.tracks = static_cast<int>(scp.tracks.size());
    disk.revolutions = scp.revolutions;
    int lastCylinder = -1;
    int lastHead = -1;
    for (const Track& track : tracks) {
        if (!track.sectors.empty()) {
            lastCylinder = std::max(lastCylinder, track.cylinder);
            lastHead = std::max(lastHead, track.head);
            // This is the highest number seen, not how many were found: with sector 18 read and
            // sector 7 missing it is 18, and sector 7 keeps an Unreadable slot.
            disk.sectorsPerTrack = std::max(disk.sectorsPerTrack, track.sectors.rbegin()->first);
        }
    }
    if (lastCylinder < 0) {
        disk.error = "no sector of 512 bytes was found on the flux image's " +
                     std::to_string(disk.tracks) + (disk.tracks == 1 ? " track" : " tracks");
        return disk;
    }
    disk.heads = lastHead + 1;
    disk.cylinders = lastCylinder + 1;
    for (int usual : kUsualCylinders) {
        const bool present = std::any_of(tracks.begin(), tracks.end(), [usual](const Track& track) {
            return track.cylinder == usual - 1;
        });
        if (usual >= disk.cylinders && usual - disk.cylinders <= kMissingLastCylinders && present) {
            disk.cylinders = usual;
            break;
        }
    }
    if (!rates.empty()) {
        // On equal counts the first entry wins, which in this ordered map is the lowest rate.
        disk.dataRateKbps = std::max_element(rates.begin(), rates.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    }
    // ParseScp gives each track exactly scp.revolutions entries, so this product is the number of
    // durations summed. A mean of 8,000,000 ticks is 200 ms, hence 300 rpm.
    const double revolutions = static_cast<double>(scp.tracks.size()) * scp.revolutions;
    disk.rpm = static_cast<int>(std::lround(60e9 / (durations / revolutions * kScpTickNs)));
    const std::size_t count =
        static_cast<std::size_t>(disk.cylinders) * disk.heads * disk.sectorsPerTrack;
    disk.bytes.assign(count * kSectorBytes, 0);
    disk.sectors.assign(count, SectorFacts{});
    for (const Track& track : tracks) {
        for (const auto& [sector, resolved] : track.sectors) {
            // With 2 heads and 18 sectors per track, cylinder 1, head 0, sector 1 lands at (1 × 2
            // + 0) × 18 + 0 = 36. The maxima above cover each track that has sectors, so the index
            // stays below count.
            const std::size_t linear =
                (static_cast<std::size_t>(track.cylinder) * disk.heads + track.head) *
                    disk.sectorsPerTrack +
                static_cast<std::size_t>(sector) - 1;
            std::copy(resolved.bytes.begin(), resolved.bytes.end(),
                      disk.bytes.begin() + static_cast<std::ptrdiff_t>(linear * kSectorBytes));
            disk.sectors[linear] = resolved.facts;
        }
    }
    disk.ok = true;
    return disk;
}

}  // namespace flux
