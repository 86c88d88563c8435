/*
 * Tests the scripted user, who answers message boxes, dialogs, wizards and pickers in place of a
 * person. A test queues steps first, then runs code that opens windows; each window takes the next
 * step of the script, and whatever does not fit is told as a line of text. Complaints collects
 * those lines so that the failures themselves can be compared, while TestUser serves the tests
 * whose script is expected to fit. The fixture tests run on the small dialog templates of
 * TestDialogs, and the records the user keeps are checked at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Shell.h"
#include "platform/ui/UserInput.h"
#include "tests/support/Scripted.h"
#include "tests/ui/TestDialogs.h"

using namespace testdlg;

namespace {

// A scripted user whose complaints are kept for the test to look at.
class Complaints {
public:
    // The handler holds this object's address, so a Complaints has to stay where it was made for
    // as long as its user may speak.
    Complaints() : m_user([this](const std::string& why) { m_said.push_back(why); }) {}
    headless::CScriptedUser& User() { return m_user; }
    // Everything said, the end of the script included.
    std::vector<std::string> All() {
        // Steps still queued are told by this call, through the handler, so it has to come before
        // the copy is returned.
        m_user.ExpectScriptDone();
        return m_said;
    }

private:
    // Declared before the user, so it is made first and destroyed last: the handler has a list to
    // append to for the user's whole life.
    std::vector<std::string> m_said;
    headless::CScriptedUser m_user;
};

using ScriptedUser = WithDialogs;

// A window of the expected kind but the wrong identity uses its step up and gives one complaint. A
// window of another kind leaves the step queued, so the end of the script complains of it a second
// time. In the case of the two captions the text agrees and the caption does not; the 16 in its
// message is MB_ICONSTOP, 0x10.
TEST_F(ScriptedUser, ItsOwnFailuresNameTheBoxOrTheWindow) {
    struct Case {
        const char* what;
        std::function<void(headless::CScriptedUser&)> script;
        std::function<void()> program;
        // The whole list in the order told, so an extra complaint fails the case as a missing one
        // does.
        std::vector<std::string> said;
    } cases[] = {
        {"a box nobody expected",
         [](headless::CScriptedUser&) {},
         [] { EXPECT_EQ(AfxMessageBox(nullptr, "Oops !\n", nullptr, MB_OK), IDCANCEL); },
         {"unexpected message box \"Oops !\\n\" (caption \"" + AfxGetAppName() +
          "\"): the script had ended"}},
        {"a box never shown",
         [](headless::CScriptedUser& u) { u.AnswerBox("Done !"); },
         [] {},
         {"the script expected the message box \"Done !\", which never came"}},
        {"another box than the one expected",
         [](headless::CScriptedUser& u) { u.AnswerBox("Done !", IDOK, CString("Caption")); },
         [] { AfxMessageBox(nullptr, "Done !", "Other", MB_ICONSTOP); },
         {"expected the message box \"Done !\" but was shown \"Done !\" (caption \"Other\"), "
          "type 16"}},
        {"a dialog nobody expected",
         [](headless::CScriptedUser&) {},
         [] {
             // With no step to drive it the run ends as cancelled, so the program goes on instead
             // of waiting for input.
             CDialog dlg(IDD_FORM);
             EXPECT_EQ(dlg.DoModal(), IDCANCEL);
         },
         {"unexpected run of the dialog 200 \"Form\": the script had ended"}},
        {"a dialog left open",
         [](headless::CScriptedUser& u) { u.OnDialog(IDD_FORM, [](CDialog&) {}); },
         [] {
             // The step returns without closing the dialog; the run is then cancelled and the
             // complaint names the dialog.
             CDialog dlg(IDD_FORM);
             EXPECT_EQ(dlg.DoModal(), IDCANCEL);
         },
         {"the dialog 200 \"Form\" was still open when its step of the script ended"}},
        {"another dialog than the one expected",
         [](headless::CScriptedUser& u) {
             // The step belongs to dialog 220, so its function must not run on dialog 200.
             u.OnDialog(IDD_MAIN, [](CDialog&) { ADD_FAILURE() << "ran the wrong step"; });
         },
         [] {
             CDialog dlg(IDD_FORM);
             EXPECT_EQ(dlg.DoModal(), IDCANCEL);
         },
         {"expected the dialog 220 \"Main\" but the dialog 200 \"Form\" was run"}},
        {"a dialog where a box was expected",
         [](headless::CScriptedUser& u) { u.AnswerBox("Done !"); },
         [] {
             // The awaited box is still queued after this run, hence the two complaints below.
             CDialog dlg(IDD_FORM);
             dlg.DoModal();
         },
         {"the script expected the message box \"Done !\" but the dialog 200 \"Form\" was run",
          "the script expected the message box \"Done !\", which never came"}},
        {"a box where a dialog was expected",
         [](headless::CScriptedUser& u) { u.OnDialog(IDD_FORM, [](CDialog&) {}); },
         [] { AfxMessageBox(nullptr, "Done !", "Quorvane", MB_OK); },
         {"the script expected the dialog 200 \"Form\" but the message box \"Done !\" (caption "
          "\"Quorvane\") was shown",
          "the script expected the dialog 200 \"Form\", which never came"}},
        {"a picker nobody expected",
         [](headless::CScriptedUser&) {},
         [] {
             // Two pickers without a step give one complaint each; the folder browser is named by
             // its title.
             BROWSEINFO bi;
             bi.lpszTitle = "Pick";
             EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
             CFileDialog file(true);
             EXPECT_EQ(file.DoModal(), IDCANCEL);
         },
         {"unexpected folder browser \"Pick\": the script had ended",
          "unexpected file dialog: the script had ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new user for each case, so that no leftover step or complaint reaches the next one.
        Complaints complaints;
        // The script is queued before the program runs, since a window looks for its step when it
        // opens.
        c.script(complaints.User());
        c.program();
        EXPECT_EQ(complaints.All(), c.said);
    }
}

// The sheet is given no caption of its own, so the complaints name it by its page's, "First page"
// of dialog 210.
TEST_F(ScriptedUser, AWizardLeftOpenIsNamedByItsCaption) {
    CPropertyPage page(IDD_PAGE1);
    CPropertySheet sheet;
    sheet.AddPage(&page);
    sheet.SetWizardMode();
    Complaints complaints;
    // Two steps for a single run: the first returns with the wizard open, which cancels the run,
    // and the second is never reached.
    complaints.User().OnWizard(sheet, [](CPropertySheet&) {}).OnWizard(sheet, [](CPropertySheet&) {
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(complaints.All(),
              (std::vector<std::string>{
                  "the wizard \"First page\" was still open when its step of the script ended",
                  "the script expected the wizard of the dialog 210 \"First page\", which never "
                  "came"}));
    // The cancelled run must leave no window behind on the page, which outlives it.
    EXPECT_FALSE(page.HasWindow());
}

// Steps are taken in the order the windows open, even while an earlier step is still running:
// main, "First", form, "Second". The queue below is therefore written in that order and not by
// nesting.
TEST_F(ScriptedUser, NestedRunsAndBoxesTakeTheNextSteps) {
    CDialog outer(IDD_MAIN);
    CDialog inner(IDD_FORM);
    std::vector<std::string> order;
    TestUser user;
    user.OnDialog(IDD_MAIN,
                  [&](CDialog& d) {
                      order.push_back("main");
                      EXPECT_EQ(d.MessageBox("First"), IDYES);
                      // Runs the inner dialog from within the outer one's step, so "form" is noted
                      // before the outer run has ended.
                      EXPECT_EQ(inner.DoModal(), IDOK);
                      // Without this click the step would end with the dialog open, and the run
                      // would give IDCANCEL and a complaint.
                      ui::input::Click(d, IDOK);
                  })
        .AnswerBox("First", IDYES)
        .OnDialog(IDD_FORM,
                  [&](CDialog& d) {
                      order.push_back("form");
                      EXPECT_EQ(d.MessageBox("Second", nullptr, MB_OKCANCEL), IDCANCEL);
                      ui::input::Click(d, IDOK);
                  })
        .AnswerBox("Second", IDCANCEL, AfxGetAppName(), MB_OKCANCEL);
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(order, (std::vector<std::string>{"main", "form"}));
    ASSERT_EQ(user.Boxes().size(), 2u);
    // The box was opened by a dialog that is running and so has a window to own it.
    EXPECT_TRUE(user.Boxes()[0].owned);
}

TEST_F(ScriptedUser, TheFolderBrowserGivesAPathNoPathOrNothing) {
    CDialog owner(IDD_MAIN);
    TestUser user;
    // One answer for each of the five calls below, in the same order. The last two stand on either
    // side of the buffer's limit: 259 characters, then 260.
    user.AnswerFolder("/home/user/recovered/")
        .AnswerFolderWithoutPath("Network")
        .CancelFolder()
        .AnswerFolder(CString(MAX_PATH - 1, 'd'))
        .AnswerFolder(CString(MAX_PATH, 'd'));
    // Both buffers start with a known text, so the checks show that the calls wrote to them.
    char display[MAX_PATH] = "unchanged";
    char path[MAX_PATH] = "unchanged";
    BROWSEINFO bi;
    bi.hwndOwner = &owner;
    bi.pszDisplayName = display;
    bi.lpszTitle = "Select the directory";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;

    PIDLIST_ABSOLUTE item = SHBrowseForFolder(&bi);
    ASSERT_NE(item, nullptr);
    // The display name is the last part of the path without its slash, while the path itself comes
    // back exactly as scripted.
    EXPECT_STREQ(display, "recovered");
    EXPECT_TRUE(SHGetPathFromIDList(item, path));
    EXPECT_STREQ(path, "/home/user/recovered/");
    CoTaskMemFree(item);

    item = SHBrowseForFolder(&bi);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(display, "Network");
    // A place without a path still gives an item, but the lookup fails and empties the buffer,
    // which held the first path until now.
    EXPECT_FALSE(SHGetPathFromIDList(item, path));
    EXPECT_STREQ(path, "");
    CoTaskMemFree(item);

    // Cancelling gives a null item, so there is nothing to free.
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);

    // The path must fit the 260-character buffer with its terminating NUL.
    item = SHBrowseForFolder(&bi);
    EXPECT_TRUE(SHGetPathFromIDList(item, path));
    EXPECT_EQ(CString(path).size(), std::size_t{MAX_PATH - 1});
    CoTaskMemFree(item);
    item = SHBrowseForFolder(&bi);
    // 260 characters and the NUL need 261 bytes, one more than the buffer has.
    EXPECT_FALSE(SHGetPathFromIDList(item, path));
    CoTaskMemFree(item);

    // The cancelled browser is recorded too.
    ASSERT_EQ(user.FolderBrowsers().size(), 5u);
    EXPECT_EQ(user.FolderBrowsers()[0].title, "Select the directory");
    EXPECT_EQ(user.FolderBrowsers()[0].flags, BIF_RETURNONLYFSDIRS);
    // An owner was passed, but it was never run: owned tells whether the owner has a window, not
    // whether one was named.
    EXPECT_FALSE(user.FolderBrowsers()[0].owned) << "the dialog has no window";
}

TEST_F(ScriptedUser, TheFileDialogGivesAPathOrNothing) {
    TestUser user;
    user.AnswerFile("/images/disk.img").CancelFile();
    CFileDialog open(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/images/disk.img");
    CFileDialog save(false, "img", "disk", OFN_OVERWRITEPROMPT, "Images|*.img||");
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // The suggested name "disk" is no answer: after a cancel the path stays empty.
    EXPECT_EQ(save.GetPathName(), "");
    ASSERT_EQ(user.FileDialogs().size(), 2u);
    EXPECT_TRUE(user.FileDialogs()[0].open);
    EXPECT_EQ(user.FileDialogs()[0].flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    // A null extension is recorded as an empty string.
    EXPECT_EQ(user.FileDialogs()[0].defaultExtension, "");
    EXPECT_FALSE(user.FileDialogs()[1].open);
    EXPECT_EQ(user.FileDialogs()[1].defaultExtension, "img");
    EXPECT_EQ(user.FileDialogs()[1].initialFileName, "disk");
    EXPECT_EQ(user.FileDialogs()[1].filter, "Images|*.img||");
}

TEST(ScriptedUserRecords, OpenedAddressesAndEveryProgressChange) {
    TestUser user;
    // The space and the semicolon must reach the record unchanged.
    EXPECT_GT(OpenAddress("https://quorvane.invalid/ x;y"), 31u);
    OpenAddress("https://quorvane.invalid/");
    EXPECT_EQ(user.OpenedAddresses(),
              (std::vector<CString>{"https://quorvane.invalid/ x;y", "https://quorvane.invalid/"}));
    CProgressCtrl bar, untouched;
    bar.SetRange32(0, 2);
    bar.SetStep(1);
    bar.StepIt();
    bar.StepIt();
    bar.SetPos(2);
    bar.SetRange32(0, 0);
    // Six calls give six snapshots of lower end, upper end, step and position. The step is 10
    // until SetStep makes it 1, SetPos(2) is logged though the position was 2 already, and the
    // range 0 to 0 pulls the position back to 0.
    EXPECT_EQ(
        user.ProgressLog(bar),
        (std::vector<headless::ProgressSnapshot>{
            {0, 2, 10, 0}, {0, 2, 1, 0}, {0, 2, 1, 1}, {0, 2, 1, 2}, {0, 2, 1, 2}, {0, 0, 1, 0}}));
    // Making a bar logs nothing; only calls on it do.
    EXPECT_TRUE(user.ProgressLog(untouched).empty());
}

}  // namespace
