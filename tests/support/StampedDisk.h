#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kTrackBytes = 9216;
constexpr std::size_t kImageBytes = 1474560;

// A disk whose every sector is told apart from every other: its linear number in its first two
// bytes, then bytes that run on from it (and from seed, so that two such disks differ).
std::vector<std::uint8_t> StampedDisk(std::uint8_t seed = 0);
// The bytes of tracks [first, first + count) of a disk or an image.
std::vector<std::uint8_t> Tracks(const std::vector<std::uint8_t>& bytes, std::size_t first,
                                 std::size_t count);
