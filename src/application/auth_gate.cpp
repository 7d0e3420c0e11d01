/*
 * Subscribes a callback to auth-state changes and reports the current state at once.
 */
#include "application/auth_gate.h"

namespace vantor {

void AuthGate::watch(QObject* context, std::function<void(bool)> callback) {
    connect(this, &AuthGate::authStateChanged, context, callback);
    callback(isSignedIn());
}

}  // namespace vantor
