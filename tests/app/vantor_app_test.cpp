/*
 * Tests VantorApp, the root window, over real state holders. A CountingSync records hydrations,
 * snapshot persists and full syncs, and a FakeAuthGate lets the test sign in and out. The tests
 * cover start-up (one hydration, then a persist or syncs), one snapshot write per real holder
 * change, a full sync on returning to the foreground and on signing in, and the media bootstrap
 * gate. That gate keeps routing off until a bundle manifest exists in dir.
 */
#include "app/vantor_app.h"
#include "app/app_router.h"
#include "presentation/bootstrap/media_bootstrap_screen.h"
#include "support/async_test.h"
#include "support/fake_auth_gate.h"
#include "support/shell_fixtures.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace vantor {
namespace {

using test::CountingSync;
using test::FakeAuthGate;
using test::waitUntil;

const SignedInAccount kAccount{"u-1", "ana@example.org", "Ana"};

// A root over real holders, with a sync that counts and a gate the test drives.
struct Root {
    // With mediaReady false the media bootstrap fails. Writing manifest.json into dir later is
    // enough for a retry to succeed.
    explicit Root(bool hasClient, bool signedIn, bool mediaReady = true)
        : auth(hasClient, signedIn ? std::optional(kAccount) : std::nullopt),
          providers(test::shellEnvironment(dir, mediaReady)) {
        app = std::make_unique<VantorApp>(providers, auth, &sync);
        app->resize(1280, 800);
    }
    // One pass of the event loop runs the queued start-up work; tests settle before reading the
    // counters.
    void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir dir;
    FakeAuthGate auth;
    CountingSync sync;
    Providers providers;
    std::unique_ptr<VantorApp> app;
};

TEST(VantorAppTest, StartLoadsThenPersistsOrSyncs) {
    struct Case {
        bool hasClient;
        bool signedIn;
        int persists;
        int fullSyncs;
    };
    // Signed in, the bootstrap sync and the auth stream's first event each
    // ask for a full sync; the service itself drops the overlapping one.
    for (const Case& c : {Case{false, false, 1, 0}, Case{true, false, 1, 0}, Case{true, true, 0, 2}}) {
        Root root(c.hasClient, c.signedIn);
        root.settle();
        EXPECT_EQ(root.sync.hydrations, 1);
        EXPECT_EQ(root.sync.persists, c.persists) << c.hasClient << c.signedIn;
        EXPECT_EQ(root.sync.fullSyncs, c.fullSyncs) << c.hasClient << c.signedIn;
    }
}

TEST(VantorAppTest, EveryHolderChangeWritesTheSnapshotOnce) {
    Root root(false, false);
    root.settle();
    const int before = root.sync.persists;

    // Switching between two languages guarantees a real change whatever the current one is.
    root.providers.userPreferencesProvider->setDisplayLanguage(
        root.providers.userPreferencesProvider->state().displayLanguage == "ar" ? "es" : "ar");
    // The persist is counted right away, with no settle, so each change writes as it happens.
    EXPECT_EQ(root.sync.persists, before + 1);

    PaperAttemptSummary attempt;
    attempt.paperId = "lst-test1";
    attempt.completedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
    root.providers.paperAttemptHistoryProvider->replaceWithSummaries({attempt});
    EXPECT_EQ(root.sync.persists, before + 2);

    GlobalWrongBookEntry entry;
    entry.questionUuid = "q-1";
    entry.moduleKey = "listening";
    entry.paperId = "test1";
    entry.firstWrongAt = entry.lastWrongAt = attempt.completedAt;
    root.providers.globalWrongBookProvider->replaceWithEntries({entry});
    EXPECT_EQ(root.sync.persists, before + 3);

    // An operation that changes nothing installs nothing and writes nothing.
    root.providers.userPreferencesProvider->setDisplayLanguage(
        root.providers.userPreferencesProvider->state().displayLanguage);
    EXPECT_EQ(root.sync.persists, before + 3);
    // Local changes only write the snapshot; full syncs come from start-up, sign-in and the
    // foreground.
    EXPECT_EQ(root.sync.fullSyncs, 0) << "changes never push to the cloud";
}

TEST(VantorAppTest, ReturningToTheForegroundStartsOneFullSync) {
    struct Case {
        QList<Qt::ApplicationState> states;
        int fullSyncs;
    };
    // Only an Active that follows a non-active state counts as a return. Inactive, Hidden or
    // Suspended followed by Active gives 1. Never coming back gives 0, and Active twice in a row
    // gives 0. Two round trips give 2.
    const Case cases[] = {
        {{Qt::ApplicationInactive, Qt::ApplicationActive}, 1},
        {{Qt::ApplicationHidden, Qt::ApplicationActive}, 1},
        {{Qt::ApplicationSuspended, Qt::ApplicationActive}, 1},
        {{Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}, 0},
        {{Qt::ApplicationActive, Qt::ApplicationActive}, 0},
        {{Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationActive}, 2},
    };
    for (const Case& c : cases) {
        Root root(false, false);
        root.settle();
        // The program starts active; the first activation is not a return.
        root.app->onApplicationStateChanged(Qt::ApplicationActive);
        const int before = root.sync.fullSyncs;
        for (Qt::ApplicationState state : c.states) {
            root.app->onApplicationStateChanged(state);
        }
        EXPECT_EQ(root.sync.fullSyncs - before, c.fullSyncs) << c.states.size();
    }
}

TEST(VantorAppTest, SigningInSyncsSigningOutDoesNot) {
    Root root(true, true);
    root.settle();
    const int before = root.sync.fullSyncs;
    root.auth.signOutNow();
    root.settle();
    // Signing out starts no sync. Signing back in starts exactly one.
    EXPECT_EQ(root.sync.fullSyncs, before);
    root.auth.signIn(kAccount);
    root.settle();
    EXPECT_EQ(root.sync.fullSyncs, before + 1);
}

TEST(VantorAppTest, MediaGateHoldsRoutesUntilTheBundleIsInPlace) {
    Root root(false, false, /*mediaReady=*/false);
    root.app->show();
    root.app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.app.get()));
    ASSERT_TRUE(waitUntil([&] {
        return root.providers.mediaBundleBootstrapProvider->state().phase ==
               MediaBundleBootstrapPhase::failed;
    }));
    EXPECT_FALSE(root.app->showsRoutedPages());
    // While the bootstrap has failed, no router exists at all, so no page can be reached.
    EXPECT_EQ(root.app->router(), nullptr) << "no route is reachable";
    EXPECT_TRUE(root.app->bootstrapScreen()->isVisible());

    // The title still follows the display language.
    root.providers.userPreferencesProvider->setDisplayLanguage("zh");
    EXPECT_EQ(root.app->windowTitle(), "ROR aradud");
    root.providers.userPreferencesProvider->setDisplayLanguage("en");
    EXPECT_EQ(root.app->windowTitle(), "DID Ivuzedad Ivizuv");

    // The bundle appears and the learner retries: the pages come without a restart.
    QFile manifest(root.dir.filePath("manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write(R"({"bundle_version":"v2","items":[]})");
    manifest.close();
    auto* retry = root.app->bootstrapScreen()->findChild<QPushButton*>("bootstrapRetry");
    ASSERT_TRUE(retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return root.app->showsRoutedPages(); }));
    EXPECT_EQ(root.app->router()->location(), "/");
    EXPECT_FALSE(root.app->bootstrapScreen()->isVisible());
}

}  // namespace
}  // namespace vantor
