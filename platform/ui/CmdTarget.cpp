/*
 * Finds and runs command handlers by walking message maps from the object's own class towards its
 * bases.
 */
#include "platform/ui/CmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root table holds only the end mark, and its null base pointer stops the walk.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nID) const {
    // GetMessageMap is virtual, so the search starts at the most derived class and its entry wins
    // over a base's.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
            // Only commands are told apart by id; a message has one handler per map.
            if (entry->nMessage == nMessage && (nMessage != WM_COMMAND || entry->nID == nID)) {
                return entry;
            }
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT nID) {
    // The handler is called without a null check, so each WM_COMMAND entry must carry a function,
    // as ON_COMMAND entries do.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, nID);
    if (entry == nullptr) {
        return false;
    }
    (this->*(entry->pfn))();
    return true;
}
