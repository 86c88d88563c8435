// The Win32 backend with real windows under Wine: what the window does while a handler works.

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/ui/Backend.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/win32/Native.h"
#include "platform/ui/win32/Win32Backend.h"
#include "tests/ui/TestDialogs.h"

using namespace testdlg;

namespace {

int g_paints = 0;

// A window of the test's own, beside the dialog, that counts the times it is painted.
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++g_paints;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Its handler works through many progress steps, as an engine does, after the other window has
// been told to repaint; it counts the paints that came before the work ended.
class CWorkDlg : public CDialog {
public:
    explicit CWorkDlg(HWND watched) : CDialog(IDD_FORM), m_watched(watched) {}
    int m_nPaintsDuringWork = -1;
    int m_nPaintsBeforeWork = -1;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_PROGRESS, m_progress); }

protected:
    void OnApply() {
        m_progress.SetRange32(0, 100);
        m_progress.SetStep(1);
        m_nPaintsBeforeWork = g_paints;
        InvalidateRect(m_watched, nullptr, TRUE);
        for (int i = 0; i < 100; ++i) {
            m_progress.StepIt();
        }
        m_nPaintsDuringWork = g_paints - m_nPaintsBeforeWork;
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()

private:
    HWND m_watched;
    CProgressCtrl m_progress;
};

BEGIN_MESSAGE_MAP(CWorkDlg, CDialog)
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

ui::win32::Win32Backend* g_backend = nullptr;
CWnd* g_dialog = nullptr;

// Presses Apply once the dialog's window runs, as a click would.
void CALLBACK PressApply(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostMessageA(g_backend->WindowHandle(*g_dialog), WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED),
                 0);
}

RECT g_shown{};

// Notes where the dialog's window stands once it runs, then closes it as Escape would.
void CALLBACK NoteAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND top = static_cast<HWND>(g_backend->WindowHandle(*g_dialog));
    GetWindowRect(top, &g_shown);
    PostMessageA(top, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

const char* g_boxCaption = nullptr;
int g_boxWidth = 0;

// Notes the width of the box with that caption, then answers it.
void CALLBACK MeasureBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowA(nullptr, g_boxCaption);
    if (box == nullptr) {
        return;
    }
    KillTimer(nullptr, timer);
    RECT place{};
    GetWindowRect(box, &place);
    g_boxWidth = place.right - place.left;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

int BoxWidth(const char* caption) {
    g_boxCaption = caption;
    g_boxWidth = 0;
    SetTimer(nullptr, 0, 0, &MeasureBox);
    ui::win32::ShowMessageBox(nullptr, "Done.", caption, MB_OK);
    return g_boxWidth;
}

class Win32Backend : public WithDialogs {
protected:
    void SetUp() override {
        WithDialogs::SetUp();
        ui::win32::InitializeWindows();
        ui::SetBackend(&m_backend);
        g_backend = &m_backend;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &CountPaints;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuorvaneTestPaints";
        RegisterClassA(&windowClass);
        m_watched =
            CreateWindowA("QuorvaneTestPaints", "watched", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                          100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_watched, nullptr);
        UpdateWindow(m_watched);
    }
    void TearDown() override {
        DestroyWindow(m_watched);
        ui::SetBackend(nullptr);
        WithDialogs::TearDown();
    }

    ui::win32::Win32Backend m_backend;
    HWND m_watched = nullptr;
};

TEST_F(Win32Backend, AWindowIsPaintedWhileAHandlerStillWorks) {
    CWorkDlg dlg(m_watched);
    g_dialog = &dlg;
    SetTimer(nullptr, 0, 0, &PressApply);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_GE(dlg.m_nPaintsBeforeWork, 0);
    EXPECT_GE(dlg.m_nPaintsDuringWork, 1);
}

TEST_F(Win32Backend, AWindowWithoutAnOwnerOpensInTheMiddleOfTheScreen) {
    CWorkDlg dlg(m_watched);
    g_dialog = &dlg;
    g_shown = {};
    SetTimer(nullptr, 0, 0, &NoteAndClose);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    ASSERT_GT(g_shown.right - g_shown.left, 0);
    EXPECT_NEAR((g_shown.left + g_shown.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((g_shown.top + g_shown.bottom) / 2, (area.top + area.bottom) / 2, 1);
}

TEST_F(Win32Backend, ABoxIsWideEnoughForItsCaption) {
    const int shortCaption = BoxWidth("U");
    const int longCaption = BoxWidth("Undeletion Wizard  -  a caption much longer than the text");
    ASSERT_GT(shortCaption, 0);
    EXPECT_GT(longCaption, shortCaption);
}

}  // namespace
