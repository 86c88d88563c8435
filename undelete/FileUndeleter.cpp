/*
 * Turns a deleted file's directory entry into an output file and tells the user how that went.
 * UndeleteByPath searches for the entry first, UndeleteEntry is handed it, and both end in the
 * private Gather. That method settles the FAT and the list of clusters before it creates the
 * output, so a damaged FAT leaves no file behind. GatheredSource then feeds the listed sectors to
 * fat12::CopySectors. One CopyReport is filled along the way, and each failure returns early with
 * what it holds by then.
 */
#include "undelete/FileUndeleter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
constexpr char kCannotWrite[] = "Error writing file ...the undeleted file is incomplete !!";
constexpr char kUndeleted[] = "\nFile Undeleted !\n";
// The outcomes that a sound floppy never meets: each is a failure, never the success message.
constexpr char kFatDamaged[] = " FAT-Sectors damaged...\nFile CAN NOT be Undeleted\n";
constexpr char kSectorUnreadable[] =
    "\nError reading sector.Undeleted file is incomplete !\nThe file holds what was read before.\n";
// Shown once the copy of a short gathering has finished, so the sectors that could be gathered are
// already in the file.
constexpr char kTooFewFree[] =
    "\nToo few free clusters follow the file's first cluster.\nUndeleted file is incomplete !\n";

constexpr char kSucceededCaption[] = "Undeletion Wizard ";
constexpr char kErrorCaption[] = "Error undeleting file !!";
constexpr char kFileErrorCaption[] = "Quorvane Error ...";

// Beside recovery's, these differ by more than the word: the format message has no line break,
// and the empty-path caption lacks the success caption's trailing space.
constexpr fat12::SearchTexts kSearchTexts = {
    "Please give/select a File to undelete !!",
    "Undeletion Wizard",
    "File name format invalid ! -->Please use dos 8.3 format<-- ",
    " Root Directory-Sector damaged...\nFile CAN NOT be Undeleted\n",
    kErrorCaption,
    "Sorry Quorvane can't undelete the given file !!\nClick 'Next' and see the list of "
    "undeletable files ...",
    "Undeletion failed !!",
};

// The gathered clusters' sectors, each cluster's one by one.
class GatheredSource : public fat12::ISectorSource {
public:
    GatheredSource(const fat12::Layout& layout, const undelete::Gathering& gathering)
        : m_layout(layout), m_gathering(gathering) {}

    // Division picks the cluster and the remainder the sector inside it: with 2 sectors per
    // cluster, m_nSector 5 gives clusters[2] and its second sector. The gathering must hold a
    // cluster for the index, so this may not be called once the gathered sectors are used up.
    int Current() const override {
        const auto perCluster = static_cast<std::uint32_t>(m_layout.sectorsPerCluster);
        const int cluster = m_gathering.clusters[m_nSector / perCluster];
        return m_layout.ClusterSector(cluster) + static_cast<int>(m_nSector % perCluster);
    }

    // Has no end of its own: the copy is bounded by the sectors count that Gather sets from
    // GatheredSectors, which never exceeds what the clusters hold.
    bool Advance(fat12::CopyReport&) override {
        ++m_nSector;
        return true;
    }

private:
    // Both are references, so the FAT table that owns the layout and the gathering must outlive
    // the source; in Gather they do.
    const fat12::Layout& m_layout;
    const undelete::Gathering& m_gathering;
    std::uint32_t m_nSector = 0;
};

}  // namespace

// An empty name comes back unchanged, as it has no first character to replace; "?OTES.TXT" becomes
// "xOTES.TXT".
CString undelete::UndeletedName(const CString& name) {
    CString undeleted = name;
    if (!undeleted.empty()) {
        undeleted[0] = 'x';
    }
    return undeleted;
}

// The engine handles no messages: it never has a window.
BEGIN_MESSAGE_MAP(CFileUndeleter, CWnd)
END_MESSAGE_MAP()

CFileUndeleter::CFileUndeleter(drive::IDrive& driveA)
    : m_driveA(driveA), m_sectorAccess(driveA, m_boxes) {}

Outcome CFileUndeleter::UndeleteByPath(CString path, CProgressCtrl& progress,
                                       fat12::CopyReport* report, undelete::Gathering* gathered,
                                       const fat12::CopyOptions& options) {
    fat12::CopyReport local;
    fat12::CopyReport& met = report ? *report : local;
    met = {};
    progress.SetRange32(0, 0);

    const fat12::PathSearch found =
        fat12::FindByPath(m_sectorAccess, path, fat12::NameMark::DeletedAtHead, options.longNames);
    if (found.result != fat12::PathSearch::Result::Found) {
        fat12::ReportSearchEnd(found, met);
        fat12::ShowSearchFailure(m_boxes, found.result, kSearchTexts);
        return Outcome::Failed;
    }
    // A long name that the file still has gives its first letter too.
    if (found.longName) {
        // The options are const, so a copy carries the change. Without Given, Gather would put "x"
        // over a first letter that is known here.
        fat12::CopyOptions named = options;
        named.firstLetter = fat12::FirstLetter::Given;
        return Gather(found.entry, *found.longName, progress, met, gathered, named, nullptr);
    }
    const CString name = options.naming == fat12::OutputNaming::Trimmed
                             ? fat12::TrimmedName(found.fileName)
                             : found.fileName;
    return Gather(found.entry, name, progress, met, gathered, options, nullptr);
}

// Skips the search, so no path or name can fail here. A null fat makes Gather read the table
// itself; a given one is used through its pointer and must stay alive during the call.
Outcome CFileUndeleter::UndeleteEntry(const fat12::DirEntry& entry, const CString& fileName,
                                      CProgressCtrl& progress, fat12::CopyReport* report,
                                      undelete::Gathering* gathered,
                                      const fat12::CopyOptions& options,
                                      const fat12::FatTable* fat) {
    fat12::CopyReport local;
    fat12::CopyReport& met = report ? *report : local;
    met = {};
    progress.SetRange32(0, 0);
    return Gather(entry, fileName, progress, met, gathered, options, fat);
}

Outcome CFileUndeleter::Gather(const fat12::DirEntry& entry, const CString& fileName,
                               CProgressCtrl& progress, fat12::CopyReport& report,
                               undelete::Gathering* gathered, const fat12::CopyOptions& options,
                               const fat12::FatTable* given) {
    using End = fat12::CopyReport::End;
    // Filled before the first step that can fail, so that a report of a failure has the size and
    // time too.
    report.entrySize = entry.size;
    report.modified = fat12::ModifiedTime(entry);
    // Declared outside the branch because fat may point into it until the method returns.
    std::optional<fat12::FatTable> read;
    if (!given) {
        read =
            fat12::FatTable::Read(m_sectorAccess, fat12::FatTable::SectorFallback::No, options.fat);
    }
    const fat12::FatTable* fat = given ? given : read ? &*read : nullptr;
    if (!fat) {
        // Leaves before the gathering is made, so the caller's gathered keeps its old value.
        report.stop = fat12::CopyReport::Stop::FatUnreadable;
        MessageBox(kFatDamaged, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }
    report.secondFatCopyUsed = fat->SecondCopyUsed();
    const undelete::Gathering gathering = undelete::Gather(*fat, entry.firstCluster, entry.size);
    if (gathered) {
        *gathered = gathering;
    }
    report.sectorsWanted = gathering.wanted;

    // The range is the sectors wanted, not those gathered: a file that wants 10 sectors and finds
    // 6 can move the bar only to 6.
    progress.SetRange32(0, static_cast<int>(gathering.wanted));
    progress.SetStep(1);
    // The name is changed only here, so fileName must still be the unaltered one when it arrives;
    // otherwise Given would write the wrong name.
    auto [output, createError] = COutputFile::Create(
        options.firstLetter == fat12::FirstLetter::Given ? fileName
                                                         : undelete::UndeletedName(fileName),
        m_driveA, m_destination);
    if (!output) {
        report.stop = fat12::CopyReport::Stop::CannotCreate;
        report.outputError = createError;
        MessageBox(kCannotOpen, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }
    // Set before CopySectors, which receives the same report, so that anything the copy records
    // there stands.
    report.stop = fat12::CopyReport::Stop::Copied;
    report.outputName = output->Name();

    GatheredSource source(fat->GetLayout(), gathering);
    const bool isShort = gathering.state == undelete::GatherState::Short;
    // The sectors to copy are those gathered, not those wanted, which keeps a short gathering from
    // running past its last cluster. It is also marked as not completing, since its file ends
    // early even when every read and write succeeds.
    const fat12::SectorCopy copy = {
        .sectors = gathering.GatheredSectors(),
        .length = options.length,
        .entrySize = entry.size,
        .progressStep = fat12::ProgressStep::AfterWrite,
        .onUnreadable = fat12::OnUnreadable::Stop,
        .completes = isShort ? fat12::Completes::No : fat12::Completes::Yes,
        .unreadableText = kSectorUnreadable,
        .unreadableCaption = kErrorCaption,
        .cannotWriteText = kCannotWrite,
        .fileErrorCaption = kFileErrorCaption};
    // No box is shown here on failure: the texts and m_boxes went with the call.
    if (fat12::CopySectors(
            m_sectorAccess, fat->GetLayout(), source, *output, m_boxes,
            [&progress] { progress.StepIt(); }, copy, report) != fat12::CopyEnd::Closed) {
        return Outcome::Failed;
    }
    // Comes after the copy so that this end replaces one the copy may have set.
    if (isShort) {
        // The end of the disk, or what the FAT could not tell, ended the gathering.
        report.end = End::Bound;
    }
    // Extra lines for the closing box. They stay empty for a success unless the options ask for
    // WithDamage, and the box is then the plain one.
    std::vector<std::string> met;
    if (options.endBox == fat12::EndBox::WithDamage) {
        if (gathering.state != undelete::GatherState::Contiguous) {
            met.push_back(std::string(undelete::StateWord(gathering.state)) + ": " +
                          undelete::StateNote(gathering));
        }
        // A short gathering's own line says where the output ends.
        const std::vector<std::string> copy = fat12::CopyWarnings(
            report, std::string(), isShort ? fat12::EndNoted::Yes : fat12::EndNoted::No);
        met.insert(met.end(), copy.begin(), copy.end());
    }
    // The kept lines are added whatever endBox says. The outcome is Failed although an output was
    // written, so a caller must not take Failed to mean that there is no file.
    if (isShort) {
        const std::vector<std::string> kept = fat12::KeptLines(report);
        met.insert(met.end(), kept.begin(), kept.end());
        MessageBox(fat12::WithLines(kTooFewFree, met), kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }

    // A gathering that stepped over used clusters still counts as a success; the warning icon
    // appears only when there are lines to show.
    MessageBox(fat12::WithLines(kUndeleted, met), kSucceededCaption,
               met.empty() ? MB_OK : MB_OK | MB_ICONEXCLAMATION);
    // Only a success empties the bar; a failed copy leaves it where it stopped.
    progress.SetRange32(0, 0);
    return Outcome::Succeeded;
}
