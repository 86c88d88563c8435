#pragma once

#include <memory>
#include <set>
#include <utility>

#include "platform/drive/SimulatedDrive.h"

// Drive A: over a simulated drive whose raw volume fails to open at the given opens (counting
// from 1), as a drive that is gone for a moment; the per-sector channel is not offered.
class FlakyOpens : public drive::IDrive {
public:
    FlakyOpens(drive::SimulatedDrive& sim, std::set<int> failing)
        : m_sim(sim), m_failing(std::move(failing)) {}
    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override { return nullptr; }
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
        return m_failing.count(++m_opens) != 0 ? nullptr : m_sim.OpenRawVolume(access);
    }

private:
    drive::SimulatedDrive& m_sim;
    std::set<int> m_failing;
    int m_opens = 0;
};
