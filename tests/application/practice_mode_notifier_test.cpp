/*
 * Checks that the practice-mode holder starts in mock-exam mode and emits `changed` only when
 * `setMode` receives a mode that differs from its current one.
 */
#include "application/practice_mode_notifier.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vantor {
namespace {

TEST(PracticeModeNotifierTest, NotifiesOnlyOnChange) {
    PracticeModeNotifier notifier;
    QSignalSpy spy(&notifier, &StateHolderBase::changed);
    EXPECT_EQ(notifier.state(), PracticeMode::mockExam);
    notifier.setMode(PracticeMode::mockExam);
    EXPECT_EQ(spy.count(), 0);
    // The first relaxed call changes the state and signals once. The second matches the current
    // state, so the count stays at 1.
    notifier.setMode(PracticeMode::relaxed);
    notifier.setMode(PracticeMode::relaxed);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(notifier.state(), PracticeMode::relaxed);
}

}  // namespace
}  // namespace vantor
