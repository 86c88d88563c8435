#include "platform/ui/Controls.h"

#include <algorithm>

void CButton::SetCheck(int nCheck) {
    m_nCheck = nCheck;
    Changed();
}

// The check is cleared first because a member button can be bound again to a later window, where
// the old check must not show.
void CButton::Attach(CWnd* pParent, const ui::ControlTemplate& tmpl) {
    m_nCheck = 0;
    CWnd::Attach(pParent, tmpl);
}

int CListCtrl::InsertColumn(int nCol, const CString& heading, int nFormat, int nWidth) {
    if (nCol < 0) {
        return -1;
    }
    // A position past the end appends: with 3 columns, nCol 10 becomes 3, and that is the index
    // returned.
    int index = std::min(nCol, static_cast<int>(m_columns.size()));
    // A negative width, which is also the default argument, is stored as 0, so a column inserted
    // without a width measures 0 until SetColumnWidth is called.
    m_columns.insert(m_columns.begin() + index, Column{heading, nFormat, nWidth < 0 ? 0 : nWidth});
    Changed();
    return index;
}

bool CListCtrl::SetColumnWidth(int nCol, int cx) {
    if (nCol < 0 || nCol >= static_cast<int>(m_columns.size())) {
        return false;
    }
    m_columns[nCol].width = cx;
    Changed();
    return true;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    if (nCol < 0 || nCol >= static_cast<int>(m_columns.size())) {
        return 0;
    }
    return m_columns[nCol].width;
}

int CListCtrl::InsertItem(int nItem, const CString& text) {
    if (nItem < 0) {
        return -1;
    }
    int index = std::min(nItem, GetItemCount());
    // A new row holds just the text of column 0 and no state bits; SetItemText adds the other
    // texts when they are set.
    m_rows.insert(m_rows.begin() + index, Row{{text}, 0});
    Changed();
    return index;
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, const CString& text) {
    // Column 0 always exists; a sub-item needs its column.
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 ||
        (nSubItem > 0 && nSubItem >= static_cast<int>(m_columns.size()))) {
        return false;
    }
    std::vector<CString>& texts = m_rows[nItem].texts;
    // Rows grow on demand: setting sub-item 3 in a row with one text resizes it to 4, leaving 1
    // and 2 empty. The reference stays valid because m_rows itself is not changed here.
    if (static_cast<int>(texts.size()) <= nSubItem) {
        texts.resize(nSubItem + 1);
    }
    texts[nSubItem] = text;
    Changed();
    return true;
}

// The bound is the row's own number of texts, not the number of columns, so a cell that was never
// set reads as empty.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 ||
        nSubItem >= static_cast<int>(m_rows[nItem].texts.size())) {
        return CString();
    }
    return m_rows[nItem].texts[nSubItem];
}

bool CListCtrl::DeleteAllItems() {
    m_rows.clear();
    Changed();
    return true;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    // The search starts after nItem, so passing each result back in walks the matches. With rows 1
    // and 3 selected, -1 gives 1, 1 gives 3 and 3 gives -1. The max keeps values below -1 from
    // indexing before the first row.
    for (int i = std::max(nItem + 1, 0); i < GetItemCount(); ++i) {
        if ((nFlags & LVNI_SELECTED) == 0 || (m_rows[i].state & LVIS_SELECTED) != 0) {
            return i;
        }
    }
    return -1;
}

bool CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    if (nItem < -1 || nItem >= GetItemCount()) {
        return false;
    }
    // -1: every row, as the list-view message has it.
    int first = nItem < 0 ? 0 : nItem;
    // On an empty list, -1 gives last = -1, so the loop does nothing and the call still succeeds.
    int last = nItem < 0 ? GetItemCount() - 1 : nItem;
    for (int i = first; i <= last; ++i) {
        // Bits outside nMask keep their value: state 3 with nState 0 and nMask 2 becomes 1.
        m_rows[i].state = (m_rows[i].state & ~nMask) | (nState & nMask);
    }
    // A single-selection list keeps only the row selected last.
    if (nItem >= 0 && (GetStyle() & LVS_SINGLESEL) && (nState & nMask & LVIS_SELECTED)) {
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != nItem) {
                m_rows[i].state &= ~LVIS_SELECTED;
            }
        }
    }
    Changed();
    return true;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    if (nItem < 0 || nItem >= GetItemCount()) {
        return 0;
    }
    return m_rows[nItem].state & nMask;
}

bool CListCtrl::SetBkColor(COLORREF color) {
    m_bkColor = color;
    Changed();
    return true;
}

bool CListCtrl::SetTextBkColor(COLORREF color) {
    m_textBkColor = color;
    Changed();
    return true;
}

bool CListCtrl::SetTextColor(COLORREF color) {
    m_textColor = color;
    Changed();
    return true;
}

void CListCtrl::Attach(CWnd* pParent, const ui::ControlTemplate& tmpl) {
    m_columns.clear();
    m_rows.clear();
    m_bkColor = RGB(255, 255, 255);
    m_textBkColor = RGB(255, 255, 255);
    m_textColor = RGB(0, 0, 0);
    CWnd::Attach(pParent, tmpl);
}

namespace ui {

std::vector<CButton*> RadioGroupOf(const CWnd& member) {
    std::vector<CButton*> group;
    if (member.GetParent() == nullptr) {
        return group;
    }
    const std::vector<CWnd*>& controls = member.GetParent()->Children();
    auto first = std::find(controls.begin(), controls.end(), &member);
    if (first == controls.end()) {
        return group;
    }
    while (first != controls.begin() && ((*first)->GetStyle() & WS_GROUP) == 0) {
        --first;
    }
    for (auto it = first; it != controls.end(); ++it) {
        if (it != first && ((*it)->GetStyle() & WS_GROUP)) {
            break;
        }
        auto* radio = dynamic_cast<CButton*>(*it);
        if (radio != nullptr && radio->GetKind() == ControlKind::RadioButton) {
            group.push_back(radio);
        }
    }
    return group;
}

bool CanTakeFocus(const CWnd& control) {
    const ControlKind kind = control.GetKind();
    return kind == ControlKind::PushButton || kind == ControlKind::RadioButton ||
           kind == ControlKind::Edit || kind == ControlKind::ListView;
}

namespace {

bool EnabledAndShown(const CWnd& control) {
    return control.IsWindowEnabled() && control.IsWindowVisible();
}

}  // namespace

bool IsTabStop(const CWnd& control) {
    if (!EnabledAndShown(control) || !CanTakeFocus(control)) {
        return false;
    }
    if (control.GetStyle() & WS_TABSTOP) {
        return true;
    }
    if (control.GetKind() != ControlKind::RadioButton) {
        return false;
    }
    const std::vector<CButton*> group = RadioGroupOf(control);
    const auto first = std::find_if(group.begin(), group.end(),
                                    [](const CButton* radio) { return EnabledAndShown(*radio); });
    return first != group.end() && *first == &control;
}

CWnd& TabLanding(CWnd& control) {
    if (control.GetKind() == ControlKind::RadioButton) {
        for (CButton* radio : RadioGroupOf(control)) {
            if (radio->GetCheck() != 0 && EnabledAndShown(*radio)) {
                return *radio;
            }
        }
    }
    return control;
}

}  // namespace ui
