#pragma once

#include "platform/ui/Afx.h"

class CWnd;

namespace ui {

// What a backend does for the stand-in: show what the model holds and bring back what a person
// does. One backend is installed at start-up (wx for the program, headless for tests, console for
// the command-line tool).
class IBackend {
public:
    virtual ~IBackend() = default;
    // Shows a modal message box and returns the button pressed (IDOK, IDCANCEL, ...). The caption
    // is already resolved (the application's name when the program gave none).
    virtual int MessageBox(CWnd* owner, const CString& text, const CString& caption,
                           UINT type) = 0;
    // A progress control changed its range, step or position.
    virtual void ProgressChanged(CWnd& progress) = 0;
};

IBackend& Backend();
void SetBackend(IBackend* backend);

}  // namespace ui
