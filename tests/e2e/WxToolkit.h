#pragma once

#include <functional>

#include "platform/ui/wx/TopWindow.h"

// The toolkit for a test suite's real windows, on the display that the test runs on.
namespace wxtest {

// Starts the toolkit (without a display the test fails) and ends it.
void StartToolkit();
void EndToolkit();

// Calls act with the model's real window once that is on the screen; fails the test when it
// never comes up.
void WhenShown(CWnd& model, std::function<void(ui::wx::TopWindow&)> act);

}  // namespace wxtest
