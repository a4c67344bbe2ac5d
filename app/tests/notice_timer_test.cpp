// The notice countdown: plain 6 s, 12 s with an action, held by hover or
// focus and restarted from the full time on leaving.
#include "app/shell/notice_timer.h"

#include <gtest/gtest.h>

using namespace app;

TEST(NoticeTimer, ClosesAfterItsFullTimeByKind) {
    struct Row {
        NoticeKind kind;
        // No value means the notice does not close by itself.
        std::optional<std::int64_t> due;
    } rows[] = {
        {NoticeKind::Plain, 1000 + 6000},
        {NoticeKind::WithAction, 1000 + 12000},
        {NoticeKind::WithLink, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        NoticeTimer timer;
        // Starting at 1000 rather than 0 shows that the due time is counted from the start: a
        // plain notice is due at 7000.
        timer.start(row.kind, 1000);
        EXPECT_EQ(timer.dueAt(), row.due);
        if (row.due) {
            // The limit is inclusive: not due one millisecond before, due at the exact time.
            EXPECT_FALSE(timer.isDue(*row.due - 1));
            EXPECT_TRUE(timer.isDue(*row.due));
        } else {
            EXPECT_FALSE(timer.isDue(1000 + 60 * 60 * 1000));
        }
    }
}

TEST(NoticeTimer, HoverHoldsAndLeavingRestartsTheFullTime) {
    // An action notice hovered when 5 s remain and left later gets 12 s again.
    NoticeTimer timer;
    timer.start(NoticeKind::WithAction, 0);
    timer.setHovered(true, 7000);
    EXPECT_FALSE(timer.dueAt());
    // Long past the first due time of 12000, yet a held notice is not due.
    EXPECT_FALSE(timer.isDue(50000));
    timer.setHovered(false, 9000);
    // The remaining 5 s are not carried over, which would give 14000; the full 12 s run from 9000
    // to 21000.
    EXPECT_EQ(timer.dueAt(), 9000 + 12000);
    EXPECT_FALSE(timer.isDue(20999));
    EXPECT_TRUE(timer.isDue(21000));
}

TEST(NoticeTimer, FocusAndHoverMustBothLeaveBeforeTheCountdownResumes) {
    NoticeTimer timer;
    timer.start(NoticeKind::Plain, 0);
    timer.setHovered(true, 1000);
    timer.setFocused(true, 2000);
    timer.setHovered(false, 3000); // focus still inside
    EXPECT_FALSE(timer.dueAt());
    timer.setFocused(false, 4000);
    EXPECT_EQ(timer.dueAt(), 4000 + 6000);
}

TEST(NoticeTimer, NewNoticeStartsItsOwnCountdownAndStopEndsIt) {
    NoticeTimer timer;
    timer.start(NoticeKind::WithAction, 0);
    timer.start(NoticeKind::Plain, 5000);
    // The second start replaces the first one's time and kind, so 11000 counts and not 12000.
    EXPECT_EQ(timer.dueAt(), 5000 + 6000);
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.isDue(100000));
}

TEST(NoticeTimer, NewNoticeUnderThePointerWaitsForItToLeave) {
    NoticeTimer timer;
    timer.start(NoticeKind::Plain, 0);
    timer.setHovered(true, 100);
    // Starting again keeps the hover state, so the new notice has no due time until the pointer
    // leaves at 300, and then closes at 6300.
    timer.start(NoticeKind::Plain, 200);
    EXPECT_FALSE(timer.dueAt());
    timer.setHovered(false, 300);
    EXPECT_EQ(timer.dueAt(), 300 + 6000);
}
