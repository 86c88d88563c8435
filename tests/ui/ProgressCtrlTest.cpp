/*
 * Checks CProgressCtrl's starting values, its clamping and its wrap-around by calls on a bare
 * object.
 */
#include "platform/ui/ProgressCtrl.h"

#include <gtest/gtest.h>

TEST(ProgressCtrl, StartsAsTheCommonControlDoes) {
    CProgressCtrl bar;
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(bar.GetStep(), 10);
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST(ProgressCtrl, StepsSetsAndClamps) {
    CProgressCtrl bar;
    bar.SetRange32(0, 3);
    bar.SetStep(1);
    // StepIt and SetPos return the position before the change: two steps give 0 and 1 and leave 2,
    // then SetPos(7) gives 2 and is clamped to 3.
    EXPECT_EQ(bar.StepIt(), 0);
    EXPECT_EQ(bar.StepIt(), 1);
    EXPECT_EQ(bar.GetPos(), 2);
    EXPECT_EQ(bar.SetPos(7), 2);
    EXPECT_EQ(bar.GetPos(), 3);
    bar.SetRange32(0, 0);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.OffsetPos(0), 0);
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST(ProgressCtrl, StepPastTheTopStartsOver) {
    CProgressCtrl bar;
    bar.SetRange32(0, 4);
    bar.SetStep(3);
    bar.StepIt();
    bar.StepIt();  // 6 is past 4: starts over at 2
    EXPECT_EQ(bar.GetPos(), 2);
}
