/*
 * Checks the state primitives. ValueHolder must emit changed only on a real change. AsyncProvider
 * starts a load when it is constructed, keeps an error until invalidate() is called, and drops the
 * result of a load that a newer one has overtaken. Provider and Family create their values lazily
 * and cache them. Every load is built from delayedValue, a coroutine that waits on a single-shot
 * timer and then returns or throws, so each test controls how long each load takes and whether it
 * fails.
 */
#include "core/state/async_value.h"
#include "core/state/provider.h"
#include "core/state/state_holder.h"
#include "support/async_test.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <QSignalSpy>
#include <QTimer>

namespace vantor {
namespace {

TEST(ValueHolderTest, NotifiesOnlyWhenTheValueChanges) {
    ValueHolder<int> holder(1);
    QSignalSpy spy(&holder, &StateHolderBase::changed);
    // Setting the value the holder already has must not notify, so the spy stays at zero.
    holder.set(1);
    EXPECT_EQ(spy.count(), 0);
    holder.set(2);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(holder.state(), 2);
}

// Waits ms milliseconds, then either throws StateError or returns value. The timer lives in the
// coroutine frame, so it survives the suspension.
QCoro::Task<int> delayedValue(int value, int ms, bool fail = false) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    if (fail) {
        throw StateError(QStringLiteral("load failed"));
    }
    co_return value;
}

TEST(AsyncProviderTest, LoadsOnCreationThenHoldsData) {
    int loads = 0;
    AsyncProvider<int> provider([&] {
        ++loads;
        return delayedValue(42, 5);
    });
    // The constructor has already started the load, so the state reads loading before anything is
    // awaited.
    EXPECT_TRUE(provider.state().isLoading());
    const auto value = test::awaitTask(provider.future());
    EXPECT_TRUE(value.hasData());
    EXPECT_EQ(*value.value, 42);
    EXPECT_EQ(loads, 1);
}

TEST(AsyncProviderTest, ErrorStaysUntilInvalidated) {
    bool fail = true;
    // fail is captured by reference, so flipping it later changes what the next load does.
    AsyncProvider<int> provider([&] { return delayedValue(7, 1, fail); });
    auto first = test::awaitTask(provider.future());
    ASSERT_TRUE(first.hasError());
    EXPECT_EQ(first.error, QStringLiteral("load failed"));
    EXPECT_TRUE(provider.state().hasError());

    fail = false;
    // invalidate() starts a fresh load at once and puts the state back to loading; the stored
    // error does not survive it.
    provider.invalidate();
    EXPECT_TRUE(provider.state().isLoading());
    auto second = test::awaitTask(provider.future());
    ASSERT_TRUE(second.hasData());
    EXPECT_EQ(*second.value, 7);
}

TEST(AsyncProviderTest, OvertakenLoadIsDropped) {
    int call = 0;
    AsyncProvider<int> provider([&] {
        ++call;
        // The first load is slow, the second fast: only the second may land.
        return call == 1 ? delayedValue(1, 80) : delayedValue(2, 1);
    });
    // The constructor started the 80 ms load. This second load finishes in about 1 ms and must be
    // the one whose value lands.
    provider.invalidate();
    // The spy is created after invalidate(), so it counts only later changes; exactly one is
    // expected, the data from the fast load.
    QSignalSpy spy(&provider, &StateHolderBase::changed);
    ASSERT_TRUE(test::waitUntil([&] { return provider.state().hasData(); }));
    EXPECT_EQ(*provider.state().value, 2);
    QTimer::singleShot(150, [] {});
    // Waiting 150 ms, well past the slow load's 80 ms, shows that its late value is discarded
    // instead of overwriting 2 or emitting a second change.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(*provider.state().value, 2);
    EXPECT_EQ(spy.count(), 1);
}

// A waiter must be resumed once however many changes come before it runs:
// here invalidate() installs "loading" and an immediate load installs the
// data within the same call.
TEST(AsyncProviderTest, WaiterSurvivesTwoChangesInARow) {
    bool immediate = false;
    AsyncProvider<int> provider([&]() -> QCoro::Task<int> {
        if (immediate) {
            co_return 2;
        }
        co_return co_await delayedValue(1, 50);
    });
    int resumed = 0;
    auto waiter = [&]() -> QCoro::Task<AsyncValue<int>> {
        auto value = co_await provider.future();
        ++resumed;
        co_return value;
    };
    // The waiter starts and suspends on future() while the slow 50 ms load is still pending.
    auto pending = waiter();
    // With immediate set, the load started by invalidate() returns 2 without suspending, so both
    // loading and data are installed before the waiter runs again.
    immediate = true;
    provider.invalidate();
    const auto value = test::awaitTask(std::move(pending));
    ASSERT_TRUE(value.hasData());
    EXPECT_EQ(*value.value, 2);
    // This gives the abandoned 50 ms load time to finish, and any second resumption time to show
    // up in the counter.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(resumed, 1);
}

TEST(ProviderTest, CreatesLazilyAndOnce) {
    int created = 0;
    Provider<int> provider([&] {
        ++created;
        return std::make_unique<int>(5);
    });
    EXPECT_FALSE(provider.isCreated());
    EXPECT_EQ(provider.get(), 5);
    // Both calls return the same address, so get() hands out a reference to one cached object.
    EXPECT_EQ(&provider.get(), &provider.get());
    EXPECT_EQ(created, 1);
}

TEST(FamilyTest, OneInstancePerArgument) {
    QStringList created;
    Family<QString> family([&](const QString& key) {
        created << key;
        return std::make_unique<QString>(key.toUpper());
    });
    EXPECT_EQ(family.get("test1"), QStringLiteral("TEST1"));
    // The same key gives back the same object and a new key a new one; the creator runs once per
    // distinct key, in the order the keys are first used.
    EXPECT_EQ(&family.get("test1"), &family.get("test1"));
    EXPECT_NE(&family.get("test1"), &family.get("test2"));
    EXPECT_EQ(created, (QStringList{"test1", "test2"}));
}

}  // namespace
}  // namespace vantor
