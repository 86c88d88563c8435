#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/drive/Drive.h"

namespace drive {

// A floppy in memory for tests: 2,880 sectors (or those of another standard format's image),
// faults scripted per sector and per request, and a log of every open, request and transfer.
class SimulatedDrive : public IDrive {
public:
    static constexpr std::uint32_t kSectors = drive::kSectors;
    static constexpr std::uint32_t kSectorBytes = drive::kSectorBytes;

    // The codes GetLastError gives for a raw volume's failures.
    static constexpr std::uint32_t kErrorAccessDenied = drive::kErrorAccessDenied;
    static constexpr std::uint32_t kErrorWriteProtect = drive::kErrorWriteProtect;
    static constexpr std::uint32_t kErrorCrc = drive::kErrorCrc;
    static constexpr std::uint32_t kErrorSectorNotFound = drive::kErrorSectorNotFound;
    static constexpr std::uint32_t kErrorWriteFault = drive::kErrorWriteFault;
    static constexpr std::uint32_t kErrorInvalidParameter = drive::kErrorInvalidParameter;

    SimulatedDrive();  // a disk of zero bytes
    // An image of a standard format's size keeps it; any other is padded or cut to 1,474,560
    // bytes.
    explicit SimulatedDrive(std::vector<std::uint8_t> image);

    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    // Faults of one linear sector, for requests and whole-run transfers that touch it.
    void FailSector(std::uint32_t linear);                     // every request fails
    void FailSectorFirst(std::uint32_t linear, int requests);  // the first k fail, then pass
    void StoreGarbageAndFail(std::uint32_t linear, std::uint8_t fill);  // stores fill, then fails
    void HealSector(std::uint32_t linear);

    // Faults of the drive as a whole.
    void SetPerSectorChannelOffered(bool offered);        // false: the channel cannot be opened
    void SetRawVolumeOpens(bool opens);                   // false: the volume cannot be opened
    void FailWholeRunTransfers(std::uint32_t errorCode);  // every ReadFile/WriteFile fails; 0: none
    // Every ReadFile/WriteFile moves at most bytes and still succeeds, as a transfer cut short by
    // the system does; 0: whole transfers.
    void ShortenWholeRunTransfers(std::uint32_t bytes);
    void SetWriteProtected(bool writeProtected);  // writes fail on both paths
    // Opens of either path are numbered from 0 in the order they are made, over the drive's
    // life; those numbered first to first + count - 1 fail, whatever else is set.
    void FailOpens(int first, int count);

    enum class Event {
        OpenPerSector,   // sector unused
        ClosePerSector,  // sector unused
        Request,         // code, sector = reg_EDX, ok = the request succeeded
        OpenRaw,         // write = opened for writing, ok = opened
        CloseRaw,
        Seek,      // sector = offset / 512
        RawRead,   // sector, count, ok
        RawWrite,  // sector, count, ok
    };
    struct LogEntry {
        Event event;
        std::uint32_t code = 0;
        std::uint32_t sector = 0;
        std::uint32_t count = 0;
        bool write = false;
        bool ok = true;
    };
    const std::vector<LogEntry>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    std::size_t Count(Event event) const;
    // Requests made for one linear sector (any code).
    std::size_t RequestsFor(std::uint32_t linear) const;

    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override;
    std::unique_ptr<IRawVolume> OpenRawVolume(Access access) override;
    // A simulated drive has no file of its own unless a test names one: then that file counts as
    // the drive's, by its identity, as an image file's does.
    bool IsOwnFile(const std::string& path) const override;
    void SetOwnFile(std::string path) { m_ownFile = std::move(path); }
    std::uint64_t DiskSectors() const override { return m_bytes.size() / kSectorBytes; }
    // Fails when sector 0 has a fault scripted, of whatever kind. It is no request of either
    // path and is not logged: it is counted apart.
    bool ReadBootSector(std::uint8_t* sector) override;
    int BootSectorReads() const { return m_bootSectorReads; }

private:
    friend class SimulatedChannel;
    friend class SimulatedVolume;

    struct Fault {
        enum class Kind { Fail, FailFirst, GarbageAndFail } kind;
        int remaining = 0;
        std::uint8_t fill = 0;
    };
    // Applies the sector's fault to one attempt and counts it: true when the sector transfers.
    // The caller moves the data; a read of a garbage sector gets the fill in slot.
    bool Attempt(std::uint32_t linear, std::uint8_t* slot, bool write);
    // Numbers one open: false when it falls in the stretch that FailOpens scripted.
    bool NextOpenAllowed();

    std::vector<std::uint8_t> m_bytes;
    std::map<std::uint32_t, Fault> m_faults;
    bool m_perSectorOffered = true;
    bool m_rawOpens = true;
    bool m_writeProtected = false;
    std::uint32_t m_wholeRunError = 0;
    std::uint32_t m_wholeRunMost = 0;
    int m_opens = 0;
    int m_bootSectorReads = 0;
    int m_failOpensFirst = 0;
    int m_failOpensCount = 0;
    std::vector<LogEntry> m_log;
    std::string m_ownFile;
};

}  // namespace drive
