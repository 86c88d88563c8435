/*
 * Runs recoveries on the simulated drive A: with a scripted user and keeps what that user saw as
 * one ordered list of texts. A test queues the answers first, then calls Recover, during which
 * boxes and progress changes arrive at the recording user and may set off the test's own actions
 * on the drive. Afterwards the test compares the events, the output and the drive's log, and the
 * teardown checks that log once more.
 */
#include "tests/recover/RecoverFixture.h"

#include <filesystem>

// Actions are looked up by this exact text, so a change of its form would leave them silently
// unrun.
std::string ProgressState(int lower, int upper, int pos, int step) {
    return std::to_string(lower) + ".." + std::to_string(upper) + " @" + std::to_string(pos) +
           " /" + std::to_string(step);
}

std::string BoxEvent(const CString& text) {
    return "box " + text;
}

int RecordingUser::MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) {
    m_events.push_back(BoxEvent(text));
    EXPECT_EQ(owner, nullptr) << "the engine's boxes have no owner: " << text;
    const int answer = TestUser::MessageBox(owner, text, caption, type);
    ++m_shownBoxes;
    // The action runs before the engine gets its answer, so a disk changed here is what the engine
    // meets next. An action must not add to m_onBox, which is being walked.
    for (auto& [n, action] : m_onBox) {
        if (n == m_shownBoxes) {
            action();
        }
    }
    return answer;
}

void RecordingUser::ProgressChanged(CWnd& progress) {
    TestUser::ProgressChanged(progress);
    auto& bar = static_cast<CProgressCtrl&>(progress);
    int lower = 0;
    int upper = 0;
    bar.GetRange(lower, upper);
    std::string state = ProgressState(lower, upper, bar.GetPos(), bar.GetStep());
    for (auto it = m_onProgress.begin(); it != m_onProgress.end(); ++it) {
        if (it->first == state) {
            // The action is moved out and its entry erased before it runs, so it may change the
            // list itself. The break is needed because the erase invalidates the iterator.
            auto action = std::move(it->second);
            m_onProgress.erase(it);
            action();
            break;
        }
    }
    if (m_watch) {
        // The output is written as a new hidden file beside its name, which it takes when it is
        // closed: while that file is there, its length is the one being written.
        std::filesystem::path watched = *m_watch;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
            if (entry.path().filename().string().starts_with(".quorvane-")) {
                watched = entry.path();
            }
        }
        const auto size = std::filesystem::file_size(watched, ec);
        state += ec ? " no file" : " file " + std::to_string(size);
    }
    m_events.push_back(state);
}

Outcome RecoverTest::Recover(const CString& path) {
    CFileRecoverer recoverer(DriveA());
    return recoverer.RecoverByPath(path, m_progress);
}

Outcome RecoverTest::Recover(const CString& path, fat12::CopyReport& report,
                             const fat12::CopyOptions& options) {
    CFileRecoverer recoverer(DriveA());
    return recoverer.RecoverByPath(path, m_progress, &report, options);
}

void RecoverTest::ExpectRecovered() {
    m_user.AnswerBox("\nFile Recovered !\n", IDOK, "Recovery Wizard !!",
                     MB_OK | MB_ICONINFORMATION);
}

void RecoverTest::ExpectNotFound() {
    m_user.AnswerBox(
        "Sorry Quorvane can't recover the given file !!\nClick 'Next' and see the list of "
        "recoverable files ...",
        IDOK, "Recovery failed !!", MB_OK | MB_ICONEXCLAMATION);
}

std::vector<std::uint32_t> RecoverTest::SectorsRead() const {
    std::vector<std::uint32_t> sectors;
    for (const auto& e : Drive().Log()) {
        // Requests come from the per-sector channel and raw reads from whole runs. A run counts
        // once, by its first sector.
        if (e.event == drive::SimulatedDrive::Event::Request ||
            e.event == drive::SimulatedDrive::Event::RawRead) {
            sectors.push_back(e.sector);
        }
    }
    return sectors;
}

void RecoverTest::TearDown() {
    if (!Inserted()) {
        return;
    }
    ExpectOnlyRead();
}
