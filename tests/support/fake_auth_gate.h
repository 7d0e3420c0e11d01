#pragma once

#include "application/auth_gate.h"

namespace vantor::test {

// An auth gate whose back end and session the test sets; signing in and
// out emit the auth-state event as the real stream does.
class FakeAuthGate final : public AuthGate {
    Q_OBJECT
public:
    explicit FakeAuthGate(bool hasClient, std::optional<SignedInAccount> account = std::nullopt)
        : m_hasClient(hasClient), m_account(std::move(account)) {}

    bool hasClient() const override { return m_hasClient; }
    std::optional<SignedInAccount> currentAccount() const override {
        return m_hasClient ? m_account : std::nullopt;
    }

    QCoro::Task<void> signOut() override {
        ++signOutCalls;
        signOutNow();
        co_return;
    }

    void signIn(SignedInAccount account) {
        m_account = std::move(account);
        emit authStateChanged(true);
    }
    void signOutNow() {
        m_account.reset();
        emit authStateChanged(false);
    }

    int signOutCalls = 0;

private:
    bool m_hasClient;
    std::optional<SignedInAccount> m_account;
};

}  // namespace vantor::test
