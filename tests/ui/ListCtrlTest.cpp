/*
 * Checks CListCtrl first as a bare object, then inside a modal dialog where scripted input stands
 * for a person. Two helpers turn the list into plain vectors, one column's texts or the selected
 * row numbers, so that whole states are compared at once. Rows and columns count from 0; an
 * insertion past the end appends, while reading or setting a cell that is not there gives an empty
 * text or false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/UserInput.h"
#include "tests/support/Scripted.h"
#include "tests/ui/TestDialogs.h"

using namespace testdlg;

namespace {

std::vector<CString> Column(const CListCtrl& list, int column) {
    std::vector<CString> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        texts.push_back(list.GetItemText(i, column));
    }
    return texts;
}

// Walks the selection as a caller would: each search starts after the row last found, from -1 so
// as to take in row 0, until -1 comes back. The rows therefore come out ascending, whatever order
// they were selected in.
std::vector<int> Selected(const CListCtrl& list) {
    std::vector<int> rows;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i != -1;
         i = list.GetNextItem(i, LVNI_SELECTED)) {
        rows.push_back(i);
    }
    return rows;
}

TEST(ListCtrl, RowsColumnsAndTexts) {
    CListCtrl list;
    EXPECT_EQ(list.InsertColumn(0, "File Name", LVCFMT_LEFT), 0);
    EXPECT_EQ(list.InsertColumn(5, "Size", LVCFMT_LEFT), 1) << "past the end: appended";
    EXPECT_TRUE(list.SetColumnWidth(0, 200));
    EXPECT_TRUE(list.SetColumnWidth(1, 100));
    EXPECT_FALSE(list.SetColumnWidth(2, 50));
    EXPECT_EQ(list.GetColumnWidth(0), 200);
    EXPECT_EQ(list.GetColumnWidth(1), 100);
    EXPECT_EQ(list.Columns()[1].heading, "Size");

    // Each row inserted at 0 goes before the others: the last one comes first.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
        EXPECT_EQ(list.InsertItem(0, name), 0);
    }
    EXPECT_EQ(Column(list, 0), (std::vector<CString>{"C.TXT", "B.TXT", "A.TXT"}));
    // With three rows present, 99 becomes 3. A negative index is refused and adds nothing, so the
    // column check below expects four texts.
    EXPECT_EQ(list.InsertItem(99, "D.TXT"), 3);
    EXPECT_EQ(list.InsertItem(-1, "E.TXT"), -1);

    EXPECT_TRUE(list.SetItemText(1, 1, "512"));
    EXPECT_FALSE(list.SetItemText(1, 2, "no such column"));
    EXPECT_FALSE(list.SetItemText(4, 0, "no such row"));
    EXPECT_EQ(Column(list, 1), (std::vector<CString>{"", "512", "", ""}));
    EXPECT_EQ(list.GetItemText(9, 0), "");

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), -1);
    EXPECT_EQ(list.Columns().size(), 2u) << "columns stay";
}

TEST(ListCtrl, TheNextSelectedRowIsTheLowestAfterTheOneGiven) {
    CListCtrl list;
    for (int i = 0; i < 5; ++i) {
        list.InsertItem(i, "row");
    }
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED)
        << "only the masked state changes";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), 0);
    EXPECT_EQ(list.GetNextItem(3, LVNI_ALL), 4);
    // Row -1 addresses all rows at once.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_TRUE(Selected(list).empty());
}

TEST(ListCtrl, ColoursStartAsAWindowsDoAndChange) {
    CListCtrl list;
    EXPECT_EQ(list.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(list.GetTextColor(), RGB(0, 0, 0));
    list.SetBkColor(RGB(0, 0, 0));
    list.SetTextBkColor(RGB(0, 0, 0));
    list.SetTextColor(RGB(0, 255, 0));
    EXPECT_EQ(list.GetBkColor(), 0u);
    EXPECT_EQ(list.GetTextBkColor(), 0u);
    EXPECT_EQ(list.GetTextColor(), 0x00FF00u);
}

class CListDlg : public CDialog {
public:
    CListDlg() : CDialog(IDD_FORM) {}
    CListCtrl m_list;
    // Ties m_list to the dialog's IDC_LIST control, so input aimed at the member meets that
    // control's focus and enabled state.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_LIST, m_list); }
};

using ListInput = WithDialogs;

TEST_F(ListInput, APersonSelectsSeveralRowsOrNoneWhileTheListIsReachable) {
    CListDlg dlg;
    TestUser user;
    // Scripted before DoModal, which runs it while the dialog is open. dlg is captured because the
    // CDialog& passed in has no m_list.
    user.OnDialog(IDD_FORM, [&](CDialog& d) {
        for (int i = 0; i < 4; ++i) {
            dlg.m_list.InsertItem(i, "row");
        }
        ui::input::SelectRows(dlg.m_list, {2, 0});
        EXPECT_EQ(Selected(dlg.m_list), (std::vector<int>{0, 2}));
        EXPECT_EQ(CWnd::GetFocus(), &dlg.m_list);
        ui::input::SelectRows(dlg.m_list, {});
        EXPECT_TRUE(Selected(dlg.m_list).empty());
        // A disabled list ignores a person's selection. The selection was emptied just before, so
        // a row 1 selected by mistake would show.
        dlg.m_list.EnableWindow(false);
        ui::input::SelectRows(dlg.m_list, {1});
        EXPECT_TRUE(Selected(dlg.m_list).empty());
        ui::input::PressEscape(d);
    });
    dlg.DoModal();
}

}  // namespace
