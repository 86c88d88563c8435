#include "platform/ui/headless/ScriptedUser.h"

#include <utility>

namespace headless {
namespace {

std::string Quote(const CString& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '\n') {
            out += "\\n";
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

CScriptedUser::CScriptedUser(FailureHandler onFailure)
    : m_onFailure(std::move(onFailure)), m_previous(&ui::Backend()) {
    ui::SetBackend(this);
}

CScriptedUser::~CScriptedUser() { ui::SetBackend(m_previous); }

CScriptedUser& CScriptedUser::AnswerBox(const CString& text, int answer,
                                        std::optional<CString> caption, std::optional<UINT> type) {
    m_boxSteps.push_back({text, answer, std::move(caption), type});
    return *this;
}

void CScriptedUser::ExpectScriptDone() {
    for (const BoxStep& step : m_boxSteps) {
        m_onFailure("the script expected the message box " + Quote(step.text) +
                    ", which was never shown");
    }
    m_boxSteps.clear();
}

int CScriptedUser::MessageBox(CWnd* owner, const CString& text, const CString& caption,
                              UINT type) {
    m_boxes.push_back({text, caption, type, owner != nullptr});
    if (m_boxSteps.empty()) {
        m_onFailure("unexpected message box " + Quote(text) + " (caption " + Quote(caption) + ")");
        return IDCANCEL;
    }
    BoxStep step = std::move(m_boxSteps.front());
    m_boxSteps.pop_front();
    if (step.text != text || (step.caption && *step.caption != caption) ||
        (step.type && *step.type != type)) {
        m_onFailure("expected the message box " + Quote(step.text) + " but was shown " +
                    Quote(text) + " (caption " + Quote(caption) + ", type " +
                    std::to_string(type) + ")");
    }
    return step.answer;
}

void CScriptedUser::ProgressChanged(CWnd&) {}

}  // namespace headless
