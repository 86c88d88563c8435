/*
 * Keeps the image a test puts in beside the simulated drive made from it, so that expected
 * recovery output and the check for stray writes both start from the disk as inserted.
 */
#include "tests/support/DiskInDrive.h"

#include <gtest/gtest.h>

#include <utility>

drive::SimulatedDrive& DiskInDriveA::Insert(std::vector<std::uint8_t> image) {
    m_image = std::move(image);
    // Emplacing destroys the drive before it, so references from an earlier Insert end here.
    m_drive.emplace(m_image);
    return *m_drive;
}

std::vector<std::uint8_t> DiskInDriveA::ClusterSectors(const std::vector<int>& clusters) const {
    constexpr std::size_t kSector = Fat12Builder::kSectorBytes;
    std::vector<std::uint8_t> bytes;
    for (int cluster : clusters) {
        const auto linear = static_cast<std::size_t>(Fat12Builder::ClusterSector(cluster));
        if (linear < Fat12Builder::kSectors) {
            const auto from = m_image.begin() + static_cast<std::ptrdiff_t>(linear * kSector);
            bytes.insert(bytes.end(), from, from + kSector);
        } else {
            bytes.insert(bytes.end(), kSector, ' ');
        }
    }
    return bytes;
}

std::vector<std::uint8_t> DiskInDriveA::FileSectors(const Fat12Builder::Entry& file,
                                                    std::size_t n) const {
    const std::vector<int>& chain = file.ClusterList();
    // Each cluster is one sector here, so n counts both: 2 takes the chain's first two clusters. n
    // must not exceed the chain's length.
    return ClusterSectors({chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(n)});
}

void DiskInDriveA::ExpectOnlyRead() const {
    EXPECT_TRUE(Drive().Bytes() == Image()) << "the floppy was changed";
    for (const auto& e : Drive().Log()) {
        EXPECT_FALSE(e.write) << "the floppy was opened for writing or written";
        EXPECT_NE(e.event, drive::SimulatedDrive::Event::RawWrite);
        EXPECT_NE(e.code, drive::VWIN32_DIOC_DOS_INT26);
    }
}
