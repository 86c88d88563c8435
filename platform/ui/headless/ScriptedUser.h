#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PropertySheet.h"

namespace headless {

// A message box as the program showed it.
struct ShownBox {
    CString text;
    CString caption;
    UINT type = 0;
    bool owned = false;  // an owner window was given
};

// A folder browser or file dialog as the program opened it.
struct ShownFolderBrowser {
    CString title;
    UINT flags = 0;
    bool owned = false;
};
struct ShownFileDialog {
    bool open = true;
    CString defaultExtension;
    CString initialFileName;
    CString filter;
    DWORD flags = 0;
    bool owned = false;
};

// A progress bar's state after one change.
struct ProgressSnapshot {
    int lower = 0;
    int upper = 0;
    int step = 0;
    int pos = 0;
    bool operator==(const ProgressSnapshot&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ProgressSnapshot& snapshot);

// The scripted user of the headless backend: the test gives, in one ordered script, what the
// person does in each modal run (a function that receives the window and makes ui::input calls;
// runs and boxes it causes take the next steps), how each message box is answered, and what is
// picked in each folder browser and file dialog. A box or run that nobody expected, a step never
// used, or a dialog still open when its step's function returns is a failure reported to the
// failure handler (a test installs one that fails the test); the window is then closed with
// Cancel and an unexpected box answered with Cancel, so that the test ends.
class CScriptedUser : public ui::IBackend {
public:
    using FailureHandler = std::function<void(const std::string&)>;

    explicit CScriptedUser(FailureHandler onFailure);
    ~CScriptedUser() override;
    CScriptedUser(const CScriptedUser&) = delete;
    CScriptedUser& operator=(const CScriptedUser&) = delete;

    // The next box must have this text (and, when given, this caption and type); press `answer`.
    CScriptedUser& AnswerBox(const CString& text, int answer = IDOK,
                             std::optional<CString> caption = std::nullopt,
                             std::optional<UINT> type = std::nullopt);
    // The next modal run must be of the dialog with this template; act works it.
    CScriptedUser& OnDialog(int templateId, std::function<void(CDialog&)> act);
    // The next modal run must be of this wizard.
    CScriptedUser& OnWizard(const CPropertySheet& sheet, std::function<void(CPropertySheet&)> act);
    // The next folder browser: accept this folder (shown under its last name); accept an item
    // that has no file-system path; cancel.
    CScriptedUser& AnswerFolder(const CString& path);
    CScriptedUser& AnswerFolderWithoutPath(const CString& displayName);
    CScriptedUser& CancelFolder();
    // The next file dialog: choose this full path; cancel.
    CScriptedUser& AnswerFile(const CString& path);
    CScriptedUser& CancelFile();

    // Reports every step of the script that was not used.
    void ExpectScriptDone();

    const std::vector<ShownBox>& Boxes() const { return m_boxes; }
    const std::vector<ShownFolderBrowser>& FolderBrowsers() const { return m_folderBrowsers; }
    const std::vector<ShownFileDialog>& FileDialogs() const { return m_fileDialogs; }
    const std::vector<CString>& OpenedAddresses() const { return m_openedAddresses; }
    // Every change of this progress bar (by its address) since the user was installed.
    const std::vector<ProgressSnapshot>& ProgressLog(const CProgressCtrl& progress) const;

    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void RunModal(CWnd& window) override;
    void ProgressChanged(CWnd& progress) override;
    std::optional<ui::BrowsedFolder> BrowseForFolder(CWnd* owner, const CString& title,
                                                     UINT flags) override;
    std::optional<CString> ChooseFile(const CFileDialog& dialog) override;
    void OpenAddress(const CString& address) override;
    // Fails the test and lets the program go on.
    void ProgrammingError(const CString& what) override;

private:
    struct BoxStep {
        CString text;
        int answer;
        std::optional<CString> caption;
        std::optional<UINT> type;
    };
    struct ModalStep {
        int templateId;               // a dialog's; 0 for a wizard
        const CPropertySheet* sheet;  // a wizard's
        std::function<void(CWnd&)> act;
    };
    struct FolderStep {
        std::optional<ui::BrowsedFolder> item;
    };
    struct FileStep {
        std::optional<CString> path;
    };
    using Step = std::variant<BoxStep, ModalStep, FolderStep, FileStep>;

    static std::string Describe(const Step& step);
    void Fail(const std::string& why) const { m_onFailure(why); }

    FailureHandler m_onFailure;
    std::deque<Step> m_steps;
    std::vector<ShownBox> m_boxes;
    std::vector<ShownFolderBrowser> m_folderBrowsers;
    std::vector<ShownFileDialog> m_fileDialogs;
    std::vector<CString> m_openedAddresses;
    std::map<const CWnd*, std::vector<ProgressSnapshot>> m_progress;
    ui::IBackend* m_previous;
};

}  // namespace headless
