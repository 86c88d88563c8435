#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CDialog;

// The direction and target of one data exchange.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlg, bool bSaveAndValidate)
        : m_pDlgWnd(pDlg), m_bSaveAndValidate(bSaveAndValidate) {}
    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate;  // true: controls to members
};

// Each exchange names a control of the dialog; an id it has no control for is a programming
// error, which the backend reports (ui::IBackend::ProgrammingError).
//
// A member's text and a control's text, in the exchange's direction.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// The index of the checked radio button in the group that starts at nIDC (-1 when none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Makes the member object the control with that id (once per window), with fresh state from the
// template: a bound list or progress bar starts empty in every new window.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// A dialog built from a template and run modally.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Creates the window, initialises it, runs it until it ends and destroys it. Returns the
    // value given to EndDialog, or -1 when the window cannot be created (no template). The
    // owner (the parent given, else the main window unless that is this dialog) is disabled
    // meanwhile and enabled and activated again afterwards, also when an exception leaves a
    // handler; the exception then leaves DoModal.
    virtual INT_PTR DoModal();
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    // Exchanges data in one direction; true when nothing failed validation.
    bool UpdateData(bool bSaveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    const ui::DialogTemplate* GetDialogTemplate() const;

    // The close box (WM_CLOSE) is Cancel.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Builds the window and its controls from the template as a child of pParent (for a
    // property page inside its sheet) or as a top-level window owned by pOwner.
    bool CreateFromTemplate(CWnd* pOwner, CWnd* pParent);
    // Gives the focus to the first enabled, visible control with a tab stop.
    void FocusFirstTabStop();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    // IDOK and IDCANCEL run OnOK and OnCancel.
    DECLARE_MESSAGE_MAP()
};
