#pragma once

#include "floppy/CopyReport.h"
#include "floppy/DirectoryWalk.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"

namespace drive {
class IDrive;
}

// Posts the wizard buttons to the sheet that shows the page, its parent; nothing while the page
// has no window.
void PostWizardButtons(CPropertyPage& page, DWORD buttons);

// The second page of the recovery and the undelete wizards: a list of files from a walk of the
// floppy, a progress bar and a status text. Both bind the same controls and set up the list
// alike; each adds its own buttons.
class CFileListPage : public CPropertyPage {
public:
    // The page lists and works on driveA, which must outlive it.
    CFileListPage(UINT nIDTemplate, drive::IDrive& driveA);

    CProgressCtrl m_progress;
    CListCtrl m_fileList;
    CString m_strStatus;
    // Whether outputs end at their entry's size or keep whole sectors.
    fat12::OutputLength m_outputLength = fat12::OutputLength::EntrySize;

    void DoDataExchange(CDataExchange* pDX) override;
    // The list set-up: the two columns, green on black.
    bool OnInitDialog() override;

protected:
    // Inserts a listed file at the top of the list, its path in column 0 and its size in 1.
    void AddRowAtTop(const fat12::FileRow& row);
    // The path of the first selected row, as the walk wrote it; empty when none is selected.
    CString FirstSelectedPath() const;
    // Around an operation on a row: its button disabled and the status shown while it runs,
    // then both back.
    void BeginWork(int nIDButton, const CString& status);
    void EndWork(int nIDButton);
    // After the list is filled: one box saying what the listing left out, so that a short or
    // empty list never looks like the whole disk; nothing after a whole listing. verb says what a
    // typed path there still does ("recovers").
    void SayWhatIsLeftOut(bool rootRead, const char* verb, const char* caption);

    // What the listing now being filled met.
    fat12::WalkDamage m_damage;

    drive::IDrive& m_driveA;
    // The root directory of the disk in the drive, with its layout read anew for the listing
    // about to start: the first sector's address and the directory's sectors.
    fat12::Chs ListingRoot(int& sectors);

    // The sector access of the listings, whose layout each listing reads once.
    CSectorAccess m_listingAccess;
};

// How the wizards' pages copy a file: named as on the disk without filling spaces, cut at its
// entry's size unless length keeps whole sectors, and what the copy met said in its last box.
fat12::CopyOptions PageCopyOptions(fat12::OutputLength length);

// The list set-up that both wizards' second pages share.
void SetUpFileList(CListCtrl& list);
