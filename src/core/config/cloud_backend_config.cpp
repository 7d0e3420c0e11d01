/*
 * Holds the two build-time cloud settings, decides from them whether cloud features exist, and at
 * start-up creates the single client that other code fetches through supabaseClientOrNull. The
 * client is tracked by a QPointer, so after its owner destroys it the query returns null instead
 * of a dangling pointer.
 */
#include "core/config/cloud_backend_config.h"

#include "core/config/build_settings.h"
#include "core/utils/errors.h"
#include "data/remote/cloud_logging.h"
#include "data/remote/supabase_client.h"

namespace vantor {

CloudBackendConfig::CloudBackendConfig(QString supabaseUrl, QString supabasePublishableKey)
    : m_supabaseUrl(std::move(supabaseUrl)), m_supabasePublishableKey(std::move(supabasePublishableKey)) {}

CloudBackendConfig& CloudBackendConfig::shared() {
    // A function-local static, built from the build settings on the first call and shared by every
    // later call.
    static CloudBackendConfig config(QString::fromUtf8(build::kSupabaseUrl),
                                     QString::fromUtf8(build::kSupabasePublishableKey));
    return config;
}

bool CloudBackendConfig::isSupabaseReady() const {
    return !m_supabaseUrl.trimmed().isEmpty() && !m_supabasePublishableKey.trimmed().isEmpty();
}

SupabaseClient* CloudBackendConfig::supabaseClientOrNull() const noexcept {
    if (!isSupabaseReady()) {
        return nullptr;
    }
    // Null both before initializeClient has stored a client and after that client is destroyed.
    return m_client.data();
}

bool CloudBackendConfig::isSupabaseRuntimeReady() const noexcept {
    return supabaseClientOrNull() != nullptr;
}

QCoro::Task<void> CloudBackendConfig::initializeClient(QObject* owner, std::unique_ptr<SecretStore> secrets,
                                                       const Clock& clock) {
    if (!isSupabaseReady()) {
        qCDebug(lcCloud) << "no cloud back end configured: cloud features are off";
        co_return;
    }
    try {
        auto* client =
            new SupabaseClient(m_supabaseUrl, m_supabasePublishableKey, std::move(secrets), clock, owner);
        // Stored before initialize is awaited, so callers can reach the client while the kept
        // session is still being restored, and it stays reachable if initialisation throws.
        m_client = client;
        co_await client->initialize();
    } catch (const std::exception& error) {
        // The program still starts, signed out; the client stays usable.
        qCDebug(lcCloud).noquote() << "cloud client initialisation failed:" << errorText(error);
    }
}

}  // namespace vantor
