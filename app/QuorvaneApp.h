#pragma once

#include "floppy/CopyReport.h"
#include "platform/ui/App.h"

namespace drive {
class IDrive;
}

// The application: it runs the main dialog on drive A: and ends with it.
class CQuorvaneApp : public CWinApp {
public:
    CQuorvaneApp();

    // The drive that the main dialog's operations work on, which must outlive the run; until it
    // is given, a drive that cannot be opened.
    void UseDriveA(drive::IDrive& driveA) { m_pDriveA = &driveA; }

    // Whether the wizards' outputs keep whole sectors instead of ending at their entry's size.
    void UseOutputLength(fat12::OutputLength length) { m_outputLength = length; }

    bool InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    drive::IDrive* m_pDriveA;
    fat12::OutputLength m_outputLength = fat12::OutputLength::EntrySize;
};
