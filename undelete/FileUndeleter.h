#pragma once

#include <memory>
#include <utility>

#include "floppy/CopyReport.h"
#include "floppy/FatTable.h"
#include "floppy/Outcome.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/Wnd.h"
#include "undelete/Gathering.h"

class CProgressCtrl;
namespace sys {
class Folder;
}
namespace drive {
class IDrive;
}
namespace fat12 {
struct DirEntry;
class FatTable;
}  // namespace fat12

namespace undelete {
// The name an undeletion writes a file under: the file's own, but for its first character,
// which the deletion overwrote and the output does not guess: that is "x".
CString UndeletedName(const CString& name);
}  // namespace undelete

// The undelete engine: a window-less object made for one undeletion, which finds a deleted file
// by its path through raw sector reads and writes what the free clusters from its first cluster
// upward hold into the current directory. It only reads the floppy.
class CFileUndeleter : public CWnd {
public:
    // Reads driveA, which must outlive the engine.
    explicit CFileUndeleter(drive::IDrive& driveA);

    // The folder the outputs are made in, from now on; without one, the current directory, as
    // the dialogs write.
    void SetDestination(std::shared_ptr<const sys::Folder> folder) {
        m_destination = std::move(folder);
    }
    // The disk's layout for what the engine reads, when its caller read it already; otherwise
    // the engine's sector access reads it at the first read.
    void SetDiskLayout(const fat12::DiskLayout& layout) { m_sectorAccess.SetDiskLayout(layout); }

    // Finds the deleted file at path and writes what the free clusters from its first cluster
    // upward hold into the current directory. When report is given it receives what the
    // undeletion met, as a recovery's report does (the stop, the sectors wanted and written, the
    // output, sectors that came back unread as filler, a bound of the disk as the end); when
    // gathered is given, it receives the gathering made for the file once its entry and the FAT
    // have been read (the state quorvane-cli reports), and is left alone otherwise. The
    // messages shown are the same either way, and so are the output's bytes up to the entry's
    // size, whatever the options.
    Outcome UndeleteByPath(CString path, CProgressCtrl& progress,
                           fat12::CopyReport* report = nullptr,
                           undelete::Gathering* gathered = nullptr,
                           const fat12::CopyOptions& options = {});

    // What UndeleteByPath does once it has found the entry: gathers the file of this entry and
    // writes it under the UndeletedName of fileName (the file component, as the path wrote it),
    // or under fileName itself where the options give its first letter.
    // For callers that hold the entry already, such as the
    // command-line tool's --all, so that two deleted files whose names now read the same are
    // each brought back. A FAT given (read once for many files, without the sector fallback,
    // as an undeletion reads it) is not read again.
    Outcome UndeleteEntry(const fat12::DirEntry& entry, const CString& fileName,
                          CProgressCtrl& progress, fat12::CopyReport* report = nullptr,
                          undelete::Gathering* gathered = nullptr,
                          const fat12::CopyOptions& options = {},
                          const fat12::FatTable* fat = nullptr);

private:
    Outcome Gather(const fat12::DirEntry& entry, const CString& fileName, CProgressCtrl& progress,
                   fat12::CopyReport& report, undelete::Gathering* gathered,
                   const fat12::CopyOptions& options, const fat12::FatTable* fat);

    drive::IDrive& m_driveA;
    // The engine's boxes: it never has a window, so they have no owner.
    CBoxReporter m_boxes{this};
    CSectorAccess m_sectorAccess;
    std::shared_ptr<const sys::Folder> m_destination;

    DECLARE_MESSAGE_MAP()
};
