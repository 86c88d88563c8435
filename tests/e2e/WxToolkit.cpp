/*
 * Starts and ends wxWidgets for a suite, and lets a test act on a window whose modal loop has yet
 * to start. WhenShown only queues a poll, so it is called before DoModal, whose event loop then
 * runs it.
 */
#include "tests/e2e/WxToolkit.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <memory>
#include <utility>

namespace wxtest {
namespace {

class ToolkitApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// How many turns of the event loop a window may take to come up.
constexpr int kTurnsToShow = 200;

}  // namespace

void StartToolkit() {
    // Static, because the toolkit may go on using the argument strings after this function
    // returns.
    static char name[] = "quorvane-test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new ToolkitApp);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: run this under Xvfb";
    // Otherwise closing a test's last window would end the application's main loop.
    wxTheApp->SetExitOnFrameDelete(false);
}

void EndToolkit() {
    wxEntryCleanup();
}

void WhenShown(CWnd& model, std::function<void(ui::wx::TopWindow&)> act) {
    auto wait = std::make_shared<std::function<void(int)>>();
    // The function holds itself only while it waits for another turn.
    *wait = [&model, act = std::move(act), weak = std::weak_ptr(wait)](int turns) {
        ui::wx::TopWindow* top = nullptr;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* candidate = dynamic_cast<ui::wx::TopWindow*>(window);
            if (candidate != nullptr && &candidate->Top() == &model) {
                top = candidate;
            }
        }
        if ((top == nullptr || !top->IsShownOnScreen()) && turns > 0) {
            // The lock succeeds because the queued call now running still owns the function.
            wxTheApp->CallAfter([again = weak.lock(), turns] { (*again)(turns - 1); });
            return;
        }
        ASSERT_NE(top, nullptr) << "the window never came up";
        act(*top);
    };
    wxTheApp->CallAfter([wait] { (*wait)(kTurnsToShow); });
}

}  // namespace wxtest
