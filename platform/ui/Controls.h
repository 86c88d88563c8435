#pragma once

#include <deque>
#include <vector>

#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Wnd.h"

// Push buttons and radio buttons.
class CButton : public CWnd {
public:
    int GetCheck() const { return m_nCheck; }
    void SetCheck(int nCheck);
    void Attach(CWnd* pParent, const ui::ControlTemplate& tmpl) override;

private:
    int m_nCheck = 0;
};

// A list view in report view: columns, rows of texts, a selection of several rows, colours.
class CListCtrl : public CWnd {
public:
    struct Column {
        CString heading;
        int format;
        int width;
    };

    int InsertColumn(int nCol, const CString& heading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    bool SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;
    const std::vector<Column>& Columns() const { return m_columns; }

    // Inserts a row before nItem (at the end when nItem is past it); returns its index or -1.
    int InsertItem(int nItem, const CString& text);
    bool SetItemText(int nItem, int nSubItem, const CString& text);
    CString GetItemText(int nItem, int nSubItem) const;
    bool DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }

    // The next row after nItem (-1: from the start) that has the flags (LVNI_SELECTED), or -1.
    int GetNextItem(int nItem, int nFlags) const;
    bool SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;

    bool SetBkColor(COLORREF color);
    bool SetTextBkColor(COLORREF color);
    bool SetTextColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF GetTextBkColor() const { return m_textBkColor; }
    COLORREF GetTextColor() const { return m_textColor; }

    void Attach(CWnd* pParent, const ui::ControlTemplate& tmpl) override;

private:
    struct Row {
        std::vector<CString> texts;
        UINT state = 0;
    };
    std::vector<Column> m_columns;
    std::deque<Row> m_rows;  // the listings insert every row at the top
    COLORREF m_bkColor = RGB(255, 255, 255);
    COLORREF m_textBkColor = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(0, 0, 0);
};

namespace ui {

// The radio buttons of the group a control is in: from the control that starts the group
// (WS_GROUP) to the next one that starts another, in tab order.
std::vector<CButton*> RadioGroupOf(const CWnd& member);
// Whether a control can hold the keyboard focus at all: buttons, edit boxes and lists.
bool CanTakeFocus(const CWnd& control);
// Whether Tab stops at a control: a tab stop that can take the focus, enabled and shown. A group
// of radio buttons is one stop, at its first enabled and shown button, as the platform's dialogs
// make it.
bool IsTabStop(const CWnd& control);
// Where the focus goes when Tab stops at control: for a radio group's stop, the group's checked
// button (enabled and shown), else the stop itself.
CWnd& TabLanding(CWnd& control);

}  // namespace ui
