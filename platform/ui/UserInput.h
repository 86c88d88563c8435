#pragma once

#include <vector>

#include "platform/ui/Afx.h"

class CWnd;
class CListCtrl;
class CPropertySheet;

// What a person can do to the windows of the model. Both backends turn real or scripted input
// into exactly these calls, so the headless tests run the code a user runs. Input to a disabled
// or hidden control, or to a window that is not the active one, does nothing, as on the screen.
// Every call empties the posted-message queue before it returns. Where a call takes a window and
// a control id, a wizard's controls are those of its active page; keys and the title bar act on
// the page's wizard.
namespace ui::input {

// A click on a push button or radio button (a radio button becomes the checked one of its
// group, then its command runs).
void Click(CWnd& window, int id);
// Replaces an edit box's text, as typing into it does.
void Type(CWnd& window, int id, const CString& text);
// Selects exactly these rows of a list (clicks with Ctrl held).
void SelectRows(CListCtrl& list, const std::vector<int>& rows);
// Moves the focus to a control (a click or Tab).
void Focus(CWnd& window, int id);
// Enter: the focused push button; when the focus is elsewhere, the dialog's default push button
// (BS_DEFPUSHBUTTON), without moving the focus, or IDOK when it has none.
void PressEnter(CWnd& window);
// Escape: IDCANCEL for a dialog, Cancel for a wizard.
void PressEscape(CWnd& window);
// Alt + a letter: the control whose text has "&letter" (a button is clicked, a radio checked
// and clicked, a label moves the focus to the next control); in a wizard the active page's
// controls and then the wizard's buttons (B for Back, N for Next).
void PressMnemonic(CWnd& window, char letter);
// Tab (forward) or Shift+Tab: the focus goes to the next or the previous tab stop in tab order,
// among the window's controls (a wizard's: its active page's); a group of radio buttons is one
// stop, which gives the focus to its checked button. In a dialog it wraps around at
// the ends. A wizard's own buttons come after its page's stops, and a backend that shows them
// holds their focus: at the end of the page's stops the call leaves the focus where it is and
// returns false, for the backend to take it on to those buttons. With the focus on no stop of
// the window, Tab goes to the first stop and Shift+Tab to the last. False when there is none.
bool PressTab(CWnd& window, bool forward);
// The focus comes into the window's stops from outside them (from a wizard's own buttons): to
// the first going forward, to the last going back. False when the window has no stop.
bool EnterTabOrder(CWnd& window, bool forward);
// An arrow key (Down or Right forward, Up or Left back): with the focus on a radio button, the
// next or previous enabled and shown button of its group, wrapping around, takes the focus and
// is checked and clicked, as an auto radio button is. False when the focus is on no radio button
// of the window: the key is then the focused control's own.
bool PressArrow(CWnd& window, bool forward);
// The close box of the title bar (the window manager's close, Alt+F4, the system menu's Close).
// While the window's own input is still being handled, as when a backend handles messages
// during long work, it interrupts the run (sys::Interruption gives sys::kWindowClosed, which
// the engines take as a Cancel) and closes the window once the handler has returned, the
// interruption then forgotten.
void CloseBox(CWnd& window);
// An item of the system menu.
void SystemCommand(CWnd& window, UINT id);
// Minimise and restore through the window manager.
void Minimize(CWnd& window);
void Restore(CWnd& window);
// The wizard's own buttons; ignored when disabled.
void WizardBack(CPropertySheet& sheet);
void WizardNext(CPropertySheet& sheet);
void WizardFinish(CPropertySheet& sheet);
void WizardCancel(CPropertySheet& sheet);

}  // namespace ui::input
