#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/drive/SimulatedDrive.h"

// Drive A: over a simulated drive whose raw volume fails to open at the given opens (counting
// from 1), as a drive that is gone for a moment; the per-sector channel is not offered. With a
// cause, a failed open says it, as a drive does that knows why (a missing right).
class FlakyOpens : public drive::IDrive {
public:
    FlakyOpens(drive::SimulatedDrive& sim, std::set<int> failing, std::string cause = {})
        : m_sim(sim), m_failing(std::move(failing)), m_cause(std::move(cause)) {}
    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override { return nullptr; }
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
        m_bFailed = m_failing.count(++m_opens) != 0;
        return m_bFailed ? nullptr : m_sim.OpenRawVolume(access);
    }
    std::string OpenFailure() const override { return m_bFailed ? m_cause : std::string(); }

private:
    drive::SimulatedDrive& m_sim;
    std::set<int> m_failing;
    std::string m_cause;
    int m_opens = 0;
    bool m_bFailed = false;
};
