#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "floppy/Outcome.h"
#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/ProgressCtrl.h"
#include "recover/FileRecoverer.h"
#include "tests/support/DiskInDrive.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

// The scripted user of the recovery tests. Besides answering the boxes it writes down, in order,
// every box and every state the progress bar went through ("0..2 @1 /1": range, position, step),
// with the length of the output file being watched at that moment ("file 512"), and it can act
// on the drive at a given progress state or box, as a disk swapped or healed meanwhile would.
class RecordingUser : public TestUser {
public:
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void ProgressChanged(CWnd& progress) override;

    std::vector<std::string> m_events;
    // The output file whose length is noted with every progress state.
    std::optional<std::string> m_watch;
    // Run once, at the first progress state written down as the key.
    std::vector<std::pair<std::string, std::function<void()>>> m_onProgress;
    // Run after the n-th box (counting from 1) has been answered.
    std::vector<std::pair<int, std::function<void()>>> m_onBox;

private:
    int m_shownBoxes = 0;
};

// A disk in drive A: of the simulated drive, a scratch directory made current, and a recovery.
// Every test ends by checking that the floppy was only read.
class RecoverTest : public testing::Test, protected DiskInDriveA {
protected:
    Outcome Recover(const CString& path);
    // The same with what the engine met, and the caller's options.
    Outcome Recover(const CString& path, fat12::CopyReport& report,
                    const fat12::CopyOptions& options = {});

    // The answers for the usual boxes.
    void ExpectRecovered();
    void ExpectNotFound();

    // The linear sectors read, in order, one per request or per transfer run.
    std::vector<std::uint32_t> SectorsRead() const;

    void TearDown() override;

    TempDir m_dir;
    RecordingUser m_user;
    CProgressCtrl m_progress;
};

std::string ProgressState(int lower, int upper, int pos, int step);
std::string BoxEvent(const CString& text);
