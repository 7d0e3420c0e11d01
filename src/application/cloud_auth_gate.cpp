/*
 * Adapts the configuration's Supabase client to the AuthGate interface. The client is looked up on
 * every call, so a configuration without one gives no account and a sign-out that does nothing.
 * The client's auth-state events are passed on as a bare has-session flag.
 */
#include "application/cloud_auth_gate.h"

#include "core/config/cloud_backend_config.h"
#include "core/utils/json_reading.h"
#include "data/remote/supabase_client.h"

#include <QPointer>

namespace vantor {

CloudAuthGate::CloudAuthGate(CloudBackendConfig& config, QObject* parent)
    : AuthGate(parent), m_config(config) {
    // Only a client that exists at construction is followed; a client that appears later never
    // gets this connection.
    if (SupabaseClient* client = m_config.supabaseClientOrNull()) {
        connect(client, &SupabaseClient::authStateChanged, this,
                [this](const AuthState& state) { emit authStateChanged(state.session.has_value()); });
    }
}

bool CloudAuthGate::hasClient() const {
    return m_config.supabaseClientOrNull() != nullptr;
}

std::optional<SignedInAccount> CloudAuthGate::currentAccount() const {
    SupabaseClient* client = m_config.supabaseClientOrNull();
    if (!client || !client->currentSession()) {
        return std::nullopt;
    }
    const AuthUser& user = client->currentSession()->user;
    // User metadata that is not a JSON object gives an empty display name instead of a lookup.
    const QString displayName =
        user.userMetadata.is_object() ? json::textForm(user.userMetadata, "display_name") : QString();
    return SignedInAccount{user.id, user.email, displayName};
}

QCoro::Task<void> CloudAuthGate::signOut() {
    // The client is looked up again here, so a missing client finishes the task at once without
    // awaiting anything.
    QPointer<SupabaseClient> client = m_config.supabaseClientOrNull();
    if (client) {
        co_await client->signOut();
    }
}

}  // namespace vantor
