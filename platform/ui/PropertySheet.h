#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

struct PROPSHEETPAGE {
    DWORD dwFlags;
};

struct PROPSHEETHEADER {
    DWORD dwFlags;
    UINT nStartPage;
};

// A page of a property sheet; in wizard mode the sheet shows one page at a time.
class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT nIDTemplate);

    // Called when the page becomes the active one; returns whether it may (when it may not, the
    // wizard stays on the page it was on).
    virtual bool OnSetActive();
    // Called before the page stops being the active one; returns whether it may. The page's
    // data goes into its members here (UpdateData).
    virtual bool OnKillActive();
    // 0: go to the next page; -1: stay; else the template id of the page to go to.
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    virtual bool OnWizardFinish() { return true; }

    PROPSHEETPAGE m_psp;

    // The sheet ends a wizard, never one of its pages: both do nothing.
    void OnOK() override;
    void OnCancel() override;

private:
    friend class CPropertySheet;
};

// A property sheet; the program uses it only in wizard mode.
class CPropertySheet : public CWnd {
public:
    CPropertySheet();  // no caption, no parent, start page 0

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    void SetWizardMode();
    bool IsWizardMode() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }

    // Runs the wizard from page m_psh.nStartPage: ID_WIZFINISH or IDCANCEL, or -1 when it has no
    // pages. Page windows are made afresh for every run (a page's when it first becomes active)
    // and destroyed at its end, also when an exception leaves a handler; the exception then
    // leaves DoModal. The owner is handled as for a dialog. The wizard opens with Back and Next.
    virtual INT_PTR DoModal();

    void SetWizardButtons(DWORD dwFlags);
    DWORD GetWizardButtons() const { return m_dwWizButtons; }
    // The buttons a person can press now: Next gives way to Finish when Finish is shown.
    bool CanPressBack() const { return (m_dwWizButtons & PSWIZB_BACK) != 0; }
    // Finish takes Next's place when the wizard buttons name it (enabled or not).
    bool IsFinishShown() const;
    bool CanPressNext() const;
    bool CanPressFinish() const;
    // Null (-1) while the wizard is not running.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return HasWindow() ? m_nActive : -1; }
    // While running, changes the page (OnKillActive, OnSetActive); before, sets the start page.
    bool SetActivePage(int nPage);

    // The wizard's own buttons, as a person presses them (ui::input checks that they are
    // enabled).
    void PressBack();
    void PressNext();
    void PressFinish();
    void PressCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    PROPSHEETHEADER m_psh;

private:
    void EndWizard(int nResult);
    // Leaves the active page for another (OnKillActive, then the other's OnSetActive).
    bool ChangePage(int nPage);
    // Makes a page the active one, creating its window first if this run has none yet; false
    // when its OnSetActive refuses.
    bool ShowPage(int nPage);
    int IndexOfTemplate(LRESULT templateId) const;

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    DWORD m_dwWizButtons = 0;
};
