/*
 * Turns backend calls into text on the given streams and finds an answer for each question.
 * MessageBox writes the box, then lets Ask read a reply from a terminal or Unattended choose one.
 * m_strBar holds the progress bar now on the error stream, which MessageBox and Note erase before
 * they write. Unattended counts its OK answers in m_nUnattendedOk, and ProgressChanged sets the
 * count back to zero.
 */
#include "platform/ui/console/ConsoleBackend.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Wnd.h"

namespace ui::console {
namespace {

constexpr int kBarWidth = 30;

// Only MB_YESNO is answered with Yes or No; the helpers below treat every other type as OK and
// Cancel.
bool IsYesNo(UINT type) {
    return (type & MB_TYPEMASK) == MB_YESNO;
}

int Positive(UINT type) {
    return IsYesNo(type) ? IDYES : IDOK;
}
int Negative(UINT type) {
    return IsYesNo(type) ? IDNO : IDCANCEL;
}
const char* PositiveName(UINT type) {
    return IsYesNo(type) ? "Yes" : "OK";
}
const char* NegativeName(UINT type) {
    return IsYesNo(type) ? "No" : "Cancel";
}

std::string Lower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF,
    // which bytes above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

CConsoleBackend::CConsoleBackend(const ConsoleStreams& streams, Answer answer, bool quiet)
    : m_streams(streams), m_answer(answer), m_bQuiet(quiet), m_previous(&Backend()) {
    // The initialiser of m_previous has already fetched the backend in place until now. Nested
    // backends must end in the reverse order of their creation, as each puts back the one it
    // found.
    SetBackend(this);
}

CConsoleBackend::~CConsoleBackend() {
    ClearProgress();
    SetBackend(m_previous);
}

int CConsoleBackend::MessageBox(CWnd*, const CString& text, const CString& caption, UINT type) {
    ClearProgress();
    const UINT icon = type & MB_ICONMASK;
    // Applies to a plain OK box only: a question with the information icon is still written, since
    // it needs an answer.
    if (m_bQuiet && icon == MB_ICONINFORMATION && (type & MB_TYPEMASK) == MB_OK) {
        return IDOK;
    }
    const bool toOut = icon == 0 || icon == MB_ICONINFORMATION;
    std::ostream& stream = toOut ? m_streams.out : m_streams.err;
    stream << caption << ": " << text;
    // Ends the box with a line break without doubling one that the text already has.
    if (text.empty() || text.back() != '\n') {
        stream << '\n';
    }
    stream.flush();
    if ((type & MB_TYPEMASK) == MB_OK) {
        return IDOK;
    }
    // An answer given in advance goes to Unattended even when there is a terminal.
    if (m_answer == Answer::Default && m_streams.inIsTerminal) {
        return Ask(stream, type);
    }
    return Unattended(stream, type);
}

// Prompts with "(y)es or (n)o [n]? " or "(o)k or (c)ancel [c]? " and repeats until a line matches.
// Case is ignored, but the whole line must match, so "yes" followed by a space is asked again.
int CConsoleBackend::Ask(std::ostream& stream, UINT type) {
    const std::string positive = Lower(PositiveName(type));
    const std::string negative = Lower(NegativeName(type));
    for (;;) {
        stream << "(" << positive[0] << ")" << positive.substr(1) << " or (" << negative[0] << ")"
               << negative.substr(1) << " [" << negative[0] << "]? ";
        stream.flush();
        std::string line;
        // End of input or a read error counts as the negative answer; asking again could go on for
        // ever.
        if (!std::getline(m_streams.in, line)) {
            stream << '\n';
            return Negative(type);
        }
        line = Lower(line);
        // "y" and "yes" also mean OK, though the prompt does not offer them.
        if (line == positive || line == positive.substr(0, 1) ||
            (!IsYesNo(type) && (line == "y" || line == "yes"))) {
            return Positive(type);
        }
        // An empty line takes the default shown in brackets, the negative answer.
        if (line.empty() || line == negative || line == negative.substr(0, 1) ||
            (!IsYesNo(type) && (line == "n" || line == "no"))) {
            return Negative(type);
        }
    }
}

int CConsoleBackend::Unattended(std::ostream& stream, UINT type) {
    const CString& name = AfxGetAppName();
    if (m_answer == Answer::Ok) {
        // With a limit of 3, the first three questions raise the count from 0 to 3 and get the
        // positive answer. The fourth and later ones get the negative until ProgressChanged clears
        // the count.
        if (m_nUnattendedOk < kMaxUnattendedOk) {
            ++m_nUnattendedOk;
            stream << name << ": answered " << PositiveName(type) << " (--yes)\n";
            stream.flush();
            return Positive(type);
        }
        stream << name << ": answered " << PositiveName(type) << " " << kMaxUnattendedOk
               << " times in a row with no progress; now " << NegativeName(type) << '\n';
    } else if (m_answer == Answer::Cancel) {
        stream << name << ": answered " << NegativeName(type) << " (--no)\n";
    } else {
        stream << name << ": no terminal to ask; answered " << NegativeName(type)
               << " (--yes answers " << PositiveName(type) << ")\n";
    }
    stream.flush();
    return Negative(type);
}

void CConsoleBackend::RunModal(CWnd& window) {
    Note("a window cannot be shown here; it is closed with Cancel");
    CancelModal(window);
}

std::optional<ui::BrowsedFolder> CConsoleBackend::BrowseForFolder(CWnd*, const CString& title,
                                                                  UINT) {
    Note("a folder cannot be chosen here (\"" + title + "\"); cancelled");
    return std::nullopt;
}

std::optional<CString> CConsoleBackend::ChooseFile(const CFileDialog&) {
    Note("a file cannot be chosen here; cancelled");
    return std::nullopt;
}

void CConsoleBackend::OpenAddress(const CString& address) {
    Note("no browser is opened from here; the address is " + address);
}

void CConsoleBackend::Note(const std::string& text) {
    ClearProgress();
    m_streams.err << AfxGetAppName() << ": " << text << '\n';
    m_streams.err.flush();
}

void CConsoleBackend::ProgressChanged(CWnd& window) {
    // The engines touch the bar only after a read gave data: the retries have made progress.
    m_nUnattendedOk = 0;
    auto* progress = dynamic_cast<CProgressCtrl*>(&window);
    if (!progress || m_bQuiet || !m_streams.errIsTerminal) {
        return;
    }
    int lower = 0;
    int upper = 0;
    progress->GetRange(lower, upper);
    // An empty range has no percentage, and its span would be a zero divisor below.
    if (upper <= lower) {
        ClearProgress();
        return;
    }
    const long long span = static_cast<long long>(upper) - lower;
    const long long done = std::clamp<long long>(progress->GetPos() - lower, 0, span);
    // Rounds down: for a range of 0 to 200 at position 50, 50 * 30 / 200 gives 7 marks and the
    // percentage is 25. The full bar and 100% thus appear only at the upper end.
    const int filled = static_cast<int>(done * kBarWidth / span);
    const int percent = static_cast<int>(done * 100 / span);
    std::string bar = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                      std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " +
                      std::to_string(percent) + "%";
    // A step too small to change the text writes nothing to the terminal.
    if (bar == m_strBar) {
        return;
    }
    m_streams.err << '\r' << bar;
    m_streams.err.flush();
    m_strBar = std::move(bar);
}

void CConsoleBackend::ClearProgress() {
    if (m_strBar.empty()) {
        return;
    }
    // Goes back to the start of the line and erases to its end. A bar is drawn only on a terminal,
    // so redirected output never receives this sequence.
    m_streams.err << "\r\033[K";
    m_streams.err.flush();
    m_strBar.clear();
}

}  // namespace ui::console
