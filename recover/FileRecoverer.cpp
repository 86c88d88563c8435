#include "recover/FileRecoverer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "floppy/CopyNotes.h"
#include "floppy/Fat12.h"
#include "floppy/FatTable.h"
#include "floppy/PathSearch.h"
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
    fat12::CopyReport& met = report ? *report : local;
    met = {};
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);

    using Stop = fat12::CopyReport::Stop;
    const fat12::PathSearch found =
        fat12::FindByPath(m_sectorAccess, path, fat12::NameMark::AsWritten);
    if (found.result != fat12::PathSearch::Result::Found) {
        fat12::ReportSearchEnd(found, met);
        fat12::ShowSearchFailure(m_boxes, found.result, kSearchTexts);
        return Outcome::Failed;
    }
    const auto fat = ReadFat();
    if (!fat) {
        met.stop = Stop::FatUnreadable;
        return Outcome::Failed;
    }
    const CString name = options.naming == fat12::OutputNaming::Trimmed
                             ? fat12::TrimmedName(found.fileName)
                             : found.fileName;
    return CopyFile(found.entry, name, *fat, progress, met, options);
}

std::optional<fat12::FatTable> CFileRecoverer::ReadFat() {
    return fat12::FatTable::Read(m_sectorAccess, fat12::FatTable::SectorFallback::Yes);
}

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
                                 const fat12::FatTable& fat, CProgressCtrl& progress,
                                 fat12::CopyReport& report, const fat12::CopyOptions& options) {
    using End = fat12::CopyReport::End;
    const fat12::Layout& layout = fat.GetLayout();
    // No file on the disk can hold more sectors than its data area: a larger size field is damage.
    const std::uint32_t wholeSectors =
        std::min(entry.size / kSectorBytes, static_cast<std::uint32_t>(layout.DataSectors()));
    const std::uint32_t sizeSectors =
        entry.size / kSectorBytes + (entry.size % kSectorBytes != 0 ? 1 : 0);
    const std::uint32_t sectors = fat12::SectorsOf(layout, entry.size);
    const int top = static_cast<int>(wholeSectors) + 1;
    // Where the output ends: the whole sectors, or the size in the entry.
    const std::uint64_t limit = options.length == fat12::OutputLength::EntrySize
                                    ? std::uint64_t{entry.size}
                                    : std::uint64_t{sectors} * kSectorBytes;
    report.entrySize = entry.size;
    report.modified = fat12::ModifiedTime(entry);
    report.sectorsWanted = sectors;
    report.secondFatCopyUsed = fat.SecondCopyUsed();

    progress.SetRange32(0, top);
    progress.SetStep(1);
    auto [output, createError] = COutputFile::Create(fileName, m_driveA, m_destination);
    if (!output) {
        report.stop = fat12::CopyReport::Stop::CannotCreate;
        report.outputError = createError;
        MessageBox(kCannotOpen, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }
    report.stop = fat12::CopyReport::Stop::Copied;
    report.outputName = output->Name();

    // Cluster by cluster along the chain, each of a cluster's sectors read on its own.
    int cluster = entry.firstCluster;
    int inCluster = 0;
    std::uint32_t written = 0;
    while (written < sectors) {
        const int linear = layout.ClusterSector(cluster) + inCluster;
        const fat12::Chs at = layout.ToChs(linear);
        const auto sector = m_sectorAccess.ReadSectors(at, 1, false);
        if (!sector) {
            if (MessageBox(kSectorUnreadable, kErrorCaption, MB_OKCANCEL | MB_ICONEXCLAMATION) ==
                IDCANCEL) {
                report.end = End::Cancelled;
                output->Close();
                return Outcome::Cancelled;
            }
            continue;
        }
        progress.StepIt();
        const std::uint64_t offset = std::uint64_t{written} * kSectorBytes;
        const auto bytes = static_cast<std::size_t>(
            std::min<std::uint64_t>(kSectorBytes, limit > offset ? limit - offset : 0));
        if (!output->Write(sector->Data(), bytes)) {
            report.end = End::WriteError;
            report.outputError = output->LastError();
            MessageBox(kCannotWrite, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        }
        if (sector->IsUnread(0)) {
            report.filler.push_back({written, linear});
        }
        ++written;
        report.sectorsWritten = written;
        report.bytesWritten += bytes;
        if (++inCluster < layout.sectorsPerCluster) {
            continue;
        }
        inCluster = 0;
        const unsigned next = fat.NextInChain(cluster);
        if (written < sectors) {
            if (fat.IsUnread(cluster)) {
                report.guesses.push_back({cluster, written});
            } else if (next < fat12::kEndOfChain &&
                       (next < fat12::kFirstDataCluster ||
                        next > static_cast<unsigned>(layout.LastDataCluster()))) {
                report.badLinks.push_back({cluster, next, written});
            }
        }
        if (next >= fat12::kEndOfChain) {
            if (written < sectors) {
                report.end = fat12::EntryInFat(layout, cluster) ? End::ChainEnd : End::Bound;
            }
            break;
        }
        cluster = static_cast<int>(next);
    }
    if (written == sectors && sectors < sizeSectors) {
        report.end = End::Bound;
    }
    if (!output->Close()) {
        report.end = End::WriteError;
        report.outputError = output->LastError();
        MessageBox(kCannotWrite, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }

    progress.SetPos(top);
    const std::vector<std::string> met = options.endBox == fat12::EndBox::WithDamage
                                             ? fat12::CopyWarnings(report, std::string())
                                             : std::vector<std::string>();
    MessageBox(fat12::WithLines(kRecovered, met), kSucceededCaption,
               MB_OK | (met.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);
    return Outcome::Succeeded;
}
