// The undelete wizard's two pages where they differ from the recovery wizard's; what both do
// alike is in tests/wizard/BothWizardsTest.cpp.

#include <vector>

#include "platform/ui/UserInput.h"
#include "tests/wizard/WizardFixture.h"

// Two runs are made so that the second shows what the first left behind: it finished on page two,
// yet the next run opens on page one again.
TEST_F(UndeleteWizardTest, OperationOneRunsTheUndeleteWizardWithTheMainDialogMinimised) {
    Insert(Fat12Builder());
    std::vector<bool> iconic;
    std::vector<const CPropertyPage*> pages;
    Run({[&](CPropertySheet& wizard) {
             iconic.push_back(m_dlg.IsIconic());
             pages.push_back(wizard.GetActivePage());
             ui::input::WizardNext(wizard);
             pages.push_back(wizard.GetActivePage());
             ui::input::WizardFinish(wizard);
         },
         [&](CPropertySheet& wizard) {
             iconic.push_back(m_dlg.IsIconic());
             pages.push_back(wizard.GetActivePage());
             ui::input::WizardCancel(wizard);
         }});

    EXPECT_EQ(iconic, (std::vector<bool>{true, true}));
    EXPECT_EQ(pages, (std::vector<const CPropertyPage*>{&Page1(), &Page2(), &Page1()}));
    // Run has returned by now, so this checks that the dialog was restored after the last wizard
    // run.
    EXPECT_FALSE(m_dlg.IsIconic());
    EXPECT_EQ(m_dlg.m_sheetUndelete.GetPageCount(), 2);
    EXPECT_TRUE(m_dlg.m_sheetUndelete.IsWizardMode());
    EXPECT_EQ(Page1().m_psp.dwFlags & PSP_HASHELP, 0u);
    EXPECT_EQ(Page2().m_psp.dwFlags & PSP_HASHELP, 0u);
    // The recovery sheet belongs to the same dialog and must keep its own two pages when only the
    // undelete wizard ran.
    EXPECT_EQ(m_dlg.m_sheetRecover.GetPageCount(), 2);
}
