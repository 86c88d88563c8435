#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/panel.h>

#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/PropertySheet.h"
#include "platform/ui/wx/DialogUnits.h"
#include "platform/ui/wx/Views.h"

// The real window of one modal run of the model: a dialog with its template's controls, or a
// wizard (our own frame: a page area above Back, Next or Finish, and Cancel). It exists from the
// start of the run to its end; the model's objects outlive it.
namespace ui::wx {

class TopWindow : public wxDialog, public Host {
public:
    // parent: the window to stay above and centre on, or null for none.
    TopWindow(CWnd& model, wxWindow* parent);
    ~TopWindow() override;

    CWnd& Top() override { return m_model; }
    void Act(const std::function<void()>& input) override;
    bool Working() const override { return m_working; }

    // Shows the window and runs its modal loop until the model's window ends. An exception that
    // left a handler of the program ends the loop and is handed back, to go on in the model.
    std::exception_ptr Run();

    // Mirrors a change of the model's window or of one of its controls or pages; false when the
    // changed window is not part of this one.
    bool Reflect(CWnd& changed);
    // A progress control of this window moved; false when it is not one of ours.
    bool ReflectProgress(CWnd& progress);

    // True while a handler runs for what a person did here; input is then dropped.
    bool Busy() const { return m_busy; }
    // Synchronous work started in the running handler: grey the buttons.
    void BeginWork();
    // Runs every event queued so far while input is dropped, so that keys pressed during the
    // work cannot answer the box that comes next.
    void DrainInput();
    // Shown, and not minimised, so that a box or a dialog can sit over it.
    bool ShownNormally() const { return IsShown() && !m_iconized; }

    // What the text of each control that shows one needs beside the room it has, as drawn now.
    struct ControlText {
        const CWnd* control;
        TextFit fit;
    };
    std::vector<ControlText> MeasureTexts() const;

private:
    void BuildDialog(CDialog& dialog);
    void BuildWizard(CPropertySheet& sheet);
    // The views of a dialog's or a page's controls (group boxes first, so that they lie below
    // the controls they frame).
    void BuildControls(CWnd& parent, wxWindow* container);
    void AddView(CWnd& control, wxWindow* container);
    // Makes every text of the parent's controls fit its box, by one smaller font for all.
    void FitTexts(const CWnd& parent, wxFont font);
    void DropViewsIn(const CWnd& parent);
    wxWindow* ContainerFor(const CWnd* parent) const;

    void ReflectAll();
    void ReflectTop();
    void ReflectWizard();
    // Puts the toolkit's focus where the model has it; forced, even when the model's focus has
    // not moved since the last time.
    void SyncFocus(bool force);

    void OnKey(wxKeyEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void ShowSystemMenu(const wxPoint& where);
    // Tab and Shift+Tab: the model's next control with a tab stop, and in a wizard its buttons
    // where the model's stops end.
    void MoveFocus(bool forward);
    // The arrow keys among the radio buttons of a group, as the model moves them; false when the
    // key is the focused widget's own.
    bool MoveInGroup(bool forward);
    ControlView* FocusedView() const;
    wxButton* FocusedWizardButton() const;
    void PressWizardButton(wxButton* button);

    CWnd& m_model;
    CPropertySheet* m_sheet;
    BaseUnits m_units{8, 17};
    std::unordered_map<const CWnd*, std::unique_ptr<ControlView>> m_views;
    std::unordered_map<const CWnd*, wxPanel*> m_pages;
    // The smaller font that a dialog's or a page's controls were given to fit their texts.
    std::unordered_map<const CWnd*, wxFont> m_fonts;
    wxPoint m_pageOrigin;
    wxSize m_pageSize;
    wxButton* m_back = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_finish = nullptr;
    wxButton* m_cancel = nullptr;

    bool m_busy = false;
    bool m_working = false;
    bool m_reflecting = false;
    bool m_iconized = false;
    bool m_wasActive = false;
    HICON m_icon = nullptr;
    const CWnd* m_lastFocus = nullptr;
    std::exception_ptr m_failure;
};

}  // namespace ui::wx
