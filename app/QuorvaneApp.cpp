#include "app/QuorvaneApp.h"

#include "app/QuorvaneDlg.h"
#include "platform/drive/Drive.h"
#include "res/Resources.h"

BEGIN_MESSAGE_MAP(CQuorvaneApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

// The resources go in with the application object, so that they are there before anything is
// shown.
CQuorvaneApp::CQuorvaneApp() : m_pDriveA(&drive::NoDriveA()) {
    InstallQuorvaneResources();
}

bool CQuorvaneApp::InitInstance() {
    Enable3dControlsStatic();

    CQuorvaneDlg dlg(*m_pDriveA);
    dlg.UseOutputLength(m_outputLength);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog is gone with this function; nothing may reach it as the main window afterwards.
    m_pMainWnd = nullptr;

    // No message loop of the application's own: the program ends with its main dialog.
    return false;
}
