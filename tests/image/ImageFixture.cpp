/*
 * Plays the user of the main dialog and its image dialogs, with the answers to message boxes laid
 * down in advance. Answers given outside an image dialog's run wait in m_pending; those given
 * inside one go straight to the scripted user, and m_bInRun tells the two apart. For each act, Run
 * registers the dialog's handler, hands over the waiting answers and only then clicks IDC_NEXT.
 * Expectations for a run must therefore be set before Run is called or inside the act itself.
 */
#include "tests/image/ImageFixture.h"

#include <fstream>

#include "image/engine/ImageEngine.h"
#include "platform/ui/UserInput.h"
#include "res/Resources.h"
#include "res/resource.h"

void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT leaves only this function; the calling test goes on, marked as failed.
    ASSERT_TRUE(out.good()) << "cannot write " << name;
}

ImageTest::Resources::Resources() {
    InstallQuorvaneResources();
}

ImageTest::ImageTest() {
    m_app.m_pMainWnd = &m_dlg;
}

void ImageTest::Run(int operationId, std::vector<std::function<void(CDialog&)>> runs) {
    const int templateId = operationId == IDC_OP_MAKE_IMAGE ? IDD_MAKE_IMAGE : IDD_COPY_IMAGE;
    // The script must be registered before DoModal, which returns only once the dialog is closed.
    // That is also why capturing the locals by reference works.
    m_user.OnDialog(IDD_MAIN_DIALOG, [&](CDialog& main) {
        ui::input::Click(main, operationId);
        for (auto& act : runs) {
            m_user.OnDialog(templateId, InRun(act));
            QueueExpectedBoxes();
            ui::input::Click(main, IDC_NEXT);
        }
        ui::input::Click(main, IDOK);
    });
    m_dlg.DoModal();
}

void ImageTest::MakeImage(const CString& name) {
    RunMake({[&](CDialog& dlg) {
        ui::input::Type(dlg, IDC_FILE_NAME, name);
        ui::input::Click(dlg, IDC_MAKE_IMAGE);
        ui::input::Click(dlg, IDOK);
    }});
}

void ImageTest::CopyImage(const CString& name) {
    RunCopy({[&](CDialog& dlg) {
        ui::input::Type(dlg, IDC_FILE_NAME, name);
        ui::input::Click(dlg, IDC_COPY_IMAGE);
        ui::input::Click(dlg, IDOK);
    }});
}

// A failed ASSERT inside act returns from act alone, so the flag is still lowered afterwards.
std::function<void(CDialog&)> ImageTest::InRun(std::function<void(CDialog&)> act) {
    return [this, act = std::move(act)](CDialog& dlg) {
        m_bInRun = true;
        act(dlg);
        m_bInRun = false;
    };
}

void ImageTest::QueueExpectedBoxes() {
    for (const Box& box : m_pending) {
        m_user.AnswerBox(box.text, box.answer, box.caption, box.type);
    }
    // Without this, the next act would queue the same answers a second time.
    m_pending.clear();
}

void ImageTest::Answer(const Box& box) {
    if (m_bInRun) {
        m_user.AnswerBox(box.text, box.answer, box.caption, box.type);
    } else {
        m_pending.push_back(box);
    }
}

void ImageTest::ExpectBox(const CString& text, UINT icon) {
    Answer({text, "Quorvane", MB_OK | icon});
}

void ImageTest::ExpectOverwriteQuestion(int answer) {
    Answer({image::kOverwriteQuestion, "Quorvane", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
            answer});
}

void ImageTest::ExpectOpenFailure() {
    Answer({"Failed !", AfxGetAppName(), MB_OK});
}

void ImageTest::ExpectFileError(const CString& text) {
    Answer({text, AfxGetAppName(), MB_OK | MB_ICONSTOP});
}

std::pair<int, int> ImageTest::RangeOf(const CProgressCtrl& progress) {
    // A range of -1 to -1 in a failure means that GetRange filled in nothing.
    int lower = -1;
    int upper = -1;
    progress.GetRange(lower, upper);
    return {lower, upper};
}

void ImageTest::ExpectWriteErrorCode(int code) {
    Answer({std::to_string(code), "Reading sectors ...Failed  ", MB_OK});
}
