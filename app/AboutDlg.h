#pragma once

#include "platform/ui/Dialog.h"

// The About box: the program's name, version, authors and home page.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    void OnVisitHomePage();
    DECLARE_MESSAGE_MAP()
};
