/*
 * Checks that CloudBackendConfig separates having settings from having a live client.
 * isSupabaseReady depends only on the URL and key given to the constructor. A client exists, and
 * isSupabaseRuntimeReady is true, only after initializeClient has been awaited with an owner
 * QObject and a secret store, and only when the settings are ready. The client lasts only as long
 * as its owner.
 */
#include "core/config/cloud_backend_config.h"
#include "data/remote/supabase_client.h"
#include "support/async_test.h"
#include "support/memory_secret_store.h"

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

struct SettingsCase {
    const char* url;
    const char* key;
    bool ready;
};

class CloudBackendConfigSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(CloudBackendConfigSettings, CloudFeaturesNeedBothSettingsAndAnInitialisedClient) {
    const SettingsCase& c = GetParam();
    CloudBackendConfig config(QString::fromUtf8(c.url), QString::fromUtf8(c.key));
    EXPECT_EQ(config.isSupabaseReady(), c.ready);
    EXPECT_EQ(config.supabaseClientOrNull(), nullptr);
    EXPECT_FALSE(config.isSupabaseRuntimeReady());

    QObject owner;
    awaitTask(config.initializeClient(&owner, std::make_unique<MemorySecretStore>()));
    EXPECT_EQ(config.isSupabaseRuntimeReady(), c.ready);
    EXPECT_EQ(config.supabaseClientOrNull() != nullptr, c.ready);
    // A freshly made client with an empty in-memory secret store has no session to restore.
    if (c.ready) {
        EXPECT_FALSE(config.supabaseClientOrNull()->currentSession().has_value());
    }
}

// A URL or key that is empty or only whitespace counts as missing. Both must be non-blank for the
// config to be ready.
INSTANTIATE_TEST_SUITE_P(Settings, CloudBackendConfigSettings,
                         ::testing::Values(SettingsCase{"http://127.0.0.1:9", "sb_publishable_x", true},
                                           SettingsCase{"", "sb_publishable_x", false},
                                           SettingsCase{"  \t ", "sb_publishable_x", false},
                                           SettingsCase{"http://127.0.0.1:9", "", false},
                                           SettingsCase{"http://127.0.0.1:9", "   ", false}));

TEST(CloudBackendConfig, NoClientRemainsOnceItsOwnerIsGone) {
    CloudBackendConfig config(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("sb_publishable_x"));
    {
        QObject owner;
        awaitTask(config.initializeClient(&owner, std::make_unique<MemorySecretStore>()));
        ASSERT_TRUE(config.isSupabaseRuntimeReady());
    }
    // Once the owner is destroyed, the config no longer hands out the client, and runtime
    // readiness drops with it.
    EXPECT_EQ(config.supabaseClientOrNull(), nullptr);
    EXPECT_FALSE(config.isSupabaseRuntimeReady());
}

}  // namespace
}  // namespace vantor::test
