/*
 * Builds the item list of a system menu, in the order in which the items are appended.
 */
#include "platform/ui/Menu.h"

bool CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const char* lpszNewItem) {
    // A separator's id is stored as 0 whatever was passed, and a null text becomes an empty one.
    m_items.push_back({nFlags, (nFlags & MF_SEPARATOR) ? 0 : nIDNewItem,
                       lpszNewItem ? CString(lpszNewItem) : CString()});
    return true;
}

void CMenu::ResetToDefault(bool hasMinimizeBox) {
    m_items.clear();
    AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(MF_STRING, SC_MOVE, "&Move");
    if (hasMinimizeBox) {
        AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    }
    AppendMenu(MF_SEPARATOR);
    AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}
