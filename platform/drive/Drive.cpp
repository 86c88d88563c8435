/*
 * Keeps the process's current drive A: in one pointer that falls back to a drive refusing both
 * openings, so DriveA always has an object to return.
 */
#include "platform/drive/Drive.h"

namespace drive {
namespace {

class NoDrive : public IDrive {
public:
    std::unique_ptr<IPerSectorChannel> OpenPerSectorChannel() override { return nullptr; }
    std::unique_ptr<IRawVolume> OpenRawVolume(Access) override { return nullptr; }
};

NoDrive g_noDrive;
IDrive* g_driveA = &g_noDrive;

}  // namespace

IDrive& DriveA() {
    return *g_driveA;
}

void SetDriveA(IDrive* drive) {
    g_driveA = drive ? drive : &g_noDrive;
}

bool IDrive::IsOwnFile(const std::string&) const {
    return false;
}

bool IsDriveAFile(const std::string& path) {
    return g_driveA->IsOwnFile(path);
}

ScopedDriveA::ScopedDriveA(IDrive& drive) : m_previous(g_driveA) {
    g_driveA = &drive;
}

// The pointer owns nothing, and nested scopes must end in reverse order.
ScopedDriveA::~ScopedDriveA() {
    g_driveA = m_previous;
}

}  // namespace drive
