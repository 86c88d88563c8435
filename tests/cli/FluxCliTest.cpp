#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drive/DeviceDrive.h"
#include "platform/drive/FluxDrive.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"
#include "tools/FluxWriter.h"

// quorvane-cli on a disk read as flux: the listing says what the flux held, and a file comes off
// it as it comes off the image with the bad-sector map that the flux's damage implies.
namespace {

using flux_writer::FluxDamage;
using Kind = FluxDamage::Kind;

// WORN.TXT's six sectors are linear 33 to 38: 34 only the vote reads, 36 no vote mends.
constexpr std::uint32_t kVoted = 34;
constexpr std::uint32_t kUnreadable = 36;

std::vector<std::uint8_t> Contents() {
    std::vector<std::uint8_t> bytes(3000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 512);
    }
    return bytes;
}

TEST(CliFlux, AFileFromTheFluxIsTheFileFromTheImageAndTheMapItsDamageImplies) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("WORN.TXT", Contents());
    const std::vector<std::uint8_t> image = disk.Image();
    flux_writer::FluxDisk flux;
    flux.revolutions = 3;
    flux.damage = {{Kind::Weak, kVoted, 0, 10, 3},
                   {Kind::Weak, kVoted, 1, 300, 3},
                   {Kind::Weak, kVoted, 2, 500, 3},
                   {Kind::Weak, kUnreadable, -1, 100, 4}};
    const flux::DecodedFlux decoded = flux::DecodeFlux(flux_writer::WriteFlux(image, flux));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    drive::FluxDrive spaces("worn.scp", decoded, drive::Transfer::PerSector,
                            drive::BadSectorFill::Spaces);
    drive::FluxDrive guesses("worn.scp", decoded, drive::Transfer::PerSector,
                             drive::BadSectorFill::Guess);
    {
        std::ofstream out(dir.Path() / "worn.img", std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
    }
    drive::DeviceDrive mapped((dir.Path() / "worn.img").string(), drive::Transfer::PerSector,
                              {kUnreadable});

    const Result listed = RunTool({"list", "--long"}, &spaces);
    EXPECT_EQ(listed.out,
              "flux: 160 tracks, 3 revolutions each, 500 kbit/s at 300 rpm\n"
              "sectors: 2878 read, 1 recovered by vote, 1 unreadable\n"
              "disk: 1.44 MB 3.5-inch HD, 18 sectors per track, 1 sector per cluster, 224 root "
              "entries (read from the boot sector)\n"
              "label: -\n"
              "WORN    .TXT\t3000\t\t2001-01-01T12:00:00\t-----A\n");
    // Without --long, the listing alone.
    EXPECT_EQ(RunTool({"list"}, &spaces).out, "WORN    .TXT\t3000\n");

    for (const char* folder : {"flux", "image", "guess"}) {
        std::filesystem::create_directory(dir.Path() / folder);
    }
    const Result fromFlux = RunTool({"--dest", "flux", "recover", "WORN.TXT"}, &spaces);
    const Result fromImage = RunTool({"--dest", "image", "recover", "WORN.TXT"}, &mapped);
    EXPECT_NE(fromFlux.status, cli::kExitSucceeded);
    EXPECT_EQ(fromFlux.status, fromImage.status);
    EXPECT_EQ(fromFlux.out, fromImage.out);
    EXPECT_EQ(fromFlux.err, fromImage.err);
    const std::vector<unsigned char> recovered = dir.Read("flux/WORN.TXT");
    EXPECT_EQ(recovered.size(), 3000u);
    EXPECT_EQ(recovered, dir.Read("image/WORN.TXT"));
    // The voted sector came back whole; the unreadable one as spaces.
    const std::vector<std::uint8_t> contents = Contents();
    EXPECT_TRUE(
        std::equal(recovered.begin() + 512, recovered.begin() + 1024, contents.begin() + 512));
    EXPECT_EQ(std::vector<unsigned char>(recovered.begin() + 1536, recovered.begin() + 2048),
              std::vector<unsigned char>(512, 0x20));

    // With guesses, the unreadable sector holds the vote's, and is still said to be unreadable.
    const Result guessed = RunTool({"--dest", "guess", "recover", "WORN.TXT"}, &guesses);
    EXPECT_EQ(guessed.status, fromFlux.status);
    EXPECT_EQ(guessed.err, fromFlux.err);
    std::vector<unsigned char> expected(contents.begin(), contents.end());
    for (std::size_t b = 100; b < 104; ++b) {
        expected[3 * 512 + b] ^= static_cast<unsigned char>(1 << (b % 8));
    }
    EXPECT_EQ(dir.Read("guess/WORN.TXT"), expected);
}

}  // namespace
