#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/drive/Drive.h"
#include "platform/drive/Geometry.h"

namespace drive {

// The track transfer: drive A: with a per-sector channel whose requests are served from whole
// tracks. The first read request for a sector of a track reads the whole track in one transfer
// (the raw volume, or the channel itself where it takes runs) and keeps it until the operation
// ends. A track whose transfer fails is not kept: each of its sectors is then read alone, at
// every request until it reads, so that the per-sector rules' three sends are three real reads
// for the sectors that need them; a sector that read is kept. Write requests are held and
// written at Commit, a whole track in one transfer, a track that would not write (or a part of
// one) sector by sector with as many sends as were made; a written track is read anew.
//
// Outside an operation nothing outlives the channel that read it.
class TrackCache : public IDrive {
public:
    // The tracks are those of geometry, the disk's shape.
    explicit TrackCache(IDrive& drive, const Geometry& geometry = Format1440().geometry);
    explicit TrackCache(std::unique_ptr<IDrive> drive,
                        const Geometry& geometry = Format1440().geometry);
    ~TrackCache() override;
    TrackCache(const TrackCache&) = delete;
    TrackCache& operator=(const TrackCache&) = delete;

    IDrive& Inner() const { return m_drive; }

    // Null when the drive offers neither its raw volume nor its channel.
    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override;
    // The drive's own volume, past the cache; opening it for writing forgets what is kept.
    std::unique_ptr<IRawVolume> OpenRawVolume(Access access) override;
    bool IsOwnFile(const std::string& path) const override;
    std::uint64_t DiskSectors() const override { return m_drive.DiskSectors(); }
    bool ReadBootSector(std::uint8_t* sector) override { return m_drive.ReadBootSector(sector); }
    std::string OpenFailure() const override { return m_drive.OpenFailure(); }
    std::string RestartQuestion() const override { return m_drive.RestartQuestion(); }
    void Restart() override { m_drive.Restart(); }
    void OfferRestart(std::function<bool()> restart) override {
        m_drive.OfferRestart(std::move(restart));
    }
    bool Replaced() const override;
    void BeginOperation() override;
    void EndOperation() override;

    // The bytes of the track buffers kept now, and the most kept at once since the cache was made
    // (one buffer per track read, so at most the disk).
    std::size_t KeptBytes() const { return m_tracks.size() * m_geometry.TrackBytes(); }
    std::size_t PeakBytes() const { return m_peakBytes; }

private:
    friend class CachedChannel;

    // A track's bytes and which of its sectors they hold.
    struct Track {
        std::vector<std::uint8_t> bytes;
        std::vector<bool> kept;
    };
    // The track as kept, read whole by readWhole when nothing of it is kept yet.
    Track& Kept(std::uint32_t track, const std::function<bool(std::uint8_t*)>& readWhole);
    void Forget(std::uint32_t track) { m_tracks.erase(track); }
    void ForgetAll() { m_tracks.clear(); }
    bool InOperation() const { return m_operations > 0; }

    std::unique_ptr<IDrive> m_owned;
    IDrive& m_drive;
    Geometry m_geometry;
    std::map<std::uint32_t, Track> m_tracks;
    int m_operations = 0;
    std::size_t m_peakBytes = 0;
};

}  // namespace drive
