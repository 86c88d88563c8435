/*
 * Drives the console backend through the calls an application makes: message boxes, a progress
 * control, a modal dialog, the pickers and an address to open. Each test builds a Console of
 * string streams, then a CConsoleBackend over them, which is the installed backend from its
 * construction to its destruction, so AfxMessageBox and CProgressCtrl reach it without being
 * handed it. The backend has to be built after the Console and go first. What it printed is then
 * compared, down to line breaks and control characters, and so are the returned button and, for
 * questions, the input left unread.
 */
#include "platform/ui/console/ConsoleBackend.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Wnd.h"

namespace {

using ui::console::Answer;
using ui::console::CConsoleBackend;

// A console whose three streams are strings.
struct Console {
    // One flag stands for all three streams, so a test cannot have a terminal for input and a
    // plain file for output. The input is what the user has typed in advance, line breaks
    // included.
    explicit Console(std::string input = "", bool terminal = false)
        : in(std::move(input)), streams{out, err, in, terminal, terminal, terminal} {}
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    // Declared last because members are built in declaration order: out, err and in must exist
    // before they are handed over here.
    ui::console::ConsoleStreams streams;
};

// One message box with a single OK button and the exact text expected on each stream; the stream
// that should stay silent is given as an empty string.
struct BoxCase {
    const char* name;
    UINT type;
    const char* text;
    const char* caption;  // null: the application's name
    const char* out;
    const char* err;
};

class BoxLines : public testing::TestWithParam<BoxCase> {};

// A box without a question returns IDOK at once and reads no input. Boxes with the information
// icon or with no icon go to standard output, those with the exclamation or stop icon to standard
// error, and both streams are compared so that a box printed on both would fail.
TEST_P(BoxLines, CaptionColonTextOnTheStreamOfItsIcon) {
    const BoxCase& c = GetParam();
    AfxSetAppName("quorvane-cli");
    Console console;
    CConsoleBackend backend(console.streams, Answer::Default, false);
    EXPECT_EQ(AfxMessageBox(nullptr, c.text, c.caption, c.type), IDOK);
    EXPECT_EQ(console.out.str(), c.out);
    EXPECT_EQ(console.err.str(), c.err);
}

// The name field becomes part of the test's name, so it must be unique within the suite and made
// of letters, digits and underscores. Captions and texts pass through unchanged, trailing spaces
// too, and an empty text still gives a line that ends after the colon and space.
INSTANTIATE_TEST_SUITE_P(
    Types, BoxLines,
    testing::Values(
        // A text that ends in a line break gets no second one.
        BoxCase{"Information", MB_OK | MB_ICONINFORMATION, "\nFile Recovered !\n",
                "Recovery Wizard !!", "Recovery Wizard !!: \nFile Recovered !\n", ""},
        BoxCase{"NoIconNoCaption", MB_OK, "Failed !", nullptr, "quorvane-cli: Failed !\n", ""},
        BoxCase{"Exclamation", MB_OK | MB_ICONEXCLAMATION, "RootDirectory Sectors Damaged !",
                "Error reading Recoverable Files !!", "",
                "Error reading Recoverable Files !!: RootDirectory Sectors Damaged !\n"},
        BoxCase{"Stop", MB_OK | MB_ICONSTOP, "19", "Reading sectors ...Failed  ", "",
                "Reading sectors ...Failed  : 19\n"},
        BoxCase{"EmptyText", MB_OK, "", "Empty", "Empty: \n", ""}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// It begins with a line break and has none at its end, so the box prints the break as it is and
// adds one of its own after the question mark, which the expected text below spells out.
constexpr const char* kQuestion =
    "\nError reading sector.Recovered file may be corrupted !\n Do you still want to continue ?";
constexpr const char* kCaption = "Error recovering file !!";
constexpr UINT kQuestionType = MB_OKCANCEL | MB_ICONEXCLAMATION;

// A question with the way it is to be answered: answer is the choice made on the command line,
// terminal and input are what the user could have typed. Both are set together in some cases to
// show which one wins.
struct QuestionCase {
    const char* name;
    Answer answer;
    bool terminal;
    const char* input;
    UINT type;
    int result;
    const char* after;   // what follows the box on standard error
    const char* unread;  // what is left of the input
};

class Questions : public testing::TestWithParam<QuestionCase> {};

// The box itself is printed whichever way the answer is found, followed by either a prompt or a
// note that says who answered. Even a question that nobody is asked therefore leaves a trace on
// standard error, and nothing goes to standard output.
TEST_P(Questions, AreAskedOnATerminalOrAnsweredByTheCommandLine) {
    const QuestionCase& c = GetParam();
    AfxSetAppName("quorvane-cli");
    Console console(c.input, c.terminal);
    CConsoleBackend backend(console.streams, c.answer, false);
    EXPECT_EQ(AfxMessageBox(nullptr, kQuestion, kCaption, c.type), c.result);
    EXPECT_EQ(console.err.str(), std::string(kCaption) + ": " + kQuestion + "\n" + c.after);
    EXPECT_EQ(console.out.str(), "");
    // The iterator reads the stream's buffer directly, so this works even when the backend has
    // already hit the end of the input and set the stream's state flags.
    std::string rest((std::istreambuf_iterator<char>(console.in)), {});
    EXPECT_EQ(rest, c.unread);
}

// An answer from the command line or the lack of a terminal leaves the input untouched. On a
// terminal one line is taken per prompt: "o\nrest" leaves "rest", and "maybe\nc\n" uses up two
// lines and prints the prompt twice. An empty line or the end of the input chooses the default in
// brackets, which is the refusing button; at the end of the input a line break is added, since no
// Enter key ended the prompt's line.
INSTANTIATE_TEST_SUITE_P(
    Answers, Questions,
    testing::Values(
        QuestionCase{"NoTerminalCancels", Answer::Default, false, "o\n", kQuestionType, IDCANCEL,
                     "quorvane-cli: no terminal to ask; answered Cancel (--yes answers OK)\n",
                     "o\n"},
        QuestionCase{"YesOk", Answer::Ok, false, "", kQuestionType, IDOK,
                     "quorvane-cli: answered OK (--yes)\n", ""},
        QuestionCase{"NoCancels", Answer::Cancel, false, "", kQuestionType, IDCANCEL,
                     "quorvane-cli: answered Cancel (--no)\n", ""},
        QuestionCase{"YesWinsOverTheTerminal", Answer::Ok, true, "c\n", kQuestionType, IDOK,
                     "quorvane-cli: answered OK (--yes)\n", "c\n"},
        QuestionCase{"TerminalO", Answer::Default, true, "o\nrest", kQuestionType, IDOK,
                     "(o)k or (c)ancel [c]? ", "rest"},
        QuestionCase{"TerminalOkAnyCase", Answer::Default, true, "OK\n", kQuestionType, IDOK,
                     "(o)k or (c)ancel [c]? ", ""},
        QuestionCase{"TerminalYes", Answer::Default, true, "yes\n", kQuestionType, IDOK,
                     "(o)k or (c)ancel [c]? ", ""},
        QuestionCase{"TerminalEmptyLineCancels", Answer::Default, true, "\no\n", kQuestionType,
                     IDCANCEL, "(o)k or (c)ancel [c]? ", "o\n"},
        QuestionCase{"TerminalEndOfInputCancels", Answer::Default, true, "", kQuestionType,
                     IDCANCEL, "(o)k or (c)ancel [c]? \n", ""},
        QuestionCase{"TerminalAsksAgain", Answer::Default, true, "maybe\nc\n", kQuestionType,
                     IDCANCEL, "(o)k or (c)ancel [c]? (o)k or (c)ancel [c]? ", ""},
        QuestionCase{"YesNoOnTheTerminal", Answer::Default, true, "y\n",
                     MB_YESNO | MB_ICONEXCLAMATION, IDYES, "(y)es or (n)o [n]? ", ""},
        QuestionCase{"YesNoByNo", Answer::Cancel, false, "", MB_YESNO | MB_ICONEXCLAMATION, IDNO,
                     "quorvane-cli: answered No (--no)\n", ""}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

// Answering OK without end could keep a retry loop running forever, so the backend counts OKs
// given in a row. With a bound of 3, boxes one to three return IDOK and the fourth returns
// IDCANCEL. The expected message spells out the 3, so a new value of kMaxUnattendedOk needs a new
// text here.
TEST(UnattendedOk, StopsAfterABoundWithoutProgressAndStartsAgainAfterProgress) {
    AfxSetAppName("quorvane-cli");
    Console console;
    CConsoleBackend backend(console.streams, Answer::Ok, false);
    for (int i = 0; i < CConsoleBackend::kMaxUnattendedOk; ++i) {
        EXPECT_EQ(AfxMessageBox(nullptr, kQuestion, kCaption, kQuestionType), IDOK) << i;
    }
    // Drops the notes of the loop, so that the search below sees just what the refused box
    // printed.
    console.err.str("");
    EXPECT_EQ(AfxMessageBox(nullptr, kQuestion, kCaption, kQuestionType), IDCANCEL);
    EXPECT_NE(console.err.str().find("quorvane-cli: answered OK 3 times in a row with no "
                                     "progress; now Cancel\n"),
              std::string::npos)
        << console.err.str();

    CProgressCtrl progress;
    // A step counts as progress even though this console is no terminal and shows no bar; the next
    // question is answered OK again.
    progress.StepIt();
    EXPECT_EQ(AfxMessageBox(nullptr, kQuestion, kCaption, kQuestionType), IDOK);
}

// The bar is 30 characters wide and rounds down: one step of four is 30 * 1 / 4 = 7.5, so 7 marks
// and 23 spaces at 25%. Each drawing starts with a carriage return and no line break, so it covers
// the one before it.
TEST(ProgressBar, IsDrawnOnATerminalAndErasedBeforeABox) {
    Console console("", true);
    CConsoleBackend backend(console.streams, Answer::Default, false);
    CProgressCtrl progress;
    progress.SetRange32(0, 4);
    progress.SetStep(1);
    progress.StepIt();
    progress.StepIt();
    const std::string half = "\r[" + std::string(15, '#') + std::string(15, ' ') + "] 50%";
    EXPECT_EQ(console.err.str(), "\r[" + std::string(30, ' ') + "] 0%" + "\r[" +
                                     std::string(7, '#') + std::string(23, ' ') + "] 25%" + half);
    console.err.str("");
    AfxMessageBox(nullptr, "text", "caption", MB_OK | MB_ICONEXCLAMATION);
    // The carriage return and the terminal's erase-to-end-of-line sequence come first; without
    // them the caption would overwrite the start of the bar and leave its tail behind the text.
    EXPECT_EQ(console.err.str(), "\r\033[Kcaption: text\n");
    console.err.str("");
    // Nothing is drawn again until the bar changes; an empty range erases it.
    progress.SetPos(4);
    progress.SetRange32(0, 0);
    EXPECT_EQ(console.err.str(), "\r[" + std::string(30, '#') + "] 100%\r\033[K");
}

struct QuietCase {
    const char* name;
    bool terminal;
    bool quiet;
};

class NoProgressBar : public testing::TestWithParam<QuietCase> {};

// Either condition is enough by itself: quiet on a terminal, and no terminal without quiet. The
// range and the step would both draw on a terminal that is not quiet.
TEST_P(NoProgressBar, WithQuietOrWithoutATerminal) {
    Console console("", GetParam().terminal);
    CConsoleBackend backend(console.streams, Answer::Default, GetParam().quiet);
    CProgressCtrl progress;
    progress.SetRange32(0, 4);
    progress.StepIt();
    EXPECT_EQ(console.err.str(), "");
    EXPECT_EQ(console.out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoProgressBar,
                         testing::Values(QuietCase{"Quiet", true, true},
                                         QuietCase{"NoTerminal", false, false}),
                         [](const testing::TestParamInfo<QuietCase>& info) {
                             return info.param.name;
                         });

// Of the four boxes, quiet drops just the one with the information icon, and that one still
// returns IDOK so its caller goes on as usual. A box with no icon still reaches standard output,
// and the note on an answered question is kept as well.
TEST(ConsoleBackend, QuietShowsOnlyWarningsErrorsAndQuestions) {
    AfxSetAppName("quorvane-cli");
    Console console;
    CConsoleBackend backend(console.streams, Answer::Cancel, true);
    EXPECT_EQ(AfxMessageBox(nullptr, "\nFile Recovered !\n", "Recovery Wizard !!",
                            MB_OK | MB_ICONINFORMATION),
              IDOK);
    EXPECT_EQ(console.out.str(), "");
    AfxMessageBox(nullptr, "Failed !", nullptr, MB_OK);
    AfxMessageBox(nullptr, "Damaged !", "Error", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(AfxMessageBox(nullptr, "Go on ?", "Error", MB_OKCANCEL | MB_ICONEXCLAMATION),
              IDCANCEL);
    EXPECT_EQ(console.out.str(), "quorvane-cli: Failed !\n");
    EXPECT_EQ(console.err.str(),
              "Error: Damaged !\nError: Go on ?\nquorvane-cli: answered Cancel (--no)\n");
}

// The console is a terminal with an "o" waiting, so it could ask, yet none of these calls ends in
// an OK. The modal run returns with the dialog already ending, and the pickers return no value,
// which their callers see as a cancel. The notes are expected in the order of the calls.
TEST(ConsoleBackend, WindowsAndPickersAreCancelledAtOnceWithANote) {
    AfxSetAppName("quorvane-cli");
    Console console("o\n", true);
    CConsoleBackend backend(console.streams, Answer::Default, false);
    CDialog dialog(1);
    backend.RunModal(dialog);
    EXPECT_TRUE(dialog.IsEnding());
    EXPECT_FALSE(backend.BrowseForFolder(nullptr, "Pick", BIF_RETURNONLYFSDIRS).has_value());
    CFileDialog file(true);
    EXPECT_FALSE(backend.ChooseFile(file).has_value());
    backend.OpenAddress("https://quorvane.invalid/");
    EXPECT_EQ(console.err.str(),
              "quorvane-cli: a window cannot be shown here; it is closed with Cancel\n"
              "quorvane-cli: a folder cannot be chosen here (\"Pick\"); cancelled\n"
              "quorvane-cli: a file cannot be chosen here; cancelled\n"
              "quorvane-cli: no browser is opened from here; the address is "
              "https://quorvane.invalid/\n");
    EXPECT_EQ(console.out.str(), "");
}

// The constructor puts the backend in place and the destructor puts back the one that was there
// before, not a fixed default. The tests above rely on this, since each leaves the global backend
// as it found it.
TEST(ConsoleBackend, IsInstalledForItsLifetime) {
    ui::IBackend* before = &ui::Backend();
    {
        Console console;
        CConsoleBackend backend(console.streams, Answer::Default, false);
        EXPECT_EQ(&ui::Backend(), &backend);
    }
    EXPECT_EQ(&ui::Backend(), before);
}

}  // namespace
