#pragma once

#include <optional>

#include "platform/ui/Afx.h"
#include "platform/ui/Shell.h"

class CWnd;
class CFileDialog;

namespace ui {

// What a backend does for the stand-in: show what the model holds and bring back what a person
// does. One backend is installed at start-up (wx for the program, headless for tests, console for
// the command-line tool). The model calls these; a backend turns input into the calls of
// platform/ui/UserInput.h. A backend that shows no windows keeps the defaults.
class IBackend {
public:
    virtual ~IBackend() = default;
    // Shows a modal message box and returns the button pressed (IDOK, IDCANCEL, ...). The caption
    // is already resolved (the application's name when the program gave none).
    virtual int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) = 0;
    // Runs a modal loop for a top-level window (a dialog or a property sheet) that has just been
    // created and initialised; returns once the window's IsEnding() is true. After each handler
    // that input ran, the loop calls ui::DispatchPostedMessages() (the ui::input calls do).
    // By default nobody is there: the run ends at once with IDCANCEL.
    virtual void RunModal(CWnd& window);
    // The state of a window (or a control in it) changed: text, enabled, shown, focus, check,
    // rows, colours, wizard buttons, active page, painted icons... It is also called when a
    // window comes into existence and, with HasWindow() false, when it has gone.
    virtual void WindowChanged(CWnd& window);
    // A progress control changed its range, step or position, often during synchronous work:
    // repaint it without dispatching input.
    virtual void ProgressChanged(CWnd& progress) = 0;
    // The folder browser: the chosen item, or nullopt when cancelled (the default).
    virtual std::optional<ui::BrowsedFolder> BrowseForFolder(CWnd* owner, const CString& title,
                                                             UINT flags);
    // The file dialog: the chosen full path, or nullopt when cancelled (the default).
    virtual std::optional<CString> ChooseFile(const CFileDialog& dialog);
    // Opens an address in the user's browser; by default with the desktop's opener
    // (ui::LaunchOpener).
    virtual void OpenAddress(const CString& address);
    // The program used the stand-in in a way that cannot be right (data exchange with a control
    // its dialog does not have). By default the fault is written to the standard error and the
    // process aborts, as a failed assertion does; the scripted user fails the test instead.
    virtual void ProgrammingError(const CString& what);
};

IBackend& Backend();
void SetBackend(IBackend* backend);

// Ends a modal run at once with IDCANCEL, without running the program's handlers: for a backend
// that must close a window nobody will answer.
void CancelModal(CWnd& window);

}  // namespace ui
