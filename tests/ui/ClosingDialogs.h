#pragma once

#include <functional>

#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/PropertySheet.h"

// A dialog and a wizard page of the test templates whose button IDC_APPLY starts long work, for
// the backends' tests of a close in the middle of it: the work takes progress steps as an
// engine does, looking at the interruption before each one as the engines' loops do, and
// before step kCloseAt it has the person close the window (the test says how).
namespace testdlg {

constexpr int kWorkSteps = 100;
constexpr int kCloseAt = 10;

// What the work met.
struct Work {
    int stoppedAt = -1;      // the step it stopped before; kWorkSteps when it went all the way
    int interruption = 0;    // as the work stopped
    bool openAfter = false;  // the window was still open when the handler returned
};

// Closes the real window of the top-level model window that is given.
using CloseWindow = std::function<void(CWnd& top)>;

class CClosingDlg : public CDialog {
public:
    explicit CClosingDlg(CloseWindow close);
    void DoDataExchange(CDataExchange* pDX) override;
    Work m_work;

protected:
    void OnApply();
    DECLARE_MESSAGE_MAP()

private:
    CloseWindow m_close;
    CProgressCtrl m_progress;
};

class CClosingPage : public CPropertyPage {
public:
    explicit CClosingPage(CloseWindow close);
    void DoDataExchange(CDataExchange* pDX) override;
    Work m_work;

protected:
    void OnApply();
    DECLARE_MESSAGE_MAP()

private:
    CloseWindow m_close;
    CProgressCtrl m_progress;
};

}  // namespace testdlg
