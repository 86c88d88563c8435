/*
 * Puts a cache of whole tracks in front of another drive. The first read in a track tries to fetch
 * all of it in one transfer, and later reads are copied from memory. Writes are held in the
 * channel until Commit sends them, a complete track in one transfer and the rest sector by sector;
 * a channel destroyed without Commit drops them. Kept tracks belong to the TrackCache, which must
 * outlive its channels, and between BeginOperation and EndOperation they last from one channel to
 * the next.
 */
#include "platform/drive/TrackCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace drive {

// One sector-access call's channel: the drive's raw volume and channel, each opened once at most.
class CachedChannel : public IPerSectorChannel {
public:
    // The channel was tried first, as a sector-access call tries it; the volume only where it
    // did not open.
    CachedChannel(TrackCache& cache, std::unique_ptr<IPerSectorChannel> channel,
                  std::unique_ptr<IRawVolume> volume)
        : m_cache(cache),
          m_channel(std::move(channel)),
          m_volume(std::move(volume)),
          m_volumeTried(!m_channel) {}

    // Outside an operation the kept tracks go with the channel, so the next one reads the drive
    // afresh.
    ~CachedChannel() override {
        if (!m_cache.InOperation()) {
            m_cache.ForgetAll();
        }
    }

    bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) override {
        bool write = false;
        if (!SectorRequest(code, regs, write)) {
            return false;
        }
        auto* slot = reinterpret_cast<std::uint8_t*>(regs.reg_EBX);
        if (write) {
            // The write is reported as a success before anything reaches the disk, so a real
            // failure shows only in what Commit returns.
            Hold(regs.reg_EDX, slot);
            regs.reg_Flags &= ~CARRY_FLAG;
            return true;
        }
        return Read(regs, slot);
    }

    // The map is sorted by linear sector, so each track's held sectors lie together. With 18
    // sectors a track, held sectors 36 to 53 are all of track 2 and go in one transfer; 36 to 40
    // alone would go as five single writes.
    bool Commit() override {
        const std::uint32_t perTrack = SectorsPerTrack();
        bool ok = true;
        auto it = m_pending.begin();
        while (it != m_pending.end()) {
            const std::uint32_t track = it->first / perTrack;
            const auto end = m_pending.lower_bound((track + 1) * perTrack);
            // Forgotten before the write, so that no old copy is served afterwards, even if the
            // write fails partway.
            m_cache.Forget(track);
            // Keys are distinct and lie within one track, so a count equal to perTrack proves that
            // no sector is missing. WriteTrack comes last in the condition because it may run only
            // on a full track.
            const bool whole = track < Tracks() &&
                               std::distance(it, end) == static_cast<std::ptrdiff_t>(perTrack) &&
                               WriteTrack(track, it, end);
            // Also steps past the track when it went whole. If the whole-track write failed, each
            // sector gets its own try, and one that fails does not stop the others.
            for (; it != end; ++it) {
                if (!whole && !WriteAlone(it->first, it->second)) {
                    ok = false;
                }
            }
        }
        // Cleared after failures too: a second Commit sends nothing again and returns true.
        m_pending.clear();
        return ok;
    }

private:
    struct Pending {
        std::vector<std::uint8_t> bytes;
        // How many write requests the sector got since the last Commit; WriteAlone repeats the
        // write that often, while a whole-track write goes once.
        int sends = 0;
    };
    using PendingMap = std::map<std::uint32_t, Pending>;

    bool Read(DIOC_REGISTERS& regs, std::uint8_t* slot) {
        const std::uint32_t perTrack = SectorsPerTrack();
        const std::uint32_t linear = regs.reg_EDX;
        // Sectors beyond the geometry belong to no track and are passed on without being kept.
        if (linear >= Tracks() * perTrack) {
            return ReadAlone(regs, slot);
        }
        // The function given here runs only if the track is not kept yet. For linear sector 40 at
        // 18 a track, that is track 2, and the sector is number 4 in it, at byte 2,048.
        TrackCache::Track& track = m_cache.Kept(linear / perTrack, [&](std::uint8_t* bytes) {
            return ReadTrack(linear / perTrack, bytes);
        });
        const std::uint32_t i = linear % perTrack;
        std::uint8_t* kept = track.bytes.data() + std::size_t{i} * kSectorBytes;
        if (track.kept[i]) {
            std::memcpy(slot, kept, kSectorBytes);
            regs.reg_Flags &= ~CARRY_FLAG;
            return true;
        }
        if (!ReadAlone(regs, slot)) {
            return false;
        }
        // Only a sector that was read is kept. One that fails, by a false return or by the carry
        // flag, is asked of the drive again at the next request.
        if ((regs.reg_Flags & CARRY_FLAG) == 0) {
            std::memcpy(kept, slot, kSectorBytes);
            track.kept[i] = true;
        }
        return true;
    }

    // The whole track in one transfer: true when every byte of it came.
    bool ReadTrack(std::uint32_t track, std::uint8_t* bytes) {
        const std::uint32_t trackBytes = m_cache.m_geometry.TrackBytes();
        // Where the raw volume opens, its answer is final and the channel is not tried for the
        // track. A short transfer counts as a failure, and Read then goes sector by sector.
        if (IRawVolume* volume = Volume()) {
            std::uint32_t transferred = 0;
            return volume->SetFilePointer(track * trackBytes) &&
                   volume->ReadFile(bytes, trackBytes, transferred) && transferred == trackBytes;
        }
        // Without a volume, the channel is used for a run only if the drive says that it takes
        // several sectors in one request.
        if (!m_channel || !m_cache.m_drive.ChannelTakesRuns()) {
            return false;
        }
        DIOC_REGISTERS regs{};
        regs.reg_EBX = reinterpret_cast<std::uintptr_t>(bytes);
        regs.reg_EDX = track * SectorsPerTrack();
        regs.reg_ECX = SectorsPerTrack();
        return m_channel->DeviceIoControl(VWIN32_DIOC_DOS_INT25, regs) &&
               (regs.reg_Flags & CARRY_FLAG) == 0;
    }

    // One sector as the request asks for it, on the drive's channel, or its raw volume where it
    // offers no channel.
    bool ReadAlone(DIOC_REGISTERS& regs, std::uint8_t* slot) {
        // The caller's own registers are passed on, so whatever the drive sets in them comes back
        // to the caller.
        if (IPerSectorChannel* channel = Channel()) {
            return channel->DeviceIoControl(VWIN32_DIOC_DOS_INT25, regs);
        }
        IRawVolume* volume = Volume();
        std::uint32_t transferred = 0;
        const bool read = volume && volume->SetFilePointer(regs.reg_EDX * kSectorBytes) &&
                          volume->ReadFile(slot, kSectorBytes, transferred) &&
                          transferred == kSectorBytes;
        // A failure on the volume is reported as a channel reports a failed sector: the call
        // returns true and the carry flag is set.
        regs.reg_Flags = read ? regs.reg_Flags & ~CARRY_FLAG : regs.reg_Flags | CARRY_FLAG;
        return true;
    }

    // Copies the bytes, so the caller may reuse its buffer at once. A second write to the sector
    // replaces them and raises the count. The kept track is not touched, so a read before Commit
    // does not see the held bytes.
    void Hold(std::uint32_t linear, const std::uint8_t* slot) {
        Pending& pending = m_pending[linear];
        pending.bytes.assign(slot, slot + kSectorBytes);
        ++pending.sends;
    }

    bool WriteTrack(std::uint32_t track, PendingMap::iterator first, PendingMap::iterator end) {
        const std::uint32_t trackBytes = m_cache.m_geometry.TrackBytes();
        std::vector<std::uint8_t> bytes;
        bytes.reserve(trackBytes);
        // The range must hold every sector of the track in order, as Commit has checked: the bytes
        // are simply joined, and a gap would shift the sectors after it.
        for (auto it = first; it != end; ++it) {
            bytes.insert(bytes.end(), it->second.bytes.begin(), it->second.bytes.end());
        }
        // The flag remembers a failed open, so it is not tried again for each track; WriteAlone
        // shares both the flag and the volume.
        if (!m_writeVolume && !m_writeVolumeTried) {
            m_writeVolumeTried = true;
            m_writeVolume = m_cache.m_drive.OpenRawVolume(Access::Write);
        }
        std::uint32_t transferred = 0;
        return m_writeVolume && m_writeVolume->SetFilePointer(track * trackBytes) &&
               m_writeVolume->WriteFile(bytes.data(), trackBytes, transferred) &&
               transferred == trackBytes;
    }

    // The sector with as many sends as its requests made; the last one decides.
    bool WriteAlone(std::uint32_t linear, Pending& pending) {
        bool ok = false;
        // Does not stop at a success: with three sends that fail, pass and fail, the result is
        // false. Hold has counted at least one send, so the loop runs.
        for (int send = 0; send < pending.sends; ++send) {
            if (IPerSectorChannel* channel = Channel()) {
                DIOC_REGISTERS regs{};
                regs.reg_EBX = reinterpret_cast<std::uintptr_t>(pending.bytes.data());
                regs.reg_EDX = linear;
                regs.reg_ECX = 1;
                ok = channel->DeviceIoControl(VWIN32_DIOC_DOS_INT26, regs) &&
                     (regs.reg_Flags & CARRY_FLAG) == 0;
                continue;
            }
            if (!m_writeVolume && !m_writeVolumeTried) {
                m_writeVolumeTried = true;
                m_writeVolume = m_cache.m_drive.OpenRawVolume(Access::Write);
            }
            std::uint32_t transferred = 0;
            ok = m_writeVolume && m_writeVolume->SetFilePointer(linear * kSectorBytes) &&
                 m_writeVolume->WriteFile(pending.bytes.data(), kSectorBytes, transferred) &&
                 transferred == kSectorBytes;
        }
        return ok;
    }

    std::uint32_t SectorsPerTrack() const {
        return static_cast<std::uint32_t>(m_cache.m_geometry.sectorsPerTrack);
    }
    std::uint32_t Tracks() const { return static_cast<std::uint32_t>(m_cache.m_geometry.Tracks()); }

    // The drive's channel: null where it did not open.
    IPerSectorChannel* Channel() { return m_channel.get(); }

    // The drive's raw volume for reading, opened at the first request that needs it; null when
    // it cannot be opened.
    IRawVolume* Volume() {
        if (!m_volume && !m_volumeTried) {
            m_volumeTried = true;
            m_volume = m_cache.m_drive.OpenRawVolume(Access::Read);
        }
        return m_volume.get();
    }

    TrackCache& m_cache;
    std::unique_ptr<IPerSectorChannel> m_channel;
    std::unique_ptr<IRawVolume> m_volume;
    // Starts true when there is no channel, since the volume was then tried already. It must stay
    // declared after m_channel, which its initializer reads.
    bool m_volumeTried;
    std::unique_ptr<IRawVolume> m_writeVolume;
    bool m_writeVolumeTried = false;
    PendingMap m_pending;
};

TrackCache::TrackCache(IDrive& drive, const Geometry& geometry)
    : m_drive(drive), m_geometry(geometry) {}

// m_drive refers to the object that m_owned holds, so m_owned has to be initialized first.
TrackCache::TrackCache(std::unique_ptr<IDrive> drive, const Geometry& geometry)
    : m_owned(std::move(drive)), m_drive(*m_owned), m_geometry(geometry) {}

TrackCache::~TrackCache() = default;

// Null only when neither the channel nor the raw volume opens; with the volume alone,
// CachedChannel still serves single-sector requests.
std::unique_ptr<IPerSectorChannel> TrackCache::OpenPerSectorChannel() {
    std::unique_ptr<IPerSectorChannel> channel = m_drive.OpenPerSectorChannel();
    std::unique_ptr<IRawVolume> volume;
    if (!channel) {
        volume = m_drive.OpenRawVolume(Access::Read);
        if (!volume) {
            return nullptr;
        }
    }
    return std::make_unique<CachedChannel>(*this, std::move(channel), std::move(volume));
}

std::unique_ptr<IRawVolume> TrackCache::OpenRawVolume(Access access) {
    // Writes through a raw volume bypass the cache, so the kept tracks are dropped before it is
    // handed out.
    if (access == Access::Write) {
        ForgetAll();
    }
    return m_drive.OpenRawVolume(access);
}

bool TrackCache::IsOwnFile(const std::string& path) const {
    return m_drive.IsOwnFile(path);
}

bool TrackCache::Replaced() const {
    return m_drive.Replaced();
}

// Operations may nest: only the outermost begin and end drop the tracks, but each call is passed
// on to the drive.
void TrackCache::BeginOperation() {
    if (m_operations++ == 0) {
        ForgetAll();
    }
    m_drive.BeginOperation();
}

void TrackCache::EndOperation() {
    // An end without a begin leaves the count at 0 instead of taking it below.
    if (m_operations > 0 && --m_operations == 0) {
        ForgetAll();
    }
    m_drive.EndOperation();
}

// The entry stays even if the whole read fails, so that read is not repeated until the track is
// forgotten. Its sectors are then marked one by one as Read gets them. The reference returned
// leads into m_tracks and ends when the track is forgotten.
TrackCache::Track& TrackCache::Kept(std::uint32_t track,
                                    const std::function<bool(std::uint8_t*)>& readWhole) {
    auto it = m_tracks.find(track);
    if (it == m_tracks.end()) {
        const auto sectors = static_cast<std::size_t>(m_geometry.sectorsPerTrack);
        it = m_tracks
                 .emplace(track, Track{std::vector<std::uint8_t>(m_geometry.TrackBytes()),
                                       std::vector<bool>(sectors, false)})
                 .first;
        // A failed read may have left some bytes behind, but with the marks still false they are
        // not served.
        if (readWhole(it->second.bytes.data())) {
            std::fill(it->second.kept.begin(), it->second.kept.end(), true);
        }
        m_peakBytes = std::max(m_peakBytes, KeptBytes());
    }
    return it->second;
}

}  // namespace drive
