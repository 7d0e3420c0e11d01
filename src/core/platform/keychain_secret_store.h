#pragma once

#include "core/platform/secret_store.h"

namespace vantor {

// The credential store of the platform through QtKeychain: the Windows
// Credential Manager, or the Secret Service on Linux. Never falls back to a
// plain file when no store is available.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Vantor"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

}  // namespace vantor
