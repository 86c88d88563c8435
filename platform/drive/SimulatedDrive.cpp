/*
 * Plays a floppy from a vector of bytes, reached through a channel that takes one sector a request
 * or a raw volume that moves runs of sectors from a file pointer. Both keep a reference to the
 * drive, which must outlive them, and share its bytes, faults and log. Unless a request is refused
 * outright, its sectors go through Attempt, which decides whether each passes and uses up scripted
 * failures. The channel or volume then moves the data and logs the outcome.
 */
#include "platform/drive/SimulatedDrive.h"

#include "platform/drive/Geometry.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace drive {

class SimulatedChannel : public IPerSectorChannel {
public:
    explicit SimulatedChannel(SimulatedDrive& drive) : m_drive(drive) {}
    ~SimulatedChannel() override {
        m_drive.m_log.push_back({SimulatedDrive::Event::ClosePerSector});
    }

    // Two kinds of failure come back differently: false for a request that SectorRequest rejects,
    // and true with the carry flag set for a sector that fails. A caller has to check both.
    bool DeviceIoControl(std::uint32_t code, DIOC_REGISTERS& regs) override {
        SimulatedDrive::LogEntry entry{SimulatedDrive::Event::Request, code, regs.reg_EDX, 1};
        bool write = false;
        const bool wellFormed = SectorRequest(code, regs, write);
        entry.write = write;
        // A rejected request is logged but never reaches Attempt, so it uses up no scripted
        // failure.
        if (!wellFormed) {
            entry.ok = false;
            m_drive.m_log.push_back(entry);
            return false;
        }
        auto* slot = reinterpret_cast<std::uint8_t*>(regs.reg_EBX);
        // Attempt also refuses sectors beyond the disk, so the pointer into m_bytes below is
        // formed only for a sector that exists.
        entry.ok = m_drive.Attempt(regs.reg_EDX, slot, write);
        if (entry.ok) {
            std::uint8_t* disk =
                m_drive.m_bytes.data() + std::size_t{regs.reg_EDX} * SimulatedDrive::kSectorBytes;
            if (write) {
                std::memcpy(disk, slot, SimulatedDrive::kSectorBytes);
            } else {
                std::memcpy(slot, disk, SimulatedDrive::kSectorBytes);
            }
            regs.reg_Flags &= ~CARRY_FLAG;
        } else {
            regs.reg_Flags |= CARRY_FLAG;
        }
        m_drive.m_log.push_back(entry);
        return true;
    }

private:
    SimulatedDrive& m_drive;
};

class SimulatedVolume : public IRawVolume {
public:
    SimulatedVolume(SimulatedDrive& drive, Access access) : m_drive(drive), m_access(access) {}
    ~SimulatedVolume() override { m_drive.m_log.push_back({SimulatedDrive::Event::CloseRaw}); }

    // Any offset is accepted here; one that is no multiple of 512 is refused by the next transfer.
    // The log rounds down, so offset 1000 is logged as sector 1.
    bool SetFilePointer(std::uint32_t offset) override {
        m_offset = offset;
        m_drive.m_log.push_back(
            {SimulatedDrive::Event::Seek, 0, offset / SimulatedDrive::kSectorBytes});
        return true;
    }

    bool ReadFile(void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        return Transfer(static_cast<std::uint8_t*>(buffer), nullptr, bytes, transferred);
    }

    bool WriteFile(const void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
        return Transfer(nullptr, static_cast<const std::uint8_t*>(buffer), bytes, transferred);
    }

    std::uint32_t GetLastError() const override { return m_lastError; }

private:
    // One transfer of whole sectors, into readTo or from writeFrom: every sector it touches is
    // attempted, and it moves data only when all of them pass.
    bool Transfer(std::uint8_t* readTo, const std::uint8_t* writeFrom, std::uint32_t bytes,
                  std::uint32_t& transferred) {
        const bool write = writeFrom != nullptr;
        constexpr std::uint32_t kSector = SimulatedDrive::kSectorBytes;
        const std::uint32_t first = m_offset / kSector;
        const std::uint32_t count = bytes / kSector;
        SimulatedDrive::LogEntry entry{
            write ? SimulatedDrive::Event::RawWrite : SimulatedDrive::Event::RawRead, 0, first,
            count, write};
        transferred = 0;
        std::uint32_t error = 0;
        // The first refusal that applies gives the error code. None of these four attempts a
        // sector, so scripted failures are not counted down by them.
        if ((m_access == Access::Write) != write) {
            error = SimulatedDrive::kErrorAccessDenied;
        } else if (m_offset % kSector != 0 || bytes % kSector != 0) {
            error = SimulatedDrive::kErrorInvalidParameter;
        } else if (m_drive.m_wholeRunError != 0) {
            error = m_drive.m_wholeRunError;
        } else if (write && m_drive.m_writeProtected) {
            error = SimulatedDrive::kErrorWriteProtect;
        } else {
            // The loop goes on after a failure so that every sector of the run counts its attempt.
            // If two sectors are each set to fail once, one transfer uses up both failures and the
            // next can pass.
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint8_t* slot = write ? nullptr : readTo + std::size_t{i} * kSector;
                // Attempt must stand first in the condition: after the first error it still has to
                // run, while the error code of the earliest failed sector is kept. A garbage
                // sector fills its own slot of the buffer even though the transfer fails.
                if (!m_drive.Attempt(first + i, slot, write) && error == 0) {
                    error = first + i >= m_drive.DiskSectors()
                                ? SimulatedDrive::kErrorSectorNotFound
                                : (write ? SimulatedDrive::kErrorWriteFault
                                         : SimulatedDrive::kErrorCrc);
                }
            }
        }
        entry.ok = error == 0;
        m_drive.m_log.push_back(entry);
        // A failed transfer leaves the file pointer where it was. The error code stays until
        // another failure replaces it; a success does not clear it.
        if (!entry.ok) {
            m_lastError = error;
            return false;
        }
        std::uint8_t* disk = m_drive.m_bytes.data() + std::size_t{first} * kSector;
        // A shortened transfer still returns true, so only transferred tells the caller. With a
        // limit of 512, a read of 9,216 bytes moves one sector, while the log shows the 18 asked
        // for.
        const std::uint32_t moved =
            m_drive.m_wholeRunMost != 0 ? std::min(bytes, m_drive.m_wholeRunMost) : bytes;
        if (write) {
            std::copy_n(writeFrom, moved, disk);
        } else {
            std::copy_n(disk, moved, readTo);
        }
        transferred = moved;
        // The pointer moves by what was really moved. After a limit such as 1000 it is no longer
        // on a sector boundary, and a transfer without a new seek is refused.
        m_offset += moved;
        return true;
    }

    SimulatedDrive& m_drive;
    Access m_access;
    std::uint32_t m_offset = 0;
    std::uint32_t m_lastError = 0;
};

SimulatedDrive::SimulatedDrive() : m_bytes(std::size_t{kSectors} * kSectorBytes, 0) {}

SimulatedDrive::SimulatedDrive(std::vector<std::uint8_t> image) : m_bytes(std::move(image)) {
    // An image of any other size, an empty one included, becomes a 1.44 MB disk, with zero bytes
    // for whatever was not given.
    if (FormatOfBytes(m_bytes.size()) == nullptr) {
        m_bytes.resize(std::size_t{kSectors} * kSectorBytes, 0);
    }
}

void SimulatedDrive::FailSector(std::uint32_t linear) {
    m_faults[linear] = Fault{Fault::Kind::Fail};
}

// A sector has one fault at a time: scripting another replaces it and starts its count afresh.
void SimulatedDrive::FailSectorFirst(std::uint32_t linear, int requests) {
    m_faults[linear] = Fault{Fault::Kind::FailFirst, requests};
}

void SimulatedDrive::StoreGarbageAndFail(std::uint32_t linear, std::uint8_t fill) {
    m_faults[linear] = Fault{Fault::Kind::GarbageAndFail, 0, fill};
}

void SimulatedDrive::HealSector(std::uint32_t linear) {
    m_faults.erase(linear);
}

void SimulatedDrive::SetPerSectorChannelOffered(bool offered) {
    m_perSectorOffered = offered;
}

void SimulatedDrive::SetRawVolumeOpens(bool opens) {
    m_rawOpens = opens;
}

void SimulatedDrive::FailWholeRunTransfers(std::uint32_t errorCode) {
    m_wholeRunError = errorCode;
}

void SimulatedDrive::ShortenWholeRunTransfers(std::uint32_t bytes) {
    m_wholeRunMost = bytes;
}

void SimulatedDrive::SetWriteProtected(bool writeProtected) {
    m_writeProtected = writeProtected;
}

void SimulatedDrive::FailOpens(int first, int count) {
    m_failOpensFirst = first;
    m_failOpensCount = count;
}

// Counts the open even when it is refused. After FailOpens(1, 2), open 0 passes, opens 1 and 2
// fail, and open 3 passes because 3 - 1 reaches the count of 2. Opens made before the script was
// set have already taken their numbers.
bool SimulatedDrive::NextOpenAllowed() {
    const int open = m_opens++;
    return open < m_failOpensFirst || open - m_failOpensFirst >= m_failOpensCount;
}

std::size_t SimulatedDrive::Count(Event event) const {
    return static_cast<std::size_t>(std::count_if(
        m_log.begin(), m_log.end(), [event](const LogEntry& e) { return e.event == event; }));
}

std::size_t SimulatedDrive::RequestsFor(std::uint32_t linear) const {
    return static_cast<std::size_t>(std::count_if(
        m_log.begin(), m_log.end(),
        [linear](const LogEntry& e) { return e.event == Event::Request && e.sector == linear; }));
}

std::unique_ptr<IPerSectorChannel> SimulatedDrive::OpenPerSectorChannel() {
    // NextOpenAllowed comes first so that the open takes its number even when the channel is not
    // offered; the other way round, && would skip the count.
    const bool opens = NextOpenAllowed() && m_perSectorOffered;
    m_log.push_back({Event::OpenPerSector, 0, 0, 0, false, opens});
    if (!opens) {
        return nullptr;
    }
    return std::make_unique<SimulatedChannel>(*this);
}

std::unique_ptr<IRawVolume> SimulatedDrive::OpenRawVolume(Access access) {
    const bool write = access == Access::Write;
    const bool opens = NextOpenAllowed() && m_rawOpens;
    m_log.push_back({Event::OpenRaw, 0, 0, 0, write, opens});
    if (!opens) {
        return nullptr;
    }
    return std::make_unique<SimulatedVolume>(*this, access);
}

bool SimulatedDrive::IsOwnFile(const std::string& path) const {
    return LeadsToSameFile(path, m_ownFile);
}

bool SimulatedDrive::ReadBootSector(std::uint8_t* sector) {
    // Looks for a fault without calling Attempt, so no scripted failure is used up. A FailFirst
    // fault that has run down to 0 is still in the map and still fails this read until HealSector
    // removes it.
    const bool ok = !m_faults.contains(0);
    if (ok) {
        std::memcpy(sector, m_bytes.data(), kSectorBytes);
    }
    ++m_bootSectorReads;
    return ok;
}

bool SimulatedDrive::Attempt(std::uint32_t linear, std::uint8_t* slot, bool write) {
    // Checked before the faults, so an attempt refused here does not count against FailFirst.
    if (linear >= DiskSectors() || (write && m_writeProtected)) {
        return false;
    }
    auto it = m_faults.find(linear);
    if (it == m_faults.end()) {
        return true;
    }
    // A reference, so that the countdown below is kept in the map for the next attempt.
    Fault& fault = it->second;
    switch (fault.kind) {
        case Fault::Kind::Fail:
            return false;
        case Fault::Kind::FailFirst:
            // Reads and writes on either path share the count: with 2 remaining, two attempts fail
            // and the third passes.
            if (fault.remaining > 0) {
                --fault.remaining;
                return false;
            }
            return true;
        case Fault::Kind::GarbageAndFail:
            // A raw volume's write passes a null slot, so the fill may be stored on reads only.
            if (!write) {
                std::memset(slot, fault.fill, kSectorBytes);
            }
            return false;
    }
    return false;
}

}  // namespace drive
