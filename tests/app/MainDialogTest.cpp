/*
 * Works the main dialog through a scripted user and checks its start state, keyboard order, ways
 * of ending, wizard runs, icon painting and system menu. Most tests hand Run a function that acts
 * on the live dialog and must end it, usually by clicking IDOK; checks placed after Run see what
 * is left once the dialog is gone. Wizard and folder answers are queued on the user before the
 * click that opens them. The last fixture swaps the program's resource table for one with no
 * usable About string and puts the real one back when it is destroyed.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/File.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/UserInput.h"
#include "res/Resources.h"
#include "res/Templates.h"
#include "tests/app/AppFixture.h"

namespace {

using MainDialogTest = AppTest;

using MenuItems = std::vector<std::tuple<UINT, UINT, CString>>;

// Copies the items into plain tuples, which compare by value and outlive the dialog; one test
// holds the menu of its first run against that of its second.
MenuItems ItemsOf(const CMenu& menu) {
    MenuItems items;
    for (const auto& item : menu.Items()) {
        items.emplace_back(item.flags, item.id, item.text);
    }
    return items;
}

TEST_F(MainDialogTest, StartsWithRecoveryCheckedTheStartDirectoryShownAndTheFocusOnNext) {
    const CString start = GetCurrentDir();
    Run([&](CQuorvaneDlg& dlg) {
        EXPECT_EQ(AfxGetMainWnd(), &dlg);
        EXPECT_EQ(dlg.GetWindowText(), "  Quorvane  v1.2");
        EXPECT_EQ(CheckedOperation(dlg), 0);
        EXPECT_EQ(dlg.m_nOperation, 0);
        EXPECT_EQ(ShownDir(dlg), start);
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_NEXT));
        EXPECT_FALSE(dlg.IsIconic());

        CMenu* menu = dlg.GetSystemMenu(false);
        ASSERT_NE(menu, nullptr);
        const auto& items = menu->Items();
        // Keeps size() - 2 below from wrapping round on a shorter menu.
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items[items.size() - 2].flags, MF_SEPARATOR);
        EXPECT_EQ(items.back().flags, MF_STRING);
        EXPECT_EQ(items.back().id, static_cast<UINT>(IDM_ABOUTBOX));
        EXPECT_EQ(items.back().text, "&About Quorvane...");

        ASSERT_NE(dlg.m_hIcon, nullptr);
        // Reads the size through the handle, which points to an IconHandle here. The resources
        // hold a 32 and a 16 pixel icon, and the dialog is expected to use the larger for both its
        // big and its small icon.
        EXPECT_EQ(reinterpret_cast<const IconHandle*>(dlg.m_hIcon)->size, 32);
        EXPECT_EQ(dlg.GetIcon(true), dlg.m_hIcon);
        EXPECT_EQ(dlg.GetIcon(false), dlg.m_hIcon);

        // The recovery wizard, set up once: page 1 then page 2, no help on either.
        EXPECT_TRUE(dlg.m_sheetRecover.IsWizardMode());
        ASSERT_EQ(dlg.m_sheetRecover.GetPageCount(), 2);
        EXPECT_EQ(dlg.m_sheetRecover.GetPage(0), &dlg.m_pageRecover1);
        EXPECT_EQ(dlg.m_sheetRecover.GetPage(1), &dlg.m_pageRecover2);
        EXPECT_EQ(dlg.m_pageRecover1.m_psp.dwFlags & PSP_HASHELP, 0u);
        EXPECT_EQ(dlg.m_pageRecover2.m_psp.dwFlags & PSP_HASHELP, 0u);

        ui::input::Click(dlg, IDOK);
    });
    // The main window pointer must not outlast the dialog.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// The four operations are one stop of Tab, as on the platform's own dialogs: it lands on the
// checked one, the arrows move the check within them, and Tab goes on from any of them.
TEST_F(MainDialogTest, TabReachesTheOperationsAsOneStopAtTheCheckedOne) {
    std::vector<int> focus;
    Run([&](CQuorvaneDlg& dlg) {
        // Records the id that holds the focus after each press, so the whole route is compared
        // once at the end.
        const auto tab = [&](bool forward) {
            EXPECT_TRUE(ui::input::PressTab(dlg, forward));
            focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        };
        // The focus starts on "&Next", and there are five stops in the ring, so five presses lead
        // through quit, the operations, browse and about and back to "&Next".
        for (int i = 0; i < 5; ++i) {
            tab(true);
        }
        tab(false);
        tab(false);
        tab(false);
        // The three presses back ended on recover, index 0, so two arrow presses move the check by
        // way of undelete to make image, index 2.
        EXPECT_TRUE(ui::input::PressArrow(dlg, true));
        EXPECT_TRUE(ui::input::PressArrow(dlg, true));
        EXPECT_EQ(CheckedOperation(dlg), 2);
        tab(true);
        // Coming back from browse must land on make image, which is checked now, and not on the
        // first button of the group.
        tab(false);
        ui::input::Click(dlg, IDOK);
    });

    EXPECT_EQ(focus, (std::vector<int>{IDOK, IDC_OP_RECOVER, IDC_BROWSE_DIR, IDC_ABOUT, IDC_NEXT,
                                       IDC_ABOUT, IDC_BROWSE_DIR, IDC_OP_RECOVER, IDC_BROWSE_DIR,
                                       IDC_OP_MAKE_IMAGE}));
}

TEST_F(MainDialogTest, RoutesTheHelpCommandAndNothingElseOfItsOwn) {
    // Sent straight to the application object with no dialog running, so only its own routing can
    // answer.
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP));
    EXPECT_FALSE(app.OnCmdMsg(IDC_NEXT));
}

// How the program is ended, and what the main dialog's run returns.
struct EndCase {
    const char* name;
    void (*end)(CQuorvaneDlg&);
    int result;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class MainDialogEndTest : public AppTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MainDialogEndTest, EndsTheProgram) {
    Run([](CQuorvaneDlg& dlg) {
        GetParam().end(dlg);
        // Read inside the callback, while the dialog object still exists; ending only marks it,
        // and the run returns afterwards.
        EXPECT_TRUE(dlg.IsEnding());
        EXPECT_EQ(dlg.GetModalResult(), GetParam().result);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MainDialogEndTest,
    ::testing::Values(
        EndCase{"Quit", [](CQuorvaneDlg& dlg) { ui::input::Click(dlg, IDOK); }, IDOK},
        EndCase{"QuitByMnemonic", [](CQuorvaneDlg& dlg) { ui::input::PressMnemonic(dlg, 'Q'); },
                IDOK},
        EndCase{"Escape", [](CQuorvaneDlg& dlg) { ui::input::PressEscape(dlg); }, IDCANCEL},
        EndCase{"CloseBox", [](CQuorvaneDlg& dlg) { ui::input::CloseBox(dlg); }, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainDialogTest, NextWithNoOperationCheckedMakesTheDirectoryCurrentAndOnlyRestores) {
    const CString start = GetCurrentDir();
    const auto elsewhere = dir.Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    Run([&](CQuorvaneDlg& dlg) {
        for (int id : {IDC_OP_RECOVER, IDC_OP_UNDELETE, IDC_OP_MAKE_IMAGE, IDC_OP_COPY_IMAGE}) {
            // Clicking a radio button can check it but not clear it, so the state is set directly.
            Button(dlg, id).SetCheck(0);
        }
        // Leaves the shown directory and minimises the dialog, so that the checks below can tell
        // that OnNext really undid both.
        std::filesystem::current_path(elsewhere);
        dlg.ShowWindow(SW_SHOWMINIMIZED);

        // No wizard or dialog is in the script: starting one would fail the test.
        dlg.OnNext();

        // -1 stands for no button checked, the same convention as CheckedOperation.
        EXPECT_EQ(dlg.m_nOperation, -1);
        EXPECT_EQ(GetCurrentDir(), start);
        EXPECT_FALSE(dlg.IsIconic());
        EXPECT_TRUE(dlg.IsActive());
        ui::input::Click(dlg, IDOK);
    });
}

// How a run of the recovery wizard ends.
struct WizardEndCase {
    const char* name;
    void (*end)(CPropertySheet&);
    friend void PrintTo(const WizardEndCase& c, std::ostream* os) { *os << c.name; }
};

class WizardRunTest : public AppTest, public ::testing::WithParamInterface<WizardEndCase> {};

TEST_P(WizardRunTest, MinimisesTheMainDialogWhileTheWizardRunsAndRestoresItAfter) {
    const auto target = dir.Path() / "target";
    std::filesystem::create_directory(target);
    // Done before Run, because the dialog takes the directory that is current when it starts as
    // the one to show.
    std::filesystem::current_path(target);
    // Read back from the system rather than taken from target, so that both sides of the
    // comparisons are spelled alike.
    const CString shown = GetCurrentDir();
    const auto elsewhere = dir.Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);

    Run([&](CQuorvaneDlg& dlg) {
        // Something else made another directory current meanwhile; "&Next" puts the shown one
        // back before the wizard starts.
        std::filesystem::current_path(elsewhere);
        // The second run shows that the sheet can be used again. The first one ended on page 2, so
        // finding page 1 active also proves that the sheet starts over.
        for (int run = 0; run < 2; ++run) {
            // Queued anew for each run, ahead of the click that starts the wizard.
            user.OnWizard(dlg.m_sheetRecover, [&](CPropertySheet& sheet) {
                EXPECT_TRUE(dlg.IsIconic());
                EXPECT_FALSE(dlg.IsWindowEnabled());
                EXPECT_EQ(GetCurrentDir(), shown);
                EXPECT_EQ(sheet.GetActivePage(), &dlg.m_pageRecover1);
                ui::input::WizardNext(sheet);
                EXPECT_EQ(sheet.GetActivePage(), &dlg.m_pageRecover2);
                GetParam().end(sheet);
            });
            ui::input::Click(dlg, IDC_NEXT);

            EXPECT_FALSE(dlg.IsIconic());
            EXPECT_TRUE(dlg.IsWindowEnabled());
            EXPECT_TRUE(dlg.IsActive());
            // The window is gone, but the sheet object keeps its two pages for the next run.
            EXPECT_FALSE(dlg.m_sheetRecover.HasWindow());
            EXPECT_EQ(dlg.m_sheetRecover.GetPageCount(), 2);
            EXPECT_EQ(CheckedOperation(dlg), 0);
            EXPECT_EQ(ShownDir(dlg), shown);
        }
        ui::input::Click(dlg, IDOK);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WizardRunTest,
    ::testing::Values(
        WizardEndCase{"Finish", [](CPropertySheet& sheet) { ui::input::WizardFinish(sheet); }},
        WizardEndCase{"Cancel", [](CPropertySheet& sheet) { ui::input::WizardCancel(sheet); }},
        WizardEndCase{"Escape", [](CPropertySheet& sheet) { ui::input::PressEscape(sheet); }},
        WizardEndCase{"CloseBox", [](CPropertySheet& sheet) { ui::input::CloseBox(sheet); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainDialogTest, AnExceptionLeavingTheWizardEndsItSilently) {
    Run([&](CQuorvaneDlg& dlg) {
        user.OnWizard(dlg.m_sheetRecover, [](CPropertySheet&) {
            // Thrown from inside the wizard's run, so it has to pass through the sheet and be
            // stopped before it reaches the click below.
            throw CFileException(CFileException::diskFull, 28, "MYFILE.EXT");
        });
        ui::input::Click(dlg, IDC_NEXT);

        // The unwinding must still destroy the windows of the sheet and its page and bring the
        // main dialog back, as after an ordinary end.
        EXPECT_FALSE(dlg.m_sheetRecover.HasWindow());
        EXPECT_FALSE(dlg.m_pageRecover1.HasWindow());
        EXPECT_FALSE(dlg.IsIconic());
        EXPECT_TRUE(dlg.IsWindowEnabled());
        EXPECT_TRUE(dlg.IsActive());
        // No message box may have been shown for the exception.
        EXPECT_TRUE(user.Boxes().empty());

        // The program goes on: the wizard runs again.
        user.OnWizard(dlg.m_sheetRecover,
                      [](CPropertySheet& sheet) { ui::input::WizardCancel(sheet); });
        ui::input::Click(dlg, IDC_NEXT);
        ui::input::Click(dlg, IDOK);
    });
}

TEST_F(MainDialogTest, PaintsItsIconCentredWhenMinimised) {
    Run([](CQuorvaneDlg& dlg) {
        // A dialog that is not minimised paints no icon of its own, so the list of drawn icons
        // must still be empty.
        dlg.SendMessage(WM_PAINT);
        EXPECT_TRUE(dlg.PaintedIcons().empty());

        ui::input::Minimize(dlg);
        ASSERT_TRUE(dlg.IsIconic());
        dlg.SendMessage(WM_PAINT);

        CRect client;
        dlg.GetClientRect(&client);
        // A client area larger than the icon keeps the centred position above zero, so a drawing
        // at the corner cannot pass by chance.
        ASSERT_GT(client.Width(), 32);
        ASSERT_GT(client.Height(), 32);
        ASSERT_FALSE(dlg.PaintedIcons().empty());
        const CDC::DrawnIcon& drawn = dlg.PaintedIcons().back();
        EXPECT_EQ(drawn.icon, dlg.m_hIcon);
        // The added 1 rounds an odd remainder up: with a 32 pixel icon, a width of 101 gives (101
        // - 32 + 1) / 2 = 35, while 100 gives 69 / 2 = 34.
        EXPECT_EQ(drawn.x, (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2);
        EXPECT_EQ(drawn.y, (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2);
        // The message's result is the icon handle itself, cast to an integer.
        EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dlg.m_hIcon));

        ui::input::Restore(dlg);
        EXPECT_FALSE(dlg.IsIconic());
        ui::input::Click(dlg, IDOK);
    });
}

TEST_F(MainDialogTest, TheNextStartShowsTheDefaultsAgain) {
    namespace fs = std::filesystem;
    const CString start = GetCurrentDir();
    const fs::path chosen = dir.Path() / "chosen";
    fs::create_directory(chosen);

    MenuItems firstMenu;
    Run([&](CQuorvaneDlg& dlg) {
        // Taken by value, since the first dialog no longer exists when the second run compares its
        // own menu with it.
        firstMenu = ItemsOf(*dlg.GetSystemMenu(false));
        ui::input::Click(dlg, IDC_OP_MAKE_IMAGE);
        user.AnswerFolder(chosen.string());
        ui::input::Click(dlg, IDC_BROWSE_DIR);
        EXPECT_EQ(ShownDir(dlg), GetCurrentDir());
        // Makes sure the first run really changed something; otherwise the defaults in the second
        // would prove nothing.
        EXPECT_NE(ShownDir(dlg), start);
        ui::input::Click(dlg, IDOK);
        // Operations count from 0, so make image is 2; the second run must not inherit it.
        EXPECT_EQ(dlg.m_nOperation, 2);
    });

    // A new start is made in the directory the program was started from.
    fs::current_path(fs::path(start));
    Run([&](CQuorvaneDlg& dlg) {
        EXPECT_EQ(CheckedOperation(dlg), 0);
        EXPECT_EQ(dlg.m_nOperation, 0);
        EXPECT_EQ(ShownDir(dlg), start);
        // Would differ if the About item were added again to a menu left over from the first run.
        EXPECT_EQ(ItemsOf(*dlg.GetSystemMenu(false)), firstMenu);
        ui::input::Click(dlg, IDOK);
    });

    // Neither run left anything behind.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"chosen"}));
    EXPECT_TRUE(fs::is_empty(chosen));
}

// A resource table like the program's whose About string is missing or empty.
class MissingAboutStringTest : public AppTest,
                               public ::testing::WithParamInterface<std::optional<const char*>> {
protected:
    // Assembles the table from the program's own parts. The icons, bitmaps and version are looked
    // up in the resources installed at that moment, so they have to be copied before the new table
    // is installed.
    MissingAboutStringTest() {
        m_table.dialogs = AppDialogTemplates();
        const auto& pages = RecoverPageTemplates();
        m_table.dialogs.insert(m_table.dialogs.end(), pages.begin(), pages.end());
        // Tests whether a string was given, not what it holds: with nullopt the table gets no
        // entry, with "" it gets an entry whose text is empty.
        if (GetParam()) {
            m_table.strings = {{IDS_ABOUTBOX, *GetParam()}};
        }
        for (int size : {32, 16}) {
            m_table.icons.push_back(*ui::FindIcon(IDR_MAINFRAME, size));
        }
        m_table.bitmaps = {*ui::FindBitmap(IDB_MAIN_PICTURE), *ui::FindBitmap(IDB_WIZARD_PICTURE)};
        m_table.version = ui::Version();
        // Passes the address of a member, so the table lives as long as the fixture.
        ui::InstallResources(&m_table);
    }
    // The body runs before m_table is destroyed, so the program's resources are back in place
    // while the table still exists.
    ~MissingAboutStringTest() override { InstallQuorvaneResources(); }

    ui::ResourceTable m_table;
};

TEST_P(MissingAboutStringTest, LeavesTheSystemMenuAsItIs) {
    CMenu standard;
    // Gives the untouched system menu to compare with; a separator added without its About item
    // would also fail.
    standard.ResetToDefault(true);
    Run([&](CQuorvaneDlg& dlg) {
        CMenu* menu = dlg.GetSystemMenu(false);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ItemsOf(*menu), ItemsOf(standard));
        ui::input::Click(dlg, IDOK);
    });
}

INSTANTIATE_TEST_SUITE_P(Tables, MissingAboutStringTest,
                         ::testing::Values(std::nullopt, std::optional<const char*>("")),
                         [](const auto& info) {
                             // The optional holding "" counts as true here, which gives "Empty";
                             // only nullopt gives "Missing".
                             return std::string(info.param ? "Empty" : "Missing");
                         });

}  // namespace
