#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Backend.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/wx/Text.h"
#include "platform/ui/wx/TopWindow.h"
#include "platform/ui/wx/WxBackend.h"
#include "res/Resources.h"
#include "tests/e2e/WxToolkit.h"

// Every dialog and page of the program's templates, opened in real windows on the display that
// the test runs on (with the fonts installed there).
namespace {

using ui::wx::TopWindow;

class WxTemplates : public testing::Test {
protected:
    static void SetUpTestSuite() {
        wxtest::StartToolkit();
        InstallQuorvaneResources();
    }
    static void TearDownTestSuite() { wxtest::EndToolkit(); }

    void SetUp() override { ui::SetBackend(&m_backend); }
    // Runs before the fixture and its m_backend are destroyed, so the ui code is not left with a
    // dangling pointer.
    void TearDown() override { ui::SetBackend(nullptr); }

    // Runs the template's window (a dialog, or a page inside a wizard), calls look with its
    // real window once that is shown, then closes it.
    void Open(const ui::DialogTemplate& tmpl, const std::function<void(TopWindow&)>& look) {
        CDialog dialog(tmpl.id);
        CPropertyPage page(tmpl.id);
        CPropertySheet sheet;
        const bool isPage = (tmpl.style & WS_POPUP) == 0;
        CWnd& model = isPage ? static_cast<CWnd&>(sheet) : dialog;
        bool looked = false;
        wxtest::WhenShown(model, [&](TopWindow& top) {
            look(top);
            looked = true;
            top.Act([&model] { ui::input::CloseBox(model); });
        });
        if (isPage) {
            sheet.AddPage(&page);
            sheet.SetWizardMode();
            sheet.DoModal();
        } else {
            dialog.DoModal();
        }
        EXPECT_TRUE(looked) << "template " << tmpl.id << " never came up";
    }

    ui::wx::WxBackend m_backend;
};

TEST_F(WxTemplates, EveryTextFitsItsBox) {
    const std::vector<ui::DialogTemplate>& templates = ui::DialogTemplates();
    ASSERT_FALSE(templates.empty());
    for (const ui::DialogTemplate& tmpl : templates) {
        Open(tmpl, [&tmpl](TopWindow& top) {
            for (const TopWindow::ControlText& text : top.MeasureTexts()) {
                const ui::ControlTemplate* control = text.control->GetTemplate();
                // EXPECT lets the loop go on, so one run lists every text that is too large.
                EXPECT_TRUE(text.fit.Fits())
                    << "\"" << tmpl.caption << "\": the text of control " << control->id << " \""
                    << control->text << "\" needs " << text.fit.needed.x << "x" << text.fit.needed.y
                    << " px in a box of " << text.fit.room.x << "x" << text.fit.room.y;
            }
        });
    }
}

}  // namespace
