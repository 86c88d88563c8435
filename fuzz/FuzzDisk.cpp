/*
 * Turns fuzzer input into a simulated floppy drive, and checks afterwards what the code under test
 * did to it. ReadFaults comes first because it returns the new Disk that ReadImage then fills with
 * sectors and layouts; MakeDrive builds the drive from both. While they live, ScriptedAnswers
 * replaces the global UI backend and Destination the process's working directory, and their
 * destructors put the former ones back. The checks go by the drive's log, its bytes and the output
 * folder, and any broken rule ends in Fail, which aborts.
 */
#include "fuzz/FuzzDisk.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/drive/Drive.h"

namespace fuzz {
namespace {

constexpr std::size_t kSector = drive::kSectorBytes;
// At 12 bits an entry, 96 bytes hold 64 FAT entries, enough for the chains of clusters 2 to 63.
constexpr std::size_t kFatBytes = 96;
// Room for 32 directory entries of 32 bytes.
constexpr std::size_t kRootBytes = 1024;
constexpr std::size_t kPieceBytes = 128;
// The parameter block of a boot sector, from its jump to the end of the extended fields.
constexpr std::size_t kBootParameterBytes = 62;
// The largest disk, 2.88 MB.
constexpr std::size_t kMostDiskBytes = std::size_t{5760} * kSector;

std::size_t Offset(int sector) {
    return static_cast<std::size_t>(sector) * kSector;
}

std::size_t ClusterOffset(const fat12::Layout& layout, int cluster) {
    return Offset(layout.ClusterSector(cluster));
}

// The bytes of a region of the layout that the input may fill: at most want, never past the
// disk.
std::size_t Room(const std::vector<std::uint8_t>& image, std::size_t at, std::size_t want) {
    // The comparison guards the unsigned subtraction, which would wrap for a region that a drawn
    // boot sector puts past the end. With 512 bytes left, a want of 1024 gives 512.
    return at < image.size() ? std::min(want, image.size() - at) : 0;
}

bool SafeName(const std::string& name) {
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) {
        return false;
    }
    // Taken as unsigned char, a byte such as 0xE5 stays above 0x20; as a signed char it would be
    // negative and count as a control character.
    for (unsigned char ch : name) {
        if (ch < 0x20 || ch == 0x7F || ch == '/' || ch == '\\') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Faults are applied in the order drawn, so a sector drawn twice gets both calls. The param of a
// Fail is not used.
drive::SimulatedDrive Disk::MakeDrive() const {
    drive::SimulatedDrive sim(image);
    for (const Fault& fault : faults) {
        switch (fault.kind) {
            case Fault::Kind::Fail:
                sim.FailSector(fault.sector);
                break;
            case Fault::Kind::FailFirst:
                sim.FailSectorFirst(fault.sector, fault.param);
                break;
            case Fault::Kind::Garbage:
                sim.StoreGarbageAndFail(fault.sector, static_cast<std::uint8_t>(fault.param));
                break;
        }
    }
    sim.SetPerSectorChannelOffered(perSectorOffered);
    sim.SetRawVolumeOpens(rawOpens);
    if (failOpensCount > 0) {
        sim.FailOpens(failOpensFirst, failOpensCount);
    }
    return sim;
}

// One byte decides most of it: bit 0 withdraws the per-sector channel, bits 1 to 3 all set stop
// raw opens, bit 4 draws a range of failing opens, and the top three bits give 0 to 14 faults in
// steps of two. A flags value of 0x50 thus means failing opens and 4 faults. Spent input reads as
// zero, which is a drive without faults.
Disk ReadFaults(FuzzedDataProvider& input) {
    Disk disk;
    const auto flags = input.ConsumeIntegral<std::uint8_t>();
    disk.perSectorOffered = (flags & 1) == 0;
    // Rarely: a drive that cannot be opened at all.
    disk.rawOpens = (flags & 0x0E) != 0x0E;
    if (flags & 0x10) {
        disk.failOpensFirst = input.ConsumeIntegralInRange<int>(0, 24);
        disk.failOpensCount = input.ConsumeIntegralInRange<int>(1, 4);
    }
    const int faults = (flags >> 5) * 2;
    for (int i = 0; i < faults; ++i) {
        Disk::Fault fault{};
        const int kind = input.ConsumeIntegralInRange<int>(0, 2);
        fault.kind = static_cast<Disk::Fault::Kind>(kind);
        // Mostly the FAT, the root directory and the first data clusters, where a small disk
        // lives; now and then anywhere, or just beyond the disk.
        const bool near = input.ConsumeBool();
        fault.sector = near ? input.ConsumeIntegralInRange<std::uint32_t>(0, 48)
                            : input.ConsumeIntegralInRange<std::uint32_t>(0, 2887);
        // Drawn for every kind, so that changing a fault's kind does not shift the input that the
        // later ones are read from.
        fault.param = input.ConsumeIntegralInRange<int>(0, 255);
        if (fault.kind == Disk::Fault::Kind::FailFirst) {
            // Folds 0 to 255 into 1 to 4, never zero: 7 becomes 1 + 3 = 4.
            fault.param = 1 + fault.param % 4;
        }
        disk.faults.push_back(fault);
    }
    return disk;
}

// The order matters: the boot sector's bytes go in first because the layout is worked out from
// them, and the layout says where the FATs, the root directory and the clusters lie. A kind below
// 128 is the 1.44 MB disk, one from 128 up picks among the standard formats, and one from 224 up
// also draws the boot sector's start.
void ReadImage(FuzzedDataProvider& input, Disk& disk) {
    // Mostly the 1.44 MB disk that the seeds are; now and then with a boot sector of the input.
    const auto kind = input.ConsumeIntegral<std::uint8_t>();
    const auto formats = drive::StandardFormats();
    const drive::Format& format = kind < 128 ? drive::Format1440() : formats[kind % formats.size()];
    disk.image.assign(static_cast<std::size_t>(format.geometry.Bytes()), 0);
    if (kind >= 224) {
        const std::vector<std::uint8_t> boot =
            input.ConsumeBytes<std::uint8_t>(kBootParameterBytes);
        std::copy(boot.begin(), boot.end(), disk.image.begin());
    }
    const std::uint64_t sectors = disk.image.size() / kSector;
    // The first layout follows the boot sector and places everything below; the second follows the
    // size alone. Both are kept so that Most can bound a run by the larger of the two.
    disk.layouts = {fat12::LayoutOfDisk(disk.image.data(), sectors).layout,
                    fat12::LayoutOfSize(sectors).layout};
    const fat12::Layout& layout = disk.layouts.front();
    std::vector<std::size_t> fats{Offset(layout.FirstFatSector())};
    if (layout.HasSecondFat()) {
        fats.push_back(Offset(layout.SecondFatSector()));
    }
    // A freshly formatted disk's media bytes, unless the input says otherwise.
    for (std::size_t copy : fats) {
        if (Room(disk.image, copy, 3) == 3) {
            disk.image[copy] = layout.media;
            disk.image[copy + 1] = 0xFF;
            disk.image[copy + 2] = 0xFF;
        }
    }
    // Drawn once and written to each copy, so the input cannot make the FATs differ here. These
    // bytes replace the media bytes above as far as the input reaches.
    const std::vector<std::uint8_t> fat = input.ConsumeBytes<std::uint8_t>(
        std::min(kFatBytes, static_cast<std::size_t>(layout.FatBytes())));
    for (std::size_t copy : fats) {
        const std::size_t n = Room(disk.image, copy, fat.size());
        std::copy_n(fat.begin(), n, disk.image.begin() + static_cast<std::ptrdiff_t>(copy));
    }
    const std::size_t rootAt = Offset(layout.RootDirSector());
    // A root directory of one sector takes 512 bytes, not 1024, so that its bytes do not spill
    // into the data area.
    const std::vector<std::uint8_t> root = input.ConsumeBytes<std::uint8_t>(
        Room(disk.image, rootAt, std::min(kRootBytes, Offset(layout.RootDirSectors()))));
    std::copy(root.begin(), root.end(), disk.image.begin() + static_cast<std::ptrdiff_t>(rootAt));
    // Each cluster gets at most 128 bytes at its start, and the rest keeps what the image had.
    // With 300 bytes left, clusters 2 and 3 take 128 each and cluster 4 the last 44.
    for (int cluster = 2; input.remaining_bytes() > 0 && cluster <= layout.LastDataCluster();
         ++cluster) {
        const std::size_t at = ClusterOffset(layout, cluster);
        const std::vector<std::uint8_t> piece =
            input.ConsumeBytes<std::uint8_t>(Room(disk.image, at, kPieceBytes));
        std::copy(piece.begin(), piece.end(), disk.image.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// The reverse of ReadImage for a 1.44 MB disk: the bytes come in the order it draws them, first
// FAT, root directory, then clusters from 2 up. Three clusters give 96 + 1024 + 3 * 128 = 1504
// bytes. Nothing is bounds-checked, so the image must reach past the last cluster asked for.
std::vector<std::uint8_t> ImageBytes(const std::vector<std::uint8_t>& image, int clusters) {
    const fat12::Layout& layout = fat12::kLayout1440;
    const auto fatAt = static_cast<std::ptrdiff_t>(Offset(layout.FirstFatSector()));
    std::vector<std::uint8_t> bytes(image.begin() + fatAt, image.begin() + fatAt + kFatBytes);
    const auto rootAt = static_cast<std::ptrdiff_t>(Offset(layout.RootDirSector()));
    bytes.insert(bytes.end(), image.begin() + rootAt, image.begin() + rootAt + kRootBytes);
    for (int cluster = 2; cluster < 2 + clusters; ++cluster) {
        const auto at = image.begin() + static_cast<std::ptrdiff_t>(ClusterOffset(layout, cluster));
        bytes.insert(bytes.end(), at, at + kPieceBytes);
    }
    return bytes;
}

// Gives 0 when there are no layouts. A sum of several Most figures may mix layouts, which can only
// loosen a bound.
std::size_t Most(const Disk& disk, std::size_t (*figure)(const fat12::Layout&)) {
    std::size_t most = 0;
    for (const fat12::Layout& layout : disk.layouts) {
        most = std::max(most, figure(layout));
    }
    return most;
}

std::size_t DataSectors(const fat12::Layout& layout) {
    // A drawn boot sector can describe a disk with less than no data area; cast as it is, the
    // negative count would become a huge bound that no run exceeds.
    return static_cast<std::size_t>(std::max(layout.DataSectors(), 0));
}

std::size_t WalkSectors(const fat12::Layout& layout) {
    return static_cast<std::size_t>(layout.RootDirSectors()) + DataSectors(layout);
}

std::size_t MostEntries(const fat12::Layout& layout) {
    // A 512-byte sector holds 16 entries of 32 bytes. The 1.44 MB disk gives 224 + 16 * 2847 =
    // 45776.
    return static_cast<std::size_t>(layout.rootEntries) + 16 * DataSectors(layout);
}

// The former backend is noted before this one takes its place. Instances have to end in the
// reverse order of their making, or a destructor would bring back the wrong backend.
ScriptedAnswers::ScriptedAnswers(std::vector<std::uint8_t> answers)
    : m_answers(std::move(answers)), m_previous(&ui::Backend()) {
    ui::SetBackend(this);
}

ScriptedAnswers::~ScriptedAnswers() {
    ui::SetBackend(m_previous);
}

// A box with only OK uses up no answer. Any other takes the next one, where odd means OK, and gets
// Cancel once the answers or the kMostOks are spent. That cap ends a copy that would otherwise ask
// about the same unreadable sector for ever.
int ScriptedAnswers::MessageBox(CWnd*, const CString&, const CString&, UINT type) {
    if ((type & MB_TYPEMASK) == MB_OK) {
        return IDOK;
    }
    const std::size_t i = static_cast<std::size_t>(m_questions++);
    const bool ok = i < m_answers.size() && (m_answers[i] & 1) != 0 && m_oks < kMostOks;
    if (ok) {
        ++m_oks;
        return IDOK;
    }
    return IDCANCEL;
}

void ScriptedAnswers::ProgressChanged(CWnd&) {}

Destination::Destination() {
    std::error_code ignored;
    m_previous = std::filesystem::current_path(ignored);
    // In memory where there is such a folder: a run makes and removes files at every input.
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    // A name of the same length at every run, so that the paths the code sees, and so its
    // coverage, are the same from one run of a fixed seed to the next.
    std::string run = (base / "quorvane-fuzz-XXXXXX").string();
    // mkdtemp writes the name it made over the six X's, so run holds the real path afterwards.
    if (::mkdtemp(run.data()) == nullptr) {
        Fail("cannot make a folder under " + base.string());
    }
    m_run = run;
    // One level below the run's folder, so that an output that climbs out by one level still lands
    // where Check looks.
    m_dest = m_run / "dest";
    std::filesystem::create_directories(m_dest);
    std::filesystem::current_path(m_dest);
}

Destination::~Destination() {
    std::error_code ignored;
    // The process leaves the folder before it is removed. The error_code forms keep a failure from
    // throwing out of the destructor.
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_run, ignored);
}

// A name in given, matched at any depth, may look unsafe and may be as large as the largest disk,
// but it must still be a plain file or an allowed folder, and no working file. Other outputs are
// held to the size from SetDataAreaBytes, which therefore has to be called first.
void Destination::Check(bool allowSubfolders, const std::set<std::string>& given) const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_run)) {
        if (entry.path() != m_dest) {
            Fail("an output landed beside the destination: " + entry.path().string());
        }
    }
    // A failed increment sets error and ends the loop, so the test after it keeps a half-read
    // folder from passing.
    for (auto it = std::filesystem::recursive_directory_iterator(m_dest, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        const bool named = given.contains(name);
        if (!named && !SafeName(name)) {
            Fail("an output has an unsafe name: " + it->path().string());
        }
        if (name.starts_with(".quorvane")) {
            Fail("a working file or folder was left: " + it->path().string());
        }
        // Links are not followed, so a symbolic link is refused even when it points to a plain
        // file or a folder.
        const auto status = it->symlink_status();
        if (std::filesystem::is_directory(status)) {
            if (!allowSubfolders) {
                Fail("an output is a folder: " + it->path().string());
            }
            continue;
        }
        if (!std::filesystem::is_regular_file(status)) {
            Fail("an output is not a plain file: " + it->path().string());
        }
        const std::size_t most = named ? kMostDiskBytes : m_dataAreaBytes;
        if (std::filesystem::file_size(it->path()) > most) {
            Fail("an output is larger than the data area: " + it->path().string());
        }
    }
    if (error) {
        Fail("the destination cannot be read: " + error.message());
    }
}

// A request counts as one sector whatever its code, a raw read as its count: three requests and a
// raw read of 18 make 21.
std::size_t SectorReads(const drive::SimulatedDrive& drive) {
    std::size_t reads = 0;
    for (const auto& e : drive.Log()) {
        if (e.event == drive::SimulatedDrive::Event::Request) {
            ++reads;
        } else if (e.event == drive::SimulatedDrive::Event::RawRead) {
            reads += e.count;
        }
    }
    return reads;
}

// Both tests are needed: the log shows a write that stored the same bytes again, and the
// comparison shows a change that the log does not.
void CheckOnlyRead(const drive::SimulatedDrive& drive, const std::vector<std::uint8_t>& image) {
    for (const auto& e : drive.Log()) {
        using Event = drive::SimulatedDrive::Event;
        if ((e.event == Event::Request && e.code != drive::VWIN32_DIOC_DOS_INT25) ||
            e.event == Event::RawWrite || (e.event == Event::OpenRaw && e.write)) {
            Fail("the drive was written or opened for writing");
        }
    }
    if (drive.Bytes() != image) {
        Fail("the drive's sectors changed");
    }
}

void CheckWritesOnlyTheDisk(const drive::SimulatedDrive& drive) {
    using Event = drive::SimulatedDrive::Event;
    const auto sectors = static_cast<std::uint32_t>(drive.DiskSectors());
    std::vector<int> writes(sectors, 0);
    for (const auto& e : drive.Log()) {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        if (e.event == Event::Request && e.code != drive::VWIN32_DIOC_DOS_INT25) {
            first = e.sector;
            count = 1;
        } else if (e.event == Event::RawWrite) {
            first = e.sector;
            count = e.count;
        } else {
            continue;
        }
        // Written as a subtraction because first + count could wrap. On 2880 sectors, a write of 2
        // at 2879 fails, as 2 > 1.
        if (first >= sectors || count > sectors - first) {
            Fail("a write beyond the disk's " + std::to_string(sectors) + " sectors");
        }
        for (std::uint32_t s = first; s < first + count; ++s) {
            if (++writes[s] > 3) {
                Fail("sector " + std::to_string(s) + " written more than once");
            }
        }
    }
}

// The bound is in transfers and may be reached, so callers multiply their sector counts by
// kSendsPerSector.
void CheckReads(const drive::SimulatedDrive& drive, std::size_t bound, const char* what) {
    const std::size_t reads = SectorReads(drive);
    if (reads > bound) {
        Fail(std::string(what) + ": " + std::to_string(reads) + " sector transfers, more than " +
             std::to_string(bound));
    }
}

// The abort is what makes libFuzzer report the input as a crash. No destructors run, so the run's
// folder stays behind.
void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
    std::abort();
}

}  // namespace fuzz
