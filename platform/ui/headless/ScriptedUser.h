#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace headless {

// A message box as the program showed it.
struct ShownBox {
    CString text;
    CString caption;
    UINT type = 0;
    bool owned = false;  // an owner window was given
};

// The scripted user of the headless backend: the test says, in order, how each message box is
// answered. A box that nobody expected, or an expected box never shown, is a failure reported to
// the failure handler (a test installs one that fails the test).
class CScriptedUser : public ui::IBackend {
public:
    using FailureHandler = std::function<void(const std::string&)>;

    explicit CScriptedUser(FailureHandler onFailure);
    ~CScriptedUser() override;

    // The next box must have this text (and, when given, this caption and type); press `answer`.
    CScriptedUser& AnswerBox(const CString& text, int answer = IDOK,
                             std::optional<CString> caption = std::nullopt,
                             std::optional<UINT> type = std::nullopt);

    // Reports every step of the script that was not used.
    void ExpectScriptDone();

    const std::vector<ShownBox>& Boxes() const { return m_boxes; }

    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    void ProgressChanged(CWnd& progress) override;

private:
    struct BoxStep {
        CString text;
        int answer;
        std::optional<CString> caption;
        std::optional<UINT> type;
    };
    FailureHandler m_onFailure;
    std::deque<BoxStep> m_boxSteps;
    std::vector<ShownBox> m_boxes;
    ui::IBackend* m_previous;
};

}  // namespace headless
