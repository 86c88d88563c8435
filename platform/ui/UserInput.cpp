#include "platform/ui/UserInput.h"

#include <algorithm>
#include <cctype>

#include "platform/system/Interruption.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"

namespace ui::input {
namespace {

// Whether a person can reach a window: it and every window above it enabled and shown, in the
// active top-level window.
bool Reachable(CWnd& window) {
    if (!window.HasWindow()) {
        return false;
    }
    // The walk starts at the window itself, so a single disabled or hidden ancestor, such as a
    // page that is not shown, makes everything inside it unreachable.
    for (CWnd* w = &window; w != nullptr; w = w->GetParent()) {
        if (!w->IsWindowEnabled() || !w->IsWindowVisible()) {
            return false;
        }
    }
    return window.TopLevel()->IsActive();
}

// The control with the id: in a wizard, on its active page.
CWnd* Control(CWnd& window, int id) {
    // A wizard without an active page yields null, which callers treat like an unknown id.
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&window)) {
        CPropertyPage* page = sheet->GetActivePage();
        return page ? page->GetDlgItem(id) : nullptr;
    }
    return window.GetDlgItem(id);
}

bool IsButton(const CWnd& control) {
    return control.GetKind() == ControlKind::PushButton ||
           control.GetKind() == ControlKind::RadioButton;
}

// An auto radio button becomes the checked one of its group.
void CheckInGroup(CWnd& radio) {
    for (CButton* button : ui::RadioGroupOf(radio)) {
        // Every button of the group is set, not only the new one, so the earlier choice is cleared
        // in the same pass.
        button->SetCheck(button == &radio ? 1 : 0);
    }
}

// The order matters: the check and the focus are settled before the command is sent, so the
// parent's handler reads the new state. The handler may close the window, so callers do not touch
// the control after this returns.
void ClickControl(CWnd& control) {
    if (control.GetKind() == ControlKind::RadioButton) {
        CheckInGroup(control);
    }
    control.SetFocus();
    control.GetParent()->SendMessage(WM_COMMAND, static_cast<WPARAM>(control.GetDlgCtrlID()));
}

// The letter after a single "&" (lower case), or 0.
char MnemonicOf(const CString& text) {
    // Stopping one short of the end means a trailing "&" is no mnemonic, and writing the bound as
    // i + 1 keeps an empty text from wrapping the unsigned size. A doubled "&&" is skipped as a
    // pair: "A&&B &Cut" gives 'c', not 'b'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                // tolower is undefined for negative values, which a plain char can hold for
                // accented letters, hence the cast.
                return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
            }
            ++i;
        }
    }
    return 0;
}

// Alt + letter among a window's controls: a button is clicked, a label gives the focus to the
// next control that takes it. False when no reachable control has the letter.
bool MnemonicIn(CWnd& window, char letter) {
    const std::vector<CWnd*>& controls = window.Children();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        CWnd& control = **it;
        // The letter must already be lower case, because MnemonicOf returns it so; PressMnemonic
        // folds it first.
        if (MnemonicOf(control.GetWindowText()) != letter || !Reachable(control)) {
            continue;
        }
        if (IsButton(control)) {
            ClickControl(control);
            return true;
        }
        // A match that is no button acts as a label. The search begins after it and does not wrap;
        // if nothing later can take the focus, the outer loop goes on to another control with the
        // same letter.
        auto next = std::find_if(it + 1, controls.end(),
                                 [](CWnd* c) { return ui::CanTakeFocus(*c) && Reachable(*c); });
        if (next != controls.end()) {
            (*next)->SetFocus();
            return true;
        }
    }
    return false;
}

// The window whose controls Tab moves among: a wizard's active page, else the top-level window.
CWnd* TabContainer(CWnd& window) {
    CWnd& top = *window.TopLevel();
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&top)) {
        // Null when the wizard has no active page; TabStops and PressArrow both check for it.
        return sheet->GetActivePage();
    }
    return &top;
}

std::vector<CWnd*> TabStops(CWnd& window) {
    std::vector<CWnd*> stops;
    CWnd* container = TabContainer(window);
    if (container == nullptr || !Reachable(*window.TopLevel())) {
        return stops;
    }
    for (CWnd* control : container->Children()) {
        if (ui::IsTabStop(*control) && Reachable(*control)) {
            stops.push_back(control);
        }
    }
    return stops;
}

// The stop that the focus is at; a radio button is at its group's stop.
std::vector<CWnd*>::const_iterator StopAt(const std::vector<CWnd*>& stops, CWnd* focus) {
    auto at = std::find(stops.begin(), stops.end(), focus);
    if (at == stops.end() && focus != nullptr && focus->GetKind() == ControlKind::RadioButton) {
        const std::vector<CButton*> group = ui::RadioGroupOf(*focus);
        at = std::find_if(stops.begin(), stops.end(), [&group](CWnd* stop) {
            return std::find(group.begin(), group.end(), stop) != group.end();
        });
    }
    return at;
}

// Index of the next stop from `from` in the direction; wraps when `wrap`, else -1 at the end.
int NextStop(int from, int count, bool forward, bool wrap) {
    // With three stops, going forward from 2 gives 3, which wraps to (3 + 3) % 3 = 0; going back
    // from 0 gives -1, which wraps to (-1 + 3) % 3 = 2. The count is added first because % keeps
    // the sign of a negative operand.
    const int next = from + (forward ? 1 : -1);
    if (next >= 0 && next < count) {
        return next;
    }
    return wrap ? (next + count) % count : -1;
}

// The push button that the template marks as the default, or null.
CWnd* DefaultButton(CWnd& top) {
    for (CWnd* control : top.Children()) {
        if (control->GetKind() == ControlKind::PushButton &&
            (control->GetStyle() & BS_DEFPUSHBUTTON)) {
            return control;
        }
    }
    return nullptr;
}

// Enter, Escape and the title bar act on the top-level window; a wizard's by its messages.
void Command(CWnd& top, int id) {
    top.SendMessage(WM_COMMAND, static_cast<WPARAM>(id));
}

// The top-level windows whose input is being handled, the innermost last: a handler that runs a
// modal window handles that window's input inside its own.
std::vector<CWnd*> g_handling;
// The windows whose close box came while their input was still being handled.
std::vector<CWnd*> g_closeAfterWork;

bool IsHandling(const CWnd& top) {
    return std::find(g_handling.begin(), g_handling.end(), &top) != g_handling.end();
}

void CloseAfterWork(CWnd& top) {
    if (std::find(g_closeAfterWork.begin(), g_closeAfterWork.end(), &top) ==
        g_closeAfterWork.end()) {
        g_closeAfterWork.push_back(&top);
    }
    // A signal that came first stays the reason.
    if (sys::Interruption() == 0) {
        sys::Interrupt(sys::kWindowClosed);
    }
}

// Whether a close came during the window's work; the interruption it made is over either way.
bool ForgetCloseAfterWork(CWnd& top) {
    if (std::erase(g_closeAfterWork, &top) == 0) {
        return false;
    }
    if (sys::Interruption() == sys::kWindowClosed) {
        sys::Interrupt(0);
    }
    return true;
}

// One piece of input to a window, until Done: what the handlers posted runs once the window's
// input has all been handled (not inside an outer input of the same window), and then a close
// box that came during the work.
class Handling {
public:
    explicit Handling(CWnd& window) : m_top(*window.TopLevel()) { g_handling.push_back(&m_top); }
    // A handler that threw ended the run, and with it what a close during it asked for.
    ~Handling() {
        if (!m_done) {
            g_handling.pop_back();
            ForgetCloseAfterWork(m_top);
        }
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

    void Done() {
        m_done = true;
        g_handling.pop_back();
        if (IsHandling(m_top)) {
            return;
        }
        const bool close = ForgetCloseAfterWork(m_top);
        DispatchPostedMessages();
        if (close) {
            CloseBox(m_top);
        }
    }

private:
    CWnd& m_top;
    bool m_done = false;
};

}  // namespace

void Click(CWnd& window, int id) {
    Handling handling(window);
    CWnd* control = Control(window, id);
    if (control != nullptr && IsButton(*control) && Reachable(*control)) {
        ClickControl(*control);
    }
    handling.Done();
}

void Type(CWnd& window, int id, const CString& text) {
    Handling handling(window);
    CWnd* control = Control(window, id);
    if (control != nullptr && control->GetKind() == ControlKind::Edit && Reachable(*control)) {
        control->SetFocus();
        control->SetWindowText(text);
    }
    handling.Done();
}

void SelectRows(CListCtrl& list, const std::vector<int>& rows) {
    Handling handling(list);
    if (Reachable(list)) {
        list.SetFocus();
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows) {
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    handling.Done();
}

void Focus(CWnd& window, int id) {
    Handling handling(window);
    CWnd* control = Control(window, id);
    if (control != nullptr && ui::CanTakeFocus(*control) && Reachable(*control)) {
        control->SetFocus();
    }
    handling.Done();
}

void PressEnter(CWnd& window) {
    Handling handling(window);
    CWnd& top = *window.TopLevel();
    if (Reachable(top)) {
        CWnd* focus = CWnd::GetFocus();
        auto* sheet = dynamic_cast<CPropertySheet*>(&top);
        if (focus != nullptr && focus != &top && focus->GetKind() == ControlKind::PushButton &&
            Reachable(*focus)) {
            ClickControl(*focus);
        } else if (sheet != nullptr) {
            if (sheet->CanPressFinish()) {
                Command(top, ID_WIZFINISH);
            } else if (sheet->CanPressNext()) {
                Command(top, ID_WIZNEXT);
            }
        } else if (CWnd* byDefault = DefaultButton(top)) {
            if (Reachable(*byDefault)) {
                Command(top, byDefault->GetDlgCtrlID());
            }
        } else if (CWnd* ok = top.GetDlgItem(IDOK); ok == nullptr || Reachable(*ok)) {
            Command(top, IDOK);
        }
    }
    handling.Done();
}

void PressEscape(CWnd& window) {
    Handling handling(window);
    CWnd& top = *window.TopLevel();
    if (Reachable(top)) {
        Command(top, IDCANCEL);
    }
    handling.Done();
}

void PressMnemonic(CWnd& window, char letter) {
    Handling handling(window);
    CWnd& top = *window.TopLevel();
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (Reachable(top)) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(&top)) {
            CPropertyPage* page = sheet->GetActivePage();
            if (page == nullptr || !MnemonicIn(*page, letter)) {
                if (letter == 'b' && sheet->CanPressBack()) {
                    Command(top, ID_WIZBACK);
                } else if (letter == 'n' && sheet->CanPressNext()) {
                    Command(top, ID_WIZNEXT);
                }
            }
        } else {
            MnemonicIn(top, letter);
        }
    }
    handling.Done();
}

bool PressTab(CWnd& window, bool forward) {
    Handling handling(window);
    const std::vector<CWnd*> stops = TabStops(window);
    bool moved = false;
    if (!stops.empty()) {
        const auto at = StopAt(stops, CWnd::GetFocus());
        const int count = static_cast<int>(stops.size());
        const bool wrap = dynamic_cast<CPropertySheet*>(window.TopLevel()) == nullptr;
        const int next = at == stops.end()
                             ? (forward ? 0 : count - 1)
                             : NextStop(static_cast<int>(at - stops.begin()), count, forward, wrap);
        if (next >= 0) {
            ui::TabLanding(*stops[static_cast<std::size_t>(next)]).SetFocus();
            moved = true;
        }
    }
    handling.Done();
    return moved;
}

bool EnterTabOrder(CWnd& window, bool forward) {
    Handling handling(window);
    const std::vector<CWnd*> stops = TabStops(window);
    if (!stops.empty()) {
        ui::TabLanding(*(forward ? stops.front() : stops.back())).SetFocus();
    }
    handling.Done();
    return !stops.empty();
}

bool PressArrow(CWnd& window, bool forward) {
    Handling handling(window);
    CWnd* focus = CWnd::GetFocus();
    CWnd* container = TabContainer(window);
    if (focus == nullptr || container == nullptr || focus->GetParent() != container ||
        focus->GetKind() != ControlKind::RadioButton || !Reachable(*focus)) {
        handling.Done();
        return false;
    }
    std::vector<CWnd*> group;
    for (CButton* button : ui::RadioGroupOf(*focus)) {
        if (Reachable(*button)) {
            group.push_back(button);
        }
    }
    const auto self = std::find(group.begin(), group.end(), focus);
    if (group.size() >= 2 && self != group.end()) {
        const int count = static_cast<int>(group.size());
        const int next = NextStop(static_cast<int>(self - group.begin()), count, forward, true);
        ClickControl(*group[static_cast<std::size_t>(next)]);
    }
    handling.Done();
    return true;
}

void CloseBox(CWnd& window) {
    CWnd& top = *window.TopLevel();
    const bool closable = Reachable(top) && (top.GetStyle() & WS_SYSMENU);
    // The close box in the middle of long work (a backend handles messages meanwhile) cannot
    // wait for the work to end: the run is interrupted as a signal interrupts it, and the window
    // closes once the handler has returned.
    if (IsHandling(top)) {
        if (closable) {
            CloseAfterWork(top);
        }
        return;
    }
    Handling handling(window);
    if (closable) {
        top.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    }
    handling.Done();
}

void SystemCommand(CWnd& window, UINT id) {
    Handling handling(window);
    CWnd& top = *window.TopLevel();
    CMenu* menu = top.GetSystemMenu(false);
    if (Reachable(top) && menu != nullptr &&
        std::any_of(menu->Items().begin(), menu->Items().end(), [id](const CMenu::Item& item) {
            return (item.flags & MF_SEPARATOR) == 0 && item.id == id;
        })) {
        top.SendMessage(WM_SYSCOMMAND, id);
    }
    handling.Done();
}

void Minimize(CWnd& window) {
    Handling handling(window);
    CWnd& top = *window.TopLevel();
    if (Reachable(top) && (top.GetStyle() & WS_MINIMIZEBOX) && !top.IsIconic()) {
        top.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    }
    handling.Done();
}

void Restore(CWnd& window) {
    Handling handling(window);
    CWnd& top = *window.TopLevel();
    if (Reachable(top) && top.IsIconic()) {
        top.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    }
    handling.Done();
}

void WizardBack(CPropertySheet& sheet) {
    Handling handling(sheet);
    if (Reachable(sheet) && sheet.CanPressBack()) {
        Command(sheet, ID_WIZBACK);
    }
    handling.Done();
}

void WizardNext(CPropertySheet& sheet) {
    Handling handling(sheet);
    if (Reachable(sheet) && sheet.CanPressNext()) {
        Command(sheet, ID_WIZNEXT);
    }
    handling.Done();
}

void WizardFinish(CPropertySheet& sheet) {
    Handling handling(sheet);
    if (Reachable(sheet) && sheet.CanPressFinish()) {
        Command(sheet, ID_WIZFINISH);
    }
    handling.Done();
}

void WizardCancel(CPropertySheet& sheet) {
    Handling handling(sheet);
    if (Reachable(sheet)) {
        Command(sheet, IDCANCEL);
    }
    handling.Done();
}

}  // namespace ui::input
