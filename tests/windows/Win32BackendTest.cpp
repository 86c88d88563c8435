// The Win32 backend with real windows under Wine: what the window does while a handler works, where
// it opens, what the sheet of a wizard shows.

#include <gtest/gtest.h>

#include <string>

#include "platform/system/Interruption.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/win32/Native.h"
#include "platform/ui/win32/Win32Backend.h"
#include "tests/ui/ClosingDialogs.h"
#include "tests/ui/TestDialogs.h"
#include "tests/windows/RealWindows.h"

using namespace testdlg;

namespace {

// Its handler works through many progress steps, as an engine does, after the other window has
// been told to repaint; it counts the paints that came before the work ended.
class CWorkDlg : public CDialog {
public:
    explicit CWorkDlg(realwin::Window watched) : CDialog(IDD_FORM), m_watched(watched) {}
    int m_nPaintsDuringWork = -1;
    int m_nPaintsBeforeWork = -1;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_PROGRESS, m_progress); }

protected:
    void OnApply() {
        m_progress.SetRange32(0, 100);
        m_progress.SetStep(1);
        m_nPaintsBeforeWork = realwin::Paints();
        realwin::Invalidate(m_watched);
        for (int i = 0; i < 100; ++i) {
            m_progress.StepIt();
        }
        m_nPaintsDuringWork = realwin::Paints() - m_nPaintsBeforeWork;
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()

private:
    realwin::Window m_watched;
    CProgressCtrl m_progress;
};

BEGIN_MESSAGE_MAP(CWorkDlg, CDialog)
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

// How a person closes a window: the close box, or Alt+F4.
void PressCloseBox(CWnd& top) {
    realwin::PressCloseBox(realwin::FindByCaption(top.GetWindowText().c_str()));
}
void PressAltF4(CWnd& top) {
    realwin::PressAltF4(realwin::FindByCaption(top.GetWindowText().c_str()));
}

void ExpectInterruptedThenClosed(const Work& work) {
    EXPECT_EQ(work.stoppedAt, kCloseAt + 1);
    EXPECT_EQ(work.interruption, sys::kWindowClosed);
    EXPECT_TRUE(work.openAfter);
    EXPECT_EQ(sys::Interruption(), 0);
}

// The width of the box with that caption, measured once it shows and then answered.
int BoxWidth(const char* caption) {
    int width = 0;
    realwin::EachTurnUntil([caption, &width] {
        realwin::Window box = realwin::FindByCaption(caption);
        if (box == nullptr) {
            return false;
        }
        const realwin::Rect place = realwin::WindowRect(box);
        width = place.right - place.left;
        realwin::Click(box, IDOK);
        return true;
    });
    ui::win32::ShowMessageBox(nullptr, "Done.", caption, MB_OK);
    return width;
}

class Win32Backend : public WithDialogs {
protected:
    void SetUp() override {
        WithDialogs::SetUp();
        ui::win32::InitializeWindows();
        ui::SetBackend(&m_backend);
        m_watched = realwin::OpenPaintCounter();
        ASSERT_NE(m_watched, nullptr);
    }
    void TearDown() override {
        realwin::Close(m_watched);
        ui::SetBackend(nullptr);
        WithDialogs::TearDown();
    }

    // The test dialog's own window, once its message loop runs.
    static realwin::Window Top() { return realwin::FindByCaption("Form"); }

    ui::win32::Win32Backend m_backend;
    realwin::Window m_watched = nullptr;
};

TEST_F(Win32Backend, AWindowIsPaintedWhileAHandlerStillWorks) {
    CWorkDlg dlg(m_watched);
    realwin::EachTurnUntil([&] {
        realwin::Click(Top(), IDC_APPLY);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_GE(dlg.m_nPaintsBeforeWork, 0);
    EXPECT_GE(dlg.m_nPaintsDuringWork, 1);
}

TEST_F(Win32Backend, AWindowWithoutAnOwnerOpensInTheMiddleOfTheScreen) {
    CWorkDlg dlg(m_watched);
    realwin::Rect shown{};
    realwin::EachTurnUntil([&] {
        shown = realwin::WindowRect(Top());
        realwin::Click(Top(), IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const realwin::Rect area = realwin::WorkArea();
    ASSERT_GT(shown.right - shown.left, 0);
    EXPECT_NEAR((shown.left + shown.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((shown.top + shown.bottom) / 2, (area.top + area.bottom) / 2, 1);
}

TEST_F(Win32Backend, ABoxIsWideEnoughForItsCaption) {
    const int shortCaption = BoxWidth("U");
    const int longCaption = BoxWidth("Undeletion Wizard  -  a caption much longer than the text");
    ASSERT_GT(shortCaption, 0);
    EXPECT_GT(longCaption, shortCaption);
}

// Next on the sheet's own button shows the second page, under its caption, in place of the first.
TEST_F(Win32Backend, TheWizardsNextButtonShowsTheSecondPage) {
    CPropertyPage first(IDD_PAGE1);
    CPropertyPage second(IDD_PAGE2);
    CPropertySheet sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.SetWizardMode();
    realwin::Window top = nullptr;
    int activeIndex = -1;
    std::string caption;
    bool listShown = false;
    bool editShown = true;
    // A timer's turn comes only when no posted message waits: the click has been handled.
    realwin::EachTurnUntil([&] {
        if (top == nullptr) {
            top = realwin::FindByCaption("First page");
            if (top != nullptr) {
                realwin::Click(top, ID_WIZNEXT);
            }
            return false;
        }
        activeIndex = sheet.GetActiveIndex();
        caption = realwin::Caption(top);
        listShown = realwin::ShowsItem(top, IDC_LIST);
        editShown = realwin::ShowsItem(top, IDC_EDIT);
        realwin::Click(top, IDCANCEL);
        return true;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(activeIndex, 1);
    EXPECT_EQ(caption, "Second page");
    EXPECT_TRUE(listShown);
    EXPECT_FALSE(editShown);
}

// The close box or Alt+F4 in the middle of the work stops it at the next step, as a signal
// would, and closes the window once the handler has returned; the interruption is then over.
TEST_F(Win32Backend, ACloseDuringWorkInterruptsItThenClosesTheWindow) {
    const struct {
        const char* name;
        CloseWindow close;
    } closings[] = {{"the close box", PressCloseBox}, {"Alt+F4", PressAltF4}};
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        CClosingDlg dlg(close);
        realwin::EachTurnUntil([] {
            realwin::Window top = realwin::FindByCaption("Form");
            if (top != nullptr) {
                realwin::Click(top, IDC_APPLY);
            }
            return top != nullptr;
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ExpectInterruptedThenClosed(dlg.m_work);

        CClosingPage page(close);
        CPropertySheet sheet;
        sheet.AddPage(&page);
        sheet.SetWizardMode();
        realwin::EachTurnUntil([] {
            realwin::Window top = realwin::FindByCaption("First page");
            realwin::Window shown = top != nullptr ? realwin::CurrentPage(top) : nullptr;
            if (shown != nullptr) {
                realwin::Click(shown, IDC_APPLY);
            }
            return shown != nullptr;
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        ExpectInterruptedThenClosed(page.m_work);
    }
}

// With no work under way the close is what it always was, and interrupts nothing.
TEST_F(Win32Backend, TheCloseBoxOfAnIdleWindowClosesItAtOnce) {
    CClosingDlg dlg(PressCloseBox);
    realwin::EachTurnUntil([] {
        realwin::Window top = realwin::FindByCaption("Form");
        if (top != nullptr) {
            realwin::PressCloseBox(top);
        }
        return top != nullptr;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_work.stoppedAt, -1) << "the handler never ran";
    EXPECT_EQ(sys::Interruption(), 0);
}

}  // namespace
