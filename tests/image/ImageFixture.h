#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/QuorvaneDlg.h"
#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/App.h"
#include "res/resource.h"
#include "tests/support/DiskInDrive.h"
#include "tests/support/Scripted.h"
#include "tests/support/StampedDisk.h"
#include "tests/support/TempDir.h"

// Writes bytes into a file of the current directory.
void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// The program's main dialog as the application's main window, a disk in drive A: of the
// simulated drive, and a scratch directory that is the destination.
class ImageTest : public testing::Test, protected DiskInDriveA {
protected:
    ImageTest();

    // Runs the main dialog with the operation whose radio button is operationId checked: each
    // act is one run of that operation's dialog (IDD_MAKE_IMAGE or IDD_COPY_IMAGE), started with
    // "&Next"; then "&Quit".
    void Run(int operationId, std::vector<std::function<void(CDialog&)>> runs);
    void RunMake(std::vector<std::function<void(CDialog&)>> runs) {
        Run(IDC_OP_MAKE_IMAGE, std::move(runs));
    }
    void RunCopy(std::vector<std::function<void(CDialog&)>> runs) {
        Run(IDC_OP_COPY_IMAGE, std::move(runs));
    }

    // Types the name and presses the dialog's action button, then "&Ok".
    void MakeImage(const CString& name);
    void CopyImage(const CString& name);

    // The answers of the dialogs' boxes. Given outside a dialog's run, they are answered in the
    // next run of an image dialog.
    void ExpectBox(const CString& text, UINT icon);
    void ExpectCreated() { ExpectBox("Image has been created !", MB_ICONINFORMATION); }
    void ExpectMakeError() { ExpectBox("Error making Image !", MB_ICONEXCLAMATION); }
    void ExpectCopyError() { ExpectBox("Error copying Image !", MB_ICONEXCLAMATION); }
    void ExpectNoName() { ExpectBox("Please give file name !", MB_ICONINFORMATION); }
    // The question before a copy's first write, answered so.
    void ExpectOverwriteQuestion(int answer = IDYES);
    // The box of a raw volume that cannot be opened.
    void ExpectOpenFailure();
    // The box of a failed whole-run write: the system's error code alone.
    void ExpectWriteErrorCode(int code);
    // The standard report of a file error.
    void ExpectFileError(const CString& text);

    CProgressCtrl& MakeProgress() { return m_dlg.m_dlgMakeImage.m_progress; }
    CProgressCtrl& CopyProgress() { return m_dlg.m_dlgCopyImage.m_progress; }
    static std::pair<int, int> RangeOf(const CProgressCtrl& progress);

    // Queues the answers given outside a run; Run does so when it queues the first run.
    void QueueExpectedBoxes();
    // act, with the answers given inside it queued at once.
    std::function<void(CDialog&)> InRun(std::function<void(CDialog&)> act);

    struct Resources {
        Resources();
    };

    Resources m_resources;
    TempDir m_dir;
    TestUser m_user;
    CWinApp m_app;
    CQuorvaneDlg m_dlg{DriveA()};

private:
    struct Box {
        CString text;
        CString caption;
        UINT type;
        int answer = IDOK;
    };
    void Answer(const Box& box);
    std::vector<Box> m_pending;
    bool m_bInRun = false;
};
