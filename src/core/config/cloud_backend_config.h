#pragma once

#include "core/platform/clock.h"
#include "core/platform/secret_store.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <memory>

namespace vantor {

class SupabaseClient;

// The two build-time settings of the cloud back end and the client made from
// them at start-up. Every other part asks these queries rather than looking at
// the settings: with either setting blank the program has no cloud features.
class CloudBackendConfig {
public:
    CloudBackendConfig(QString supabaseUrl, QString supabasePublishableKey);

    // The program's configuration, from the generated build settings.
    static CloudBackendConfig& shared();

    const QString& supabaseUrl() const { return m_supabaseUrl; }
    const QString& supabasePublishableKey() const { return m_supabasePublishableKey; }

    // Both settings non-blank.
    bool isSupabaseReady() const;
    // The client initialised at start-up; null when not ready, never
    // initialised or gone. Never throws.
    SupabaseClient* supabaseClientOrNull() const noexcept;
    bool isSupabaseRuntimeReady() const noexcept;

    // Start-up: when ready, makes the client (a child of `owner`) and restores
    // the kept session before the first page. Does nothing when not ready;
    // never throws.
    QCoro::Task<void> initializeClient(QObject* owner, std::unique_ptr<SecretStore> secrets,
                                       const Clock& clock = Clock::system());

private:
    QString m_supabaseUrl;
    QString m_supabasePublishableKey;
    QPointer<SupabaseClient> m_client;
};

}  // namespace vantor
