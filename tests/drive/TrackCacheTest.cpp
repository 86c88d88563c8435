// The track transfer: the per-sector rules' requests served from whole tracks, counted on the
// simulated drive.
#include "platform/drive/TrackCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "floppy/SectorAccess.h"
#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Wnd.h"
#include "tests/support/StampedDisk.h"

namespace {

using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSector = 512;
constexpr std::uint32_t kSectorsPerTrack = 18;

// How many whole-track reads each track had, and how many requests reached each sector.
struct Reads {
    std::map<std::uint32_t, int> tracks;
    int otherRuns = 0;  // raw reads that are not one whole track
};

Reads Counted(const SimulatedDrive& drive) {
    Reads reads;
    for (const auto& e : drive.Log()) {
        if (e.event != Event::RawRead) {
            continue;
        }
        if (e.count == kSectorsPerTrack && e.sector % kSectorsPerTrack == 0) {
            ++reads.tracks[e.sector / kSectorsPerTrack];
        } else {
            ++reads.otherRuns;
        }
    }
    return reads;
}

Bytes Sectors(const Bytes& disk, int linear, int count) {
    return Bytes(disk.begin() + linear * kSector, disk.begin() + (linear + count) * kSector);
}

// The run from linear sector L, addressed as the formula allows: sector L + 1 of head 0 on
// cylinder 0.
std::unique_ptr<CSectorBuffer> Read(CSectorAccess& access, int linear, int count, bool useFatCopy) {
    return access.ReadSectors(0, linear + 1, 0, count, useFatCopy);
}

Bytes Slots(const CSectorBuffer& buffer) {
    return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// Reads a run on the per-sector path of drive, or on the track transfer over it.
struct ReadResult {
    Bytes bytes;
    std::vector<bool> unread;
    bool error;
};

ReadResult ReadRun(drive::IDrive& drive, int linear, int count, bool useFatCopy) {
    CSectorAccess access(drive, AfxUnownedBoxes());
    auto buffer = Read(access, linear, count, useFatCopy);
    ReadResult run{Slots(*buffer), {}, access.m_bSectorError};
    for (int i = 0; i < count; ++i) {
        run.unread.push_back(buffer->IsUnread(i));
    }
    return run;
}

TEST(TrackCache, ATrackIsReadOnceAnOperationAndItsSectorsComeFromIt) {
    SimulatedDrive disk(StampedDisk());
    drive::TrackCache cache(disk);
    drive::Operation operation(cache);
    CSectorAccess access(cache, AfxUnownedBoxes());
    // Sector 40 twice, then the rest of its track, then a run across into the next track.
    const std::vector<std::pair<int, int>> runs{{40, 1}, {40, 1}, {36, 18}, {50, 8}};
    for (const auto& [linear, count] : runs) {
        EXPECT_EQ(Slots(*Read(access, linear, count, false)), Sectors(StampedDisk(), linear, count))
            << linear;
    }
    EXPECT_FALSE(access.m_bSectorError);
    const Reads reads = Counted(disk);
    EXPECT_EQ(reads.tracks, (std::map<std::uint32_t, int>{{2, 1}, {3, 1}}));
    EXPECT_EQ(reads.otherRuns, 0);
    EXPECT_EQ(disk.Count(Event::Request), 0u);
    EXPECT_EQ(cache.KeptBytes(), 2u * kTrackBytes);
}

// A track with a bad sector: its transfer fails once, then that sector is read alone at each of
// the three sends of every request, the others alone once each and then from the cache. The
// bytes, the unread sectors and the indication are those of the per-sector path, with the FAT
// fallback and a sector that stores garbage as it fails.
TEST(TrackCache, ATrackThatFailsIsReadSectorBySectorWithThePerSectorResults) {
    struct Case {
        const char* name;
        int linear;
        int count;
        bool useFatCopy;
    };
    for (const Case& c :
         {Case{"a FAT copy with fallback", 1, 9, true}, Case{"a track", 36, 18, false},
          Case{"across two tracks", 30, 12, false}}) {
        const auto faults = [](SimulatedDrive& d) {
            d.FailSector(3);
            d.FailSector(40);
            d.StoreGarbageAndFail(41, 0xAB);
        };
        SimulatedDrive perSector(StampedDisk());
        faults(perSector);
        const ReadResult expected = ReadRun(perSector, c.linear, c.count, c.useFatCopy);

        SimulatedDrive disk(StampedDisk());
        faults(disk);
        drive::TrackCache cache(disk);
        drive::Operation operation(cache);
        for (int pass = 1; pass <= 2; ++pass) {
            const ReadResult got = ReadRun(cache, c.linear, c.count, c.useFatCopy);
            EXPECT_EQ(got.bytes, expected.bytes) << c.name << " pass " << pass;
            EXPECT_EQ(got.unread, expected.unread) << c.name << " pass " << pass;
            EXPECT_EQ(got.error, expected.error) << c.name << " pass " << pass;
            for (int s = c.linear; s < c.linear + c.count; ++s) {
                const bool bad = s == 3 || s == 40 || s == 41;
                const bool badTrackOfRun = (s / 18 == 0) || (s / 18 == 2);
                const std::size_t expectedRequests = bad ? 3u * pass : (badTrackOfRun ? 1u : 0u);
                EXPECT_EQ(disk.RequestsFor(static_cast<std::uint32_t>(s)), expectedRequests)
                    << c.name << " sector " << s << " pass " << pass;
            }
        }
        for (const auto& [track, times] : Counted(disk).tracks) {
            EXPECT_EQ(times, 1) << c.name << " track " << track;
        }
    }
}

TEST(TrackCache, NothingIsKeptPastAnOperationNorOutsideOne) {
    SimulatedDrive disk(StampedDisk());
    drive::TrackCache cache(disk);
    {
        drive::Operation operation(cache);
        ReadRun(cache, 0, 1, false);
        ReadRun(cache, 5, 1, false);
        EXPECT_EQ(Counted(disk).tracks[0], 1);
    }
    EXPECT_EQ(cache.KeptBytes(), 0u);
    // The disk changed between operations: the next one reads it anew.
    disk.Bytes()[5 * kSector + 7] ^= 0xFF;
    {
        drive::Operation operation(cache);
        EXPECT_EQ(ReadRun(cache, 5, 1, false).bytes[7], disk.Bytes()[5 * kSector + 7]);
        EXPECT_EQ(Counted(disk).tracks[0], 2);
    }
    // Outside an operation each sector-access call reads for itself.
    ReadRun(cache, 0, 1, false);
    ReadRun(cache, 0, 1, false);
    EXPECT_EQ(Counted(disk).tracks[0], 4);
    EXPECT_EQ(cache.KeptBytes(), 0u);
    EXPECT_EQ(cache.PeakBytes(), kTrackBytes);
}

// Writes: each whole track in one transfer; a track that would not write is written sector by
// sector with the three sends of each, so that the good sectors land as on the per-sector path.
TEST(TrackCache, WritesGoOutATrackAtATimeAndAWrittenTrackIsReadAnew) {
    const Bytes source = StampedDisk(7);
    for (const bool protect : {false, true}) {
        SimulatedDrive perSector(StampedDisk());
        SimulatedDrive disk(StampedDisk());
        for (SimulatedDrive* d : {&perSector, &disk}) {
            d->SetWriteProtected(protect);
        }
        drive::TrackCache cache(disk);
        drive::Operation operation(cache);
        ReadRun(cache, 0, 18, false);
        for (drive::IDrive* d : std::vector<drive::IDrive*>{&perSector, &cache}) {
            CSectorAccess access(*d, AfxUnownedBoxes());
            access.WriteSectors(0, 1, 0, 18, source.data());
            EXPECT_EQ(access.m_bSectorError, protect);
        }
        EXPECT_EQ(disk.Bytes(), perSector.Bytes());
        EXPECT_EQ(disk.Count(Event::RawWrite), 1u);
        // Three sends of each sector, but only where the track would not write.
        EXPECT_EQ(disk.Count(Event::Request), protect ? 3u * 18u : 0u);
        disk.ClearLog();
        EXPECT_EQ(ReadRun(cache, 0, 18, false).bytes, Tracks(disk.Bytes(), 0, 1));
        EXPECT_EQ(Counted(disk).tracks[0], 1);
    }
}

// Where the drive has no raw volume, the track is asked of the channel in one request if it
// takes runs; otherwise the sectors are read alone, as they are asked for.
TEST(TrackCache, WithoutARawVolumeTheChannelReadsAlone) {
    SimulatedDrive disk(StampedDisk());
    disk.SetRawVolumeOpens(false);
    drive::TrackCache cache(disk);
    drive::Operation operation(cache);
    EXPECT_EQ(ReadRun(cache, 36, 18, false).bytes, Tracks(StampedDisk(), 2, 1));
    EXPECT_EQ(ReadRun(cache, 36, 18, false).bytes, Tracks(StampedDisk(), 2, 1));
    for (std::uint32_t s = 36; s < 54; ++s) {
        EXPECT_EQ(disk.RequestsFor(s), 1u) << s;
    }
}

TEST(TrackCache, ADriveThatOpensNeitherWayGivesNoChannel) {
    SimulatedDrive disk(StampedDisk());
    disk.SetRawVolumeOpens(false);
    disk.SetPerSectorChannelOffered(false);
    drive::TrackCache cache(disk);
    EXPECT_EQ(cache.OpenPerSectorChannel(), nullptr);
}

}  // namespace
