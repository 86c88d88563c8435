/*
 * Runs the same stepped work from a dialog's and a wizard page's button handler, closing the
 * top-level window partway and recording how the work ended. Data exchange must bind the progress
 * control before the handler runs, and the result reaches m_work only once the work has returned.
 */
#include "tests/ui/ClosingDialogs.h"

#include <utility>

#include "platform/system/Interruption.h"
#include "tests/ui/TestDialogs.h"

namespace testdlg {
namespace {

Work DoWork(CWnd& window, CProgressCtrl& progress, const CloseWindow& close) {
    CWnd& top = *window.TopLevel();
    Work work;
    progress.SetRange32(0, kWorkSteps);
    progress.SetStep(1);
    for (work.stoppedAt = 0; work.stoppedAt < kWorkSteps && sys::Interruption() == 0;
         ++work.stoppedAt) {
        // The step still finishes after the close, so an interruption the close raises is first
        // seen by the loop's check with stoppedAt at 11, not 10.
        if (work.stoppedAt == kCloseAt) {
            close(top);
        }
        progress.StepIt();
    }
    work.interruption = sys::Interruption();
    work.openAfter = top.HasWindow() && !top.IsEnding();
    return work;
}

}  // namespace

CClosingDlg::CClosingDlg(CloseWindow close) : CDialog(IDD_FORM), m_close(std::move(close)) {}

void CClosingDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

void CClosingDlg::OnApply() {
    m_work = DoWork(*this, m_progress, m_close);
}

BEGIN_MESSAGE_MAP(CClosingDlg, CDialog)
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

CClosingPage::CClosingPage(CloseWindow close)
    : CPropertyPage(IDD_PAGE1), m_close(std::move(close)) {}

void CClosingPage::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

void CClosingPage::OnApply() {
    m_work = DoWork(*this, m_progress, m_close);
}

BEGIN_MESSAGE_MAP(CClosingPage, CPropertyPage)
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

}  // namespace testdlg
