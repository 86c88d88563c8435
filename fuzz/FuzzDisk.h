#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "floppy/Layout.h"
#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Backend.h"

// What every harness shares: a disk and its faults drawn from the fuzzer's bytes, a user who
// answers every box at once, a destination of its own, and the checks made after each run.
namespace fuzz {

// The input, read in this order:
//   the drive's faults (from the end of the input, as FuzzedDataProvider takes numbers), then
//   whatever the harness takes, then the disk's format (a number from the end: mostly 1.44 MB,
//   otherwise any standard size, now and then with a parameter block from the front of the
//   input over the boot sector's), then the disk's bytes from the front of the input, where
//   the layout that the disk's size and boot sector give puts its regions:
//   up to 96 bytes over the start of both FAT copies (the media bytes and the first 62
//   clusters' entries), up to 1,024 bytes over the root directory (32 entries), and the rest in
//   pieces of 128 bytes (4 entries) over the start of clusters 2, 3, 4, ...
// So a few hundred bytes reach the FAT, the root directory and several subdirectories.
struct Disk {
    std::vector<std::uint8_t> image;  // the disk's bytes: 1,474,560 for a 1.44 MB disk
    // The layouts the program may read the disk with: the one its boot sector and size give,
    // and the standard one of its size (taken where a fault makes the boot sector unreadable).
    std::vector<fat12::Layout> layouts{fat12::kLayout1440};
    // Faults to put on the drive.
    struct Fault {
        enum class Kind { Fail, FailFirst, Garbage } kind;
        std::uint32_t sector;
        int param;
    };
    std::vector<Fault> faults;
    bool perSectorOffered = true;
    bool rawOpens = true;
    int failOpensFirst = 0;
    int failOpensCount = 0;

    drive::SimulatedDrive MakeDrive() const;
};

// Reads the faults; call before the harness takes its own values.
Disk ReadFaults(FuzzedDataProvider& input);
// Reads the disk's bytes (what the harness left); the faults come from ReadFaults.
void ReadImage(FuzzedDataProvider& input, Disk& disk);

// The inverse of ReadImage for a disk made by the image builder: the bytes that make the same
// FAT start, root directory and cluster starts, for a seed corpus.
std::vector<std::uint8_t> ImageBytes(const std::vector<std::uint8_t>& image, int clusters);

// A user who answers each box at once: OK to a box with one button; to a question, the answers
// given in turn (OK when the byte is odd), then Cancel for every later one, so that a drive
// that never opens cannot keep a run going.
class ScriptedAnswers : public ui::IBackend {
public:
    explicit ScriptedAnswers(std::vector<std::uint8_t> answers);
    ~ScriptedAnswers() override;
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void ProgressChanged(CWnd& progress) override;

    static constexpr int kMostOks = 4;

private:
    std::vector<std::uint8_t> m_answers;
    int m_questions = 0;
    int m_oks = 0;
    IBackend* m_previous;
};

// A folder of its own for one run: base/run/dest, made current while the object lives.
class Destination {
public:
    Destination();
    ~Destination();
    const std::filesystem::path& Path() const { return m_dest; }
    // The data area's bytes that no output may pass: the 1.44 MB disk's unless set.
    void SetDataAreaBytes(std::size_t bytes) { m_dataAreaBytes = bytes; }
    // Checks what the run left: nothing beside dest, no file larger than the data area, every
    // name safe (no separator, no control byte, not only dots), no hidden working file or
    // folder left; aborts with a message otherwise. A name in given is one the command line
    // chose (an image, a map, a report): its bytes are the user's, and it may be as large as
    // the largest disk.
    void Check(bool allowSubfolders, const std::set<std::string>& given = {}) const;

private:
    std::filesystem::path m_run;
    std::filesystem::path m_dest;
    std::filesystem::path m_previous;
    std::size_t m_dataAreaBytes =
        static_cast<std::size_t>(fat12::kLayout1440.DataSectors()) * drive::kSectorBytes;
};

// The sector transfers a drive's log holds: each per-sector request, and each sector of a
// whole-run transfer.
std::size_t SectorReads(const drive::SimulatedDrive& drive);

// Aborts unless the drive was only read and its sectors are those of image.
void CheckOnlyRead(const drive::SimulatedDrive& drive, const std::vector<std::uint8_t>& image);
// Aborts unless every write went to the disk's sectors, each at most once per send of
// the per-sector path (three) or once on the whole-run path: what copying an image writes.
void CheckWritesOnlyTheDisk(const drive::SimulatedDrive& drive);
// Aborts when the run made more sector transfers than bound.
void CheckReads(const drive::SimulatedDrive& drive, std::size_t bound, const char* what);

// Aborts the run with a message: libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const std::string& why);

// The most of a figure over the layouts that the program may read the disk with.
std::size_t Most(const Disk& disk, std::size_t (*figure)(const fat12::Layout&));
// Sectors a directory walk can read: the root directory's (14 on a 1.44 MB disk) and each data
// cluster's once.
std::size_t WalkSectors(const fat12::Layout& layout);
// The most entries the directories of a disk can hold: the root's and 16 a sector of the data
// area.
std::size_t MostEntries(const fat12::Layout& layout);
// The sectors of the data area's whole clusters (2,847 on a 1.44 MB disk).
std::size_t DataSectors(const fat12::Layout& layout);
// Transfers per sector: three sends on the per-sector path, and three more for the second FAT
// copy's sector where the first one fails.
constexpr std::size_t kSendsPerSector = 6;

}  // namespace fuzz
