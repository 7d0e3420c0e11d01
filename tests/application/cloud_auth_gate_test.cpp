/*
 * Tests CloudAuthGate over a CloudBackendConfig aimed at port 9, where nothing answers. Every
 * result therefore comes from the in-memory secret store and local session handling. A blank URL
 * or key leaves the gate without a client. A stored, unexpired session gives a signed-in account
 * built from the stored user. Signing out clears the session locally and tells the watchers.
 */
#include "application/cloud_auth_gate.h"
#include "core/config/cloud_backend_config.h"
#include "data/remote/supabase_client.h"
#include "support/async_test.h"
#include "support/memory_secret_store.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QSignalSpy>

namespace vantor {
namespace {

using test::awaitTask;
using test::MemorySecretStore;

// A kept session that needs no refresh, so that start-up restores it
// without asking the service (which is not there: port 9 refuses).
MemorySecretStore::Contents keptSession(const Json& metadata) {
    AuthSession session;
    session.accessToken = "access";
    session.refreshToken = "refresh";
    // One hour ahead, so restoring the session needs no refresh call to the service.
    session.expiresAt = QDateTime::currentSecsSinceEpoch() + 3600;
    session.user.id = "user-7";
    // The surrounding spaces are kept on purpose; the account below must carry the email
    // untrimmed.
    session.user.email = " ana@example.org ";
    session.user.userMetadata = metadata;
    auto contents = std::make_shared<QMap<QString, QString>>();
    // The store holds the session as serialised JSON under the client's session key.
    contents->insert(SupabaseClient::sessionSecretKey(), QString::fromStdString(session.toJson().dump()));
    return contents;
}

TEST(CloudAuthGateTest, WithoutBothSettingsThereIsNoClient) {
    for (const auto& [url, key] :
         {std::pair{"", "key"}, std::pair{"   ", "key"}, std::pair{"http://127.0.0.1:9", ""}}) {
        CloudBackendConfig config(url, key);
        QObject owner;
        awaitTask(config.initializeClient(&owner, std::make_unique<MemorySecretStore>()));
        CloudAuthGate gate(config);
        EXPECT_FALSE(gate.hasClient()) << url;
        EXPECT_FALSE(gate.currentAccount().has_value());
    }
}

TEST(CloudAuthGateTest, FollowsTheClientsSession) {
    CloudBackendConfig config("http://127.0.0.1:9", "publishable");
    QObject owner;
    awaitTask(config.initializeClient(
        &owner, std::make_unique<MemorySecretStore>(keptSession(Json{{"display_name", "Ana"}}))));
    CloudAuthGate gate(config);
    ASSERT_TRUE(gate.hasClient());
    ASSERT_TRUE(gate.currentAccount().has_value());
    EXPECT_EQ(*gate.currentAccount(), (SignedInAccount{"user-7", " ana@example.org ", "Ana"}));

    QList<bool> seen;
    QObject watcher;
    // watch reports the current state at once, then each change. The watcher object bounds how
    // long the callback stays registered.
    gate.watch(&watcher, [&seen](bool hasSession) { seen.append(hasSession); });
    EXPECT_EQ(seen, QList<bool>({true})) << "a new watcher hears the current state first";

    // Signing out ends the session here even though the service cannot be reached.
    awaitTask(gate.signOut());
    EXPECT_FALSE(gate.currentAccount().has_value());
    EXPECT_EQ(seen.last(), false);
    EXPECT_TRUE(gate.hasClient()) << "the client stays; only the session ended";
}

TEST(CloudAuthGateTest, AccountWithoutDisplayName) {
    CloudBackendConfig config("http://127.0.0.1:9", "publishable");
    QObject owner;
    awaitTask(
        config.initializeClient(&owner, std::make_unique<MemorySecretStore>(keptSession(Json::object()))));
    CloudAuthGate gate(config);
    ASSERT_TRUE(gate.currentAccount().has_value());
    // Metadata without "display_name" gives an empty display name rather than no account.
    EXPECT_EQ(gate.currentAccount()->displayName, "");
}

}  // namespace
}  // namespace vantor
