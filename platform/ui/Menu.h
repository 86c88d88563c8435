#pragma once

#include <vector>

#include "platform/ui/Afx.h"

// A window's system menu as a model: the items a backend shows (GTK offers no way to add to the
// window manager's menu, so the backends show it themselves) and a person can choose.
class CMenu {
public:
    struct Item {
        UINT flags;  // MF_STRING or MF_SEPARATOR
        UINT id;
        CString text;
    };
    bool AppendMenu(UINT nFlags, UINT nIDNewItem = 0, const char* lpszNewItem = nullptr);
    const std::vector<Item>& Items() const { return m_items; }
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }

    // The standard items of a dialog's system menu: Restore, Move, Minimize (when the window has
    // a minimise box), a separator and Close.
    void ResetToDefault(bool hasMinimizeBox);

private:
    std::vector<Item> m_items;
};
