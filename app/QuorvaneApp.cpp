#include "app/QuorvaneApp.h"

#include "app/QuorvaneDlg.h"
#include "platform/Cp1252.h"
#include "platform/drive/Drive.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Wnd.h"
#include "res/Resources.h"

BEGIN_MESSAGE_MAP(CQuorvaneApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

// The resources go in with the application object, so that they are there before anything is
// shown.
CQuorvaneApp::CQuorvaneApp() : m_pDriveA(&drive::NoDriveA()) {
    InstallQuorvaneResources();
}

void CQuorvaneApp::OfferImageAsDriveA(const std::string& missing, ImageOpener open) {
    m_strMissingDrive = missing;
    m_openImage = std::move(open);
}

void CQuorvaneApp::ChooseImageAsDriveA() {
    const CString question = "No floppy drive was found: " + m_strMissingDrive +
                             ".\n\nOpen a floppy image file as drive A: ?";
    while (AfxMessageBox(nullptr, question, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           "Floppy images (*.img;*.ima;*.vfd;*.dsk)|*.img;*.ima;*.vfd;*.dsk|"
                           "All files (*.*)|*.*||");
        if (dialog.DoModal() != IDOK) {
            return;
        }
        const OpenedImage opened = m_openImage(TextToSystemPath(dialog.GetPathName()));
        if (opened.drive != nullptr) {
            m_pDriveA = opened.drive;
            return;
        }
        AfxMessageBox(nullptr, cp1252::FromUtf8OrAsIs(opened.error), nullptr,
                      MB_OK | MB_ICONEXCLAMATION);
    }
}

bool CQuorvaneApp::InitInstance() {
    Enable3dControlsStatic();
    // Without a drive the main dialog opens all the same, on the image chosen here if any.
    if (m_openImage) {
        ChooseImageAsDriveA();
    }

    CQuorvaneDlg dlg(*m_pDriveA);
    dlg.UseOutputLength(m_outputLength);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog is gone with this function; nothing may reach it as the main window afterwards.
    m_pMainWnd = nullptr;

    // No message loop of the application's own: the program ends with its main dialog.
    return false;
}
