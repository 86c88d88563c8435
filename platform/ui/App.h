#pragma once

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Wnd.h"

// The application object: one per process, constructed before the program starts.
class CWinApp : public CCmdTarget {
public:
    // No name: the application's name is the executable's file name without its extension.
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    virtual bool InitInstance();
    // The class library's three-dimensional control look; nothing to do here.
    void Enable3dControlsStatic() {}
    // The standard help command: the program defines no help content, so it shows nothing.
    void OnHelp() {}

    CWnd* m_pMainWnd = nullptr;
};

// The one application object (null before it is constructed).
CWinApp* AfxGetApp();

namespace ui {
// What the executables' platform code does before the program starts: the application's name
// from argv[0] (without directory and extension).
void SetAppNameFromPath(const char* argv0);
}  // namespace ui
