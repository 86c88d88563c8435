#pragma once

#include "floppy/Outcome.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/Wnd.h"

class CProgressCtrl;
namespace fat12 {
struct DirEntry;
}

// The recovery engine: a window-less object made for one recovery, which finds a file by its
// path through raw sector reads and copies it along its FAT chain into the current directory.
class CFileRecoverer : public CWnd {
public:
    CFileRecoverer();

    Outcome RecoverByPath(CString path, CProgressCtrl& progress);

private:
    // Copies the file of a found entry along its FAT chain into the current directory.
    Outcome CopyFile(const fat12::DirEntry& entry, const CString& fileName,
                     CProgressCtrl& progress);

    CSectorAccess m_sectorAccess;

    DECLARE_MESSAGE_MAP()
};
