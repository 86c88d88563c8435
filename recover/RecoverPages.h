#pragma once

#include "floppy/Outcome.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"
#include "wizard/FileListPage.h"

namespace drive {
class IDrive;
}

// The recovery wizard's first page: the user types the path of the file to recover.
class CRecoverPage1 : public CPropertyPage {
public:
    // The page works on driveA, which must outlive it.
    explicit CRecoverPage1(drive::IDrive& driveA);

    CProgressCtrl m_progress;
    CString m_strFileName;
    CString m_strStatus;
    // Whether outputs end at their entry's size or keep whole sectors.
    fat12::OutputLength m_outputLength = fat12::OutputLength::EntrySize;

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;

protected:
    void OnRecover();
    DECLARE_MESSAGE_MAP()

private:
    drive::IDrive& m_driveA;
};

// The recovery wizard's second page: the listing of recoverable files, and recovery of a row.
class CRecoverPage2 : public CFileListPage {
public:
    explicit CRecoverPage2(drive::IDrive& driveA);

    bool OnSetActive() override;

    // Lists one directory of count sectors from (head, sector, cylinder) into m_fileList, each
    // row inserted at the top, putting prefix before every path; subdirectories are listed depth
    // first. Failed when the directory could not be read at all.
    Outcome ListRecoverableFiles(CString prefix, int head, int cylinder, int sector, int count);

protected:
    // The list emptied, then filled from the root directory.
    void OnShowFiles();
    void OnRecover();
    DECLARE_MESSAGE_MAP()
};
