/*
 * Runs a property sheet as a wizard under a scripted user and checks page order, buttons, keys,
 * focus and the ways a run can end. The pages write what happens to them into one log owned by the
 * fixture, which the tests read and empty as they go. A script's body runs inside DoModal, so live
 * windows are checked there and the result after it returns. Scripts must be queued before DoModal
 * is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/File.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInput.h"
#include "tests/support/Scripted.h"
#include "tests/ui/TestDialogs.h"

using namespace testdlg;

namespace {

// Turns the button flags into decimal text for the log. Back is 1 and Next is 2, so both together
// are logged as "3".
std::string Buttons(DWORD buttons) {
    return std::to_string(buttons);
}

// A page that logs what the wizard does to it and sets the wizard's buttons as the program's
// pages do: by a message posted to the sheet.
class CLogPage : public CPropertyPage {
public:
    // Keeps a reference to the caller's log, which must outlive the page.
    CLogPage(UINT id, std::vector<std::string>& log, DWORD buttons)
        : CPropertyPage(id), m_log(log), m_dwButtons(buttons) {}

    CString m_strText;
    CProgressCtrl m_progress;
    // Returned when Next is pressed: 0 lets the wizard move on, -1 keeps it on this page, and a
    // dialog ID sends it to the page with that template. m_back does the same for Back.
    LRESULT m_next = 0;
    LRESULT m_back = 0;
    bool m_bThrow = false;

    void DoDataExchange(CDataExchange* pDX) override {
        // Only the first page's template has both of these controls; the exchange would look for
        // them in vain on the others.
        if (GetTemplateId() == IDD_PAGE1) {
            DDX_Control(pDX, IDC_PROGRESS, m_progress);
            DDX_Text(pDX, IDC_EDIT, m_strText);
        }
    }
    bool OnInitDialog() override {
        m_log.push_back("init " + Name());
        return CPropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        auto* sheet = static_cast<CPropertySheet*>(GetParent());
        // Posted, not sent, so the sheet handles it only after this method has returned.
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(m_dwButtons));
        // Reads the buttons before the message just posted has been handled. The log therefore
        // shows what the previous page left behind, not what this page asks for.
        m_log.push_back("setactive " + Name() + " buttons " + Buttons(sheet->GetWizardButtons()));
        return CPropertyPage::OnSetActive();
    }
    bool OnKillActive() override {
        m_log.push_back("killactive " + Name());
        return CPropertyPage::OnKillActive();
    }
    LRESULT OnWizardNext() override { return m_next; }
    LRESULT OnWizardBack() override { return m_back; }

protected:
    void OnGo() {
        // Lets a test raise an error from inside a button's handler, to see it travel out through
        // the running wizard.
        if (m_bThrow) {
            throw CFileException(CFileException::hardIO, 5, "image.img");
        }
        m_log.push_back("go " + Name());
    }
    DECLARE_MESSAGE_MAP()

private:
    // Numbers the pages by their template IDs: 210 gives "1" and 212 gives "3".
    std::string Name() const { return std::to_string(GetTemplateId() - IDD_PAGE1 + 1); }
    std::vector<std::string>& m_log;
    DWORD m_dwButtons;
};

BEGIN_MESSAGE_MAP(CLogPage, CPropertyPage)
ON_COMMAND(IDC_APPLY, OnGo)
END_MESSAGE_MAP()

class Wizard : public WithDialogs {
protected:
    // The sheet is given the pages' addresses, and the pages refer to the log. The members are
    // therefore declared in the order log, pages, sheet, so that each outlives what refers to it.
    Wizard() {
        m_sheet.AddPage(&m_page1);
        m_sheet.AddPage(&m_page2);
        m_sheet.SetWizardMode();
    }
    std::vector<std::string> m_log;
    CLogPage m_page1{IDD_PAGE1, m_log, PSWIZB_NEXT};
    CLogPage m_page2{IDD_PAGE2, m_log, PSWIZB_BACK | PSWIZB_FINISH};
    CPropertySheet m_sheet;
    TestUser m_user;

    // Empties the log as it returns it, so each check sees only what happened since the one
    // before.
    std::vector<std::string> TakeLog() { return std::exchange(m_log, {}); }
};

// The sheet's own buttons at the start of a run, before a page's message has been handled.
const std::string kStart = Buttons(PSWIZB_BACK | PSWIZB_NEXT);
const std::string kNext = Buttons(PSWIZB_NEXT);
const std::string kBackFinish = Buttons(PSWIZB_BACK | PSWIZB_FINISH);

TEST_F(Wizard, PagesAreMadeOncePerRunAndActivatedInOrder) {
    EXPECT_TRUE(m_sheet.IsWizardMode());
    m_user.OnWizard(m_sheet, [&](CPropertySheet& s) {
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"init 1", "setactive 1 buttons " + kStart}));
        EXPECT_EQ(s.GetWindowText(), "First page");
        EXPECT_EQ(s.GetWizardButtons(), PSWIZB_NEXT);
        // The focus starts on the page's first tab stop.
        EXPECT_EQ(CWnd::GetFocus(), m_page1.GetDlgItem(IDC_EDIT));
        ui::input::Type(s, IDC_EDIT, "abc");

        ui::input::WizardNext(s);
        // Page 2 gets its window only now, on its first visit. Its entry shows page 1's Next
        // button, because its own request is still waiting in the queue.
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"killactive 1", "init 2",
                                                       "setactive 2 buttons " + kNext}));
        EXPECT_EQ(s.GetActivePage(), &m_page2);
        EXPECT_EQ(s.GetWindowText(), "Second page");
        EXPECT_EQ(s.GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
        EXPECT_TRUE(m_page1.HasWindow());
        EXPECT_FALSE(m_page1.IsWindowVisible());
        EXPECT_EQ(m_page1.m_strText, "abc") << "leaving a page takes its data";

        ui::input::WizardBack(s);
        ui::input::WizardNext(s);
        // Neither page logs an init this time, since leaving a page hides its window and keeps it.
        // Page 1 sees the Back and Finish set by page 2.
        EXPECT_EQ(TakeLog(),
                  (std::vector<std::string>{"killactive 2", "setactive 1 buttons " + kBackFinish,
                                            "killactive 1", "setactive 2 buttons " + kNext}));
        ui::input::WizardFinish(s);
    });
    EXPECT_EQ(m_sheet.DoModal(), ID_WIZFINISH);
    EXPECT_FALSE(m_sheet.HasWindow());
    EXPECT_FALSE(m_page1.HasWindow());
    EXPECT_FALSE(m_page2.HasWindow());
    EXPECT_EQ(m_sheet.GetActivePage(), nullptr);

    // A second run makes new windows from page 1 again; the members carry over.
    m_user.OnWizard(m_sheet, [&](CPropertySheet& s) {
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"init 1", "setactive 1 buttons " + kStart}));
        // The text was typed in the first run and kept in the page's member, from which the data
        // exchange fills the new edit control.
        EXPECT_EQ(m_page1.GetDlgItem(IDC_EDIT)->GetWindowText(), "abc");
        ui::input::WizardCancel(s);
    });
    EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
}

TEST_F(Wizard, OnlyTheEnabledButtonsAndKeysMoveTheWizard) {
    m_user.OnWizard(m_sheet, [&](CPropertySheet& s) {
        // Page 1 enables Next alone, so Back, Finish and the Back mnemonic must all do nothing
        // here.
        ui::input::WizardBack(s);
        ui::input::WizardFinish(s);
        ui::input::PressMnemonic(s, 'b');
        EXPECT_EQ(s.GetActivePage(), &m_page1);
        EXPECT_FALSE(s.IsEnding());
        ui::input::PressEnter(s);  // Next
        EXPECT_EQ(s.GetActivePage(), &m_page2);
        ui::input::WizardNext(s);  // Finish took its place
        EXPECT_EQ(s.GetActivePage(), &m_page2);
        ui::input::PressMnemonic(s, 'g');  // the page's own button comes first
        // The capital letter works as well as the small one, now that page 2 has enabled Back.
        ui::input::PressMnemonic(s, 'B');
        EXPECT_EQ(s.GetActivePage(), &m_page1);
        ui::input::PressMnemonic(s, 'n');
        ui::input::Focus(s, IDC_LIST);
        ui::input::PressEnter(s);  // Finish
    });
    EXPECT_EQ(m_sheet.DoModal(), ID_WIZFINISH);
    // The only "go 2" comes from the 'g' mnemonic above; the final Enter must not press the page's
    // button as well.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "go 2"), 1);
}

TEST_F(Wizard, TabMovesAmongThePageStopsAndLeavesTheEndsToTheWizardButtons) {
    m_user.OnWizard(m_sheet, [&](CPropertySheet& s) {
        CWnd* edit = m_page1.GetDlgItem(IDC_EDIT);
        CWnd* go = m_page1.GetDlgItem(IDC_APPLY);
        EXPECT_EQ(CWnd::GetFocus(), edit);
        // The flag is the direction: true moves forward and false moves backward.
        EXPECT_TRUE(ui::input::PressTab(s, true));
        EXPECT_EQ(CWnd::GetFocus(), go);
        // Past the last stop lie the wizard's own buttons: the focus stays for the backend.
        EXPECT_FALSE(ui::input::PressTab(s, true));
        EXPECT_EQ(CWnd::GetFocus(), go);
        // Entering from the wizard's buttons picks the stop by direction: forward lands on the
        // first, the edit, and backward on the last, the Go button.
        EXPECT_TRUE(ui::input::EnterTabOrder(s, true));
        EXPECT_EQ(CWnd::GetFocus(), edit);
        EXPECT_FALSE(ui::input::PressTab(s, false));
        EXPECT_EQ(CWnd::GetFocus(), edit);
        EXPECT_TRUE(ui::input::EnterTabOrder(s, false));
        EXPECT_EQ(CWnd::GetFocus(), go);

        // The stops are those of the active page only.
        ui::input::WizardNext(s);
        EXPECT_TRUE(ui::input::EnterTabOrder(s, true));
        EXPECT_EQ(CWnd::GetFocus(), m_page2.GetDlgItem(IDC_LIST));
        EXPECT_TRUE(ui::input::PressTab(s, true));
        EXPECT_EQ(CWnd::GetFocus(), m_page2.GetDlgItem(IDC_APPLY));
        // With both stops disabled the page has nothing that can take the focus, so entering it
        // must fail.
        m_page2.GetDlgItem(IDC_APPLY)->EnableWindow(false);
        m_page2.GetDlgItem(IDC_LIST)->EnableWindow(false);
        EXPECT_FALSE(ui::input::EnterTabOrder(s, true));
        ui::input::WizardCancel(s);
    });
    m_sheet.DoModal();
}

TEST_F(Wizard, CancelEscapeAndTheCloseBoxEndItWithCancel) {
    void (*const ends[])(CPropertySheet&) = {
        [](CPropertySheet& s) { ui::input::WizardCancel(s); },
        [](CPropertySheet& s) { ui::input::PressEscape(*s.GetActivePage()); },
        [](CPropertySheet& s) { ui::input::CloseBox(s); },
    };
    for (auto end : ends) {
        // The body uses the loop's variable by reference. That works because DoModal runs the step
        // within the same iteration.
        m_user.OnWizard(m_sheet, [&](CPropertySheet& s) {
            // Moves on first, so that page 2 has a window whose removal can be checked after the
            // run.
            ui::input::WizardNext(s);
            end(s);
        });
        EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
        EXPECT_FALSE(m_page2.HasWindow());
    }
}

TEST_F(Wizard, APageCanStayOrSendTheWizardToAnotherPage) {
    CLogPage page3(IDD_PAGE3, m_log, PSWIZB_BACK | PSWIZB_FINISH);
    m_sheet.AddPage(&page3);
    // Next on page 1 names page 3 directly, so page 2 is passed over.
    m_page1.m_next = IDD_PAGE3;
    // Back on page 3 is refused, so the wizard stays there until Finish.
    page3.m_back = -1;
    m_user.OnWizard(m_sheet, [&](CPropertySheet& s) {
        ui::input::WizardNext(s);
        EXPECT_EQ(s.GetActivePage(), &page3);
        EXPECT_FALSE(m_page2.HasWindow()) << "never active, never made";
        ui::input::WizardBack(s);
        EXPECT_EQ(s.GetActivePage(), &page3);
        ui::input::WizardFinish(s);
    });
    EXPECT_EQ(m_sheet.DoModal(), ID_WIZFINISH);
}

TEST_F(Wizard, TheActivePageCanBeChosenBeforeAndDuringTheRun) {
    EXPECT_TRUE(m_sheet.SetActivePage(1));
    // Indexes start at 0, so with two pages 2 is already out of range and is refused without
    // undoing the earlier choice.
    EXPECT_FALSE(m_sheet.SetActivePage(2));
    m_user.OnWizard(m_sheet, [&](CPropertySheet& s) {
        EXPECT_EQ(s.GetActivePage(), &m_page2);
        EXPECT_FALSE(m_page1.HasWindow());
        // Drops the entries from the opening of page 2, leaving only those of the switch to be
        // checked.
        TakeLog();
        EXPECT_TRUE(s.SetActivePage(0));
        // During a run the switch happens at once and notifies both pages. Page 1 is made only
        // now, as it was passed over at the start.
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"killactive 2", "init 1",
                                                       "setactive 1 buttons " + kBackFinish}));
        ui::input::WizardCancel(s);
    });
    m_sheet.DoModal();
    m_sheet.m_psh.nStartPage = 0;
}

// The program's main window, which runs the wizard behind a guard as the program does, and
// here runs it twice in one click.
class CHostDlg : public CDialog {
public:
    explicit CHostDlg(CPropertySheet& sheet) : CDialog(IDD_MAIN), m_sheet(sheet) {}
    CString m_strCaught;
    std::vector<CWnd*> m_windowsBetween;

protected:
    // Catches the exception of the first run so that the second can start from the same click. The
    // window list has to be taken between the two, when the first wizard should be gone and the
    // next not yet made.
    void OnOpen() {
        try {
            m_sheet.DoModal();
        } catch (const CException& e) {
            m_strCaught = e.GetErrorMessage();
        }
        m_windowsBetween = ui::TopLevelWindows();
        m_sheet.DoModal();
    }
    DECLARE_MESSAGE_MAP()

private:
    CPropertySheet& m_sheet;
};

BEGIN_MESSAGE_MAP(CHostDlg, CDialog)
ON_COMMAND(IDC_OPEN, OnOpen)
END_MESSAGE_MAP()

TEST_F(Wizard, AnExceptionFromAPageDestroysTheWindowsAndLeavesDoModal) {
    CWinApp app;
    CHostDlg host(m_sheet);
    // The wizard takes the application's main window as its owner, so the host must be set here
    // before it runs.
    app.m_pMainWnd = &host;
    m_page2.m_bThrow = true;
    m_user
        .OnDialog(IDD_MAIN,
                  [&](CDialog& d) {
                      // Returns only after both wizard runs are over, because the handler starts
                      // them one after the other. The checks below therefore see the state they
                      // left.
                      ui::input::Click(d, IDC_OPEN);
                      EXPECT_EQ(host.m_strCaught,
                                "A hardware I/O error occurred while accessing image.img.");
                      EXPECT_EQ(host.m_windowsBetween, (std::vector<CWnd*>{&host}));
                      EXPECT_TRUE(host.IsWindowEnabled());
                      EXPECT_TRUE(host.IsActive());
                      ui::input::Click(d, IDOK);
                  })
        .OnWizard(m_sheet,
                  [&](CPropertySheet& s) {
                      EXPECT_EQ(s.GetOwner(), &host);
                      // The owner is disabled while the wizard runs and must be enabled again even
                      // when an exception ends the run.
                      EXPECT_FALSE(host.IsWindowEnabled());
                      ui::input::WizardNext(s);
                      // Posted before the exception; it must not reach the next run.
                      s.PostMessage(WM_COMMAND, ID_WIZNEXT);
                      // The exception passes through this body as well, so the line after it is
                      // reached only if the throw was lost.
                      ui::input::Click(s, IDC_APPLY);
                      ADD_FAILURE() << "the exception did not leave the handler";
                  })
        .OnWizard(m_sheet, [&](CPropertySheet& s) {
            // The wizard runs again as new, at once.
            EXPECT_EQ(std::vector<std::string>(m_log.end() - 2, m_log.end()),
                      (std::vector<std::string>{"init 1", "setactive 1 buttons " + kStart}));
            // Had the posted Next survived into this run, the wizard could already have moved on
            // to page 2.
            EXPECT_EQ(s.GetActivePage(), &m_page1);
            EXPECT_FALSE(m_page2.HasWindow());
            ui::input::WizardCancel(s);
        });
    EXPECT_EQ(host.DoModal(), IDOK);
    EXPECT_FALSE(m_sheet.HasWindow());
}

}  // namespace
