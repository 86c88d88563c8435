#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "floppy/CopyReport.h"
#include "floppy/FatTable.h"
#include "floppy/Outcome.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/Wnd.h"

class CProgressCtrl;
namespace sys {
class Folder;
}
namespace drive {
class IDrive;
}
namespace fat12 {
struct DirEntry;
}

// The recovery engine: a window-less object made for one recovery, which finds a file by its
// path through raw sector reads and copies it along its FAT chain into the current directory.
class CFileRecoverer : public CWnd {
public:
    // Reads driveA, which must outlive the engine.
    explicit CFileRecoverer(drive::IDrive& driveA);

    // The folder the outputs are made in, from now on; without one, the current directory, as
    // the dialogs write.
    void SetDestination(std::shared_ptr<const sys::Folder> folder) {
        m_destination = std::move(folder);
    }
    // The disk's layout for what the engine reads, when its caller read it already; otherwise
    // the engine's sector access reads it at the first read.
    void SetDiskLayout(const fat12::DiskLayout& layout) { m_sectorAccess.SetDiskLayout(layout); }

    // Finds the file at path and copies it into the current directory. When report is given it
    // receives what the recovery met; the messages shown are the same either way, and so are
    // the output's bytes up to the entry's size, whatever the options.
    Outcome RecoverByPath(CString path, CProgressCtrl& progress,
                          fat12::CopyReport* report = nullptr,
                          const fat12::CopyOptions& options = {});

    // The FAT as a recovery reads it: the first copy, with the second for what fails, unless
    // copies names one copy alone. None when no copy read gives a buffer.
    std::optional<fat12::FatTable> ReadFat(fat12::FatCopies copies = fat12::FatCopies::First);

    // Copies the file of an entry that a listing met, under a bare output name, with a FAT read
    // once by ReadFat for many files: the copy that RecoverByPath makes, messages and all.
    Outcome RecoverEntry(const fat12::DirEntry& entry, const CString& outputName,
                         const fat12::FatTable& fat, CProgressCtrl& progress,
                         fat12::CopyReport* report = nullptr,
                         const fat12::CopyOptions& options = {});

private:
    // Copies the file of a found entry along its FAT chain into the current directory.
    Outcome CopyFile(const fat12::DirEntry& entry, const CString& fileName,
                     const fat12::FatTable& fat, CProgressCtrl& progress, fat12::CopyReport& report,
                     const fat12::CopyOptions& options);

    drive::IDrive& m_driveA;
    // The engine's boxes: it never has a window, so they have no owner.
    CBoxReporter m_boxes{this};
    CSectorAccess m_sectorAccess;
    std::shared_ptr<const sys::Folder> m_destination;

    DECLARE_MESSAGE_MAP()
};
