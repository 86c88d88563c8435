// How long a 1.44 MB disk read as flux (five revolutions a track, as flux readers capture by
// default) takes to decode, beside reading the same disk from a plain image file track by track.
//
//     cmake --preset release && cmake --build --preset release --target bench_flux
//     build/release/benchmarks/bench_flux
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drive/DeviceDrive.h"
#include "platform/drive/FluxDrive.h"
#include "platform/drive/flux/FluxImage.h"
#include "tools/FluxWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes& Image() {
    static const Bytes image = [] {
        Bytes bytes(drive::kDiskBytes);
        std::uint32_t state = 1;
        for (std::uint8_t& byte : bytes) {
            state = state * 1103515245 + 12345;
            byte = static_cast<std::uint8_t>(state >> 16);
        }
        return bytes;
    }();
    return image;
}

// The disk's flux, with a sector only the vote reads, and its file beside the image's.
struct Files {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvane-bench-flux";
    std::filesystem::path image = folder / "disk.img";
    std::filesystem::path flux = folder / "disk.scp";
    Bytes scp;
    Files() {
        flux_writer::FluxDisk disk;
        disk.revolutions = 5;
        disk.damage = {{flux_writer::FluxDamage::Kind::Weak, 100, 0, 10, 3},
                       {flux_writer::FluxDamage::Kind::Weak, 100, 1, 200, 3},
                       {flux_writer::FluxDamage::Kind::Weak, 100, 2, 400, 3},
                       {flux_writer::FluxDamage::Kind::Weak, 100, 3, 300, 3},
                       {flux_writer::FluxDamage::Kind::Weak, 100, 4, 500, 3}};
        scp = flux_writer::WriteFlux(Image(), disk);
        std::filesystem::create_directories(folder);
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(Image().data()),
                   static_cast<std::streamsize>(Image().size()));
        std::ofstream(flux, std::ios::binary)
            .write(reinterpret_cast<const char*>(scp.data()),
                   static_cast<std::streamsize>(scp.size()));
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

// The decoder alone, over the file's bytes in memory.
void DecodeFluxInMemory(benchmark::State& state) {
    const Bytes& scp = TheFiles().scp;
    for (auto _ : state) {
        const flux::DecodedFlux disk = flux::DecodeFlux(scp);
        benchmark::DoNotOptimize(disk.bytes.data());
        if (disk.Count(flux::SectorState::Read) != 2879 ||
            disk.Count(flux::SectorState::RecoveredByVote) != 1) {
            state.SkipWithError("the flux did not decode to the disk");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scp.size()));
    state.counters["flux_MB"] = static_cast<double>(scp.size()) / 1e6;
}

// What --drive disk.scp does at start-up: the file read and decoded.
void OpenFluxDrive(benchmark::State& state) {
    const std::string path = TheFiles().flux.string();
    for (auto _ : state) {
        drive::OpenedFlux opened =
            drive::OpenFluxDrive(path, drive::Transfer::WholeRun, drive::BadSectorFill::Spaces);
        benchmark::DoNotOptimize(opened.drive.get());
    }
}

// The plain image read as make-image reads it: a track a transfer.
void ReadPlainImage(benchmark::State& state) {
    drive::DeviceDrive drive(TheFiles().image.string(), drive::Transfer::WholeRun);
    Bytes track(18 * drive::kSectorBytes);
    for (auto _ : state) {
        for (std::uint32_t t = 0; t < 160; ++t) {
            auto volume = drive.OpenRawVolume(drive::Access::Read);
            std::uint32_t transferred = 0;
            volume->SetFilePointer(t * static_cast<std::uint32_t>(track.size()));
            volume->ReadFile(track.data(), static_cast<std::uint32_t>(track.size()), transferred);
            benchmark::DoNotOptimize(track.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * drive::kDiskBytes));
}

// The same disk through the flux drive once decoded: what every read costs afterwards.
void ReadDecodedFlux(benchmark::State& state) {
    drive::OpenedFlux opened = drive::OpenFluxDrive(
        TheFiles().flux.string(), drive::Transfer::WholeRun, drive::BadSectorFill::Spaces);
    Bytes track(18 * drive::kSectorBytes);
    for (auto _ : state) {
        for (std::uint32_t t = 0; t < 160; ++t) {
            auto volume = opened.drive->OpenRawVolume(drive::Access::Read);
            std::uint32_t transferred = 0;
            volume->SetFilePointer(t * static_cast<std::uint32_t>(track.size()));
            volume->ReadFile(track.data(), static_cast<std::uint32_t>(track.size()), transferred);
            benchmark::DoNotOptimize(track.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * drive::kDiskBytes));
}

BENCHMARK(DecodeFluxInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFluxDrive)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPlainImage)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadDecodedFlux)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
