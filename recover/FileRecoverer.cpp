#include "recover/FileRecoverer.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "floppy/Fat12.h"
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

constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kExtensionBytes = 3;
constexpr unsigned kSectorBytes = fat12::kBytesPerSector;
// No file on the disk can hold more sectors than its data area: a larger size field is damage.
constexpr std::uint32_t kDataSectors = fat12::kLastDataCluster - fat12::kFirstDataCluster + 1;

// Letters a to z only: bytes of other code pages stay as they are on the disk.
CString UpperCase(CString text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    return text;
}

// The parts of a text between separators; empty parts are skipped.
std::vector<CString> Split(const CString& text, char separator) {
    std::vector<CString> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == CString::npos) {
            end = text.size();
        }
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

CString Filled(CString text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// The 11 bytes sought for a path component, or none when a file component is not 8.3.
std::optional<CString> SoughtName(const CString& component, bool isFile) {
    if (!isFile) {
        return Filled(component.substr(0, kNameBytes), kNameBytes) + CString(kExtensionBytes, ' ');
    }
    const std::vector<CString> parts = Split(component, '.');
    if (parts.size() < 2 || parts[0].size() > kNameBytes || parts[1].size() > kExtensionBytes) {
        return std::nullopt;
    }
    return Filled(parts[0], kNameBytes) + Filled(parts[1], kExtensionBytes);
}

// The offset of the entry holding the 11 bytes: an entry that starts with them if there is one,
// since a run of spaces in one entry can run into its neighbour's name; otherwise the first byte
// offset where they stand.
std::optional<std::size_t> FindEntry(const CSectorBuffer& directory, const CString& sought) {
    const BYTE* bytes = directory.Data();
    auto matches = [&](std::size_t offset) {
        return std::equal(sought.begin(), sought.end(), bytes + offset,
                          [](char a, BYTE b) { return static_cast<BYTE>(a) == b; });
    };
    const std::size_t entry = fat12::DirEntry::kSize;
    for (std::size_t offset = 0; offset + entry <= directory.Size(); offset += entry) {
        if (matches(offset)) {
            return offset;
        }
    }
    for (std::size_t offset = 0; offset + entry <= directory.Size(); ++offset) {
        if (matches(offset)) {
            return offset;
        }
    }
    return std::nullopt;
}

// The cluster after this one in the chain. An entry that could be read from neither FAT copy
// (one of its two bytes lies in a sector that came back unread) holds what the failed reads
// left, the spaces of an unreadable sector or worse: the file is taken to go on in the next
// cluster. A cluster whose entry lies outside the FAT has no successor.
unsigned NextInChain(const CSectorBuffer& fat, int cluster) {
    if (!fat12::EntryInFat(cluster)) {
        return fat12::kEndOfChain;
    }
    const int j = 3 * cluster / 2;
    if (fat.IsUnread(j / fat12::kBytesPerSector) ||
        fat.IsUnread((j + 1) / fat12::kBytesPerSector)) {
        return static_cast<unsigned>(cluster + 1);
    }
    return fat12::NextCluster(fat.Data(), cluster);
}

}  // namespace

// The engine handles no messages: it never has a window.
BEGIN_MESSAGE_MAP(CFileRecoverer, CWnd)
END_MESSAGE_MAP()

CFileRecoverer::CFileRecoverer() : m_sectorAccess(this) {}

Outcome CFileRecoverer::RecoverByPath(CString path, CProgressCtrl& progress) {
    progress.SetRange32(0, 0);
    progress.OffsetPos(0);

    const std::vector<CString> components = Split(UpperCase(path), '\\');
    if (components.empty()) {
        MessageBox(kEmptyPath, kWizardCaption, MB_OK);
        return Outcome::Failed;
    }

    fat12::Chs directory = fat12::kRootDir;
    int directorySectors = fat12::kRootDirSectors;
    for (const CString& component : components) {
        const bool isFile = component.find('.') != CString::npos;
        const std::optional<CString> sought = SoughtName(component, isFile);
        if (!sought) {
            MessageBox(kBadFormat, nullptr, MB_OK);
            return Outcome::Failed;
        }
        const auto buffer = m_sectorAccess.ReadSectors(directory.head, directory.sector,
                                                       directory.cylinder, directorySectors, false);
        if (!buffer) {
            MessageBox(kDirectoryDamaged, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        }
        const std::optional<std::size_t> offset = FindEntry(*buffer, *sought);
        if (!offset) {
            break;
        }
        const fat12::DirEntry entry = fat12::DirEntry::Read(buffer->Data() + *offset);
        if (isFile) {
            return CopyFile(entry, component, progress);
        }
        directory = fat12::ClusterToChs(entry.firstCluster);
        directorySectors = 1;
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

    auto fat = m_sectorAccess.ReadSectors(fat12::kFirstFat.head, fat12::kFirstFat.sector,
                                          fat12::kFirstFat.cylinder, fat12::kFatSectors, true);
    if (!fat) {
        fat = m_sectorAccess.ReadSectors(fat12::kSecondFat.head, fat12::kSecondFat.sector,
                                         fat12::kSecondFat.cylinder, fat12::kFatSectors, false);
    }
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
        const fat12::Chs address = fat12::ClusterToChs(cluster);
        const auto sector =
            m_sectorAccess.ReadSectors(address.head, address.sector, address.cylinder, 1, false);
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
        const unsigned next = NextInChain(*fat, cluster);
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
