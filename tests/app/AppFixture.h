#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "app/QuorvaneApp.h"
#include "app/QuorvaneDlg.h"
#include "platform/ui/Controls.h"
#include "res/resource.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"

// The program started in a fresh directory, worked by a scripted user.
class AppTest : public ::testing::Test {
protected:
    // Starts the program as its main routine does; act works the main dialog and must end it.
    void Run(const std::function<void(CQuorvaneDlg&)>& act) {
        user.OnDialog(IDD_MAIN_DIALOG,
                      [&act](CDialog& dlg) { act(static_cast<CQuorvaneDlg&>(dlg)); });
        EXPECT_FALSE(app.InitInstance());
    }

    static CButton& Button(CWnd& dlg, int id) { return static_cast<CButton&>(*dlg.GetDlgItem(id)); }

    // The checked operation radio button as an index, -1 when none is.
    static int CheckedOperation(CWnd& dlg) {
        const int ids[] = {IDC_OP_RECOVER, IDC_OP_UNDELETE, IDC_OP_MAKE_IMAGE, IDC_OP_COPY_IMAGE};
        int checked = -1;
        for (int i = 0; i < 4; ++i) {
            if (Button(dlg, ids[i]).GetCheck() != 0) {
                EXPECT_EQ(checked, -1) << "two operations checked";
                checked = i;
            }
        }
        return checked;
    }

    static CString ShownDir(CWnd& dlg) { return dlg.GetDlgItem(IDC_TARGET_DIR)->GetWindowText(); }

    TempDir dir;
    TestUser user;
    CQuorvaneApp app;
};
