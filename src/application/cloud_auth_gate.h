#pragma once

#include "application/auth_gate.h"

namespace vantor {

class CloudBackendConfig;

// The auth gate on the program's cloud client. Whether a client exists is
// asked of the configuration each time; the stream of auth-state changes is
// followed from construction, which comes after the client's start-up.
class CloudAuthGate final : public AuthGate {
    Q_OBJECT
public:
    explicit CloudAuthGate(CloudBackendConfig& config, QObject* parent = nullptr);

    bool hasClient() const override;
    std::optional<SignedInAccount> currentAccount() const override;
    QCoro::Task<void> signOut() override;

private:
    CloudBackendConfig& m_config;
};

}  // namespace vantor
