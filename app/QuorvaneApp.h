#pragma once

#include "platform/ui/App.h"

// The application: it runs the main dialog and ends with it.
class CQuorvaneApp : public CWinApp {
public:
    CQuorvaneApp();

    bool InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};
