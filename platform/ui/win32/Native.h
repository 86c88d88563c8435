#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The Win32 side of the Windows backend: real windows, boxes and pickers, reached through plain
// types only, so that neither <windows.h> nor the stand-in's headers meet in one unit. Style bits,
// box types, show commands and wizard-button flags are the platform's own numbers, which the
// stand-in spells the same.
namespace ui::win32 {

// A window handle (HWND).
using Window = void*;

// The window class of a dialog item.
enum class ItemClass {
    PushButton,
    AutoRadioButton,
    Edit,
    Static,
    GroupBox,
    Picture,
    Progress,
    ListView
};

struct ItemLayout {
    int id;
    ItemClass itemClass;
    std::string text;  // in the ANSI code page
    int x, y, cx, cy;  // dialog units
    std::uint32_t style;
    std::uint32_t exStyle;
    int bitmapId;  // for a picture: the bitmap resource it shows
};

struct DialogLayout {
    std::string caption;
    int x, y, cx, cy;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::string font;
    int pointSize;
    std::vector<ItemLayout> items;  // in tab order
};

// The extended dialog template (DLGTEMPLATEEX and its items) that the dialog manager builds the
// window from, as 16-bit words. A child dialog (a property page) gets WS_CHILD in place of
// WS_POPUP; every item gets WS_CHILD and WS_VISIBLE beside its class's base style.
std::vector<std::uint16_t> BuildDialogTemplate(const DialogLayout& layout, bool child);

enum class WizardButton { Back, Next, Finish, Cancel };

// What a person did to a running window, for the model to act on.
class IEvents {
public:
    virtual ~IEvents() = default;
    // A control's notification (BN_CLICKED, EN_CHANGE, ...) in a dialog or a page.
    virtual void Command(Window dialog, int id, int code) = 0;
    // The rows selected in a list view changed.
    virtual void ListSelectionChanged(Window dialog, int id) = 0;
    // The keyboard focus moved to a control.
    virtual void FocusChanged(Window dialog, int id) = 0;
    // An item of the system menu (minimise, restore, close, the program's own); false for the
    // default processing (move, the keyboard's menu).
    virtual bool SystemCommand(unsigned id) = 0;
    virtual void CloseBox() = 0;
    virtual void Wizard(WizardButton button) = 0;
    // A page window of the wizard was made by the sheet.
    virtual void PageCreated(int index, Window page) = 0;
};

// One modal run's top-level window: a dialog, or a property sheet in wizard mode.
class Frame {
public:
    virtual ~Frame() = default;
    virtual Window Top() const = 0;
    // Dispatches messages until done() is true after a message.
    virtual void Run(const std::function<bool()>& done) = 0;
    // The page window of a wizard's page, or null while the sheet has not made it.
    virtual Window Page(int index) const = 0;
    // Mirrors the model's active page and wizard buttons.
    virtual void SetActivePage(int index) = 0;
    virtual void SetWizardButtons(std::uint32_t flags) = 0;
};

// owner: the window to stay above (disabled by the model meanwhile), or null.
std::unique_ptr<Frame> CreateDialogFrame(const DialogLayout& layout, Window owner, IEvents& events);
struct PageLayout {
    DialogLayout dialog;
    std::uint32_t flags;  // PSP_* of the page
};
std::unique_ptr<Frame> CreateWizardFrame(const std::vector<PageLayout>& pages, std::uint32_t flags,
                                         int startPage, Window owner, IEvents& events);

// Before any window: the common controls' classes and the shell's COM apartment.
void InitializeWindows();

// Controls and windows, as the model says they are.
Window Item(Window dialog, int id);
void SetText(Window window, const std::string& text);
std::string GetText(Window window);
void SetEnabled(Window window, bool enabled);
void SetShown(Window window, bool shown);
void SetCheck(Window button, int check);
void SetFocus(Window control);
// The control with the focus when it lies in dialog, else null.
Window FocusIn(Window dialog);
int ControlId(Window control);

struct Column {
    std::string heading;
    int format;
    int width;
};
struct ListContent {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> selected;
    std::uint32_t bkColor, textBkColor, textColor;
};
// Rewrites the list only where it differs from what it shows.
void SetListContent(Window list, const ListContent& content);
std::vector<int> SelectedRows(Window list);
// Sets the bar and repaints it at once, without dispatching input.
void SetProgress(Window bar, int lower, int upper, int pos);

enum class ShowState { Hidden, Normal, Minimized };
void SetShowState(Window top, ShowState state);
void Activate(Window top);
// The icon resource id, at its big and small sizes.
void SetIcon(Window top, int iconId);
struct MenuItem {
    bool separator;
    unsigned id;
    std::string text;
};
// Appends to the real system menu the items the program added to its model.
void AddSystemMenuItems(Window top, const std::vector<MenuItem>& items);

// Drops the keys and clicks queued so far, so that they cannot answer what comes next.
void DropQueuedInput();
// During long work: handles every waiting message but the keys and clicks (painting, the title
// bar, the system's questions), so that the window keeps drawing and the system never takes it
// for one that has stopped responding. The keys and clicks wait for the work to end, but
// Alt+F4, which is the close box's key (a close during the work interrupts it).
void HandleMessagesButInput();

// A box of its own for a text laid out in columns (the usage): a fixed-width font, sized to the
// text, with an OK button; no owner.
void ShowTextBox(const std::string& text, const std::string& caption);

int ShowMessageBox(Window owner, const std::string& text, const std::string& caption,
                   std::uint32_t type);
struct FileRequest {
    bool open;
    std::string defExt;
    std::string fileName;
    std::string filter;  // "Images|*.img|All|*.*||"
    std::uint32_t flags;
};
std::optional<std::string> ChooseFile(Window owner, const FileRequest& request);
struct ChosenFolder {
    std::string path;     // empty for an item outside the file system
    std::string display;  // the name the browser showed
};
// The shell's folder browser; none when cancelled.
std::optional<ChosenFolder> BrowseForFolder(Window owner, const std::string& title,
                                            std::uint32_t flags);
// The shell program with the address: WinExec("explorer " + address, SW_SHOW).
unsigned OpenWithExplorer(const std::string& address);

}  // namespace ui::win32
