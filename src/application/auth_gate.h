#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vantor {

// The signed-in account as the pages show it.
struct SignedInAccount {
    QString userId;
    QString email;
    QString displayName;  // the "display_name" of the account's user metadata

    bool operator==(const SignedInAccount&) const = default;
};

// What the shell needs of the cloud back end's authentication: whether a
// client exists, who is signed in, the stream of auth-state changes and
// signing out. Without a configured back end there is no client and nobody
// is ever signed in.
class AuthGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool hasClient() const = 0;
    virtual std::optional<SignedInAccount> currentAccount() const = 0;
    virtual QCoro::Task<void> signOut() = 0;

    bool isSignedIn() const { return currentAccount().has_value(); }

    // Calls `callback` at once with the current state, then on every change
    // until `context` is destroyed; the argument tells whether a session exists.
    void watch(QObject* context, std::function<void(bool)> callback);

signals:
    // One per auth-state event, with whether the event carries a session.
    void authStateChanged(bool hasSession);
};

// The gate of a program built without a cloud back end.
class NoCloudAuthGate final : public AuthGate {
    Q_OBJECT
public:
    using AuthGate::AuthGate;

    bool hasClient() const override { return false; }
    std::optional<SignedInAccount> currentAccount() const override { return std::nullopt; }
    QCoro::Task<void> signOut() override { co_return; }
};

}  // namespace vantor
