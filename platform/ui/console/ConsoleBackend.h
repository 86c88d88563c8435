#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/ui/Backend.h"

namespace ui::console {

// How a question (a box with more than an OK button) is answered when nobody is asked.
enum class Answer { Default, Ok, Cancel };

// Where the console backend writes and reads, and what kind of stream each one is.
struct ConsoleStreams {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    bool outIsTerminal = false;
    bool errIsTerminal = false;
    bool inIsTerminal = false;
};

// The backend of the command-line tool: message boxes become lines of text, questions are asked
// on the terminal or answered by the command line, and a progress control becomes a bar on a
// terminal's standard error.
// It installs itself as the backend for its lifetime.
class CConsoleBackend : public IBackend {
public:
    // --yes and --no answer every question at once; OK answers are bounded (see
    // kMaxUnattendedOk). quiet: no progress bar and no information box (a success message);
    // warnings, errors and questions are still shown.
    CConsoleBackend(const ConsoleStreams& streams, Answer answer, bool quiet);
    ~CConsoleBackend() override;
    CConsoleBackend(const CConsoleBackend&) = delete;
    CConsoleBackend& operator=(const CConsoleBackend&) = delete;

    // An OK to "go on" makes the engine try the same read again. With nobody there to see that
    // nothing changes, --yes gives at most this many OKs in a row without the progress moving,
    // then Cancel, so that a drive that stays unreadable cannot keep the tool busy for ever.
    static constexpr int kMaxUnattendedOk = 3;

    // A box: its caption, ": " and its text, on standard output (information, no icon) or
    // standard error (exclamation, stop, question); none for information when quiet.
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void ProgressChanged(CWnd& progress) override;

    // No command of the tool opens a window, a picker or a browser. Should one be asked for, it
    // is closed or cancelled at once with a note on standard error, rather than waiting for
    // input that cannot come.
    void RunModal(CWnd& window) override;
    std::optional<ui::BrowsedFolder> BrowseForFolder(CWnd* owner, const CString& title,
                                                     UINT flags) override;
    std::optional<CString> ChooseFile(const CFileDialog& dialog) override;
    void OpenAddress(const CString& address) override;

    // Erases the progress bar, if one is drawn.
    void ClearProgress();

private:
    int Ask(std::ostream& stream, UINT buttons);
    int Unattended(std::ostream& stream, UINT buttons);
    // A line of the tool's own on standard error.
    void Note(const std::string& text);

    ConsoleStreams m_streams;
    Answer m_answer;
    bool m_bQuiet;
    int m_nUnattendedOk = 0;
    std::string m_strBar;  // the bar as drawn now; empty when none is
    IBackend* m_previous;
};

}  // namespace ui::console
