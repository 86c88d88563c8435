#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"
#include "wizard/FileListPage.h"

namespace drive {
class IDrive;
}

// The undelete wizard's first page: the user types the path of the deleted file.
class CUndeletePage1 : public CPropertyPage {
public:
    // The page works on driveA, which must outlive it.
    explicit CUndeletePage1(drive::IDrive& driveA);

    CProgressCtrl m_progress;
    CString m_strFileName;
    CString m_strStatus;
    // Whether outputs end at their entry's size or keep whole sectors.
    fat12::OutputLength m_outputLength = fat12::OutputLength::EntrySize;

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnSetActive() override;

protected:
    void OnUndelete();
    DECLARE_MESSAGE_MAP()

private:
    drive::IDrive& m_driveA;
};

// The undelete wizard's second page: the listing of deleted files, and undeletion of a row.
class CUndeletePage2 : public CFileListPage {
public:
    explicit CUndeletePage2(drive::IDrive& driveA);

    bool OnSetActive() override;

    // Lists one directory of count sectors from (head, sector, cylinder) into m_fileList, each
    // row inserted at the top, putting prefix before every path; live subdirectories are listed
    // depth first. False when the directory could not be read at all.
    bool ListUndeletableFiles(CString prefix, int head, int cylinder, int sector, int count);

protected:
    // The list emptied, then filled from the root directory.
    void OnShowFiles();
    void OnUndelete();
    DECLARE_MESSAGE_MAP()
};
