// The wx backend with real windows on a display of their own: what the window does while a
// handler works.

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "platform/system/Interruption.h"
#include "platform/ui/Backend.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/wx/TopWindow.h"
#include "platform/ui/wx/WxBackend.h"
#include "tests/e2e/WxToolkit.h"
#include "tests/e2e/X11Close.h"
#include "tests/ui/ClosingDialogs.h"
#include "tests/ui/TestDialogs.h"

using namespace testdlg;

namespace {

using ui::wx::TopWindow;

// The window manager's close, as the display brings it to the toolkit.
void AskToClose(CWnd& top) {
    EXPECT_TRUE(x11::AskToClose(wxGetX11Display(), top.GetWindowText().c_str()));
}

class WxWork : public WithDialogs {
protected:
    static void SetUpTestSuite() { wxtest::StartToolkit(); }
    static void TearDownTestSuite() { wxtest::EndToolkit(); }

    void SetUp() override {
        WithDialogs::SetUp();
        ui::SetBackend(&m_backend);
    }
    void TearDown() override {
        ui::SetBackend(nullptr);
        WithDialogs::TearDown();
    }

    // Clicks the button that starts the work. A window still open after it fails the test, and
    // is closed so that the test ends.
    static void StartWork(TopWindow& top) {
        top.Act([&top] { ui::input::Click(top.Top(), IDC_APPLY); });
        if (!top.Top().IsEnding()) {
            ADD_FAILURE() << "the window is still open after the work";
            top.Act([&top] { ui::input::PressEscape(top.Top()); });
        }
    }

    static void ExpectInterruptedThenClosed(const Work& work) {
        EXPECT_EQ(work.stoppedAt, kCloseAt + 1);
        EXPECT_EQ(work.interruption, sys::kWindowClosed);
        EXPECT_TRUE(work.openAfter);
        EXPECT_EQ(sys::Interruption(), 0);
    }

    ui::wx::WxBackend m_backend;
};

// The window manager's close in the middle of the work stops it at the next step, as a signal
// would, and closes the window once the handler has returned; the interruption is then over.
TEST_F(WxWork, TheCloseBoxDuringWorkInterruptsItThenClosesTheDialog) {
    CClosingDlg dlg(AskToClose);
    wxtest::WhenShown(dlg, StartWork);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ExpectInterruptedThenClosed(dlg.m_work);
}

TEST_F(WxWork, TheCloseBoxDuringWorkInterruptsItThenClosesTheWizard) {
    CClosingPage page(AskToClose);
    CPropertySheet sheet;
    sheet.AddPage(&page);
    sheet.SetWizardMode();
    wxtest::WhenShown(sheet, StartWork);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ExpectInterruptedThenClosed(page.m_work);
}

// With no work under way the close is what it always was, and interrupts nothing.
TEST_F(WxWork, TheCloseBoxOfAnIdleDialogClosesItAtOnce) {
    CClosingDlg dlg(AskToClose);
    wxtest::WhenShown(dlg, [](TopWindow& top) { AskToClose(top.Top()); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_work.stoppedAt, -1) << "the handler never ran";
    EXPECT_EQ(sys::Interruption(), 0);
}

}  // namespace
