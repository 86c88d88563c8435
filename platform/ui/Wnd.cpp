/*
 * Holds window state in plain objects and reports changes to the installed backend. Creation goes
 * through Reset, which marks the object as having a window, then links it to a parent or the
 * top-level list, and only then calls Changed, which is silent without a window. Posted messages
 * and paint requests wait in two queues until DispatchPostedMessages hands them to SendMessage,
 * and WindowProc picks a mapped handler or the default. The queues, the top-level list and the
 * active window are raw pointers shared by all windows, so Detach must take a window out of them
 * before its object dies.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/ui/App.h"
#include "platform/ui/Backend.h"

namespace {

struct PostedMessage {
    CWnd* window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Function-local, so that an application object built during static initialisation can name
// itself before this file's globals would exist.
CString& AppName() {
    static CString name = "quorvane";
    return name;
}

std::vector<CWnd*> g_topLevels;
CWnd* g_active = nullptr;
std::deque<PostedMessage> g_posted;
std::vector<CWnd*> g_toPaint;

// A window that goes away takes its pending messages and paints with it.
void Forget(CWnd* window) {
    std::erase_if(g_posted, [window](const PostedMessage& m) { return m.window == window; });
    std::erase(g_toPaint, window);
    std::erase(g_topLevels, window);
    // No other window takes over here: GetActiveWindow and GetFocus return null until
    // SetActiveWindow runs again.
    if (g_active == window) {
        g_active = nullptr;
    }
}

}  // namespace

CWnd::~CWnd() {
    if (m_bHasWindow) {
        // Virtual dispatch in a destructor stops at this class, so a derived Detach does not run
        // from here. A derived class that needs its own cleanup must do it in its own destructor.
        CWnd::Detach();
    }
}

int CWnd::MessageBox(const CString& text, const char* caption, UINT type) {
    return AfxMessageBox(HasWindow() ? this : nullptr, text, caption, type);
}

CWnd* CWnd::GetDlgItem(int nID) const {
    // Looks at direct children only, in tab order; when several share an id, the first one wins.
    for (CWnd* child : m_children) {
        if (child->m_nID == nID) {
            return child;
        }
    }
    return nullptr;
}

void CWnd::SetWindowText(const CString& text) {
    m_strText = text;
    Changed();
}

bool CWnd::EnableWindow(bool bEnable) {
    bool wasDisabled = !m_bEnabled;
    m_bEnabled = bEnable;
    Changed();
    return wasDisabled;
}

bool CWnd::ShowWindow(int nCmdShow) {
    bool wasVisible = IsWindowVisible();
    ShowState state = m_showState;
    switch (nCmdShow) {
        case SW_HIDE:
            state = ShowState::Hidden;
            break;
        case SW_SHOWMINIMIZED:
            state = ShowState::Minimized;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            state = ShowState::Normal;
            break;
        default:  // SW_SHOW keeps a minimised window minimised
            if (state == ShowState::Hidden) {
                state = ShowState::Normal;
            }
            break;
    }
    // Minimising activates too, since only Hidden is excluded. Activation comes before the new
    // state is stored, so the backend calls it causes still see the old show state; the Changed
    // below reports the new one.
    if (m_bHasWindow && m_pParent == nullptr && state != ShowState::Hidden) {
        SetActiveWindow();
    }
    if (state != m_showState) {
        m_showState = state;
        if (m_pParent == nullptr) {
            Invalidate();
        }
        Changed();
    }
    return wasVisible;
}

void CWnd::SetActiveWindow() {
    if (!m_bHasWindow) {
        return;
    }
    CWnd* window = TopLevel();
    CWnd* previous = g_active;
    if (previous == window) {
        return;
    }
    // Switched before either window is reported, so a backend that asks IsActive during those
    // calls gets the new answer for both.
    g_active = window;
    if (previous != nullptr) {
        previous->Changed();
    }
    window->Changed();
}

bool CWnd::IsActive() const {
    return m_bHasWindow && g_active == this;
}

CWnd* CWnd::GetActiveWindow() {
    return g_active;
}

CWnd* CWnd::SetFocus() {
    if (!m_bHasWindow) {
        return nullptr;
    }
    // The focus is kept on the top-level window, so each one remembers its own while another is
    // active. Setting it does not activate the window.
    CWnd* window = TopLevel();
    CWnd* previous = window->m_pFocus;
    window->m_pFocus = this;
    window->Changed();
    return previous;
}

CWnd* CWnd::GetFocus() {
    return g_active ? g_active->m_pFocus : nullptr;
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bHasWindow) {
        return false;
    }
    g_posted.push_back({this, message, wParam, lParam});
    return true;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_bHasWindow ? WindowProc(message, wParam, lParam) : 0;
}

void CWnd::Invalidate() {
    // A window is queued at most once: three calls before the next dispatch give one WM_PAINT.
    if (m_bHasWindow && std::find(g_toPaint.begin(), g_toPaint.end(), this) == g_toPaint.end()) {
        g_toPaint.push_back(this);
    }
}

CMenu* CWnd::GetSystemMenu(bool bRevert) {
    if (!m_pSystemMenu) {
        return nullptr;
    }
    if (bRevert) {
        m_pSystemMenu->ResetToDefault((m_dwStyle & WS_MINIMIZEBOX) != 0);
        // Null is the answer even after a successful reset; call again with false to get the menu.
        // The window owns that menu, so the pointer is good only until Detach or Reset.
        return nullptr;
    }
    return m_pSystemMenu.get();
}

void CWnd::SetIcon(HICON hIcon, bool bBigIcon) {
    (bBigIcon ? m_hBigIcon : m_hSmallIcon) = hIcon;
    Changed();
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = m_rectClient;
}

void CWnd::OnSysCommand(UINT nID, LPARAM) {
    // The low four bits are masked off before comparing, so 0xF063 is handled as 0xF060.
    switch (nID & 0xFFF0) {
        case SC_CLOSE:
            // The base WindowProc has no case for WM_CLOSE and just returns 0, so closing has an
            // effect only where a derived WindowProc handles it.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_SHOWMINIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:  // moving and sizing belong to the window manager
            break;
    }
}

void CWnd::OnPaint() {
    // The default painting draws nothing of the window's own.
    CPaintDC dc(this);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            auto id = static_cast<UINT>(wParam & 0xFFFF);
            // A command nobody in the window's maps handles goes on to the application (ID_HELP).
            if (!OnCmdMsg(id) && m_pParent == nullptr && AfxGetApp() != nullptr) {
                AfxGetApp()->OnCmdMsg(id);
            }
            return 0;
        }
        case WM_SYSCOMMAND:
            // The map entry only decides whether the virtual call is made. An override of
            // OnSysCommand without an entry is bypassed and the default runs.
            if (FindMessageEntry(message, 0) != nullptr) {
                OnSysCommand(static_cast<UINT>(wParam), lParam);
            } else {
                CWnd::OnSysCommand(static_cast<UINT>(wParam), lParam);
            }
            return 0;
        case WM_PAINT:
            if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0)) {
                (this->*(entry->pfn))();
            } else {
                CWnd::OnPaint();
            }
            return 0;
        case WM_QUERYDRAGICON: {
            HCURSOR cursor = FindMessageEntry(message, 0) != nullptr ? OnQueryDragIcon()
                                                                     : CWnd::OnQueryDragIcon();
            return reinterpret_cast<LRESULT>(cursor);
        }
        default:
            return 0;
    }
}

void CWnd::Attach(CWnd* pParent, const ui::ControlTemplate& tmpl) {
    if (m_bHasWindow) {
        Detach();
    }
    Reset(tmpl.style, tmpl.exStyle);
    // The id must be set before AddChild, which uses it to find the control to replace.
    m_nID = tmpl.id;
    m_strText = tmpl.text ? tmpl.text : "";
    m_kind = tmpl.kind;
    // Only the address is kept, so the template must outlive its use through GetTemplate.
    m_pTemplate = &tmpl;
    m_showState = ShowState::Normal;
    // Multiplying before dividing matters, as 17 / 8 alone is 2 in integers. An item of 40 by 16
    // units becomes 80 by 34 pixels.
    m_rectClient = {0, 0, tmpl.cx * 2, tmpl.cy * 17 / 8};
    m_pParent = pParent;
    pParent->AddChild(this);
    Changed();
}

void CWnd::Detach() {
    if (!m_bHasWindow) {
        return;
    }
    // A copy, because each child's Detach removes it from m_children while this loop runs.
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) {
        child->Detach();
    }
    m_children.clear();
    m_ownedChildren.clear();
    // Must be looked up while m_pParent is still set; afterwards the window would find only itself
    // and the focus pointer would be left behind.
    CWnd* window = TopLevel();
    if (window != this && window->m_pFocus == this) {
        window->m_pFocus = nullptr;
    }
    if (m_pParent != nullptr) {
        m_pParent->RemoveChild(this);
    }
    Forget(this);
    m_bHasWindow = false;
    m_pParent = nullptr;
    m_pOwner = nullptr;
    m_pFocus = nullptr;
    m_pSystemMenu.reset();
    m_showState = ShowState::Hidden;
    // Called directly because Changed does nothing once m_bHasWindow is false. The text and
    // m_nResult are left alone, so a modal result can still be read until the next Reset.
    ui::Backend().WindowChanged(*this);
}

void CWnd::Changed() {
    if (m_bHasWindow) {
        ui::Backend().WindowChanged(*this);
    }
}

void CWnd::CreateTopLevel(CWnd* pOwner, const CString& caption, DWORD style, DWORD exStyle) {
    if (m_bHasWindow) {
        Detach();
    }
    Reset(style, exStyle);
    m_strText = caption;
    m_pOwner = pOwner;
    if (style & WS_SYSMENU) {
        m_pSystemMenu = std::make_unique<CMenu>();
        m_pSystemMenu->ResetToDefault((style & WS_MINIMIZEBOX) != 0);
    }
    // The window starts hidden and inactive; ShowWindow shows and activates it.
    g_topLevels.push_back(this);
    Changed();
}

void CWnd::CreateChild(CWnd* pParent, const CString& caption, DWORD style) {
    if (m_bHasWindow) {
        Detach();
    }
    Reset(style, 0);
    m_strText = caption;
    m_pParent = pParent;
    pParent->AddChild(this);
    Changed();
}

void CWnd::AddChild(CWnd* child) {
    // A member object bound to a dialog item takes the place (and the tab position) of the
    // control that the template made for that id.
    if (child->m_nID != -1 && !OwnsChild(child)) {
        for (CWnd*& slot : m_children) {
            if (slot->m_nID == child->m_nID && OwnsChild(slot)) {
                CWnd* replaced = slot;
                slot = child;
                CWnd* window = TopLevel();
                if (window->m_pFocus == replaced) {
                    window->m_pFocus = child;
                }
                // Cleared first, so that the destructor run by the erase below does not call
                // Detach.
                replaced->m_bHasWindow = false;
                Forget(replaced);
                ui::Backend().WindowChanged(*replaced);
                // This destroys the replaced control, so it has to come after the last use of the
                // pointer.
                std::erase_if(m_ownedChildren, [replaced](const std::unique_ptr<CWnd>& owned) {
                    return owned.get() == replaced;
                });
                return;
            }
        }
    }
    m_children.push_back(child);
}

void CWnd::RemoveChild(CWnd* child) {
    std::erase(m_children, child);
}

// Expects Detach to have run on an object that had a window: the child lists are not emptied here.
// m_kind also keeps its value.
void CWnd::Reset(DWORD style, DWORD exStyle) {
    m_bHasWindow = true;
    m_nID = 0;
    m_strText.clear();
    m_bEnabled = (style & WS_DISABLED) == 0;
    m_showState = ShowState::Hidden;
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    m_pTemplate = nullptr;
    m_pParent = nullptr;
    m_pOwner = nullptr;
    m_pSystemMenu.reset();
    m_hBigIcon = nullptr;
    m_hSmallIcon = nullptr;
    m_painted.clear();
    m_pFocus = nullptr;
    m_rectClient = {};
    m_bEnding = false;
    m_nResult = 0;
}

bool CWnd::OwnsChild(const CWnd* child) const {
    return std::any_of(
        m_ownedChildren.begin(), m_ownedChildren.end(),
        [child](const std::unique_ptr<CWnd>& owned) { return owned.get() == child; });
}

CWnd* CWnd::TopLevel() {
    return const_cast<CWnd*>(std::as_const(*this).TopLevel());
}

const CWnd* CWnd::TopLevel() const {
    const CWnd* window = this;
    // Follows parents, not owners, so a dialog owned by the main window is its own top-level
    // window.
    while (window->m_pParent != nullptr) {
        window = window->m_pParent;
    }
    return window;
}

int AfxMessageBox(CWnd* owner, const CString& text, const char* caption, UINT type) {
    // Only a null caption falls back to the application's name; an empty one is passed on as it
    // is.
    return ui::Backend().MessageBox(owner, text, caption ? CString(caption) : AfxGetAppName(),
                                    type);
}

int CBoxReporter::Report(const CString& text, const char* caption, UINT type) {
    // An owner without a window still works: its MessageBox then passes a null owner. The owner
    // object must outlive the reporter.
    return m_pOwner != nullptr ? m_pOwner->MessageBox(text, caption, type)
                               : AfxMessageBox(nullptr, text, caption, type);
}

IReporter& AfxUnownedBoxes() {
    static CBoxReporter boxes;
    return boxes;
}

const CString& AfxGetAppName() {
    return AppName();
}

void AfxSetAppName(const CString& name) {
    AppName() = name;
}

namespace ui {

void DispatchPostedMessages() {
    for (;;) {
        if (!g_posted.empty()) {
            // Copied and removed before sending, because the handler may post more messages or
            // detach windows, which changes the queue.
            PostedMessage posted = g_posted.front();
            g_posted.pop_front();
            posted.window->SendMessage(posted.message, posted.wParam, posted.lParam);
        } else if (!g_toPaint.empty()) {
            CWnd* window = g_toPaint.front();
            g_toPaint.erase(g_toPaint.begin());
            // A request for a hidden window is dropped, not kept; ShowWindow asks again when a
            // top-level window's show state changes. After each paint the loop goes back to posted
            // messages first.
            if (window->IsWindowVisible()) {
                window->SendMessage(WM_PAINT);
            }
        } else {
            return;
        }
    }
}

const std::vector<CWnd*>& TopLevelWindows() {
    // This is the live list, so copy it before a loop whose body may create or detach windows.
    return g_topLevels;
}

}  // namespace ui

HWND CWnd::GetSafeHwnd() const {
    // The handle is non-null even without a window, so use HasWindow to test for one.
    return const_cast<CWnd*>(this);
}
