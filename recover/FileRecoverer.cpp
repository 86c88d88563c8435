#include "recover/FileRecoverer.h"

#include <algorithm>
#include <cstdint>

#include "floppy/Fat12.h"
#include "floppy/FatTable.h"
#include "floppy/PathSearch.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Runtime.h"

namespace {

constexpr char kEmptyPath[] = "Please give/select a File to recover !!";
constexpr char kBadFormat[] = "File name format invalid ! \n-->Please use dos 8.3 format<-- ";
constexpr char kDirectoryDamaged[] =
    " Root Directory-Sector damaged...\nFile CAN NOT be Recovered\n";
constexpr char kNotFound[] =
    "Sorry Quorvane can't recover the given file !!\nClick 'Next' and see the list of "
    "recoverable files ...";
constexpr char kCannotOpen[] = "Error openig file for writing ...can't open file !!";
constexpr char kCannotWrite[] = "Error writing file ...the recovered file is incomplete !!";
constexpr char kSectorUnreadable[] =
    "\nError reading sector.Recovered file may be corrupted !\n Do you still want to continue ?";
constexpr char kRecovered[] = "\nFile Recovered !\n";

constexpr char kWizardCaption[] = "Recovery Wizard";
constexpr char kSucceededCaption[] = "Recovery Wizard !!";
constexpr char kFailedCaption[] = "Recovery failed !!";
constexpr char kErrorCaption[] = "Error recovering file !!";
constexpr char kFileErrorCaption[] = "Quorvane Error ...";

constexpr unsigned kSectorBytes = fat12::kBytesPerSector;
// No file on the disk can hold more sectors than its data area: a larger size field is damage.
constexpr std::uint32_t kDataSectors = fat12::kLastDataCluster - fat12::kFirstDataCluster + 1;

}  // namespace

// The engine handles no messages: it never has a window.
BEGIN_MESSAGE_MAP(CFileRecoverer, CWnd)
END_MESSAGE_MAP()

CFileRecoverer::CFileRecoverer() : m_sectorAccess(this) {}

Outcome CFileRecoverer::RecoverByPath(CString path, CProgressCtrl& progress) {
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);

    using Result = fat12::PathSearch::Result;
    const fat12::PathSearch found =
        fat12::FindByPath(m_sectorAccess, path, fat12::NameMark::AsWritten);
    switch (found.result) {
        case Result::Found:
            return CopyFile(found.entry, found.fileName, progress);
        case Result::EmptyPath:
            MessageBox(kEmptyPath, kWizardCaption, MB_OK);
            return Outcome::Failed;
        case Result::BadFormat:
            MessageBox(kBadFormat, nullptr, MB_OK);
            return Outcome::Failed;
        case Result::DirectoryUnreadable:
            MessageBox(kDirectoryDamaged, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        case Result::NotFound:
            break;
    }
    // Not found, or the path ended with a directory and names no file.
    MessageBox(kNotFound, kFailedCaption, MB_OK | MB_ICONEXCLAMATION);
    return Outcome::Failed;
}

Outcome CFileRecoverer::CopyFile(const fat12::DirEntry& entry, const CString& fileName,
                                 CProgressCtrl& progress) {
    const std::uint32_t wholeSectors = std::min(entry.size / kSectorBytes, kDataSectors);
    const std::uint32_t sectors = std::min(
        entry.size / kSectorBytes + (entry.size % kSectorBytes != 0 ? 1 : 0), kDataSectors);
    const int top = static_cast<int>(wholeSectors) + 1;

    const auto fat = fat12::FatTable::Read(m_sectorAccess, fat12::FatTable::SectorFallback::Yes);
    if (!fat) {
        return Outcome::Failed;
    }

    progress.SetRange32(0, top);
    progress.SetStep(1);
    const auto output = COutputFile::Create(fileName);
    if (!output) {
        MessageBox(kCannotOpen, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }

    int cluster = entry.firstCluster;
    for (std::uint32_t written = 0; written < sectors;) {
        const auto sector = m_sectorAccess.ReadSectors(fat12::ClusterToChs(cluster), 1, false);
        if (!sector) {
            if (MessageBox(kSectorUnreadable, kErrorCaption, MB_OKCANCEL | MB_ICONEXCLAMATION) ==
                IDCANCEL) {
                output->Close();
                return Outcome::Cancelled;
            }
            continue;
        }
        progress.StepIt();
        if (!output->Write(sector->Data(), kSectorBytes)) {
            MessageBox(kCannotWrite, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        }
        ++written;
        const unsigned next = fat->NextInChain(cluster);
        if (next >= fat12::kEndOfChain) {
            break;
        }
        cluster = static_cast<int>(next);
    }
    if (!output->Close()) {
        MessageBox(kCannotWrite, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }

    progress.SetPos(top);
    MessageBox(kRecovered, kSucceededCaption, MB_OK | MB_ICONINFORMATION);
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);
    return Outcome::Succeeded;
}
