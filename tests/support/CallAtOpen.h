#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/drive/SimulatedDrive.h"

// Drive A: over a simulated drive that calls a function at one of its opens (counting from 1,
// either path), before the open goes through: something a person does in the middle of a run,
// at a point of it that the test fixes.
class CallAtOpen : public drive::IDrive {
public:
    CallAtOpen(drive::SimulatedDrive& sim, int at, std::function<void()> call)
        : m_sim(sim), m_at(at), m_call(std::move(call)) {}

    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override {
        Count();
        return m_sim.OpenPerSectorChannel();
    }
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
        Count();
        return m_sim.OpenRawVolume(access);
    }
    bool IsOwnFile(const std::string& path) const override { return m_sim.IsOwnFile(path); }
    std::uint64_t DiskSectors() const override { return m_sim.DiskSectors(); }
    bool ReadBootSector(std::uint8_t* sector) override { return m_sim.ReadBootSector(sector); }

    // Whether the call was made.
    bool Called() const { return m_opens >= m_at; }

private:
    void Count() {
        if (++m_opens == m_at) {
            m_call();
        }
    }

    drive::SimulatedDrive& m_sim;
    int m_at;
    std::function<void()> m_call;
    int m_opens = 0;
};
