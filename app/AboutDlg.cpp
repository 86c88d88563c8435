#include "app/AboutDlg.h"

#include "platform/ui/Shell.h"
#include "res/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_BN_CLICKED(IDC_VISIT_HOME_PAGE, OnVisitHomePage)
END_MESSAGE_MAP()

// The box stays open, and nothing is said when no browser could be started.
void CAboutDlg::OnVisitHomePage() {
    OpenAddress(QUORVANE_HOME_PAGE);
}
