/*
 * Plays a queue of scripted steps in place of a person. The builder calls append to m_steps; each
 * box, modal run, folder browser or file dialog the program opens is first recorded or named, then
 * checked against the front step. A step of the wrong kind stays queued, while one of the right
 * kind is consumed before its details are compared. The object is the ui backend from construction
 * to destruction, so nested scripted users must be destroyed in reverse order.
 */
#include "platform/ui/headless/ScriptedUser.h"

#include <utility>

namespace headless {
namespace {

// Line breaks are written as \n to keep a failure report on one line; quotes and backslashes
// inside the text stay as they are.
std::string Quote(const CString& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '\n') {
            out += "\\n";
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string DialogName(int templateId) {
    const ui::DialogTemplate* tmpl = ui::FindDialogTemplate(templateId);
    // An unknown template, or one without a caption, is named by its number alone.
    return "the dialog " + std::to_string(templateId) +
           (tmpl && tmpl->caption ? " " + Quote(tmpl->caption) : std::string());
}

// A wizard is known by its first page until it runs, then by the caption it shows.
std::string WizardName(const CPropertySheet& sheet) {
    if (sheet.HasWindow()) {
        return "the wizard " + Quote(sheet.GetWindowText());
    }
    const CPropertyPage* page = sheet.GetPage(0);
    return page ? "the wizard of " + DialogName(static_cast<int>(page->GetTemplateId()))
                : std::string("a wizard without pages");
}

std::string WindowName(CWnd& window) {
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&window)) {
        return WizardName(*sheet);
    }
    if (auto* dialog = dynamic_cast<CDialog*>(&window)) {
        return "the dialog " + std::to_string(dialog->GetTemplateId()) + " " +
               Quote(dialog->GetWindowText());
    }
    return "a window " + Quote(window.GetWindowText());
}

// ProgressLog returns a reference, so a bar without entries needs an empty list that outlives the
// call.
const std::vector<ProgressSnapshot> kNoChanges;

}  // namespace

std::ostream& operator<<(std::ostream& out, const ProgressSnapshot& snapshot) {
    return out << "{" << snapshot.lower << ".." << snapshot.upper << " step " << snapshot.step
               << " at " << snapshot.pos << "}";
}

// The backend in force is read here, before the body replaces it, so that the destructor can put
// it back.
CScriptedUser::CScriptedUser(FailureHandler onFailure)
    : m_onFailure(std::move(onFailure)), m_previous(&ui::Backend()) {
    ui::SetBackend(this);
}

// Steps left over are not reported here; that takes a call of ExpectScriptDone.
CScriptedUser::~CScriptedUser() {
    ui::SetBackend(m_previous);
}

CScriptedUser& CScriptedUser::AnswerBox(const CString& text, int answer,
                                        std::optional<CString> caption, std::optional<UINT> type) {
    m_steps.emplace_back(BoxStep{text, answer, std::move(caption), type});
    return *this;
}

// The unchecked cast relies on RunModal, which calls act only after it has found the window to be
// a CDialog with this template id.
CScriptedUser& CScriptedUser::OnDialog(int templateId, std::function<void(CDialog&)> act) {
    m_steps.emplace_back(ModalStep{templateId, nullptr, [act = std::move(act)](CWnd& window) {
                                       act(static_cast<CDialog&>(window));
                                   }});
    return *this;
}

// The sheet is kept by address and read again when the step is described, so it must live until
// the step is used or cleared.
CScriptedUser& CScriptedUser::OnWizard(const CPropertySheet& sheet,
                                       std::function<void(CPropertySheet&)> act) {
    m_steps.emplace_back(ModalStep{0, &sheet, [act = std::move(act)](CWnd& window) {
                                       act(static_cast<CPropertySheet&>(window));
                                   }});
    return *this;
}

// The display name is the last part of the path: "/data/disks/" loses its end separator, then all
// up to the last remaining one, leaving "disks". Without a separator, as in "disks", find_last_of
// gives npos, npos + 1 wraps to 0 and nothing is erased. A path made only of separators is shown
// whole.
CScriptedUser& CScriptedUser::AnswerFolder(const CString& path) {
    CString display = path;
    std::size_t end = display.find_last_not_of("/\\");
    if (end != CString::npos) {
        display.erase(end + 1);
        display.erase(0, display.find_last_of("/\\") + 1);
    }
    m_steps.emplace_back(FolderStep{ui::BrowsedFolder{path, display}});
    return *this;
}

CScriptedUser& CScriptedUser::AnswerFolderWithoutPath(const CString& displayName) {
    // The empty path marks an item outside the file system, which is different from the nullopt of
    // a cancelled browser.
    m_steps.emplace_back(FolderStep{ui::BrowsedFolder{CString(), displayName}});
    return *this;
}

CScriptedUser& CScriptedUser::CancelFolder() {
    m_steps.emplace_back(FolderStep{std::nullopt});
    return *this;
}

CScriptedUser& CScriptedUser::AnswerFile(const CString& path) {
    m_steps.emplace_back(FileStep{path});
    return *this;
}

CScriptedUser& CScriptedUser::CancelFile() {
    m_steps.emplace_back(FileStep{std::nullopt});
    return *this;
}

void CScriptedUser::ExpectScriptDone() {
    for (const Step& step : m_steps) {
        Fail("the script expected " + Describe(step) + ", which never came");
    }
    // Emptied so that a second call does not report the same steps again.
    m_steps.clear();
}

const std::vector<ProgressSnapshot>& CScriptedUser::ProgressLog(
    const CProgressCtrl& progress) const {
    auto it = m_progress.find(&progress);
    return it != m_progress.end() ? it->second : kNoChanges;
}

int CScriptedUser::MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) {
    // Recorded before any check, so Boxes() also holds the boxes nobody expected.
    m_boxes.push_back({text, caption, type, owner != nullptr});
    std::string shown = Quote(text) + " (caption " + Quote(caption) + ")";
    if (m_steps.empty()) {
        Fail("unexpected message box " + shown + ": the script had ended");
        return IDCANCEL;
    }
    auto* step = std::get_if<BoxStep>(&m_steps.front());
    // The step is left at the front: the run or dialog it was written for may still come.
    if (step == nullptr) {
        Fail("the script expected " + Describe(m_steps.front()) + " but the message box " + shown +
             " was shown");
        return IDCANCEL;
    }
    // Moved out first, because step points into the queue and dangles after the pop.
    BoxStep expected = std::move(*step);
    m_steps.pop_front();
    // A caption or type that was not given matches anything. A mismatch is reported, yet the
    // scripted answer is still returned, so the script keeps its place.
    if (expected.text != text || (expected.caption && *expected.caption != caption) ||
        (expected.type && *expected.type != type)) {
        Fail("expected the message box " + Quote(expected.text) + " but was shown " + shown +
             ", type " + std::to_string(type));
    }
    return expected.answer;
}

void CScriptedUser::RunModal(CWnd& window) {
    if (m_steps.empty()) {
        Fail("unexpected run of " + WindowName(window) + ": the script had ended");
        ui::CancelModal(window);
        return;
    }
    auto* step = std::get_if<ModalStep>(&m_steps.front());
    if (step == nullptr) {
        Fail("the script expected " + Describe(m_steps.front()) + " but " + WindowName(window) +
             " was run");
        ui::CancelModal(window);
        return;
    }
    // Taken off the queue before act runs: boxes and runs that act causes must find the following
    // step at the front, and their own pops must not destroy the function being executed.
    ModalStep expected = std::move(*step);
    m_steps.pop_front();
    auto* dialog = dynamic_cast<CDialog*>(&window);
    // A wizard is matched by its address, a dialog by its template id; a window that is no CDialog
    // fails the second test.
    bool matches =
        expected.sheet != nullptr
            ? &window == expected.sheet
            : dialog != nullptr && static_cast<int>(dialog->GetTemplateId()) == expected.templateId;
    if (!matches) {
        Fail("expected " + Describe(expected) + " but " + WindowName(window) + " was run");
        ui::CancelModal(window);
        return;
    }
    expected.act(window);
    // What the step posted itself runs as a modal loop would run it, before the check.
    ui::DispatchPostedMessages();
    // An act that presses no closing button would leave the program waiting, so the run is
    // reported and cancelled.
    if (!window.IsEnding()) {
        Fail(WindowName(window) + " was still open when its step of the script ended");
        ui::CancelModal(window);
    }
}

void CScriptedUser::ProgressChanged(CWnd& progress) {
    // Changes of windows that are not a CProgressCtrl are ignored.
    if (auto* bar = dynamic_cast<CProgressCtrl*>(&progress)) {
        int lower = 0, upper = 0;
        bar->GetRange(lower, upper);
        // The bar's first change creates its log.
        m_progress[bar].push_back({lower, upper, bar->GetStep(), bar->GetPos()});
    }
}

std::optional<ui::BrowsedFolder> CScriptedUser::BrowseForFolder(CWnd* owner, const CString& title,
                                                                UINT flags) {
    m_folderBrowsers.push_back({title, flags, owner != nullptr});
    // Both an empty script and a step of another kind count as a cancelled browser, and the step
    // stays queued.
    if (m_steps.empty() || !std::holds_alternative<FolderStep>(m_steps.front())) {
        Fail("unexpected folder browser " + Quote(title) +
             (m_steps.empty() ? ": the script had ended"
                              : ": the script expected " + Describe(m_steps.front())));
        return std::nullopt;
    }
    // The answer is moved out before the pop destroys the step that holds it.
    std::optional<ui::BrowsedFolder> item = std::move(std::get<FolderStep>(m_steps.front()).item);
    m_steps.pop_front();
    return item;
}

std::optional<CString> CScriptedUser::ChooseFile(const CFileDialog& dialog) {
    // Here an owner counts only when it has a window; for boxes and folder browsers the pointer
    // alone decides.
    m_fileDialogs.push_back({dialog.IsOpenDialog(), dialog.DefaultExtension(),
                             dialog.InitialFileName(), dialog.Filter(), dialog.Flags(),
                             dialog.Owner() != nullptr && dialog.Owner()->HasWindow()});
    if (m_steps.empty() || !std::holds_alternative<FileStep>(m_steps.front())) {
        Fail(std::string("unexpected file dialog") +
             (m_steps.empty() ? ": the script had ended"
                              : ": the script expected " + Describe(m_steps.front())));
        return std::nullopt;
    }
    std::optional<CString> path = std::move(std::get<FileStep>(m_steps.front()).path);
    m_steps.pop_front();
    return path;
}

// Only noted, without using a step of the script.
void CScriptedUser::OpenAddress(const CString& address) {
    m_openedAddresses.push_back(address);
}

void CScriptedUser::ProgrammingError(const CString& what) {
    Fail("programming error: " + what);
}

std::string CScriptedUser::Describe(const Step& step) {
    if (const auto* box = std::get_if<BoxStep>(&step)) {
        return "the message box " + Quote(box->text);
    }
    if (const auto* modal = std::get_if<ModalStep>(&step)) {
        return modal->sheet ? WizardName(*modal->sheet) : DialogName(modal->templateId);
    }
    if (const auto* folder = std::get_if<FolderStep>(&step)) {
        return "the folder browser (" +
               (folder->item
                    ? "answered with " + Quote(folder->item->path.empty() ? folder->item->display
                                                                          : folder->item->path)
                    : std::string("cancelled")) +
               ")";
    }
    // The other three kinds are ruled out above; a new kind of step needs its own branch before
    // this line, or std::get throws.
    const auto& file = std::get<FileStep>(step);
    return "a file dialog (" +
           (file.path ? "answered with " + Quote(*file.path) : std::string("cancelled")) + ")";
}

}  // namespace headless
