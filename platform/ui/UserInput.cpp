#include "platform/ui/UserInput.h"

#include <algorithm>
#include <cctype>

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
    for (CWnd* w = &window; w != nullptr; w = w->GetParent()) {
        if (!w->IsWindowEnabled() || !w->IsWindowVisible()) {
            return false;
        }
    }
    return window.TopLevel()->IsActive();
}

// The control with the id: in a wizard, on its active page.
CWnd* Control(CWnd& window, int id) {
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
        button->SetCheck(button == &radio ? 1 : 0);
    }
}

void ClickControl(CWnd& control) {
    if (control.GetKind() == ControlKind::RadioButton) {
        CheckInGroup(control);
    }
    control.SetFocus();
    control.GetParent()->SendMessage(WM_COMMAND, static_cast<WPARAM>(control.GetDlgCtrlID()));
}

// The letter after a single "&" (lower case), or 0.
char MnemonicOf(const CString& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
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
        if (MnemonicOf(control.GetWindowText()) != letter || !Reachable(control)) {
            continue;
        }
        if (IsButton(control)) {
            ClickControl(control);
            return true;
        }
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

}  // namespace

void Click(CWnd& window, int id) {
    CWnd* control = Control(window, id);
    if (control != nullptr && IsButton(*control) && Reachable(*control)) {
        ClickControl(*control);
    }
    DispatchPostedMessages();
}

void Type(CWnd& window, int id, const CString& text) {
    CWnd* control = Control(window, id);
    if (control != nullptr && control->GetKind() == ControlKind::Edit && Reachable(*control)) {
        control->SetFocus();
        control->SetWindowText(text);
    }
    DispatchPostedMessages();
}

void SelectRows(CListCtrl& list, const std::vector<int>& rows) {
    if (Reachable(list)) {
        list.SetFocus();
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows) {
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    DispatchPostedMessages();
}

void Focus(CWnd& window, int id) {
    CWnd* control = Control(window, id);
    if (control != nullptr && ui::CanTakeFocus(*control) && Reachable(*control)) {
        control->SetFocus();
    }
    DispatchPostedMessages();
}

void PressEnter(CWnd& window) {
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
    DispatchPostedMessages();
}

void PressEscape(CWnd& window) {
    CWnd& top = *window.TopLevel();
    if (Reachable(top)) {
        Command(top, IDCANCEL);
    }
    DispatchPostedMessages();
}

void PressMnemonic(CWnd& window, char letter) {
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
    DispatchPostedMessages();
}

bool PressTab(CWnd& window, bool forward) {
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
    DispatchPostedMessages();
    return moved;
}

bool EnterTabOrder(CWnd& window, bool forward) {
    const std::vector<CWnd*> stops = TabStops(window);
    if (!stops.empty()) {
        ui::TabLanding(*(forward ? stops.front() : stops.back())).SetFocus();
    }
    DispatchPostedMessages();
    return !stops.empty();
}

bool PressArrow(CWnd& window, bool forward) {
    CWnd* focus = CWnd::GetFocus();
    CWnd* container = TabContainer(window);
    if (focus == nullptr || container == nullptr || focus->GetParent() != container ||
        focus->GetKind() != ControlKind::RadioButton || !Reachable(*focus)) {
        DispatchPostedMessages();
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
    DispatchPostedMessages();
    return true;
}

void CloseBox(CWnd& window) {
    CWnd& top = *window.TopLevel();
    if (Reachable(top) && (top.GetStyle() & WS_SYSMENU)) {
        top.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    }
    DispatchPostedMessages();
}

void SystemCommand(CWnd& window, UINT id) {
    CWnd& top = *window.TopLevel();
    CMenu* menu = top.GetSystemMenu(false);
    if (Reachable(top) && menu != nullptr &&
        std::any_of(menu->Items().begin(), menu->Items().end(), [id](const CMenu::Item& item) {
            return (item.flags & MF_SEPARATOR) == 0 && item.id == id;
        })) {
        top.SendMessage(WM_SYSCOMMAND, id);
    }
    DispatchPostedMessages();
}

void Minimize(CWnd& window) {
    CWnd& top = *window.TopLevel();
    if (Reachable(top) && (top.GetStyle() & WS_MINIMIZEBOX) && !top.IsIconic()) {
        top.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    }
    DispatchPostedMessages();
}

void Restore(CWnd& window) {
    CWnd& top = *window.TopLevel();
    if (Reachable(top) && top.IsIconic()) {
        top.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    }
    DispatchPostedMessages();
}

void WizardBack(CPropertySheet& sheet) {
    if (Reachable(sheet) && sheet.CanPressBack()) {
        Command(sheet, ID_WIZBACK);
    }
    DispatchPostedMessages();
}

void WizardNext(CPropertySheet& sheet) {
    if (Reachable(sheet) && sheet.CanPressNext()) {
        Command(sheet, ID_WIZNEXT);
    }
    DispatchPostedMessages();
}

void WizardFinish(CPropertySheet& sheet) {
    if (Reachable(sheet) && sheet.CanPressFinish()) {
        Command(sheet, ID_WIZFINISH);
    }
    DispatchPostedMessages();
}

void WizardCancel(CPropertySheet& sheet) {
    if (Reachable(sheet)) {
        Command(sheet, IDCANCEL);
    }
    DispatchPostedMessages();
}

}  // namespace ui::input
