/*
 * Runs modal dialogs against a scripted person and checks what passes between members and
 * controls, where the focus goes, and in which order handlers and messages run. A test queues
 * steps with OnDialog; DoModal then opens the window and the next queued step acts on it through
 * ui::input. Steps therefore have to be queued before DoModal, in the order in which the windows
 * open, and a step has to end its dialog or leave behind a message or close request that does. The
 * dialog object outlives its window, so the results are read from its members, its log and
 * DoModal's return value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/Interruption.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInput.h"
#include "tests/support/Scripted.h"
#include "tests/ui/TestDialogs.h"

using namespace testdlg;

namespace {

// The id must name a button of the dialog: the result of the cast is dereferenced as it is, and it
// is null for a missing control or one of another class.
CButton& Button(CWnd& dlg, int id) {
    return *dynamic_cast<CButton*>(dlg.GetDlgItem(id));
}

// Gives one entry per id, in the order of ids, so that a whole radio group compares with one
// vector: {0, 0, 1} means that the third of three buttons is checked and no other.
std::vector<int> Checks(CWnd& dlg, const std::vector<int>& ids) {
    std::vector<int> checks;
    for (int id : ids) {
        checks.push_back(Button(dlg, id).GetCheck());
    }
    return checks;
}

// The plain form that most of the input tests run. Its members start with one radio group unset
// and the other on its second button, so a test can see both states without setting anything.
class CFormDlg : public CDialog {
public:
    CFormDlg() : CDialog(IDD_FORM) {}
    CString m_strName;
    int m_nChoice = -1;
    int m_nXY = 1;
    // Counts the commands that reached OnApply, which is how the key tests tell a pressed button
    // from an ignored one.
    int m_nApplied = 0;

    // One function serves both directions: pDX says whether the members fill the controls or the
    // controls fill the members. A radio group is named by its first button, and the member holds
    // the index within the group, so 2 stands for IDC_RADIO_C.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_EDIT, m_strName);
        DDX_Radio(pDX, IDC_RADIO_A, m_nChoice);
        DDX_Radio(pDX, IDC_RADIO_X, m_nXY);
    }

protected:
    void OnApply() { ++m_nApplied; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

using DataExchange = WithDialogs;

TEST_F(DataExchange, MembersGoIntoTheControlsAndOkTakesThemBack) {
    CFormDlg dlg;
    dlg.m_strName = "abc";
    TestUser user;
    // The two steps serve the two DoModal calls below, on the same dialog object. The second finds
    // what the first one's OK stored, and so shows that reopening starts from the members and not
    // from the template.
    user.OnDialog(IDD_FORM,
                  [](CDialog& d) {
                      EXPECT_EQ(d.GetDlgItem(IDC_EDIT)->GetWindowText(), "abc");
                      // -1: no button of the group checked; 1: the second of the other group.
                      EXPECT_EQ(Checks(d, {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C}),
                                (std::vector<int>{0, 0, 0}));
                      EXPECT_EQ(Checks(d, {IDC_RADIO_X, IDC_RADIO_Y}), (std::vector<int>{0, 1}));
                      ui::input::Type(d, IDC_EDIT, "xyz");
                      ui::input::Click(d, IDC_RADIO_A);
                      // The second click moves the check from A to C. Clicking A first is what
                      // gives the group a check to clear.
                      ui::input::Click(d, IDC_RADIO_C);
                      // A click checks one button and clears the rest of its group only.
                      EXPECT_EQ(Checks(d, {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C}),
                                (std::vector<int>{0, 0, 1}));
                      EXPECT_EQ(Checks(d, {IDC_RADIO_X, IDC_RADIO_Y}), (std::vector<int>{0, 1}));
                      ui::input::Click(d, IDOK);
                  })
        .OnDialog(IDD_FORM, [](CDialog& d) {
            EXPECT_EQ(d.GetDlgItem(IDC_EDIT)->GetWindowText(), "xyz");
            EXPECT_EQ(Checks(d, {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C}),
                      (std::vector<int>{0, 0, 1}));
            // Typed and then cancelled, so that m_strName must still be "xyz" after the second
            // run.
            ui::input::Type(d, IDC_EDIT, "not taken");
            ui::input::PressEscape(d);
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "xyz");
    // IDC_RADIO_C is the third button of its group, hence index 2. The other group was not clicked
    // and gives back the 1 it was opened with.
    EXPECT_EQ(dlg.m_nChoice, 2);
    EXPECT_EQ(dlg.m_nXY, 1);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strName, "xyz");
}

TEST_F(DataExchange, NoCheckedButtonGivesMinusOne) {
    CFormDlg dlg;
    dlg.m_nChoice = 1;
    TestUser user;
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        EXPECT_EQ(Checks(d, {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C}), (std::vector<int>{0, 1, 0}));
        // A click would leave some button checked, so the check is cleared directly; this is the
        // way to a group with none.
        Button(d, IDC_RADIO_B).SetCheck(0);
        // Reads the controls while the window is open. The step then cancels, which stores
        // nothing, so the -1 comes from this call and not from the closing of the dialog.
        EXPECT_TRUE(d.UpdateData(true));
        EXPECT_EQ(dlg.m_nChoice, -1);
        ui::input::PressEscape(d);
    });
    dlg.DoModal();
    EXPECT_FALSE(dlg.UpdateData(true)) << "no window, no exchange";
}

// Exchanges with an id that its template does not have.
class CMisboundDlg : public CDialog {
public:
    static constexpr int kMissing = 399;
    CMisboundDlg() : CDialog(IDD_FORM) {}
    CString m_strText;
    int m_nChoice = 0;
    CProgressCtrl m_progress;

    // The exchanges with the missing id come first and the good one last, so that the text
    // arriving in IDC_EDIT proves that the function ran on past all three errors.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kMissing, m_strText);
        DDX_Radio(pDX, kMissing, m_nChoice);
        DDX_Control(pDX, kMissing, m_progress);
        DDX_Text(pDX, IDC_EDIT, m_strText);
    }
};

TEST_F(DataExchange, AnIdWithoutAControlIsAProgrammingErrorThatFailsTheTest) {
    std::vector<std::string> failures;
    // The callback collects the failures in place of failing this test, which lets the messages be
    // compared word for word below.
    headless::CScriptedUser user([&](const std::string& why) { failures.push_back(why); });
    CMisboundDlg dlg;
    dlg.m_strText = "shown";
    CString shown;
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        shown = d.GetDlgItem(IDC_EDIT)->GetWindowText();
        // Escape closes without the exchange back into the members. With OK the three misbound
        // exchanges would run a second time and the list below would be longer.
        ui::input::PressEscape(d);
    });
    dlg.DoModal();

    EXPECT_EQ(shown, "shown") << "the exchanges that name a control still run";
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "programming error: DDX_Text on control 399, which dialog 200 does "
                            "not have",
                            "programming error: DDX_Radio on control 399, which dialog 200 does "
                            "not have",
                            "programming error: DDX_Control on control 399, which dialog 200 "
                            "does not have",
                        }));
    EXPECT_FALSE(dlg.m_progress.HasWindow());
}

// Uses no fixture, so the test itself has to install the resources before DoModal and take them
// out again.
TEST(DataExchangeDeathTest, WithoutTheScriptedUserAnIdWithoutAControlAborts) {
    ui::InstallResources(&Table());
    CMisboundDlg dlg;
    // EXPECT_DEATH runs the statement in a child process. DDX_Text is the first of the misbound
    // exchanges, so its message is the one on which the process ends.
    EXPECT_DEATH(dlg.DoModal(), "programming error: DDX_Text on control 399");
    // The abort took place in the child process, so this one still holds the table and must drop
    // it, or later tests would start with it installed.
    ui::InstallResources(nullptr);
}

// Ties two members to controls of the template, so that the test can act on the member and see the
// control change, and the other way round.
class CBoundDlg : public CDialog {
public:
    CBoundDlg() : CDialog(IDD_FORM) {}
    CProgressCtrl m_progress;
    CListCtrl m_list;

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_LIST, m_list);
    }
};

TEST_F(DataExchange, BoundControlsAreTheMembersAndStartAfreshInEveryWindow) {
    CBoundDlg dlg;
    // Run at the start of both windows. The second run is the telling one, because by then the
    // first step has changed the state that is checked here. The positions 10 and 11 count from 0
    // among the dialog's children.
    auto fresh = [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDC_PROGRESS), &dlg.m_progress);
        EXPECT_EQ(d.GetDlgItem(IDC_LIST), &dlg.m_list);
        // The member keeps the template's place in the tab order.
        EXPECT_EQ(d.Children().at(10), &dlg.m_progress);
        EXPECT_EQ(d.Children().at(11), &dlg.m_list);
        int lower = -1, upper = -1;
        dlg.m_progress.GetRange(lower, upper);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, 100);
        EXPECT_EQ(dlg.m_progress.GetPos(), 0);
        EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
        EXPECT_TRUE(dlg.m_list.Columns().empty());
        EXPECT_EQ(dlg.m_list.GetTextColor(), RGB(0, 0, 0));
    };
    TestUser user;
    user.OnDialog(IDD_FORM,
                  [&](CDialog& d) {
                      fresh(d);
                      // These calls move the upper limit, the position, the columns, the rows and
                      // the text colour away from the values that fresh expects, so that anything
                      // carried over into the second window would show.
                      dlg.m_progress.SetRange32(0, 5);
                      dlg.m_progress.SetPos(3);
                      dlg.m_list.InsertColumn(0, "Name");
                      dlg.m_list.InsertItem(0, "row");
                      dlg.m_list.SetTextColor(RGB(0, 255, 0));
                      // Bound once per window: a later exchange keeps the state.
                      d.UpdateData(true);
                      EXPECT_EQ(dlg.m_progress.GetPos(), 3);
                      EXPECT_EQ(dlg.m_list.GetItemCount(), 1);
                      ui::input::Click(d, IDOK);
                  })
        .OnDialog(IDD_FORM, [&](CDialog& d) {
            fresh(d);
            ui::input::Click(d, IDOK);
        });
    dlg.DoModal();
    // Between the two runs the members exist without a window; the next DoModal binds them again.
    EXPECT_FALSE(dlg.m_progress.HasWindow());
    EXPECT_FALSE(dlg.m_list.HasWindow());
    dlg.DoModal();
}

// Sets the focus itself during initialisation and returns a chosen answer, to show when that focus
// is kept.
class CFocusDlg : public CDialog {
public:
    CFocusDlg(bool returnDefault, bool disableFirst)
        : CDialog(IDD_FORM), m_bReturnDefault(returnDefault), m_bDisableFirst(disableFirst) {}

    // The return value decides who places the focus: true lets the dialog move it to the first tab
    // stop, false leaves it where this function put it.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        if (m_bDisableFirst) {
            // Has to happen before the function returns, because the dialog looks for its first
            // tab stop after that and must find the edit box disabled.
            GetDlgItem(IDC_EDIT)->EnableWindow(false);
        }
        // The focus goes to IDC_APPLY in all three cases of the test, so a focus found elsewhere
        // was moved by the dialog afterwards.
        GetDlgItem(IDC_APPLY)->SetFocus();
        return m_bReturnDefault;
    }

private:
    bool m_bReturnDefault;
    bool m_bDisableFirst;
};

TEST_F(DataExchange, TheFocusGoesToTheFirstTabStopUnlessInitialisationKeepsItsOwn) {
    struct Case {
        bool returnDefault;
        bool disableFirst;
        int focused;
    } cases[] = {
        {true, false, IDC_EDIT},
        // A disabled control is passed over; the radio group after it is a stop, at its first
        // button when none is checked.
        {true, true, IDC_RADIO_A},
        {false, false, IDC_APPLY},
    };
    for (const Case& c : cases) {
        CFocusDlg dlg(c.returnDefault, c.disableFirst);
        TestUser user;
        user.OnDialog(IDD_FORM, [&](CDialog& d) {
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.focused)) << c.focused;
            ui::input::PressEscape(d);
        });
        dlg.DoModal();
    }
}

// A main window that runs a child dialog from a button, and posts itself messages.
class CMainDlg : public CDialog {
public:
    CMainDlg() : CDialog(IDD_MAIN) {}
    CFormDlg m_child;
    std::vector<std::string> m_log;

    // Logs the two posted messages by their distance from WM_USER, so WM_USER + 2 becomes "posted
    // 2". Everything else must go on to CDialog, or the button commands would never reach the
    // message map.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_USER + 1 && message <= WM_USER + 2) {
            m_log.push_back("posted " + std::to_string(message - WM_USER));
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

protected:
    // Both messages are still waiting when the child opens, since this handler does not return
    // before the child has closed. The "child" entry holds DoModal's result and is therefore added
    // after the child's whole run.
    void OnOpen() {
        PostMessage(WM_USER + 1);
        PostMessage(WM_USER + 2);
        m_log.push_back("child " + std::to_string(m_child.DoModal()));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_COMMAND(IDC_OPEN, OnOpen)
END_MESSAGE_MAP()

using ModalRun = WithDialogs;

TEST_F(ModalRun, TheOwnerIsDisabledWhileItsChildRunsAndActiveAgainAfter) {
    CWinApp app;
    CMainDlg main;
    app.m_pMainWnd = &main;
    TestUser user;
    // The second step runs inside the first: the click on IDC_OPEN does not return until the child
    // dialog has been opened, worked on and closed. The checks after that click see the owner as
    // the child left it.
    user.OnDialog(IDD_MAIN,
                  [&](CDialog& d) {
                      EXPECT_EQ(d.GetOwner(), nullptr) << "the main window has no owner";
                      EXPECT_TRUE(d.IsWindowVisible());
                      ui::input::Click(d, IDC_OPEN);
                      // The child has ended by now, so the owner must be enabled and active again
                      // before the next click, which would otherwise go nowhere and leave the
                      // dialog open.
                      EXPECT_TRUE(main.IsWindowEnabled());
                      EXPECT_TRUE(main.IsActive());
                      ui::input::Click(d, IDOK);
                  })
        .OnDialog(IDD_FORM, [&](CDialog& child) {
            // Neither dialog is given a parent in its constructor; the child still has to name the
            // main window as its owner.
            EXPECT_EQ(child.GetOwner(), &main);
            EXPECT_FALSE(main.IsWindowEnabled());
            EXPECT_TRUE(child.IsActive());
            EXPECT_EQ(ui::TopLevelWindows(), (std::vector<CWnd*>{&main, &child}));
            // The posted messages waited for the handler that posted them, which still runs.
            EXPECT_EQ(main.m_log, (std::vector<std::string>{"posted 1", "posted 2"}));
            // Input to the disabled owner goes nowhere.
            ui::input::Click(main, IDOK);
            ui::input::PressEscape(main);
            // Neither OK nor Escape on the disabled owner may have marked it for closing, or its
            // DoModal would end as soon as the child is gone.
            EXPECT_FALSE(main.IsEnding());
            ui::input::CloseBox(child);
        });
    EXPECT_EQ(main.DoModal(), IDOK);
    EXPECT_EQ(main.m_log, (std::vector<std::string>{"posted 1", "posted 2",
                                                    "child " + std::to_string(IDCANCEL)}));
    EXPECT_TRUE(ui::TopLevelWindows().empty());
    EXPECT_EQ(CWnd::GetActiveWindow(), nullptr);
}

// No step is queued, because no window may open. The result -1 differs from both IDOK and
// IDCANCEL, so a caller can tell a dialog that never appeared from one that was cancelled. A sheet
// without pages is treated like a missing template.
TEST_F(ModalRun, NoTemplateNoWindow) {
    TestUser user;
    CDialog missing(IDD_FORM + 99);
    EXPECT_EQ(missing.DoModal(), -1);
    CPropertySheet empty;
    EXPECT_EQ(empty.DoModal(), -1);
    EXPECT_TRUE(ui::TopLevelWindows().empty());
}

TEST_F(ModalRun, TheResourcesAreFoundById) {
    EXPECT_EQ(ui::FindDialogTemplate(IDD_FORM)->caption, CString("Form"));
    EXPECT_EQ(ui::LoadResourceString(1), "a string");
    EXPECT_EQ(ui::LoadResourceString(2), "");
    EXPECT_EQ(ui::FindBitmap(1), nullptr);
    // With the table taken out, the template found above becomes null and the string becomes
    // empty, while Version still returns something whose texts can be read.
    ui::InstallResources(nullptr);
    EXPECT_EQ(ui::FindDialogTemplate(IDD_FORM), nullptr);
    EXPECT_EQ(ui::LoadResourceString(1), "");
    EXPECT_STREQ(ui::Version().comments, "");
}

// Posts two messages from a handler, then says that the handler has ended.
class CPostingDlg : public CDialog {
public:
    CPostingDlg() : CDialog(IDD_FORM) {}
    std::vector<std::string> m_log;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 1 || message == WM_USER + 2) {
            m_log.push_back("posted " + std::to_string(message - WM_USER));
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

protected:
    // Posts 2 before 1, so that the log shows the order of posting and not the order of the
    // message numbers.
    void OnApply() {
        PostMessage(WM_USER + 2);
        PostMessage(WM_USER + 1);
        m_log.push_back("handler end");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPostingDlg, CDialog)
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

TEST_F(ModalRun, PostedMessagesRunAfterTheHandlerInOrder) {
    CPostingDlg dlg;
    TestUser user;
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        ui::input::Click(d, IDC_APPLY);
        // The posted messages have already run when Click returns, but after the handler's own
        // last line. The step can rely on this and check the log at once.
        EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"handler end", "posted 2", "posted 1"}));
        // What the step posts itself runs when the step returns, before the dialog is checked.
        d.PostMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.PostMessage(WM_USER + 1)) << "no window, nowhere to post";
}

// A handler at work: it posts a message, then meets what the test has a person do meanwhile (as
// a backend that lets messages through during long work hands it on), and notes what it saw.
class CWorkingDlg : public CDialog {
public:
    CWorkingDlg() : CDialog(IDD_FORM) {}
    // Must be set before IDC_APPLY is clicked: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> m_meanwhile;
    std::vector<std::string> m_log;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 1) {
            m_log.push_back("posted");
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

protected:
    // The message is posted first and yet logged last, because it waits for this handler to end.
    // The two entries in between record whether the work was told to stop and whether the window
    // was already closing at that moment.
    void OnApply() {
        PostMessage(WM_USER + 1);
        m_meanwhile();
        m_log.push_back(sys::Interruption() == sys::kWindowClosed ? "interrupted" : "going on");
        m_log.push_back(IsEnding() ? "closed" : "open");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWorkingDlg, CDialog)
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

// The close box during the window's own work interrupts the work and closes the window after
// it, once what the handler posted has run; the interruption is over then, and is so too when
// the handler ends by an exception instead.
TEST_F(ModalRun, TheCloseBoxDuringWorkInterruptsItAndClosesTheWindowAfterIt) {
    CWorkingDlg dlg;
    dlg.m_meanwhile = [&dlg] { ui::input::CloseBox(dlg); };
    TestUser user;
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        ui::input::Click(d, IDC_APPLY);
        // The close box leaves the window open while the handler runs: it is seen as an
        // interruption, IsEnding is still false, and the posted message gets its turn before the
        // window closes.
        EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"interrupted", "open", "posted"}));
        EXPECT_EQ(sys::Interruption(), 0);
    });
    // The step never closes the dialog after its click. The close box pressed during the work is
    // what ends it, with the result of a cancel.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    dlg.m_log.clear();
    dlg.m_meanwhile = [&dlg] {
        ui::input::CloseBox(dlg);
        throw std::runtime_error("the work failed");
    };
    // The first step is used up, so this one serves the second DoModal of the same dialog.
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        // The exception leaves OnApply at m_meanwhile and comes out of Click into the step, where
        // it has to be caught for the run to go on.
        EXPECT_THROW(ui::input::Click(d, IDC_APPLY), std::runtime_error);
        EXPECT_EQ(sys::Interruption(), 0);
        EXPECT_FALSE(d.IsEnding());
        // The close request was dropped together with the failed work, as IsEnding shows, so the
        // step has to press the close box again to end the dialog.
        ui::input::CloseBox(d);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A close box that a person cannot reach (the owner, disabled while its child works) does
// nothing during the work either.
class COpenerDlg : public CDialog {
public:
    COpenerDlg() : CDialog(IDD_MAIN) {}
    CWorkingDlg m_child;

protected:
    // Keeps the owner disabled for as long as the child runs, which is the state the test needs.
    void OnOpen() { m_child.DoModal(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COpenerDlg, CDialog)
ON_COMMAND(IDC_OPEN, OnOpen)
END_MESSAGE_MAP()

TEST_F(ModalRun, TheCloseBoxOfADisabledOwnerDuringWorkDoesNothing) {
    CWinApp app;
    COpenerDlg main;
    app.m_pMainWnd = &main;
    CWorkingDlg& child = main.m_child;
    // Presses the owner's close box from within the child's handler. Compared with the test above,
    // the target is the difference: there the working window, here the disabled one behind it.
    child.m_meanwhile = [&main] { ui::input::CloseBox(main); };
    TestUser user;
    user.OnDialog(IDD_MAIN,
                  [&](CDialog& d) {
                      ui::input::Click(d, IDC_OPEN);
                      // The request must not have been kept for later either, so it is checked
                      // again once the child has gone and the owner can take input.
                      EXPECT_FALSE(main.IsEnding());
                      ui::input::Click(d, IDOK);
                  })
        .OnDialog(IDD_FORM, [&](CDialog& d) {
            ui::input::Click(d, IDC_APPLY);
            // The ignored close box ended neither window, so the child still has to be closed by
            // the step.
            ui::input::CloseBox(d);
        });
    EXPECT_EQ(main.DoModal(), IDOK);
    // "going on" is the point here: a press that nobody could make on screen must not interrupt
    // the work.
    EXPECT_EQ(child.m_log, (std::vector<std::string>{"going on", "open", "posted"}));
}

// Each case gets a fresh dialog, performs one act, and is judged by three things: DoModal's
// result, the text that reached m_strName, and the number of Apply commands. A text typed before a
// cancel is expected as "", since it must not be taken.
TEST_F(ModalRun, KeysAndTheTitleBarActAsOnScreen) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and reach the
        // dialog through their parameter alone.
        void (*act)(CDialog&);
        int result;  // 0: still open
        CString taken;
        int applied;
    } cases[] = {
        {"Enter in the edit box is OK",
         [](CDialog& d) {
             ui::input::Type(d, IDC_EDIT, "typed");
             ui::input::PressEnter(d);
         },
         IDOK, "typed", 0},
        {"Enter on a button clicks it",
         [](CDialog& d) {
             // Enter depends on the focus: in the edit box it means OK, while here it must press
             // Apply and leave the dialog open.
             ui::input::Focus(d, IDC_APPLY);
             ui::input::PressEnter(d);
         },
         0, "", 1},
        {"Alt+P clicks Apply", [](CDialog& d) { ui::input::PressMnemonic(d, 'P'); }, 0, "", 1},
        {"Alt+O is OK", [](CDialog& d) { ui::input::PressMnemonic(d, 'o'); }, IDOK, "", 0},
        {"Alt+N moves to the control after the label",
         [](CDialog& d) {
             ui::input::PressMnemonic(d, 'n');
             EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_EDIT2));
         },
         0, "", 0},
        {"Escape is Cancel",
         [](CDialog& d) {
             ui::input::Type(d, IDC_EDIT, "typed");
             ui::input::PressEscape(d);
         },
         IDCANCEL, "", 0},
        {"the close box is Cancel", [](CDialog& d) { ui::input::CloseBox(d); }, IDCANCEL, "", 0},
        {"a disabled button is not pressed",
         [](CDialog& d) {
             // Both buttons are disabled and then tried by click, Enter and mnemonic. The result 0
             // with no Apply counted means that none of the four attempts got through.
             d.GetDlgItem(IDOK)->EnableWindow(false);
             d.GetDlgItem(IDC_APPLY)->EnableWindow(false);
             ui::input::Click(d, IDOK);
             ui::input::Click(d, IDC_APPLY);
             ui::input::PressEnter(d);
             ui::input::PressMnemonic(d, 'o');
         },
         0, "", 0},
        {"a hidden edit box takes no typing",
         [](CDialog& d) {
             d.GetDlgItem(IDC_EDIT)->ShowWindow(SW_HIDE);
             ui::input::Type(d, IDC_EDIT, "typed");
             // OK does store the text of the hidden box, so an empty m_strName proves that the
             // typing never arrived.
             ui::input::Click(d, IDOK);
         },
         IDOK, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFormDlg dlg;
        TestUser user;
        user.OnDialog(IDD_FORM, [&](CDialog& d) {
            c.act(d);
            EXPECT_EQ(d.IsEnding(), c.result != 0);
            // Cases with result 0 leave the dialog open. They are ended here by Escape, which is
            // why DoModal is then expected to return IDCANCEL.
            if (!d.IsEnding()) {
                ui::input::PressEscape(d);
            }
        });
        EXPECT_EQ(dlg.DoModal(), c.result != 0 ? c.result : IDCANCEL);
        EXPECT_EQ(dlg.m_strName, c.taken);
        EXPECT_EQ(dlg.m_nApplied, c.applied);
    }
}

TEST_F(ModalRun, TabGoesRoundTheStopsInTemplateOrder) {
    CFormDlg dlg;
    TestUser user;
    std::vector<int> forward;
    std::vector<int> back;
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        // A radio group is one stop, which lands on its checked button (its first when none
        // is); the label and the progress bar are passed by.
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(ui::input::PressTab(d, true));
            forward.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        }
        // Taking OK out of the round before going backwards shows that a disabled button is passed
        // over, without changing the other stops.
        d.GetDlgItem(IDOK)->EnableWindow(false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(ui::input::PressTab(d, false));
            back.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        }
        ui::input::PressEscape(d);
    });
    dlg.DoModal();

    // The focus starts in IDC_EDIT, and the seven presses visit seven stops, the last being
    // IDC_EDIT again. The second group is entered at IDC_RADIO_Y because m_nXY starts as 1; the
    // first at IDC_RADIO_A because nothing in it is checked.
    EXPECT_EQ(forward, (std::vector<int>{IDC_RADIO_A, IDC_EDIT2, IDC_RADIO_Y, IDOK, IDC_APPLY,
                                         IDC_LIST, IDC_EDIT}));
    // Backwards from IDC_EDIT the round goes to its end, IDC_LIST, and then from IDC_APPLY
    // straight to IDC_RADIO_Y, past the disabled OK.
    EXPECT_EQ(back, (std::vector<int>{IDC_LIST, IDC_APPLY, IDC_RADIO_Y, IDC_EDIT2}));
}

TEST_F(ModalRun, TabLeavesARadioGroupFromAnyOfItsButtonsAndComesBackToItsCheckedOne) {
    CFormDlg dlg;
    TestUser user;
    std::vector<int> focus;
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        // Presses Tab once and notes where the focus went, so that the whole walk is compared as
        // one list at the end.
        const auto step = [&](bool forward) {
            EXPECT_TRUE(ui::input::PressTab(d, forward));
            focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        };
        ui::input::Click(d, IDC_RADIO_C);
        step(true);
        step(false);
        // Starts from the middle of the group: going back must leave the group for IDC_EDIT and
        // not step to IDC_RADIO_A.
        ui::input::Focus(d, IDC_RADIO_B);
        step(false);
        // A disabled first button moves the group's stop to the next; with none checked, the
        // stop itself takes the focus.
        d.GetDlgItem(IDC_RADIO_A)->EnableWindow(false);
        Button(d, IDC_RADIO_C).SetCheck(0);
        step(true);
        step(true);
        ui::input::PressEscape(d);
    });
    dlg.DoModal();

    // In order: forward out of C, back to the checked C, back out of B, forward into B as the
    // first enabled button, and forward out of B.
    EXPECT_EQ(focus, (std::vector<int>{IDC_EDIT2, IDC_RADIO_C, IDC_EDIT, IDC_RADIO_B, IDC_EDIT2}));
}

TEST_F(ModalRun, ArrowsMoveTheCheckWithinARadioGroupOnly) {
    CFormDlg dlg;
    TestUser user;
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        const std::vector<int> abc{IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C};
        // On an edit box the arrows are the box's own.
        EXPECT_FALSE(ui::input::PressArrow(d, true));
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_EDIT));

        ui::input::Focus(d, IDC_RADIO_A);
        EXPECT_TRUE(ui::input::PressArrow(d, true));
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_RADIO_B));
        EXPECT_EQ(Checks(d, abc), (std::vector<int>{0, 1, 0}));
        // From B the first press goes to C and the second goes round to A.
        ui::input::PressArrow(d, true);
        ui::input::PressArrow(d, true);
        EXPECT_EQ(Checks(d, abc), (std::vector<int>{1, 0, 0})) << "round from the last";
        ui::input::PressArrow(d, false);
        EXPECT_EQ(Checks(d, abc), (std::vector<int>{0, 0, 1})) << "round from the first";
        // A disabled button is passed by; the other group is not touched.
        d.GetDlgItem(IDC_RADIO_A)->EnableWindow(false);
        // The focus is on C. The next button round would be A, which is disabled, so the check
        // lands on B.
        ui::input::PressArrow(d, true);
        EXPECT_EQ(Checks(d, abc), (std::vector<int>{0, 1, 0}));
        EXPECT_EQ(Checks(d, {IDC_RADIO_X, IDC_RADIO_Y}), (std::vector<int>{0, 1}));

        // A group with one reachable button keeps the key and the check.
        ui::input::Focus(d, IDC_RADIO_Y);
        d.GetDlgItem(IDC_RADIO_X)->ShowWindow(SW_HIDE);
        EXPECT_TRUE(ui::input::PressArrow(d, false));
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_RADIO_Y));
        EXPECT_EQ(Checks(d, {IDC_RADIO_X, IDC_RADIO_Y}), (std::vector<int>{0, 1}));
        ui::input::Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The check ended on IDC_RADIO_B, index 1 of its group, and OK stored it.
    EXPECT_EQ(dlg.m_nChoice, 1);
}

}  // namespace
