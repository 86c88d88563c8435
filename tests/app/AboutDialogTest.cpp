/*
 * Opens the About dialog from the main dialog by button, by mnemonic and by system menu command,
 * and holds each way to the same behaviour. The script for IDD_ABOUTBOX is registered with the
 * test user first; the case's open function then brings the dialog up, and the checks on it run
 * inside that script. The checks after the open call see the main dialog once the About dialog has
 * gone.
 */
#include <string>

#include "app/AboutDlg.h"
#include "platform/ui/UserInput.h"
#include "tests/app/AppFixture.h"

namespace {

// The control of the About dialog that shows this text, or null.
CWnd* ShowingText(CWnd& dlg, const CString& text) {
    // The whole text must match, and the first child that has it is returned, so a longer text
    // that merely contains it does not count.
    for (CWnd* child : dlg.Children()) {
        if (child->GetWindowText() == text) {
            return child;
        }
    }
    return nullptr;
}

// How the About dialog is opened from the main dialog.
struct OpenCase {
    const char* name;
    void (*open)(CQuorvaneDlg&);
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
};

class AboutDialogTest : public AppTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(AboutDialogTest, OpensWithTheFocusOnOkAndVisitsTheHomePageAsOftenAsAsked) {
    Run([&](CQuorvaneDlg& dlg) {
        // The script has to be registered before open is called, because the dialog runs inside
        // that call.
        user.OnDialog(IDD_ABOUTBOX, [&](CDialog& about) {
            EXPECT_EQ(about.GetWindowText(), "About Quorvane");
            EXPECT_FALSE(dlg.IsWindowEnabled());
            EXPECT_EQ(CWnd::GetFocus(), about.GetDlgItem(IDOK));

            for (const char* label : {"code by", "email", "version", "url"}) {
                CWnd* control = ShowingText(about, label);
                ASSERT_NE(control, nullptr) << label;
                EXPECT_FALSE(control->IsWindowEnabled()) << label;
            }
            CWnd* address = ShowingText(about, QUORVANE_HOME_PAGE);
            ASSERT_NE(address, nullptr);
            EXPECT_TRUE(address->IsWindowEnabled());

            ui::input::Click(about, IDC_VISIT_HOME_PAGE);
            EXPECT_FALSE(about.IsEnding());
            ui::input::PressMnemonic(about, 'V');
            EXPECT_FALSE(about.IsEnding());
            // One entry is for the click and one for the mnemonic: a repeated visit is not merged
            // with the first.
            EXPECT_EQ(user.OpenedAddresses(),
                      (std::vector<CString>{QUORVANE_HOME_PAGE, QUORVANE_HOME_PAGE}));

            ui::input::Click(about, IDOK);
            EXPECT_TRUE(about.IsEnding());
        });
        GetParam().open(dlg);

        EXPECT_TRUE(dlg.IsWindowEnabled());
        EXPECT_TRUE(dlg.IsActive());
        ui::input::Click(dlg, IDOK);
    });
}

INSTANTIATE_TEST_SUITE_P(
    From, AboutDialogTest,
    ::testing::Values(
        OpenCase{"Button", [](CQuorvaneDlg& dlg) { ui::input::Click(dlg, IDC_ABOUT); }},
        OpenCase{"Mnemonic", [](CQuorvaneDlg& dlg) { ui::input::PressMnemonic(dlg, 'A'); }},
        OpenCase{"SystemMenu",
                 [](CQuorvaneDlg& dlg) { ui::input::SystemCommand(dlg, IDM_ABOUTBOX); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
