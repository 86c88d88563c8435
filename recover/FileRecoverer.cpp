/*
 * Copies one file off a FAT12 disk by following its cluster chain, and records what the copy met.
 * RecoverByPath searches for the entry, reads the FAT and goes on to CopyFile; RecoverEntry starts
 * at CopyFile with an entry and a FAT that its caller already holds. CopyFile creates the output
 * and gives fat12::CopySectors a ChainSource to tell it which sector comes next. One report passes
 * through all these steps, so both entry points clear it before anything is noted in it.
 */
#include "recover/FileRecoverer.h"

#include <algorithm>
#include <cstdint>

#include "floppy/CopyNotes.h"
#include "floppy/Fat12.h"
#include "floppy/FatTable.h"
#include "floppy/PathSearch.h"
#include "floppy/SectorCopy.h"
#include "platform/drive/Drive.h"
#include "platform/output/OutputFile.h"
#include "platform/ui/ProgressCtrl.h"

namespace {

constexpr char kCannotOpen[] = "Error openig file for writing ...can't open file !!";
constexpr char kCannotWrite[] = "Error writing file ...the recovered file is incomplete !!";
constexpr char kSectorUnreadable[] =
    "\nError reading sector.Recovered file may be corrupted !\n Do you still want to continue ?";
constexpr char kRecovered[] = "\nFile Recovered !\n";

constexpr char kSucceededCaption[] = "Recovery Wizard !!";
constexpr char kErrorCaption[] = "Error recovering file !!";
constexpr char kFileErrorCaption[] = "Quorvane Error ...";

// Filled by position, so the texts must stay in the order of the members of fat12::SearchTexts.
constexpr fat12::SearchTexts kSearchTexts = {
    "Please give/select a File to recover !!",
    "Recovery Wizard",
    "File name format invalid ! \n-->Please use dos 8.3 format<-- ",
    " Root Directory-Sector damaged...\nFile CAN NOT be Recovered\n",
    kErrorCaption,
    "Sorry Quorvane can't recover the given file !!\nClick 'Next' and see the list of "
    "recoverable files ...",
    "Recovery failed !!",
};

constexpr unsigned kSectorBytes = fat12::kBytesPerSector;

// A file's sectors cluster by cluster along its chain, noting where the chain is guessed or
// leaves the disk before the file's sectors are all there, and why it ends short.
class ChainSource : public fat12::ISectorSource {
public:
    ChainSource(const fat12::FatTable& fat, int firstCluster, std::uint32_t sectors)
        : m_fat(fat), m_layout(fat.GetLayout()), m_nCluster(firstCluster), m_nSectors(sectors) {}

    // With two sectors per cluster, a chain of clusters 5 and 9 gives the two sectors of 5, then
    // the two of 9.
    int Current() const override { return m_layout.ClusterSector(m_nCluster) + m_nInCluster; }

    // Looks at the FAT only when the cluster's sectors are used up. Only an end-of-chain value
    // returns false: a guessed or bad link is noted in the report and then followed like any
    // other.
    bool Advance(fat12::CopyReport& report) override {
        using End = fat12::CopyReport::End;
        if (++m_nInCluster < m_layout.sectorsPerCluster) {
            return true;
        }
        m_nInCluster = 0;
        const std::uint32_t written = report.sectorsWritten;
        const unsigned next = m_fat.NextInChain(m_nCluster);
        // Links are judged only while the file still lacks sectors; what the chain does beyond its
        // last one is no damage to it.
        if (written < m_nSectors) {
            // Tested first, so that a link whose FAT entry was not read counts as a guess and not
            // as a bad link too.
            if (m_fat.IsUnread(m_nCluster)) {
                report.guesses.push_back({m_nCluster, written});
            } else if (next < fat12::kEndOfChain &&
                       (next < fat12::kFirstDataCluster ||
                        next > static_cast<unsigned>(m_layout.LastDataCluster()))) {
                // The link is no end mark, yet names no data cluster: on a disk whose data
                // clusters are 2 to 2848, links of 1 and 2900 both come here.
                report.badLinks.push_back({m_nCluster, next, written});
            }
        }
        if (next >= fat12::kEndOfChain) {
            if (written < m_nSectors) {
                // A cluster with an entry in the FAT ended the chain by its own mark; one beyond
                // the table has no such mark, so the stop counts as Bound.
                report.end = fat12::EntryInFat(m_layout, m_nCluster) ? End::ChainEnd : End::Bound;
            }
            return false;
        }
        m_nCluster = static_cast<int>(next);
        return true;
    }

private:
    // Held by reference, so the table must outlive the source.
    const fat12::FatTable& m_fat;
    const fat12::Layout& m_layout;
    int m_nCluster;
    // Between calls from 0 to sectorsPerCluster - 1.
    int m_nInCluster = 0;
    std::uint32_t m_nSectors;
};

}  // namespace

// The engine handles no messages: it never has a window.
BEGIN_MESSAGE_MAP(CFileRecoverer, CWnd)
END_MESSAGE_MAP()

CFileRecoverer::CFileRecoverer(drive::IDrive& driveA)
    : m_driveA(driveA), m_sectorAccess(driveA, m_boxes) {}

Outcome CFileRecoverer::RecoverByPath(CString path, CProgressCtrl& progress,
                                      fat12::CopyReport* report,
                                      const fat12::CopyOptions& options) {
    fat12::CopyReport local;
    // Without a caller's report the notes go to a local one, so the steps below need no null test.
    fat12::CopyReport& met = report ? *report : local;
    met = {};
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);

    using Stop = fat12::CopyReport::Stop;
    const fat12::PathSearch found =
        fat12::FindByPath(m_sectorAccess, path, fat12::NameMark::AsWritten, options.longNames);
    if (found.result != fat12::PathSearch::Result::Found) {
        fat12::ReportSearchEnd(found, met);
        fat12::ShowSearchFailure(m_boxes, found.result, kSearchTexts);
        return Outcome::Failed;
    }
    auto fat = ReadFat(options.fat);
    if (!fat) {
        // This return shows no box of its own; the reason is left in the report.
        met.stop = Stop::FatUnreadable;
        return Outcome::Failed;
    }
    // The second copy is read only when the table in hand does not give the file's whole chain,
    // which spares an intact file the extra reads.
    if (options.fat == fat12::FatCopies::Both &&
        !fat->GivesWhole(found.entry.firstCluster, found.entry.size)) {
        fat->ReadSecondBeside(m_sectorAccess);
    }
    // A long name is the disk's own spelling, with no filling spaces to drop.
    const CString name = options.naming == fat12::OutputNaming::Trimmed && !found.byLongName
                             ? fat12::TrimmedName(found.fileName)
                             : found.fileName;
    return CopyFile(found.entry, name, *fat, progress, met, options);
}

std::optional<fat12::FatTable> CFileRecoverer::ReadFat(fat12::FatCopies copies) {
    return fat12::FatTable::Read(m_sectorAccess, fat12::FatTable::SectorFallback::Yes, copies);
}

// Uses the table and the name as given: unlike RecoverByPath it neither reads the second FAT copy
// for a broken chain nor trims the name.
Outcome CFileRecoverer::RecoverEntry(const fat12::DirEntry& entry, const CString& outputName,
                                     const fat12::FatTable& fat, CProgressCtrl& progress,
                                     fat12::CopyReport* report, const fat12::CopyOptions& options) {
    fat12::CopyReport local;
    fat12::CopyReport& met = report ? *report : local;
    met = {};
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);
    return CopyFile(entry, outputName, fat, progress, met, options);
}

Outcome CFileRecoverer::CopyFile(const fat12::DirEntry& entry, const CString& fileName,
                                 const fat12::FatTable& table, CProgressCtrl& progress,
                                 fat12::CopyReport& report, const fat12::CopyOptions& options) {
    using End = fat12::CopyReport::End;
    const fat12::Layout& layout = table.GetLayout();
    // No file on the disk can hold more sectors than its data area: a larger size field is damage.
    const std::uint32_t wholeSectors =
        std::min(entry.size / kSectorBytes, static_cast<std::uint32_t>(layout.DataSectors()));
    // Rounded up and not capped, for the comparison after the copy. With 512-byte sectors, 1300
    // bytes give 2 + 1 = 3. Dividing first keeps a damaged size near the 32-bit limit from
    // wrapping, as adding 511 beforehand would.
    const std::uint32_t sizeSectors =
        entry.size / kSectorBytes + (entry.size % kSectorBytes != 0 ? 1 : 0);
    const std::uint32_t sectors = fat12::SectorsOf(layout, entry.size);
    // One step more than the whole sectors leaves room for a partial last one. A file of exactly
    // 1024 bytes has 2 sectors but a top of 3, and the final SetPos fills the rest.
    const int top = static_cast<int>(wholeSectors) + 1;
    report.entrySize = entry.size;
    report.modified = fat12::ModifiedTime(entry);
    report.sectorsWanted = sectors;
    report.secondFatCopyUsed = table.SecondCopyUsed();
    const fat12::FatTable& fat = table.ForChain(entry.firstCluster, entry.size);
    // The address tells whether ForChain chose another table, so fat must stay a reference: a copy
    // would differ every time.
    report.chainFromSecondCopy = &fat != &table;
    report.differingFatClusters = table.DifferingClusters();

    progress.SetRange32(0, top);
    progress.SetStep(1);
    auto [output, createError] = COutputFile::Create(fileName, m_driveA, m_destination);
    if (!output) {
        report.stop = fat12::CopyReport::Stop::CannotCreate;
        report.outputError = createError;
        MessageBox(kCannotOpen, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }
    // Set before CopySectors, which gets the same report; set afterwards, it would overwrite any
    // stop noted there.
    report.stop = fat12::CopyReport::Stop::Copied;
    report.outputName = output->Name();

    ChainSource chain(fat, entry.firstCluster, sectors);
    const fat12::SectorCopy copy = {.sectors = sectors,
                                    .length = options.length,
                                    .entrySize = entry.size,
                                    .progressStep = fat12::ProgressStep::BeforeWrite,
                                    .onUnreadable = fat12::OnUnreadable::AskToGoOn,
                                    .unreadableText = kSectorUnreadable,
                                    .unreadableCaption = kErrorCaption,
                                    .cannotWriteText = kCannotWrite,
                                    .fileErrorCaption = kFileErrorCaption};
    switch (fat12::CopySectors(
        m_sectorAccess, layout, chain, *output, m_boxes, [&progress] { progress.StepIt(); }, copy,
        report)) {
        case fat12::CopyEnd::Closed:
            break;
        case fat12::CopyEnd::Cancelled:
            return Outcome::Cancelled;
        case fat12::CopyEnd::Unreadable:
        case fat12::CopyEnd::WriteFailed:
            return Outcome::Failed;
    }
    // Every sector allowed was written, but the size field asks for more. An entry of 2,000,000
    // bytes wants 3907 sectors; where the limit is 2847, the copy fills those and is marked Bound.
    if (report.sectorsWritten == sectors && sectors < sizeSectors) {
        report.end = End::Bound;
    }

    progress.SetPos(top);
    // Without WithDamage the list stays empty and the box keeps its information icon, whatever the
    // report holds.
    const std::vector<std::string> met = options.endBox == fat12::EndBox::WithDamage
                                             ? fat12::CopyWarnings(report, std::string())
                                             : std::vector<std::string>();
    MessageBox(fat12::WithLines(kRecovered, met), kSucceededCaption,
               MB_OK | (met.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    // Only a copy that succeeded gets here. After a failure or a cancel the bar stays as it was
    // until the next recovery resets it.
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);
    return Outcome::Succeeded;
}
