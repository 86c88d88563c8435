/*
 * Gives each icon image one lasting handle, and hands the icons drawn during a paint to the window
 * when the paint context is destroyed.
 */
#include "platform/ui/Gdi.h"

#include <deque>

#include "platform/ui/Wnd.h"

namespace {

HICON Handle(const IconHandle& icon) {
    return &icon;
}

}  // namespace

const IconHandle* IconOf(HICON icon) {
    return icon;
}

HICON AfxLoadIcon(int id, int size) {
    const ui::ImageResource* image = ui::FindIcon(id, size);
    if (image == nullptr) {
        return nullptr;
    }
    // One handle per image for the life of the process, like a shared icon resource.
    static std::deque<IconHandle> handles;
    for (const IconHandle& handle : handles) {
        // Compared by the width found, not the size asked for: if 20 finds the 16 image, it shares
        // that handle.
        if (handle.id == id && handle.size == image->width) {
            return Handle(handle);
        }
    }
    // A deque never moves its elements when it grows at the end, so earlier handles stay valid.
    return Handle(handles.emplace_back(IconHandle{id, image->width}));
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        default:
            return 0;
    }
}

bool CDC::DrawIcon(int x, int y, HICON icon) {
    if (icon == nullptr) {
        return false;
    }
    m_drawn.push_back({x, y, icon});
    return true;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd) {}

CPaintDC::~CPaintDC() {
    // Replaces the previous paint's icons, even with none.
    m_pWnd->m_painted = m_drawn;
    m_pWnd->Changed();
}
