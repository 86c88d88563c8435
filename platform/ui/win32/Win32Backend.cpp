/*
 * Runs each modal dialog or property sheet of the model in a real window and keeps the two in
 * step. Changes in the model arrive through WindowChanged and ProgressChanged, go to the innermost
 * run first, and are copied to the native controls by the run whose window they belong to. Native
 * events take the opposite way: the IEvents methods find the model's control and pass a ui::input
 * call to Act, which then mirrors the whole window again. Two flags keep these paths apart:
 * m_mirroring marks native updates made from the model, m_busy marks a handler of the model at
 * work.
 */
#include "platform/ui/win32/Win32Backend.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInput.h"

namespace ui::win32 {
namespace {

// Notification codes of buttons and edit boxes.
constexpr int kClicked = 0;         // BN_CLICKED
constexpr int kEditChange = 0x300;  // EN_CHANGE

ItemClass ClassOf(ui::ControlKind kind) {
    switch (kind) {
        case ui::ControlKind::PushButton:
            return ItemClass::PushButton;
        case ui::ControlKind::RadioButton:
            // An auto radio button checks itself on a click, before the model has handled it;
            // MirrorControl then sets the check the model decided on.
            return ItemClass::AutoRadioButton;
        case ui::ControlKind::Edit:
            return ItemClass::Edit;
        case ui::ControlKind::Static:
            return ItemClass::Static;
        case ui::ControlKind::GroupBox:
            return ItemClass::GroupBox;
        case ui::ControlKind::Picture:
            return ItemClass::Picture;
        case ui::ControlKind::Progress:
            return ItemClass::Progress;
        case ui::ControlKind::ListView:
            return ItemClass::ListView;
    }
    return ItemClass::Static;
}

// Positions and sizes are handed on in the template's own units. The items keep the template's
// order, which in a Win32 dialog is also the tab order.
DialogLayout LayoutOf(const ui::DialogTemplate& tmpl) {
    DialogLayout layout{tmpl.caption, tmpl.x,       tmpl.y,    tmpl.cx,        tmpl.cy,
                        tmpl.style,   tmpl.exStyle, tmpl.font, tmpl.pointSize, {}};
    for (const ui::ControlTemplate& control : tmpl.controls) {
        layout.items.push_back({control.id, ClassOf(control.kind), control.text, control.x,
                                control.y, control.cx, control.cy, control.style, control.exStyle,
                                control.bitmapId});
    }
    return layout;
}

ListContent ContentOf(const CListCtrl& list) {
    ListContent content;
    for (const CListCtrl::Column& column : list.Columns()) {
        content.columns.push_back({column.heading, column.format, column.width});
    }
    const int columns = static_cast<int>(list.Columns().size());
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::vector<std::string> texts;
        // A list without columns still gives one text per row, that of column 0, so no row comes
        // out empty.
        for (int column = 0; column < std::max(columns, 1); ++column) {
            texts.push_back(list.GetItemText(row, column));
        }
        content.rows.push_back(std::move(texts));
        content.selected.push_back(list.GetItemState(row, LVIS_SELECTED) != 0);
    }
    content.bkColor = list.GetBkColor();
    content.textBkColor = list.GetTextBkColor();
    content.textColor = list.GetTextColor();
    return content;
}

// Collects the selected rows in the order GetNextItem finds them, starting before row 0.
// ListSelectionChanged compares the result element by element with the real list's rows, so the
// order counts.
std::vector<int> SelectionOf(const CListCtrl& list) {
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list.GetNextItem(row, LVNI_SELECTED)) {
        rows.push_back(row);
    }
    return rows;
}

// While the window mirrors the model, the notifications its changes cause are not input.
class Mirroring {
public:
    // The former value is kept because these objects nest: ReflectAll, ReflectTop, ReflectWizard
    // and MirrorControl each hold one. An inner one ending puts back true, and only the outermost
    // puts back false.
    explicit Mirroring(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Mirroring() { m_flag = m_was; }
    Mirroring(const Mirroring&) = delete;
    Mirroring& operator=(const Mirroring&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

}  // namespace

// The real window of one modal run of the model, from the start of the run to its end.
class ModalWindow : public IEvents {
public:
    ModalWindow(CWnd& model, Window owner)
        : m_model(model), m_sheet(dynamic_cast<CPropertySheet*>(&model)) {
        // Creating the frame can already raise events. They find m_mirroring set and m_frame still
        // null, so Act drops input and PageCreated only records the page's window.
        Mirroring mirroring(m_mirroring);
        if (m_sheet != nullptr) {
            std::vector<PageLayout> pages;
            for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
                const ui::DialogTemplate* tmpl = m_sheet->GetPage(i)->GetDialogTemplate();
                if (tmpl == nullptr) {
                    // One page without a template gives up the whole sheet: m_frame stays null,
                    // Created() is false and RunModal cancels the model.
                    return;
                }
                pages.push_back({LayoutOf(*tmpl), m_sheet->GetPage(i)->m_psp.dwFlags});
            }
            // A negative active index, meaning no page is active yet, starts the wizard on its
            // first page.
            m_frame = CreateWizardFrame(pages, m_sheet->m_psh.dwFlags & ~PSH_WIZARD,
                                        std::max(m_sheet->GetActiveIndex(), 0), owner, *this);
        } else if (auto* dialog = dynamic_cast<CDialog*>(&model)) {
            if (const ui::DialogTemplate* tmpl = dialog->GetDialogTemplate()) {
                m_frame = CreateDialogFrame(LayoutOf(*tmpl), owner, *this);
            }
        }
        if (m_frame != nullptr) {
            AddSystemMenu();
        }
    }

    bool Created() const { return m_frame != nullptr; }
    CWnd& Model() const { return m_model; }
    // Valid only once Created() has returned true, since it goes through m_frame.
    Window Top() const { return m_frame->Top(); }
    bool ShownNormally() const { return m_model.GetShowState() == CWnd::ShowState::Normal; }
    bool Busy() const { return m_busy; }

    // Brings the window up to date, then runs its message loop until a handler has failed or the
    // model has ended. The failure is returned, not thrown, so that RunModal can first take the
    // run off its stack and destroy the frame.
    std::exception_ptr Run() {
        ReflectAll();
        m_frame->Run([this] { return m_failure || Ended(); });
        return m_failure;
    }
    bool Ended() const { return m_model.IsEnding() || !m_model.HasWindow(); }

    // Mirrors a change of the model's window or of one of its controls or pages; false when the
    // changed window is not part of this one.
    bool Reflect(CWnd& changed) {
        if (&changed == &m_model) {
            // A model without a window has nothing to show, but the change is still claimed, so
            // that WindowChanged stops searching.
            if (m_model.HasWindow()) {
                ReflectTop();
                SyncFocus(false);
            }
            return true;
        }
        if (changed.TopLevel() != &m_model) {
            return false;
        }
        // A direct child of the sheet is a page, and its change may affect the active page or the
        // buttons. A control on a page has the page as its parent and is mirrored alone.
        if (m_sheet != nullptr && changed.GetParent() == m_sheet) {
            ReflectWizard();
        } else {
            MirrorControl(changed);
        }
        return true;
    }

    bool ReflectProgress(CWnd& progress) {
        if (progress.TopLevel() != &m_model) {
            return false;
        }
        // Progress reported from inside a handler marks that handler as long work. The mark stays
        // until Act clears it, so that input queued meanwhile can be dropped.
        m_working = m_working || m_busy;
        MirrorControl(progress);
        // The frame's own loop gets no turn until the handler returns, so pending messages are
        // handled here, without input.
        if (m_busy) {
            HandleMessagesButInput();
        }
        return true;
    }

    void DropInputAfterWork() {
        // After a handler that reported no progress, queued input is kept, so fast typing or
        // clicking is not lost.
        if (m_working) {
            DropQueuedInput();
        }
    }

    // IEvents
    void Command(Window dialog, int id, int code) override {
        CWnd* container = ContainerOf(dialog);
        if (container == nullptr) {
            return;
        }
        CWnd* control = container->GetDlgItem(id);
        if (code == kEditChange && control != nullptr &&
            control->GetKind() == ui::ControlKind::Edit) {
            const CString text = GetText(Item(dialog, id));
            // Equal texts mean the notification tells the model nothing new. Only a real
            // difference is typed into it.
            if (text != control->GetWindowText()) {
                Act([this, id, text] { ui::input::Type(m_model, id, text); });
            }
            return;
        }
        if (code != kClicked) {
            return;
        }
        if (control != nullptr && (control->GetKind() == ui::ControlKind::PushButton ||
                                   control->GetKind() == ui::ControlKind::RadioButton)) {
            // A button that exists is clicked even when its id is IDOK or IDCANCEL. The branches
            // below serve those ids when no push or radio button has them, and act as Enter and
            // Escape.
            Act([this, id] { ui::input::Click(m_model, id); });
        } else if (id == IDOK) {
            Act([this] { ui::input::PressEnter(m_model); });
        } else if (id == IDCANCEL) {
            Act([this] { ui::input::PressEscape(m_model); });
        }
    }

    void ListSelectionChanged(Window dialog, int id) override {
        CWnd* container = ContainerOf(dialog);
        auto* list =
            container != nullptr ? dynamic_cast<CListCtrl*>(container->GetDlgItem(id)) : nullptr;
        if (list == nullptr) {
            return;
        }
        const std::vector<int> rows = SelectedRows(Item(dialog, id));
        // A notification that leaves the same rows selected is ignored: if both sides have rows 1
        // and 3, the model's handler does not run.
        if (rows != SelectionOf(*list)) {
            Act([list, rows] { ui::input::SelectRows(*list, rows); });
        }
    }

    void FocusChanged(Window dialog, int id) override {
        CWnd* container = ContainerOf(dialog);
        CWnd* control = container != nullptr ? container->GetDlgItem(id) : nullptr;
        if (control != nullptr && CWnd::GetFocus() != control && ui::CanTakeFocus(*control)) {
            // Set before Act, so that a reflection during the handler does not set the same focus
            // again. If Act drops the event, m_lastFocus differs from the model's focus, and the
            // next SyncFocus moves the real focus back.
            m_lastFocus = control;
            Act([this, id] { ui::input::Focus(m_model, id); });
        }
    }

    bool SystemCommand(unsigned id) override {
        constexpr unsigned kFirstSystemCommand = 0xF000;
        // Windows uses the low four bits of a system command itself, so they are masked off:
        // 0xF023 & 0xFFF0 gives 0xF020, SC_MINIMIZE.
        switch (id & 0xFFF0) {
            case SC_MINIMIZE:
                Act([this] { ui::input::Minimize(m_model); });
                return true;
            case SC_RESTORE:
                Act([this] { ui::input::Restore(m_model); });
                return true;
            default:
                break;
        }
        // Ids below 0xF000 are the program's own menu items. Others, such as SC_MOVE at 0xF010,
        // return false as not handled here.
        if (id < kFirstSystemCommand) {
            Act([this, id] { ui::input::SystemCommand(m_model, id); });
            return true;
        }
        return false;
    }

    void CloseBox() override {
        // A close that comes while a handler works is the model's too, not input to drop: it
        // interrupts the run and closes the window once the handler has returned.
        if (m_busy) {
            ui::input::CloseBox(m_model);
            return;
        }
        Act([this] { ui::input::CloseBox(m_model); });
    }

    void Wizard(WizardButton button) override {
        Act([this, button] {
            switch (button) {
                case WizardButton::Back:
                    ui::input::WizardBack(*m_sheet);
                    break;
                case WizardButton::Next:
                    ui::input::WizardNext(*m_sheet);
                    break;
                case WizardButton::Finish:
                    ui::input::WizardFinish(*m_sheet);
                    break;
                case WizardButton::Cancel:
                    ui::input::WizardCancel(*m_sheet);
                    break;
            }
        });
    }

    void PageCreated(int index, Window page) override {
        // Recorded first, because WindowOf finds a page's controls through m_pages. Pages created
        // during the constructor are filled later, by the ReflectAll in Run.
        m_pages[index] = page;
        if (m_frame != nullptr && m_sheet != nullptr && index < m_sheet->GetPageCount()) {
            MirrorChildren(*m_sheet->GetPage(index));
        }
    }

private:
    // Runs what a person did, unless the window is still busy with what they did before.
    void Act(const std::function<void()>& input) {
        // Input refused here is lost, not queued for later. Refusing it while busy also keeps
        // handlers of one window from nesting.
        if (m_busy || m_mirroring || m_failure) {
            return;
        }
        m_busy = true;
        try {
            input();
        } catch (...) {
            // An exception must not unwind through the system's window procedures. It is stored,
            // ends the loop through the condition in Run, and is thrown again by RunModal.
            m_failure = std::current_exception();
        }
        // Cleared before ReflectAll, or MirrorControl would still skip the edit boxes and lists it
        // put off during the handler.
        m_busy = false;
        DropInputAfterWork();
        // Cleared only after the drop above, which depends on it.
        m_working = false;
        if (m_model.HasWindow() && !m_model.IsEnding()) {
            ReflectAll();
        }
    }

    // Finds the model's side of a native dialog: the model itself for a plain dialog, a page for a
    // page's window. The top window of a sheet gives null, so commands sent to it are ignored.
    CWnd* ContainerOf(Window dialog) const {
        if (m_frame == nullptr) {
            return nullptr;
        }
        if (dialog == m_frame->Top()) {
            return m_sheet == nullptr ? &m_model : nullptr;
        }
        for (const auto& [index, page] : m_pages) {
            if (page == dialog) {
                return m_sheet->GetPage(index);
            }
        }
        return nullptr;
    }

    // The reverse of ContainerOf. A page whose native window has not been created yet gives null,
    // and its controls are not mirrored until PageCreated reports it.
    Window ContainerWindow(const CWnd* parent) const {
        if (parent == nullptr || m_frame == nullptr) {
            return nullptr;
        }
        if (parent == &m_model) {
            return m_sheet == nullptr ? m_frame->Top() : nullptr;
        }
        for (int i = 0; m_sheet != nullptr && i < m_sheet->GetPageCount(); ++i) {
            if (m_sheet->GetPage(i) == parent) {
                auto page = m_pages.find(i);
                return page != m_pages.end() ? page->second : nullptr;
            }
        }
        return nullptr;
    }

    Window WindowOf(const CWnd& control) const {
        // Controls with id -1 cannot be told apart by id, as several may share it. They keep what
        // the template gave them.
        if (control.GetDlgCtrlID() == -1) {
            return nullptr;
        }
        return Item(ContainerWindow(control.GetParent()), control.GetDlgCtrlID());
    }

    void MirrorControl(CWnd& control) {
        Window window = WindowOf(control);
        if (window == nullptr || !control.HasWindow()) {
            return;
        }
        // While a handler runs, the model passes through states that are not for the screen: an
        // edit box would lose what is being typed into it, and a listing that inserts every row
        // at the top would rewrite the list per row. Both are mirrored once the handler returns.
        if (m_busy && (control.GetKind() == ui::ControlKind::Edit ||
                       control.GetKind() == ui::ControlKind::ListView)) {
            return;
        }
        Mirroring mirroring(m_mirroring);
        SetEnabled(window, control.IsWindowEnabled());
        SetShown(window, control.IsWindowVisible());
        switch (control.GetKind()) {
            case ui::ControlKind::RadioButton:
                SetCheck(window, static_cast<CButton&>(control).GetCheck());
                SetText(window, control.GetWindowText());
                break;
            case ui::ControlKind::PushButton:
            case ui::ControlKind::Edit:
            case ui::ControlKind::Static:
            case ui::ControlKind::GroupBox:
                SetText(window, control.GetWindowText());
                break;
            case ui::ControlKind::ListView:
                SetListContent(window, ContentOf(static_cast<CListCtrl&>(control)));
                break;
            case ui::ControlKind::Progress: {
                auto& bar = static_cast<CProgressCtrl&>(control);
                int lower = 0;
                int upper = 0;
                bar.GetRange(lower, upper);
                SetProgress(window, lower, upper, bar.GetPos());
                break;
            }
            case ui::ControlKind::Picture:
                break;
        }
    }

    void MirrorChildren(CWnd& parent) {
        for (CWnd* control : parent.Children()) {
            MirrorControl(*control);
        }
    }

    // Mirrors the complete state. For a sheet, ReflectTop already covers the pages through
    // ReflectWizard, so only a plain dialog's children are done here. Focus comes last, because
    // Windows gives no keyboard focus to a disabled control.
    void ReflectAll() {
        Mirroring mirroring(m_mirroring);
        ReflectTop();
        if (m_sheet == nullptr) {
            MirrorChildren(m_model);
        }
        SyncFocus(true);
    }

    void ReflectTop() {
        Mirroring mirroring(m_mirroring);
        Window top = m_frame->Top();
        if (m_sheet != nullptr) {
            ReflectWizard();
        } else {
            SetText(top, m_model.GetWindowText());
        }
        HICON icon = m_model.GetIcon(true) ? m_model.GetIcon(true) : m_model.GetIcon(false);
        // ReflectTop runs after every input, so the icon is set only when its handle differs from
        // the last one seen.
        if (icon != m_icon) {
            m_icon = icon;
            if (icon != nullptr) {
                SetIcon(top, IconOf(icon)->id);
            }
        }
        SetEnabled(top, m_model.IsWindowEnabled());
        switch (m_model.GetShowState()) {
            case CWnd::ShowState::Hidden:
                SetShowState(top, ShowState::Hidden);
                break;
            case CWnd::ShowState::Normal:
                SetShowState(top, ShowState::Normal);
                break;
            case CWnd::ShowState::Minimized:
                SetShowState(top, ShowState::Minimized);
                break;
        }
        const bool active = m_model.IsActive();
        // Only the step from inactive to active raises the window; later reflections of a model
        // that stays active do not pull it forward again. The show state is applied first, so the
        // window is visible by then.
        if (active && !m_wasActive && ShownNormally()) {
            Activate(top);
        }
        m_wasActive = active;
    }

    void ReflectWizard() {
        Mirroring mirroring(m_mirroring);
        // The page is switched first: should that create its native window, the window is in
        // m_pages before the children are mirrored below.
        m_frame->SetActivePage(m_sheet->GetActiveIndex());
        m_frame->SetWizardButtons(m_sheet->GetWizardButtons());
        for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
            if (m_sheet->GetPage(i)->HasWindow()) {
                MirrorChildren(*m_sheet->GetPage(i));
            }
        }
    }

    // Puts the real focus where the model has it, when the model's focus moved (or forced).
    void SyncFocus(bool force) {
        if (!m_model.IsActive() || !ShownNormally()) {
            return;
        }
        CWnd* focus = CWnd::GetFocus();
        // Without force, a focus already known is left alone, so ordinary model changes do not
        // disturb where the person is. After input it is forced, as the real focus may have moved
        // while the model's did not.
        if (focus == nullptr || (!force && focus == m_lastFocus)) {
            return;
        }
        m_lastFocus = focus;
        if (Window window = WindowOf(*focus)) {
            Mirroring mirroring(m_mirroring);
            SetFocus(window);
        }
    }

    void AddSystemMenu() {
        const CMenu* menu = m_model.GetSystemMenu(false);
        if (menu == nullptr) {
            return;
        }
        // The standard items are the system's own; the program's come after Close.
        std::vector<MenuItem> added;
        for (const CMenu::Item& item : menu->Items()) {
            if ((item.flags & MF_SEPARATOR) == 0 && (item.id & 0xFFF0) == SC_CLOSE) {
                // Clearing at Close leaves what follows it. From Restore, Close, separator, About,
                // only the separator and About are added. A menu without Close is added whole.
                added.clear();
                continue;
            }
            added.push_back({(item.flags & MF_SEPARATOR) != 0, item.id, item.text});
        }
        AddSystemMenuItems(m_frame->Top(), added);
    }

    CWnd& m_model;
    // Null for a plain dialog; this choice decides whether controls sit on the top window or on
    // pages.
    CPropertySheet* m_sheet;
    std::unique_ptr<Frame> m_frame;
    // Native page windows by page index, entered as PageCreated reports them.
    std::map<int, Window> m_pages;
    bool m_busy = false;
    bool m_working = false;
    bool m_mirroring = false;
    bool m_wasActive = false;
    HICON m_icon = nullptr;
    // Only compared, never dereferenced, so it may outlive the control it names.
    const CWnd* m_lastFocus = nullptr;
    std::exception_ptr m_failure;
};

int Win32Backend::MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) {
    DropInputAfterWork();
    return ShowMessageBox(OwnerFor(owner), text, caption, type);
}

void Win32Backend::RunModal(CWnd& window) {
    ModalWindow* owner = RunOf(window.GetOwner());
    auto run = std::make_unique<ModalWindow>(window, owner != nullptr ? owner->Top() : nullptr);
    if (!run->Created()) {
        // No real window could be made, so the model is cancelled at once and the caller does not
        // wait for an answer.
        ui::CancelModal(window);
        return;
    }
    m_running.push_back(run.get());
    std::exception_ptr failure = run->Run();
    m_running.pop_back();
    // Read before the run is destroyed. The frame goes before CancelModal or the rethrow, so
    // neither acts while the native window still exists.
    const bool ended = run->Ended();
    run.reset();
    // A loop that ended for the program's end (it started again as administrator) leaves the
    // window to end as Escape would.
    if (!failure && !ended) {
        ui::CancelModal(window);
    }
    if (failure) {
        // With nested dialogs this passes into the Act of the outer run, which stores it and ends
        // its own loop, so the runs close one by one from the inside out.
        std::rethrow_exception(failure);
    }
}

// A change to a window outside every current run is ignored; its state is picked up when a run of
// its own starts.
void Win32Backend::WindowChanged(CWnd& window) {
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it) {
        if ((*it)->Reflect(window)) {
            return;
        }
    }
}

void Win32Backend::ProgressChanged(CWnd& progress) {
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it) {
        if ((*it)->ReflectProgress(progress)) {
            return;
        }
    }
}

std::optional<CString> Win32Backend::ChooseFile(const CFileDialog& dialog) {
    DropInputAfterWork();
    // The qualified name is needed: inside the class, the member of the same name hides the
    // namespace's function.
    return ui::win32::ChooseFile(
        OwnerFor(dialog.Owner()),
        FileRequest{dialog.IsOpenDialog(), dialog.DefaultExtension(), dialog.InitialFileName(),
                    dialog.Filter(), dialog.Flags()});
}

void Win32Backend::OpenAddress(const CString& address) {
    OpenWithExplorer(address);
}

std::optional<ui::BrowsedFolder> Win32Backend::BrowseForFolder(CWnd* owner, const CString& title,
                                                               UINT flags) {
    DropInputAfterWork();
    std::optional<ChosenFolder> chosen = ui::win32::BrowseForFolder(OwnerFor(owner), title, flags);
    if (!chosen) {
        return std::nullopt;
    }
    return ui::BrowsedFolder{chosen->path, chosen->display};
}

// Accepts a control or page as well as a dialog, since it compares top-level windows. Null when
// that window has no run.
ModalWindow* Win32Backend::RunOf(const CWnd* window) const {
    if (window == nullptr) {
        return nullptr;
    }
    const CWnd* top = window->TopLevel();
    for (ModalWindow* run : m_running) {
        if (&run->Model() == top) {
            return run;
        }
    }
    return nullptr;
}

Window Win32Backend::OwnerFor(const CWnd* owner) const {
    ModalWindow* run = RunOf(owner);
    return run != nullptr && run->ShownNormally() ? run->Top() : nullptr;
}

void Win32Backend::DropInputAfterWork() {
    // Outside a handler there is no work whose input could be left over. Act drops again when the
    // handler returns, for input that came after the box closed.
    if (!m_running.empty() && m_running.back()->Busy()) {
        m_running.back()->DropInputAfterWork();
    }
}

}  // namespace ui::win32
