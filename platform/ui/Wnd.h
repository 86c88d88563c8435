#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

// The class library's window: a C++ object that may or may not have a window behind it. While it
// has one, its state (text, enabled, shown, focus, ...) lives here, and the installed backend
// mirrors every change in a real widget. Objects without a window (the engines) own no message
// box they show.
class CWnd : public CCmdTarget {
public:
    // Show states of a top-level window.
    enum class ShowState { Hidden, Normal, Minimized };

    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // True while a window exists for this object.
    bool HasWindow() const { return m_bHasWindow; }
    // The handle that the shell's calls take for this window: the stand-in's, the object itself.
    HWND GetSafeHwnd() const;

    // A modal message box owned by this window (none when it has no window). No caption shows
    // the application's name.
    int MessageBox(const CString& text, const char* caption = nullptr, UINT type = MB_OK);

    int GetDlgCtrlID() const { return m_nID; }
    CWnd* GetParent() const { return m_pParent; }
    // The window that owns this top-level window while it runs (the main window for dialogs).
    CWnd* GetOwner() const { return m_pOwner; }
    // The child control with this id, or null.
    CWnd* GetDlgItem(int nID) const;
    const std::vector<CWnd*>& Children() const { return m_children; }
    // The top-level window this window is part of (itself for a top-level window).
    CWnd* TopLevel();
    const CWnd* TopLevel() const;

    void SetWindowText(const CString& text);
    CString GetWindowText() const { return m_strText; }
    // Returns whether the window was disabled before.
    bool EnableWindow(bool bEnable = true);
    bool IsWindowEnabled() const { return m_bEnabled; }
    // SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_RESTORE. Returns whether the window
    // was visible before. Showing a top-level window activates it.
    bool ShowWindow(int nCmdShow);
    bool IsWindowVisible() const { return m_showState != ShowState::Hidden; }
    bool IsIconic() const { return m_showState == ShowState::Minimized; }
    ShowState GetShowState() const { return m_showState; }
    // Active: the top-level window that has the input (restored after its modal child ends).
    void SetActiveWindow();
    bool IsActive() const;
    // The active top-level window, or null.
    static CWnd* GetActiveWindow();

    // Gives the keyboard focus to this control; returns the control that had it.
    CWnd* SetFocus();
    // The control with the focus in the active window, or null.
    static CWnd* GetFocus();

    // The style bits of the control's template (WS_TABSTOP, WS_GROUP, ...).
    DWORD GetStyle() const { return m_dwStyle; }
    ui::ControlKind GetKind() const { return m_kind; }
    const ui::ControlTemplate* GetTemplate() const { return m_pTemplate; }

    // Messages: posted ones wait until the running modal loop empties the queue after the
    // current handler returns. Both do nothing for an object without a window.
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Asks for a WM_PAINT, which comes once the posted messages have run.
    void Invalidate();

    // The window's system menu (null when it has none). bRevert puts the standard items back.
    CMenu* GetSystemMenu(bool bRevert);
    void SetIcon(HICON hIcon, bool bBigIcon);
    HICON GetIcon(bool bBigIcon) const { return bBigIcon ? m_hBigIcon : m_hSmallIcon; }
    // The template's size in pixels, at 2 pixels per horizontal and 17/8 per vertical dialog
    // unit (what the default GTK font gives).
    void GetClientRect(CRect* rect) const;
    // The icons a window painted itself, for the backends and tests.
    const std::vector<CDC::DrawnIcon>& PaintedIcons() const { return m_painted; }

    // A modal run of this top-level window ends once this is true (EndDialog, a wizard's Finish
    // or Cancel); the result is what the run returns.
    bool IsEnding() const { return m_bEnding; }
    int GetModalResult() const { return m_nResult; }

    // Default handlers.
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual void OnPaint();
    virtual HCURSOR OnQueryDragIcon() { return nullptr; }

    // Runs what a message means for this window: its message map first, then the default.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Makes this object the control with the template's id inside parent, with fresh state from
    // the template (the class library's subclassing of a dialog item).
    virtual void Attach(CWnd* pParent, const ui::ControlTemplate& tmpl);
    // Ends this object's window (its children first) without destroying the object.
    virtual void Detach();

protected:
    // Tells the backend that the state of a window changed.
    void Changed();
    // Puts a top-level window into existence (no children yet).
    void CreateTopLevel(CWnd* pOwner, const CString& caption, DWORD style, DWORD exStyle);
    // Puts a hidden child window without a template (a property page) into existence.
    void CreateChild(CWnd* pParent, const CString& caption, DWORD style);
    void AddChild(CWnd* child);
    void RemoveChild(CWnd* child);

    bool m_bHasWindow = false;
    int m_nID = 0;
    CString m_strText;
    bool m_bEnabled = true;
    ShowState m_showState = ShowState::Hidden;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    ui::ControlKind m_kind = ui::ControlKind::Static;
    const ui::ControlTemplate* m_pTemplate = nullptr;
    CWnd* m_pParent = nullptr;
    CWnd* m_pOwner = nullptr;
    std::vector<CWnd*> m_children;
    std::vector<std::unique_ptr<CWnd>> m_ownedChildren;
    std::unique_ptr<CMenu> m_pSystemMenu;
    HICON m_hBigIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    std::vector<CDC::DrawnIcon> m_painted;
    CWnd* m_pFocus = nullptr;  // the focused child, on a top-level window
    CRect m_rectClient;
    bool m_bEnding = false;
    int m_nResult = 0;

    friend class CPaintDC;

private:
    void Reset(DWORD style, DWORD exStyle);
    bool OwnsChild(const CWnd* child) const;
};

// A message box with the given owner (may be null); no caption shows the application's name.
int AfxMessageBox(CWnd* owner, const CString& text, const char* caption, UINT type);

// The boxes of a client below the user interface (the sector access, the walks): owned by its
// window while it has one, unowned otherwise and for a client without a window.
class CBoxReporter : public IReporter {
public:
    explicit CBoxReporter(CWnd* pOwner = nullptr) : m_pOwner(pOwner) {}
    int Report(const CString& text, const char* caption, UINT type) override;

private:
    CWnd* m_pOwner;
};

// The boxes of a client without a window: the same unowned boxes for every caller.
IReporter& AfxUnownedBoxes();

// The application's name: the executable's file name without its extension.
const CString& AfxGetAppName();
void AfxSetAppName(const CString& name);

// The application's main window (null before one is set).
CWnd* AfxGetMainWnd();

namespace ui {
// Runs every posted message, in order, then the paints asked for; the modal loops call it after
// each handler returns.
void DispatchPostedMessages();
// The top-level windows that exist, oldest first.
const std::vector<CWnd*>& TopLevelWindows();
}  // namespace ui
