#pragma once

#include <functional>
#include <string>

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

    // Opens the image file at a path as drive A:: the drive, which must outlive the run, or
    // null and the reason.
    struct OpenedImage {
        drive::IDrive* drive = nullptr;
        std::string error;
    };
    using ImageOpener = std::function<OpenedImage(const std::string& path)>;
    // For a start without a drive (missing says what the system lacks): before the main dialog
    // opens, a box says so and offers to open an image file, which open makes drive A:.
    void OfferImageAsDriveA(const std::string& missing, ImageOpener open);

    bool InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Asks for an image file until one opens as drive A: or the user declines.
    void ChooseImageAsDriveA();

    drive::IDrive* m_pDriveA;
    std::string m_strMissingDrive;
    ImageOpener m_openImage;
    fat12::OutputLength m_outputLength = fat12::OutputLength::EntrySize;
};
