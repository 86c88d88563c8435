/*
 * Checks how messages find their handlers through the message maps of small dialog classes. The
 * classes write what they handle to m_log; a scripted user clicks and picks system commands while
 * DoModal runs, and the log is compared afterwards. A lookup starts in the map of the dialog's own
 * class and goes on to its base's when nothing matches there. The last tests cover icons, painted
 * by a minimised dialog and loaded by size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/UserInput.h"
#include "tests/support/Scripted.h"
#include "tests/ui/TestDialogs.h"

using namespace testdlg;

namespace {

class CBaseDlg : public CDialog {
public:
    CBaseDlg() : CDialog(IDD_FORM) {}
    std::vector<std::string> m_log;

protected:
    void OnApply() { m_log.push_back("base apply"); }
    void OnBeta() { m_log.push_back("base beta"); }
    DECLARE_MESSAGE_MAP()
};

// Handlers are found by control ID, not by virtual dispatch: OnApply and OnBeta are plain members,
// so a derived class replaces one by mapping the same ID to its own.
BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
ON_COMMAND(IDC_APPLY, OnApply)
ON_BN_CLICKED(IDC_RADIO_B, OnBeta)
END_MESSAGE_MAP()

// Its own map comes first; what it does not map goes to the base's, then to CDialog's.
class CDerivedDlg : public CBaseDlg {
public:
    // Logs, then hands on to the base, whose default carries the command out: closing the dialog
    // with SC_CLOSE depends on that call.
    void OnSysCommand(UINT nID, LPARAM lParam) override {
        m_log.push_back("syscommand " + std::to_string(nID));
        CBaseDlg::OnSysCommand(nID, lParam);
    }

protected:
    void OnDerivedApply() { m_log.push_back("derived apply"); }
    DECLARE_MESSAGE_MAP()
};

// ON_WM_SYSCOMMAND takes no function name: it maps the message to the member called OnSysCommand.
// IDC_RADIO_B is absent here, so it is left to CBaseDlg's map.
BEGIN_MESSAGE_MAP(CDerivedDlg, CBaseDlg)
ON_WM_SYSCOMMAND()
ON_COMMAND(IDC_APPLY, OnDerivedApply)
END_MESSAGE_MAP()

// An override that no map entry names is not called for the message.
class CUnmappedDlg : public CBaseDlg {
public:
    void OnSysCommand(UINT nID, LPARAM lParam) override {
        m_log.push_back("unmapped syscommand");
        CBaseDlg::OnSysCommand(nID, lParam);
    }
};

// Paints its icon itself while minimised, as a main dialog does.
class CIconDlg : public CDialog {
public:
    CIconDlg() : CDialog(IDD_MAIN), m_hIcon(AfxLoadIcon(IDR_ICON, 32)) {}
    HICON m_hIcon;
    std::vector<std::string> m_log;

    void OnSysCommand(UINT nID, LPARAM lParam) override {
        m_log.push_back("syscommand " + std::to_string(nID));
        CDialog::OnSysCommand(nID, lParam);
    }
    // Draws only in the minimised case and leaves the rest to the base. The + 1 rounds an odd
    // remainder up: 127 - 32 = 95 gives 96 / 2 = 48, while the even 168 still gives 84.
    void OnPaint() override {
        if (IsIconic()) {
            CPaintDC dc(this);
            SendMessage(WM_ICONERASEBKGND, dc.GetSafeHdc());
            CRect rect;
            GetClientRect(&rect);
            dc.DrawIcon((rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2,
                        (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2, m_hIcon);
        } else {
            CDialog::OnPaint();
        }
    }
    HCURSOR OnQueryDragIcon() override { return m_hIcon; }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIconDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

using MessageMap = WithDialogs;

TEST_F(MessageMap, CommandsGoToTheNearestMapInTheChain) {
    CBaseDlg base;
    CDerivedDlg derived;
    TestUser user;
    // The scripts are used in order, the first by base.DoModal and the second by derived.DoModal,
    // since both dialogs have the same IDD_FORM.
    user.OnDialog(IDD_FORM,
                  [](CDialog& d) {
                      ui::input::Click(d, IDC_APPLY);
                      ui::input::Click(d, IDC_RADIO_B);
                      ui::input::Click(d, IDOK);
                  })
        .OnDialog(IDD_FORM, [](CDialog& d) {
            ui::input::Click(d, IDC_APPLY);
            ui::input::Click(d, IDC_RADIO_B);
            ui::input::Click(d, IDOK);
        });
    EXPECT_EQ(base.DoModal(), IDOK);
    EXPECT_EQ(derived.DoModal(), IDOK);
    EXPECT_EQ(base.m_log, (std::vector<std::string>{"base apply", "base beta"}));
    EXPECT_EQ(derived.m_log, (std::vector<std::string>{"derived apply", "base beta"}));
}

TEST_F(MessageMap, SystemCommandsReachTheMappedHandlerThenTheDefault) {
    CDerivedDlg derived;
    CUnmappedDlg unmapped;
    TestUser user;
    user.OnDialog(IDD_FORM,
                  [](CDialog& d) {
                      ui::input::SystemCommand(d, SC_MOVE);
                      ui::input::SystemCommand(d, 0x10);  // not in the menu: nothing
                      EXPECT_FALSE(d.IsEnding());
                      ui::input::CloseBox(d);
                  })
        .OnDialog(IDD_FORM, [](CDialog& d) { ui::input::CloseBox(d); });
    EXPECT_EQ(derived.DoModal(), IDCANCEL);
    EXPECT_EQ(unmapped.DoModal(), IDCANCEL);
    // 0x10 is missing from the log: a command the system menu lacks does not even reach the
    // handler.
    EXPECT_EQ(derived.m_log, (std::vector<std::string>{"syscommand " + std::to_string(SC_MOVE),
                                                       "syscommand " + std::to_string(SC_CLOSE)}));
    EXPECT_TRUE(unmapped.m_log.empty());
}

TEST_F(MessageMap, TheMinimisedDialogPaintsItsIconCentred) {
    CIconDlg dlg;
    ASSERT_NE(dlg.m_hIcon, nullptr);
    TestUser user;
    user.OnDialog(IDD_MAIN, [&](CDialog& d) {
        CMenu* menu = d.GetSystemMenu(false);
        ASSERT_NE(menu, nullptr);
        // Here 0x10 is put in the menu, so unlike in the test above, picking it reaches
        // OnSysCommand, logged as 16 in decimal.
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 0x10, "&About...");
        EXPECT_TRUE(d.PaintedIcons().empty());

        ui::input::Minimize(d);
        EXPECT_TRUE(d.IsIconic());
        // 100 x 60 dialog units are 200 x 127 pixels.
        ASSERT_EQ(d.PaintedIcons().size(), 1u);
        EXPECT_EQ(d.PaintedIcons()[0].x, (200 - 32 + 1) / 2);
        EXPECT_EQ(d.PaintedIcons()[0].y, (127 - 32 + 1) / 2);
        EXPECT_EQ(d.PaintedIcons()[0].icon, dlg.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(d.SendMessage(WM_QUERYDRAGICON)), dlg.m_hIcon);

        ui::input::Restore(d);
        EXPECT_FALSE(d.IsIconic());
        EXPECT_TRUE(d.PaintedIcons().empty());

        ui::input::SystemCommand(d, 0x10);
        // Passing true restores the standard menu and returns null, so the menu is fetched again
        // with false. The next 0x10 is no longer listed and does nothing, which is why m_log holds
        // 16 only once.
        EXPECT_EQ(d.GetSystemMenu(true), nullptr);
        EXPECT_EQ(d.GetSystemMenu(false)->GetMenuItemCount(), 5) << "back to the standard items";
        ui::input::SystemCommand(d, 0x10);
        ui::input::Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"syscommand " + std::to_string(SC_MINIMIZE),
                                                   "syscommand " + std::to_string(SC_RESTORE),
                                                   "syscommand 16"}));
}

// Size 20 is 4 away from 16 and 12 away from 32, so the smaller icon is taken. A repeated request
// returns the same handle, and an unknown ID gives null.
TEST_F(MessageMap, IconsAreLoadedAtTheNearestSizeOnce) {
    HICON big = AfxLoadIcon(IDR_ICON, 32);
    HICON small = AfxLoadIcon(IDR_ICON, 20);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    // The stand-in's icons, under the system's handle type on Windows.
    EXPECT_EQ(reinterpret_cast<const IconHandle*>(big)->size, 32);
    EXPECT_EQ(reinterpret_cast<const IconHandle*>(small)->size, 16);
    EXPECT_EQ(AfxLoadIcon(IDR_ICON, 32), big);
    EXPECT_EQ(AfxLoadIcon(IDR_ICON + 1, 32), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

}  // namespace
