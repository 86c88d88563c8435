#include "platform/ui/wx/TopWindow.h"

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/statline.h>

#include <algorithm>
#include <vector>

#include "platform/ui/UserInput.h"
#include "platform/ui/wx/Images.h"
#include "platform/ui/wx/Text.h"

namespace ui::wx {
namespace {

// The wizard's frame, in dialog units: a line under the page, then the buttons.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kLineGap = 4;
constexpr int kButtonsGap = 10;
constexpr int kMargin = 7;

// Ids of the system menu's items while it pops up.
constexpr int kFirstMenuId = wxID_HIGHEST + 1;

// While the window mirrors the model, the widget events its changes cause are not input.
class Reflecting {
public:
    explicit Reflecting(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Reflecting() { m_flag = m_was; }
    Reflecting(const Reflecting&) = delete;
    Reflecting& operator=(const Reflecting&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

long StyleFor(const CWnd& model, wxWindow* parent) {
    long style = wxCAPTION;
    if (model.GetStyle() & WS_SYSMENU) {
        style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    }
    if (model.GetStyle() & WS_MINIMIZEBOX) {
        style |= wxMINIMIZE_BOX;
    }
    // Left alone, wx would tie a window without an owner to whichever window it finds, which
    // may be a minimised one.
    if (parent == nullptr) {
        style |= wxDIALOG_NO_PARENT;
    }
    return style;
}

bool Contains(const wxWindow* widget, const wxWindow* focus) {
    return focus != nullptr &&
           (focus == widget || widget->IsDescendant(const_cast<wxWindow*>(focus)));
}

// Shown as far as this window goes (the window itself may not be shown yet).
bool ShownWithin(const wxWindow* widget, const wxWindow* top) {
    for (; widget != nullptr && widget != top; widget = widget->GetParent()) {
        if (!widget->IsShown()) {
            return false;
        }
    }
    return true;
}

}  // namespace

TopWindow::TopWindow(CWnd& model, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(model.GetWindowText()), wxDefaultPosition, wxDefaultSize,
               StyleFor(model, parent)),
      m_model(model),
      m_sheet(dynamic_cast<CPropertySheet*>(&model)) {
    // Dialog units follow the font, as on the platform the templates were drawn for.
    const wxSize base = ConvertDialogToPixels(wxSize(4, 8));
    if (base.x > 0 && base.y > 0) {
        m_units = {base.x, base.y};
    }
    if (m_sheet != nullptr) {
        BuildWizard(*m_sheet);
    } else if (auto* dialog = dynamic_cast<CDialog*>(&model)) {
        BuildDialog(*dialog);
    }
    Bind(wxEVT_CHAR_HOOK, &TopWindow::OnKey, this);
    Bind(wxEVT_CLOSE_WINDOW, &TopWindow::OnClose, this);
    Bind(wxEVT_ICONIZE, &TopWindow::OnIconize, this);
    Bind(wxEVT_CONTEXT_MENU, &TopWindow::OnContextMenu, this);
    Bind(wxEVT_ACTIVATE, &TopWindow::OnActivate, this);
}

TopWindow::~TopWindow() {
    // The views destroy their widgets before the window takes its children with it.
    m_views.clear();
}

void TopWindow::BuildDialog(CDialog& dialog) {
    if (const ui::DialogTemplate* tmpl = dialog.GetDialogTemplate()) {
        SetClientSize(DialogToPixels(m_units, tmpl->cx, tmpl->cy));
    }
    BuildControls(dialog, this);
}

void TopWindow::BuildWizard(CPropertySheet& sheet) {
    int cx = 0;
    int cy = 0;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (const ui::DialogTemplate* tmpl = sheet.GetPage(i)->GetDialogTemplate()) {
            cx = std::max(cx, tmpl->cx);
            cy = std::max(cy, tmpl->cy);
        }
    }
    m_pageOrigin = wxPoint(0, 0);
    m_pageSize = DialogToPixels(m_units, cx, cy);
    const wxSize client = DialogToPixels(m_units, cx, cy + kButtonsGap + kButtonHeight + kMargin);
    SetClientSize(client);

    const wxRect line = DialogToPixels(m_units, kMargin, cy + kLineGap, cx - 2 * kMargin, 1);
    new wxStaticLine(this, wxID_ANY, line.GetPosition(), wxSize(line.GetWidth(), -1));

    const int top = cy + kButtonsGap;
    const int cancelX = cx - kMargin - kButtonWidth;
    const int nextX = cancelX - kMargin - kButtonWidth;
    const int backX = nextX - kButtonWidth;
    auto button = [&](const char* label, int x) {
        const wxRect rect = DialogToPixels(m_units, x, top, kButtonWidth, kButtonHeight);
        auto* made = new wxButton(this, wxID_ANY, label, rect.GetPosition(), rect.GetSize());
        made->Bind(wxEVT_BUTTON, [this, made](wxCommandEvent&) { PressWizardButton(made); });
        return made;
    };
    m_back = button("< &Back", backX);
    m_next = button("&Next >", nextX);
    m_finish = button("Finish", nextX);
    m_cancel = button("Cancel", cancelX);
    m_finish->Hide();
}

void TopWindow::BuildControls(CWnd& parent, wxWindow* container) {
    const std::vector<CWnd*> controls = parent.Children();
    for (bool boxes : {true, false}) {
        for (CWnd* control : controls) {
            if ((control->GetKind() == ui::ControlKind::GroupBox) == boxes) {
                AddView(*control, container);
            }
        }
    }
    FitTexts(parent, container->GetFont());
}

void TopWindow::FitTexts(const CWnd& parent, wxFont font) {
    // The templates were drawn for a narrower font than the desktop's: where a text would not
    // fit its box, every control of the dialog or page takes the same smaller font, as all
    // controls of a template share one.
    std::vector<ControlView*> views;
    for (CWnd* control : parent.Children()) {
        auto view = m_views.find(control);
        if (view != m_views.end()) {
            views.push_back(view->second.get());
        }
    }
    auto allFit = [&views] {
        return std::all_of(views.begin(), views.end(), [](const ControlView* view) {
            const std::optional<TextFit> fit = view->MeasureText();
            return !fit || fit->Fits();
        });
    };
    while (!allFit() && font.GetPointSize() > kSmallestTextPoints) {
        font.SetPointSize(font.GetPointSize() - 1);
        for (ControlView* view : views) {
            view->SetTextFont(font);
        }
        m_fonts[&parent] = font;
    }
}

void TopWindow::AddView(CWnd& control, wxWindow* container) {
    const ui::ControlTemplate* tmpl = control.GetTemplate();
    if (tmpl == nullptr || m_views.count(&control) != 0) {
        return;
    }
    const wxRect rect = DialogToPixels(m_units, tmpl->x, tmpl->y, tmpl->cx, tmpl->cy);
    auto view = MakeView(control, *this, container, rect);
    // A control that comes while the window runs takes the font its dialog or page was given.
    auto font = m_fonts.find(control.GetParent());
    if (font != m_fonts.end()) {
        view->SetTextFont(font->second);
    }
    view->Mirror();
    m_views.emplace(&control, std::move(view));
}

void TopWindow::DropViewsIn(const CWnd& parent) {
    std::erase_if(m_views, [&parent](const auto& entry) {
        return entry.second->Model().GetParent() == &parent;
    });
}

wxWindow* TopWindow::ContainerFor(const CWnd* parent) const {
    if (parent == nullptr) {
        return nullptr;
    }
    if (m_sheet == nullptr) {
        return parent == &m_model ? const_cast<TopWindow*>(this) : nullptr;
    }
    auto page = m_pages.find(parent);
    return page != m_pages.end() ? page->second : nullptr;
}

std::exception_ptr TopWindow::Run() {
    ReflectAll();
    CentreOnParent();
    ShowModal();
    return m_failure;
}

void TopWindow::Act(const std::function<void()>& input) {
    if (m_busy || m_reflecting) {
        return;
    }
    m_busy = true;
    try {
        input();
    } catch (...) {
        m_failure = std::current_exception();
    }
    // Input that came during long work is dropped, so that a key pressed meanwhile cannot act
    // on what the work left. After a quick handler (a character typed) the queued input is the
    // person's next keys: it must reach the window as usual, or typing fast would lose them.
    if (m_working) {
        DrainInput();
    }
    m_busy = false;
    m_working = false;
    m_lastFocus = nullptr;
    ReflectAll();
    if (m_failure || m_model.IsEnding()) {
        EndModal(m_model.GetModalResult());
    }
}

void TopWindow::BeginWork() {
    if (m_working) {
        return;
    }
    m_working = true;
    for (auto& [model, view] : m_views) {
        view->SetBusy(true);
    }
    for (wxButton* button : {m_back, m_next, m_finish, m_cancel}) {
        if (button != nullptr) {
            button->Disable();
        }
    }
}

void TopWindow::DrainInput() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    }
}

bool TopWindow::Reflect(CWnd& changed) {
    Reflecting reflecting(m_reflecting);
    if (&changed == &m_model) {
        if (m_model.HasWindow()) {
            ReflectTop();
            SyncFocus(false);
        }
        return true;
    }
    auto view = m_views.find(&changed);
    if (view != m_views.end()) {
        if (!changed.HasWindow()) {
            m_views.erase(view);
        } else if (!m_busy || changed.GetKind() != ui::ControlKind::ListView) {
            // A listing inserts every row at the top, which would rewrite every shown row per
            // row: while a handler runs, a list is mirrored once, when it returns.
            view->second->Mirror();
        }
        return true;
    }
    if (m_sheet != nullptr && changed.GetParent() == m_sheet) {
        ReflectWizard();
        return true;
    }
    if (!changed.HasWindow()) {
        return false;
    }
    // A control that came into existence while the window runs: a member bound to a dialog item
    // in its place, or a page's control.
    if (wxWindow* container = ContainerFor(changed.GetParent())) {
        AddView(changed, container);
        return true;
    }
    return false;
}

bool TopWindow::ReflectProgress(CWnd& progress) {
    auto view = m_views.find(&progress);
    if (view == m_views.end()) {
        return false;
    }
    Reflecting reflecting(m_reflecting);
    view->second->Mirror();
    return true;
}

void TopWindow::ReflectAll() {
    Reflecting reflecting(m_reflecting);
    ReflectTop();
    for (auto& [model, view] : m_views) {
        view->Mirror();
    }
    SyncFocus(true);
}

void TopWindow::ReflectTop() {
    Reflecting reflecting(m_reflecting);
    const wxString title = ToWx(m_model.GetWindowText());
    if (GetTitle() != title) {
        SetTitle(title);
    }
    HICON icon = TitleIcon(&m_model);
    if (icon != m_icon) {
        m_icon = icon;
        if (icon != nullptr) {
            SetIcons(IconBundle(icon->id));
        }
    }
    if (m_sheet != nullptr) {
        ReflectWizard();
    }
    switch (m_model.GetShowState()) {
        case CWnd::ShowState::Hidden:
            // The toolkit ends the modal loop of a dialog that is hidden; the window stays until
            // the model ends its run.
            break;
        case CWnd::ShowState::Normal:
            if (m_iconized) {
                m_iconized = false;
                Iconize(false);
            }
            break;
        case CWnd::ShowState::Minimized:
            if (!m_iconized) {
                m_iconized = true;
                Iconize(true);
            }
            break;
    }
    const bool active = m_model.IsActive();
    if (active && !m_wasActive && IsShown() && !m_iconized) {
        Raise();
    }
    m_wasActive = active;
}

void TopWindow::ReflectWizard() {
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
        CPropertyPage* page = m_sheet->GetPage(i);
        auto panel = m_pages.find(page);
        if (!page->HasWindow()) {
            if (panel != m_pages.end()) {
                DropViewsIn(*page);
                m_fonts.erase(page);
                panel->second->Destroy();
                m_pages.erase(panel);
            }
            continue;
        }
        if (panel == m_pages.end()) {
            auto* made = new wxPanel(this, wxID_ANY, m_pageOrigin, m_pageSize, wxBORDER_NONE);
            // The page looks like the wizard it lies in, and its statics fill with that colour.
            made->SetBackgroundColour(GetBackgroundColour());
            made->Hide();
            made->Bind(wxEVT_CONTEXT_MENU, &TopWindow::OnContextMenu, this);
            panel = m_pages.emplace(page, made).first;
            BuildControls(*page, made);
        }
        const bool shown = i == m_sheet->GetActiveIndex() && page->IsWindowVisible();
        if (panel->second->IsShown() != shown) {
            panel->second->Show(shown);
        }
    }
    const bool finishShown = m_sheet->IsFinishShown();
    m_next->Show(!finishShown);
    m_finish->Show(finishShown);
    m_back->Enable(!m_working && m_sheet->CanPressBack());
    m_next->Enable(!m_working && m_sheet->CanPressNext());
    m_finish->Enable(!m_working && m_sheet->CanPressFinish());
    m_cancel->Enable(!m_working);
}

void TopWindow::SyncFocus(bool force) {
    // The toolkit brings a window that does not have the input to the front to focus a control
    // in it, which would undo a minimise: such a window gets its focus once it is active.
    if (!m_model.IsActive() || m_iconized || (IsShown() && !IsActive())) {
        return;
    }
    const CWnd* focus = CWnd::GetFocus();
    if (!force && focus == m_lastFocus) {
        return;
    }
    m_lastFocus = focus;
    auto view = m_views.find(focus);
    if (view == m_views.end()) {
        return;
    }
    wxWindow* widget = view->second->Widget();
    if (!Contains(widget, wxWindow::FindFocus()) && ShownWithin(widget, this) &&
        widget->IsEnabled()) {
        Reflecting reflecting(m_reflecting);
        widget->SetFocus();
    }
}

std::vector<TopWindow::ControlText> TopWindow::MeasureTexts() const {
    std::vector<ControlText> texts;
    for (const auto& [model, view] : m_views) {
        if (std::optional<TextFit> fit = view->MeasureText()) {
            texts.push_back({model, *fit});
        }
    }
    return texts;
}

ControlView* TopWindow::FocusedView() const {
    const wxWindow* focus = wxWindow::FindFocus();
    for (const auto& [model, view] : m_views) {
        if (Contains(view->Widget(), focus)) {
            return view.get();
        }
    }
    return nullptr;
}

wxButton* TopWindow::FocusedWizardButton() const {
    const wxWindow* focus = wxWindow::FindFocus();
    for (wxButton* button : {m_back, m_next, m_finish, m_cancel}) {
        if (button != nullptr && button == focus) {
            return button;
        }
    }
    return nullptr;
}

void TopWindow::PressWizardButton(wxButton* button) {
    Act([this, button] {
        if (button == m_back) {
            ui::input::WizardBack(*m_sheet);
        } else if (button == m_next) {
            ui::input::WizardNext(*m_sheet);
        } else if (button == m_finish) {
            ui::input::WizardFinish(*m_sheet);
        } else {
            ui::input::WizardCancel(*m_sheet);
        }
    });
}

void TopWindow::OnKey(wxKeyEvent& event) {
    // Keys pressed while a handler works are dropped, not kept for the next box or window.
    if (m_busy) {
        return;
    }
    const int key = event.GetKeyCode();
    if (event.AltDown() && !event.ControlDown()) {
        if (key == WXK_SPACE) {
            ShowSystemMenu(wxDefaultPosition);
            return;
        }
        // The model finds the control with the letter, also while a list has the focus.
        if (key < 128 && std::isalnum(key)) {
            Act([this, key] { ui::input::PressMnemonic(m_model, static_cast<char>(key)); });
            return;
        }
        event.Skip();
        return;
    }
    if (event.ControlDown()) {
        event.Skip();
        return;
    }
    switch (key) {
        case WXK_ESCAPE:
            Act([this] { ui::input::PressEscape(m_model); });
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (wxButton* button = FocusedWizardButton()) {
                PressWizardButton(button);
            } else {
                Act([this] { ui::input::PressEnter(m_model); });
            }
            return;
        case WXK_TAB:
            MoveFocus(!event.ShiftDown());
            return;
        case WXK_UP:
        case WXK_LEFT:
            if (MoveInGroup(false)) {
                return;
            }
            break;
        case WXK_DOWN:
        case WXK_RIGHT:
            if (MoveInGroup(true)) {
                return;
            }
            break;
        default:
            break;
    }
    event.Skip();
}

void TopWindow::MoveFocus(bool forward) {
    std::vector<wxButton*> buttons;
    for (wxButton* button : {m_back, m_next, m_finish, m_cancel}) {
        if (button != nullptr && button->IsShown() && button->IsEnabled()) {
            buttons.push_back(button);
        }
    }
    // The wizard's own buttons are the toolkit's: the model moves the focus among its controls
    // and says when it passes their ends, where the buttons come.
    bool inModel = true;
    if (wxButton* focused = FocusedWizardButton()) {
        const auto at = std::find(buttons.begin(), buttons.end(), focused);
        if (at != buttons.end() && (forward ? at + 1 != buttons.end() : at != buttons.begin())) {
            (*(forward ? at + 1 : at - 1))->SetFocus();
            return;
        }
        Act([&] { inModel = ui::input::EnterTabOrder(m_model, forward); });
    } else {
        Act([&] { inModel = ui::input::PressTab(m_model, forward); });
    }
    if (!inModel && !buttons.empty()) {
        (forward ? buttons.front() : buttons.back())->SetFocus();
    }
}

bool TopWindow::MoveInGroup(bool forward) {
    if (FocusedView() == nullptr) {
        return false;
    }
    bool handled = true;
    Act([&] { handled = ui::input::PressArrow(m_model, forward); });
    return handled;
}

void TopWindow::OnActivate(wxActivateEvent& event) {
    event.Skip();
    // Whoever had the focus while the window was away (a box, the toolkit's own choice on
    // showing it), it goes back to the model's control once the window has the input again.
    if (event.GetActive()) {
        CallAfter([this] {
            if (!m_busy) {
                SyncFocus(true);
            }
        });
    }
}

void TopWindow::OnClose(wxCloseEvent& event) {
    // The model decides whether the window goes; the toolkit never destroys it by itself.
    if (event.CanVeto()) {
        event.Veto();
    }
    // A close that comes while a handler works is the model's too, not input to drop: it
    // interrupts the run and closes the window once the handler has returned.
    if (m_busy) {
        ui::input::CloseBox(m_model);
        return;
    }
    Act([this] { ui::input::CloseBox(m_model); });
}

void TopWindow::OnIconize(wxIconizeEvent& event) {
    const bool iconized = event.IsIconized();
    if (iconized == m_iconized) {
        return;
    }
    // The window manager minimised or restored the window; the model may refuse, and then the
    // window goes back to what the model says.
    m_iconized = iconized;
    Act([this, iconized] {
        if (iconized) {
            ui::input::Minimize(m_model);
        } else {
            ui::input::Restore(m_model);
        }
    });
}

void TopWindow::OnContextMenu(wxContextMenuEvent& event) {
    // A right click on the window itself, not on a control that has a menu of its own.
    auto* origin = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* control = dynamic_cast<wxControl*>(origin);
    if (control != nullptr && dynamic_cast<wxStaticBox*>(control) == nullptr) {
        event.Skip();
        return;
    }
    ShowSystemMenu(event.GetPosition() == wxDefaultPosition ? wxDefaultPosition
                                                            : ScreenToClient(event.GetPosition()));
}

void TopWindow::ShowSystemMenu(const wxPoint& where) {
    // GTK lets no program add to the window manager's menu, so the model's system menu pops up
    // here instead.
    const CMenu* menu = m_model.GetSystemMenu(false);
    if (menu == nullptr || m_busy) {
        return;
    }
    const std::vector<CMenu::Item> items = menu->Items();
    wxMenu popup;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].flags & MF_SEPARATOR) {
            popup.AppendSeparator();
        } else {
            popup.Append(kFirstMenuId + static_cast<int>(i), ToWx(items[i].text));
        }
    }
    const int chosen = GetPopupMenuSelectionFromUser(popup, where);
    if (chosen < kFirstMenuId || chosen >= kFirstMenuId + static_cast<int>(items.size())) {
        return;
    }
    const UINT id = items[chosen - kFirstMenuId].id;
    Act([this, id] { ui::input::SystemCommand(m_model, id); });
}

}  // namespace ui::wx
