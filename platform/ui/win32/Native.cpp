/*
 * Builds and drives real windows for a model that listens through IEvents. Dialogs and wizards are
 * created from templates assembled in memory; their procedures pass commands, focus, selection and
 * closing to IEvents rather than acting on them, and the free functions write the model's state
 * back into the controls, many of them only where it differs. FrameBase::Run handles messages
 * until the model says it is done. InitializeWindows must come before the frames, since templates
 * name common control classes. The rest shows message, file and folder boxes and deals with queued
 * messages while work runs.
 */
#include "platform/ui/win32/Native.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace ui::win32 {
namespace {

// Atoms of the dialog manager's predefined window classes.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
// In a template, 0xFFFF in place of a text says that the next word is a number: a class atom or a
// resource id.
constexpr WORD kOrdinal = 0xFFFF;
// Characters of a list cell read back at once, the final NUL included, so at most 1023 of text.
constexpr int kTextBuffer = 1024;

HWND H(Window window) {
    return static_cast<HWND>(window);
}

void PutDword(std::vector<std::uint16_t>& words, DWORD value) {
    words.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
    words.push_back(static_cast<std::uint16_t>(value >> 16));
}

// A text of the template: UTF-16, which the system converts from the ANSI code page itself.
void PutString(std::vector<std::uint16_t>& words, const std::string& text) {
    if (!text.empty()) {
        // The length is passed explicitly, so neither call counts or writes a NUL. The one pushed
        // below ends the text, and alone it stands for an empty one.
        const int length =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
        words.insert(words.end(), wide.begin(), wide.end());
    }
    words.push_back(0);
}

// An item record of an extended template has to begin on a 4-byte boundary: after 27 words one
// zero word is added, after 28 none. Only the count is looked at, so this relies on the buffer
// itself starting aligned.
void AlignToDword(std::vector<std::uint16_t>& words) {
    if (words.size() % 2 != 0) {
        words.push_back(0);
    }
}

// These bits are combined with the item's own, so they must not clash with them. BS_PUSHBUTTON is
// 0, which lets an item's BS_DEFPUSHBUTTON pass through unchanged.
DWORD BaseStyle(ItemClass itemClass) {
    switch (itemClass) {
        case ItemClass::PushButton:
            return BS_PUSHBUTTON;
        case ItemClass::AutoRadioButton:
            return BS_AUTORADIOBUTTON;
        case ItemClass::Edit:
            return ES_LEFT;
        case ItemClass::GroupBox:
            return BS_GROUPBOX;
        case ItemClass::Static:
        case ItemClass::Picture:
        case ItemClass::Progress:
        case ItemClass::ListView:
            break;
    }
    return 0;
}

// The system fixes the order of the fields: help id, extended style, style, place, id, class,
// text, creation data. A field moved or left out shifts how the whole rest of the template is
// read.
void PutItem(std::vector<std::uint16_t>& words, const ItemLayout& item) {
    AlignToDword(words);
    PutDword(words, 0);  // help id
    PutDword(words, item.exStyle);
    DWORD style = WS_CHILD | WS_VISIBLE | BaseStyle(item.itemClass) | item.style;
    // A group of radio buttons is one stop of the Tab key, at its first button: the dialog
    // manager then moves to the checked one, and the arrow keys move within the group.
    if (item.itemClass == ItemClass::AutoRadioButton && (item.style & WS_GROUP) != 0) {
        style |= WS_TABSTOP;
    }
    PutDword(words, style);
    for (int v : {item.x, item.y, item.cx, item.cy}) {
        // Through int16_t a negative coordinate keeps its bit pattern: -1 becomes 0xFFFF.
        words.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    PutDword(words, static_cast<DWORD>(item.id));
    switch (item.itemClass) {
        case ItemClass::PushButton:
        case ItemClass::AutoRadioButton:
        case ItemClass::GroupBox:
            words.insert(words.end(), {kOrdinal, kButtonAtom});
            break;
        case ItemClass::Edit:
            words.insert(words.end(), {kOrdinal, kEditAtom});
            break;
        case ItemClass::Static:
        case ItemClass::Picture:
            words.insert(words.end(), {kOrdinal, kStaticAtom});
            break;
        case ItemClass::Progress:
            PutString(words, PROGRESS_CLASSA);
            break;
        case ItemClass::ListView:
            PutString(words, WC_LISTVIEWA);
            break;
    }
    if (item.itemClass == ItemClass::Picture) {
        // The dialog manager loads the bitmap from the program's resources by its id.
        words.insert(words.end(), {kOrdinal, static_cast<std::uint16_t>(item.bitmapId)});
    } else {
        PutString(words, item.text);
    }
    words.push_back(0);  // no creation data
}

// Centres a window on its owner, as shown normally, or on the work area of the screen when it has
// none, and keeps it on that work area.
void CentreOnOwner(HWND window, HWND owner) {
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT around = area;
    // A minimised window's rectangle is not where the user last saw it, so such an owner is passed
    // over for the work area, as a hidden one is.
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &around);
    }
    RECT own{};
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    int x = around.left + (around.right - around.left - width) / 2;
    int y = around.top + (around.bottom - around.top - height) / 2;
    // With an owner from 100 to 500 and a width of 200, x is 100 + (400 - 200) / 2 = 200. The left
    // edge is limited last, so a window wider than the work area still shows its beginning; the
    // same goes for the top and the title bar.
    x = std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - width));
    y = std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - height));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A dialog procedure's return value mostly says whether the message was handled. The answer to
// messages such as WM_NOTIFY goes into this slot, and counts when the procedure then returns TRUE.
void SetResult(HWND dialog, LRESULT result) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
}

// What a dialog's and a page's procedures share: controls' notifications and the list views'.
bool ControlMessage(IEvents& events, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        events.Command(dialog, LOWORD(wParam), HIWORD(wParam));
        return true;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The notification also comes for other changes of a row, such as the focus rectangle.
            // The exclusive or leaves the bits that differ, so only a row that joined or left the
            // selection is passed on.
            if ((change->uChanged & LVIF_STATE) != 0 &&
                ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) != 0) {
                events.ListSelectionChanged(dialog, static_cast<int>(header->idFrom));
            }
            return true;
        }
    }
    return false;
}

// What both frames share: the message loop and the watch on the focus. The derived constructor
// sets m_top and leaves it null when the window could not be created, which the Create functions
// test.
class FrameBase : public Frame {
public:
    explicit FrameBase(IEvents& events) : m_events(events) {}

    Window Top() const override { return m_top; }

    void Run(const std::function<bool()>& done) override {
        MSG msg;
        // The condition is asked before each wait, so a run that the last message ended does not
        // block until another one arrives.
        while (!done()) {
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0) {
                // The program ends: every modal run under this one ends too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // An error leaves no message to dispatch, and going on could repeat it without end.
            if (got == -1) {
                break;
            }
            // The dialog manager sees each message first: it handles Tab, the arrow keys, Enter
            // and Esc, and a message it took must not be dispatched again.
            if (!IsOwnDialogMessage(msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            NoticeFocus();
        }
    }

    Window Page(int) const override { return nullptr; }
    void SetActivePage(int) override {}
    void SetWizardButtons(std::uint32_t) override {}

protected:
    virtual bool IsOwnDialogMessage(MSG& msg) = 0;

    // The control that took the focus, when it lies in one of this frame's dialogs.
    void NoticeFocus() {
        HWND focus = GetFocus();
        if (focus == m_lastFocus) {
            return;
        }
        // Remembered even when the focus lies outside this frame, so that coming back to the same
        // control is reported again.
        m_lastFocus = focus;
        // Climbs from the focus to the child that sits directly in the dialog, so an inner window
        // of a compound control is reported under the id of the whole control.
        for (HWND w = focus; w != nullptr; w = GetParent(w)) {
            HWND parent = GetParent(w);
            if (parent == nullptr) {
                return;
            }
            if (IsFrameDialog(parent)) {
                m_events.FocusChanged(parent, GetDlgCtrlID(w));
                return;
            }
        }
    }
    virtual bool IsFrameDialog(HWND window) const { return window == m_top; }

    IEvents& m_events;
    HWND m_top = nullptr;
    HWND m_lastFocus = nullptr;
};

class DialogFrame : public FrameBase {
public:
    DialogFrame(const DialogLayout& layout, HWND owner, IEvents& events) : FrameBase(events) {
        DialogLayout shown = layout;
        // The model shows the window when it says so.
        shown.style &= ~static_cast<std::uint32_t>(WS_VISIBLE);
        m_template = BuildDialogTemplate(shown, false);
        m_top = CreateDialogIndirectParamA(
            GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(m_template.data()), owner,
            &DialogFrame::Proc, reinterpret_cast<LPARAM>(this));
        if (m_top != nullptr) {
            CentreOnOwner(m_top, owner);
        }
    }
    ~DialogFrame() override {
        if (m_top != nullptr) {
            DestroyWindow(m_top);
        }
    }

private:
    bool IsOwnDialogMessage(MSG& msg) override {
        return m_top != nullptr && IsDialogMessageA(m_top, &msg);
    }

    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            // Proc is static and finds its object through this slot. Messages sent before
            // WM_INITDIALOG, WM_SETFONT among them, find it zero and are left to the system.
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            return FALSE;  // the model puts the focus
        }
        auto* self = reinterpret_cast<DialogFrame*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (self == nullptr) {
            return FALSE;
        }
        switch (message) {
            case WM_SYSCOMMAND:
                if (self->m_events.SystemCommand(static_cast<unsigned>(wParam))) {
                    SetResult(dialog, 0);
                    return TRUE;
                }
                return FALSE;
            case WM_CLOSE:
                // Unhandled, a close would come back as a WM_COMMAND with IDCANCEL. Here it stays
                // a close of its own, and the window remains until the frame is destroyed.
                self->m_events.CloseBox();
                return TRUE;
            default:
                return ControlMessage(self->m_events, dialog, message, wParam, lParam) ? TRUE
                                                                                       : FALSE;
        }
    }

    std::vector<std::uint16_t> m_template;
};

// A property sheet in wizard mode, modeless, so that the model's run decides when it ends: the
// sheet's own page changes, Finish and Cancel are refused and handed to the model, whose page
// and buttons the sheet then shows.
class WizardFrame : public FrameBase {
public:
    WizardFrame(const std::vector<PageLayout>& pages, std::uint32_t flags, int startPage,
                HWND owner, IEvents& events)
        : FrameBase(events), m_pageWindows(pages.size(), nullptr), m_contexts(pages.size()) {
        // The first version's records, which every system's common controls take. The sheet
        // steps from one record to the next by the size each gives, so the array must be of
        // records of that size: in an array of the longer ones, the second page would be read
        // from the middle of the first.
        std::vector<PROPSHEETPAGEA_V1> sheetPages(pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // When the outer vector grows, the inner buffers stay where they are, so the addresses
            // given in pResource remain good. The sheet needs them for as long as it lives,
            // because a page is made when it is first shown.
            m_templates.push_back(BuildDialogTemplate(pages[i].dialog, true));
            // m_contexts has its full size from the start, because the addresses of its elements
            // go into lParam and must not move.
            m_contexts[i] = {this, static_cast<int>(i)};
            PROPSHEETPAGEA_V1& page = sheetPages[i];
            page = {};
            page.dwSize = sizeof page;
            page.dwFlags = PSP_DLGINDIRECT | pages[i].flags;
            page.hInstance = GetModuleHandleA(nullptr);
            page.pResource = reinterpret_cast<LPCDLGTEMPLATEA>(m_templates[i].data());
            page.pfnDlgProc = &WizardFrame::PageProc;
            page.lParam = reinterpret_cast<LPARAM>(&m_contexts[i]);
        }
        PROPSHEETHEADERA header{};
        header.dwSize = PROPSHEETHEADERA_V1_SIZE;
        // PSH_PROPSHEETPAGE says that ppsp is an array of page records, not of handles.
        // PSH_MODELESS makes PropertySheetA return the window instead of running its own loop.
        header.dwFlags = flags | PSH_WIZARD | PSH_MODELESS | PSH_PROPSHEETPAGE;
        header.hwndParent = owner;
        header.hInstance = GetModuleHandleA(nullptr);
        header.nPages = static_cast<UINT>(sheetPages.size());
        header.nStartPage = static_cast<UINT>(std::max(startPage, 0));
        header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(sheetPages.data());
        // The start page is created during this call, so PageCreated can reach the model while
        // m_top is still null.
        m_top = reinterpret_cast<HWND>(PropertySheetA(&header));
        // A modeless sheet reports failure as -1. It is turned into null here, since the other
        // methods test for null alone.
        if (m_top == nullptr || m_top == reinterpret_cast<HWND>(-1)) {
            m_top = nullptr;
            return;
        }
        // The window procedure is replaced as every system since Windows 95 allows: the
        // common controls' own subclassing is exported by name only from their version 6.
        CentreOnOwner(m_top, owner);
        // The property is set before the procedure is replaced, because SheetProc reads its object
        // from it at every message.
        SetPropA(m_top, kFrameProperty, this);
        m_sheetProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            m_top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WizardFrame::SheetProc)));
    }
    ~WizardFrame() override {
        if (m_top != nullptr) {
            // The sheet's own procedure is back before the property goes, so the messages of the
            // destruction do not enter SheetProc, which would find no object.
            SetWindowLongPtrA(m_top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_sheetProc));
            RemovePropA(m_top, kFrameProperty);
            DestroyWindow(m_top);
        }
    }

    Window Page(int index) const override {
        return index >= 0 && index < static_cast<int>(m_pageWindows.size())
                   ? m_pageWindows[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    void SetActivePage(int index) override {
        if (m_top == nullptr || index < 0 ||
            index == static_cast<int>(SendMessageA(
                         m_top, PSM_HWNDTOINDEX,
                         reinterpret_cast<WPARAM>(PropSheet_GetCurrentPageHwnd(m_top)), 0))) {
            return;
        }
        // While the flag is set, a button notification caused by this change is not taken for a
        // press by the user; see Refuse.
        m_bMirroring = true;
        SendMessageA(m_top, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        m_bMirroring = false;
    }

    void SetWizardButtons(std::uint32_t flags) override {
        if (m_top != nullptr) {
            // Sent, not posted: the buttons must show the model's state before the next input.
            SendMessageA(m_top, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
        }
    }

private:
    struct Context {
        WizardFrame* frame;
        int index;
    };

    bool IsOwnDialogMessage(MSG& msg) override {
        return m_top != nullptr && PropSheet_IsDialogMessage(m_top, &msg);
    }

    bool IsFrameDialog(HWND window) const override {
        // The pages are the dialogs here, not the sheet, so focus on the sheet's own buttons is
        // not reported. Slots of pages not made yet are null, which NoticeFocus does not ask
        // about.
        return std::find(m_pageWindows.begin(), m_pageWindows.end(), window) != m_pageWindows.end();
    }

    static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            // For a page, lParam points to the page's record, and the Context lies one step
            // further, in that record's lParam.
            const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
            auto* context = reinterpret_cast<Context*>(sheetPage->lParam);
            SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
            // Stored before PageCreated is called, so that the model can already reach the page
            // through Page.
            context->frame->m_pageWindows[static_cast<std::size_t>(context->index)] = page;
            context->frame->m_events.PageCreated(context->index, page);
            return FALSE;
        }
        auto* context = reinterpret_cast<Context*>(GetWindowLongPtrA(page, DWLP_USER));
        if (context == nullptr) {
            return FALSE;
        }
        WizardFrame& frame = *context->frame;
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            switch (header->code) {
                // Zero lets the page come or go. The user's moves are stopped at the wizard
                // buttons below, and a change asked for by SetActivePage has to pass.
                case PSN_SETACTIVE:
                case PSN_KILLACTIVE:
                    SetResult(page, 0);
                    return TRUE;
                // The refusal depends on the notification: -1 keeps the wizard on its page for
                // Back and Next, TRUE keeps it open for Finish and Cancel.
                case PSN_WIZBACK:
                    return frame.Refuse(page, WizardButton::Back, -1);
                case PSN_WIZNEXT:
                    return frame.Refuse(page, WizardButton::Next, -1);
                case PSN_WIZFINISH:
                    return frame.Refuse(page, WizardButton::Finish, TRUE);
                case PSN_QUERYCANCEL:
                    return frame.Refuse(page, WizardButton::Cancel, TRUE);
                default:
                    break;
            }
        }
        return ControlMessage(frame.m_events, page, message, wParam, lParam) ? TRUE : FALSE;
    }

    // The sheet may not act by itself: the model presses the button, and the sheet mirrors it.
    INT_PTR Refuse(HWND page, WizardButton button, LRESULT refusal) {
        if (!m_bMirroring) {
            m_events.Wizard(button);
        }
        // Set after the model's handler has run, because messages which that handler causes for
        // the page may write to the same slot.
        SetResult(page, refusal);
        return TRUE;
    }

    static LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<WizardFrame*>(GetPropA(sheet, kFrameProperty));
        // The close box, Alt+F4 and the system menu's Close, which the sheet would take as its
        // Cancel button: a close may come while a handler works, when the button cannot.
        if (message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)) {
            // The low four bits of a WM_SYSCOMMAND are the system's own, hence the mask in the
            // test: 0xF063 counts as SC_CLOSE, 0xF060, too.
            self->m_events.CloseBox();
            return 0;
        }
        if (message == WM_SYSCOMMAND &&
            self->m_events.SystemCommand(static_cast<unsigned>(wParam))) {
            return 0;
        }
        // The former procedure has to be called this way, since the value that SetWindowLongPtrA
        // returned may be a handle rather than a plain function address.
        return CallWindowProcA(self->m_sheetProc, sheet, message, wParam, lParam);
    }

    static constexpr const char* kFrameProperty = "QuorvaneWizardFrame";

    std::vector<std::vector<std::uint16_t>> m_templates;
    std::vector<HWND> m_pageWindows;
    std::vector<Context> m_contexts;
    WNDPROC m_sheetProc = nullptr;
    bool m_bMirroring = false;
};

std::string ListItemText(HWND list, int row, int column) {
    char buffer[kTextBuffer] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = kTextBuffer;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// Compares with what the list itself holds, not with a kept copy, so that SetListContent can leave
// unchanged rows alone and they neither flicker nor scroll back.
bool ListShows(HWND list, const ListContent& content) {
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    if (count != static_cast<int>(content.rows.size())) {
        return false;
    }
    for (int row = 0; row < count; ++row) {
        const auto& texts = content.rows[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < texts.size(); ++column) {
            if (ListItemText(list, row, static_cast<int>(column)) != texts[column]) {
                return false;
            }
        }
    }
    return true;
}

int ColumnCount(HWND list) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    return header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// The filter "Images|*.img|All|*.*||" as the common dialog takes it: NUL-separated pairs.
std::string FilterText(const std::string& filter) {
    std::string text = filter;
    // Each bar becomes the NUL that ends a text: Images, *.img, All, *.*, and the last of the two
    // closing bars gives the empty text that ends the list. The NUL added below, with the string's
    // own, ends it even without closing bars.
    std::replace(text.begin(), text.end(), '|', '\0');
    text.push_back('\0');
    return text;
}

}  // namespace

std::vector<std::uint16_t> BuildDialogTemplate(const DialogLayout& layout, bool child) {
    std::vector<std::uint16_t> words;
    DWORD style = layout.style;
    if (child) {
        // A page lies inside the sheet, so it must be a child and not a window of its own, and the
        // sheet decides when it is visible.
        style = (style & ~static_cast<DWORD>(WS_POPUP | WS_VISIBLE)) | WS_CHILD;
    }
    words.push_back(1);       // template version
    // An older template has the upper half of its style in this place; the value 0xFFFF is how the
    // system tells the two forms apart.
    words.push_back(0xFFFF);  // extended template
    PutDword(words, 0);       // help id
    PutDword(words, layout.exStyle);
    PutDword(words, style);
    words.push_back(static_cast<std::uint16_t>(layout.items.size()));
    for (int v : {layout.x, layout.y, layout.cx, layout.cy}) {
        words.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    PutString(words, layout.caption);
    // The font's fields may be there only with DS_SETFONT. Without that bit the system would read
    // them as the start of the first item.
    if ((style & DS_SETFONT) != 0) {
        words.push_back(static_cast<std::uint16_t>(layout.pointSize));
        words.push_back(FW_NORMAL);
        // One word holds two bytes, italic in the low one and the character set in the high one: 1
        // << 8 is 0x0100.
        words.push_back(DEFAULT_CHARSET << 8);  // not italic, the default character set
        PutString(words, layout.font);
    }
    for (const ItemLayout& item : layout.items) {
        PutItem(words, item);
    }
    return words;
}

std::unique_ptr<Frame> CreateDialogFrame(const DialogLayout& layout, Window owner,
                                         IEvents& events) {
    auto frame = std::make_unique<DialogFrame>(layout, H(owner), events);
    // A frame whose window could not be created is dropped here, so the caller gets null and never
    // a frame without a window.
    return frame->Top() != nullptr ? std::move(frame) : nullptr;
}

std::unique_ptr<Frame> CreateWizardFrame(const std::vector<PageLayout>& pages, std::uint32_t flags,
                                         int startPage, Window owner, IEvents& events) {
    auto frame = std::make_unique<WizardFrame>(pages, flags, startPage, H(owner), events);
    return frame->Top() != nullptr ? std::move(frame) : nullptr;
}

// A dialog whose template names an unregistered class is normally not created, so the list view
// and progress bar classes are registered first. COM, which the shell's folder browser can need,
// is set up for the calling thread only.
void InitializeWindows() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    CoInitialize(nullptr);
}

Window Item(Window dialog, int id) {
    return dialog != nullptr ? GetDlgItem(H(dialog), id) : nullptr;
}

void SetText(Window window, const std::string& text) {
    if (GetText(window) != text) {
        SetWindowTextA(H(window), text.c_str());
        // Shown at once, also when synchronous work follows.
        RedrawWindow(H(window), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

std::string GetText(Window window) {
    // The reported length can be larger than the text that follows, so the string is cut to what
    // was really copied. The extra place is for the NUL.
    const int length = GetWindowTextLengthA(H(window));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(H(window), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

void SetEnabled(Window window, bool enabled) {
    if ((IsWindowEnabled(H(window)) != FALSE) != enabled) {
        EnableWindow(H(window), enabled ? TRUE : FALSE);
    }
}

void SetShown(Window window, bool shown) {
    if ((IsWindowVisible(H(window)) != FALSE) != shown) {
        ShowWindow(H(window), shown ? SW_SHOW : SW_HIDE);
    }
}

void SetCheck(Window button, int check) {
    if (static_cast<int>(SendMessageA(H(button), BM_GETCHECK, 0, 0)) != check) {
        SendMessageA(H(button), BM_SETCHECK, static_cast<WPARAM>(check), 0);
    }
}

void SetFocus(Window control) {
    if (GetFocus() != H(control)) {
        ::SetFocus(H(control));
    }
}

Window FocusIn(Window dialog) {
    HWND focus = GetFocus();
    return focus != nullptr && IsChild(H(dialog), focus) ? focus : nullptr;
}

int ControlId(Window control) {
    return GetDlgCtrlID(H(control));
}

void SetListContent(Window window, const ListContent& content) {
    HWND list = H(window);
    // Columns are compared by number alone. Headings and widths are written when the number
    // differs; otherwise they stay, with any width the user has dragged.
    if (ColumnCount(list) != static_cast<int>(content.columns.size())) {
        // Deleting column 0 moves the next one into its place, so the loop empties the list of
        // columns and ends when the message returns FALSE.
        while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != FALSE) {
        }
        for (std::size_t i = 0; i < content.columns.size(); ++i) {
            const Column& column = content.columns[i];
            LVCOLUMNA lvc{};
            lvc.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
            lvc.fmt = column.format;
            lvc.cx = column.width;
            lvc.pszText = const_cast<char*>(column.heading.c_str());
            lvc.iSubItem = static_cast<int>(i);
            SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&lvc));
        }
    }
    const std::pair<UINT, COLORREF> colours[] = {
        {LVM_SETBKCOLOR, content.bkColor},
        {LVM_SETTEXTBKCOLOR, content.textBkColor},
        {LVM_SETTEXTCOLOR, content.textColor},
    };
    // The order must match the setters above, since one index runs through both arrays.
    const UINT getters[] = {LVM_GETBKCOLOR, LVM_GETTEXTBKCOLOR, LVM_GETTEXTCOLOR};
    for (std::size_t i = 0; i < 3; ++i) {
        if (static_cast<COLORREF>(SendMessageA(list, getters[i], 0, 0)) != colours[i].second) {
            SendMessageA(list, colours[i].first, 0, static_cast<LPARAM>(colours[i].second));
            InvalidateRect(list, nullptr, TRUE);
        }
    }
    if (!ListShows(list, content)) {
        // The rows are replaced as a whole, which also drops their selection. The last loop puts
        // it back and therefore has to come after this one.
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        for (std::size_t row = 0; row < content.rows.size(); ++row) {
            const auto& texts = content.rows[row];
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(row);
            // Inserting makes the row with its first column; the columns from 1 on can be set once
            // the row exists. A row without texts still gets its line.
            item.pszText = const_cast<char*>(texts.empty() ? "" : texts[0].c_str());
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            for (std::size_t column = 1; column < texts.size(); ++column) {
                LVITEMA sub{};
                sub.iSubItem = static_cast<int>(column);
                sub.pszText = const_cast<char*>(texts[column].c_str());
                SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
            }
        }
    }
    for (std::size_t row = 0; row < content.selected.size(); ++row) {
        const bool selected = content.selected[row];
        const UINT state = static_cast<UINT>(
            SendMessageA(list, LVM_GETITEMSTATE, row, static_cast<LPARAM>(LVIS_SELECTED)));
        // Only a difference is written, because a changed selection comes back through
        // LVN_ITEMCHANGED as ListSelectionChanged. The mask keeps the row's other states, such as
        // the focus, as they are.
        if (((state & LVIS_SELECTED) != 0) != selected) {
            LVITEMA item{};
            item.stateMask = LVIS_SELECTED;
            item.state = selected ? LVIS_SELECTED : 0;
            SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
    }
}

std::vector<int> SelectedRows(Window list) {
    std::vector<int> rows;
    // The search begins after the given row, so -1 includes row 0. With rows 1 and 3 selected the
    // message gives 1, 3 and then -1, so the result is in rising order.
    int row = -1;
    while ((row = static_cast<int>(SendMessageA(H(list), LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                LVNI_SELECTED))) >= 0) {
        rows.push_back(row);
    }
    return rows;
}

void SetProgress(Window bar, int lower, int upper, int pos) {
    // The range comes first because the bar limits a position to its present range: going from
    // 0-100 to 0-1000 at 500, the other order would stop at 100.
    SendMessageA(H(bar), PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    SendMessageA(H(bar), PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    RedrawWindow(H(bar), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void SetShowState(Window top, ShowState state) {
    HWND window = H(top);
    switch (state) {
        case ShowState::Hidden:
            if (IsWindowVisible(window)) {
                ShowWindow(window, SW_HIDE);
            }
            break;
        case ShowState::Normal:
            // A minimised window still counts as visible, so this is asked first; the test for
            // visibility alone would leave it minimised.
            if (IsIconic(window)) {
                ShowWindow(window, SW_RESTORE);
            } else if (!IsWindowVisible(window)) {
                ShowWindow(window, SW_SHOWNORMAL);
            }
            break;
        case ShowState::Minimized:
            if (!IsIconic(window)) {
                ShowWindow(window, SW_SHOWMINIMIZED);
            }
            break;
    }
}

void Activate(Window top) {
    if (GetActiveWindow() != H(top)) {
        // The system may decline to bring a window before those of another program. The second
        // call still makes it the active one within this thread.
        SetForegroundWindow(H(top));
        SetActiveWindow(H(top));
    }
}

void SetIcon(Window top, int iconId) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    for (auto [which, cx, cy] : {std::tuple{ICON_BIG, SM_CXICON, SM_CYICON},
                                 std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
        // LR_SHARED leaves the icon's life to the system, so nothing here destroys it. Each icon
        // is loaded at the system's size for its use.
        HANDLE icon = LoadImageA(module, MAKEINTRESOURCEA(iconId), IMAGE_ICON, GetSystemMetrics(cx),
                                 GetSystemMetrics(cy), LR_SHARED);
        SendMessageA(H(top), WM_SETICON, static_cast<WPARAM>(which),
                     reinterpret_cast<LPARAM>(icon));
    }
}

void AddSystemMenuItems(Window top, const std::vector<MenuItem>& items) {
    // FALSE gives the window its own copy of the menu to change. Items are appended at each call,
    // so a second call adds them again. A pick arrives as WM_SYSCOMMAND with the item's id and
    // goes to SystemCommand.
    HMENU menu = GetSystemMenu(H(top), FALSE);
    if (menu == nullptr) {
        return;
    }
    for (const MenuItem& item : items) {
        if (item.separator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuA(menu, MF_STRING, item.id, item.text.c_str());
        }
    }
}

void DropQueuedInput() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

void HandleMessagesButInput() {
    // Everything below, between and above the keyboard and mouse ranges. Title bar clicks are
    // non-client messages, 0x00A1 for the left button, and lie below WM_KEYFIRST, 0x0100, so the
    // close box still answers. Ordinary keys and clicks stay queued.
    const std::pair<UINT, UINT> ranges[] = {
        {0, WM_KEYFIRST - 1}, {WM_KEYLAST + 1, WM_MOUSEFIRST - 1}, {WM_MOUSELAST + 1, ~0U}};
    MSG msg;
    // Alt+F4 is the close box's key and reaches the window as the close box does; the other Alt
    // keys are dropped now rather than after the work.
    while (PeekMessageA(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE)) {
        if (msg.wParam == VK_F4) {
            DispatchMessageA(&msg);
        }
    }
    for (const auto& [first, last] : ranges) {
        while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // For the loop that ends the run, after the work.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

namespace {

// The owner of the box being shown, on which the box is centred as it is activated: the system
// puts a box in the middle of the screen, away from the window it belongs to.
HWND g_boxOwner = nullptr;
HHOOK g_boxHook = nullptr;

BOOL CALLBACK MoveRight(HWND child, LPARAM by) {
    RECT place{};
    GetWindowRect(child, &place);
    // GetWindowRect gives screen coordinates, but a child is placed in those of its parent, so the
    // rectangle is converted before it is shifted.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(child, nullptr, place.left + static_cast<int>(by), place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// A box is as wide as its text, so a longer caption ("Undeletion Wizard ") would be cut: the box
// is widened to hold it beside the title bar's icon and buttons, its contents kept centred.
void FitCaption(HWND box) {
    char caption[256] = {};
    const int length = GetWindowTextA(box, caption, sizeof caption);
    // The size that every system takes, without the border padding of Vista's.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
    if (length <= 0 ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        return;
    }
    HDC dc = GetDC(box);
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32A(dc, caption, length, &text);
    // A font must not be deleted while a device context has it selected, so the former one goes
    // back first.
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(box, dc);
    // Room for the text, the icon, four title bar buttons, both frame edges and 16 pixels to
    // spare. With a text of 120, an icon of 16, buttons of 18 and a frame of 4 this is 120 + 16 +
    // 72 + 8 + 16 = 232.
    const int needed = text.cx + GetSystemMetrics(SM_CXSMICON) + 4 * GetSystemMetrics(SM_CXSIZE) +
                       2 * GetSystemMetrics(SM_CXFRAME) + 16;
    RECT place{};
    GetWindowRect(box, &place);
    const int width = place.right - place.left;
    if (width >= needed) {
        return;
    }
    // Half of the added width goes to each side: when a box grows from 180 to 232, its contents
    // move right by 26.
    EnumChildWindows(box, &MoveRight, (needed - width) / 2);
    SetWindowPos(box, nullptr, 0, 0, needed, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CentreBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_boxHook != nullptr) {
        // The hook removes itself at the first activation, that of the box, so windows activated
        // later are left alone. The box is widened before it is centred, because centring needs
        // the final width.
        const HHOOK hook = g_boxHook;
        g_boxHook = nullptr;
        UnhookWindowsHookEx(hook);
        FitCaption(reinterpret_cast<HWND>(wParam));
        CentreOnOwner(reinterpret_cast<HWND>(wParam), g_boxOwner);
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowMessageBox(Window owner, const std::string& text, const std::string& caption,
                   std::uint32_t type) {
    g_boxOwner = H(owner);
    // MessageBoxA returns when the box is already gone, so its window is reached through a hook
    // while it comes up. The hook is limited to this thread.
    g_boxHook = SetWindowsHookExA(WH_CBT, &CentreBox, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxA(H(owner), text.c_str(), caption.c_str(), type);
    // Still set when nothing was activated, for instance because the box could not be made;
    // otherwise CentreBox has removed it.
    if (g_boxHook != nullptr) {
        UnhookWindowsHookEx(g_boxHook);
        g_boxHook = nullptr;
    }
    return answer;
}

namespace {

INT_PTR CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CentreOnOwner(box, nullptr);
        return TRUE;
    }
    // Esc and the close box arrive as IDCANCEL although the box has just an OK button.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(box, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void ShowTextBox(const std::string& text, const std::string& caption) {
    // In a fixed-width font a character is 4 dialog units wide and 8 high, so the box fits the
    // text's longest line and its lines exactly.
    std::size_t columns = 0;
    std::size_t lines = 0;
    std::string shown;
    // The test includes the end of the text, so an empty text, or one that ends in a line break,
    // still gets its last, empty line. A line of 2 characters and one of 4 give 2 lines and 4
    // columns.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        columns = std::max(columns, end - start);
        ++lines;
        shown.append(text, start, end - start);
        shown += "\r\n";
        start = end + 1;
    }
    const int margin = 7;
    // For 2 lines of at most 4 characters the width is 4 * 4 + 14 = 30, raised to 80 below, and
    // the height 16. The box is 16 + 14 + 21 = 51 high; the button starts at 16 + 7 + 7 = 30 and
    // is 14 high, which leaves 7 under it.
    const int width = static_cast<int>(columns) * 4 + 2 * margin;
    const int height = static_cast<int>(lines) * 8;
    DialogLayout layout{
        caption,
        0,
        0,
        std::max(width, 80),
        height + 2 * margin + 21,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        "Courier New",
        9,
        {{-1, ItemClass::Static, shown, margin, margin, static_cast<int>(columns) * 4, height,
          SS_LEFT | SS_NOPREFIX, 0, 0},
         {IDOK, ItemClass::PushButton, "OK", (std::max(width, 80) - 50) / 2, height + margin + 7,
          50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 0}}};
    const std::vector<std::uint16_t> words = BuildDialogTemplate(layout, false);
    DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                            reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), nullptr, &TextBoxProc,
                            0);
}

std::optional<std::string> ChooseFile(Window owner, const FileRequest& request) {
    char path[MAX_PATH] = {};
    // This copy writes no NUL. The buffer starts as zeros and its last place stays free, so a name
    // is cut at 259 characters and is still ended.
    request.fileName.copy(path, MAX_PATH - 1);
    const std::string filter = FilterText(request.filter);
    OPENFILENAMEA ofn{};
    // The size before Windows 2000's additions, which the older systems insist on.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = H(owner);
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = request.defExt.empty() ? nullptr : request.defExt.c_str();
    ofn.Flags = request.flags;
    const BOOL chosen = request.open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    // A cancelled dialog and one that failed both give no name; the two are not told apart.
    if (!chosen) {
        return std::nullopt;
    }
    return std::string(path);
}

std::optional<ChosenFolder> BrowseForFolder(Window owner, const std::string& title,
                                            std::uint32_t flags) {
    char display[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = H(owner);
    info.pszDisplayName = display;
    info.lpszTitle = title.c_str();
    info.ulFlags = flags;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    if (item == nullptr) {
        return std::nullopt;
    }
    char path[MAX_PATH] = {};
    // An item without a place in the file system gives an empty path but keeps its display name.
    ChosenFolder chosen{SHGetPathFromIDListA(item, path) ? path : "", display};
    // The item belongs to the caller of SHBrowseForFolderA, and is freed only after the path has
    // been read from it.
    CoTaskMemFree(item);
    return chosen;
}

unsigned OpenWithExplorer(const std::string& address) {
    const std::string command = "explorer " + address;
    // The result is WinExec's own: above 31 when the program was started, an error code otherwise.
    return WinExec(command.c_str(), SW_SHOW);
}

}  // namespace ui::win32
