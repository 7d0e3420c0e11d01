#pragma once

#include "app/app_router.h"

#include <QObject>
#include <optional>

namespace vantor {

// What the sign-in guard needs to know about the cloud back end at the
// moment it runs.
struct AuthView {
    bool hasClient = false;  // a back-end client exists (the back end is configured)
    bool signedIn = false;   // that client has a current session
};

// The sign-in guard. Without a client every page is open. Otherwise a
// learner who is not signed in is sent to "/login?from=" plus the requested
// location encoded as a query component; a signed-in learner on "/login" is
// sent to its `from` when that is a path inside the program ("/" but not
// "/login..."), else to "/".
std::optional<QString> signInRedirect(const RouteState& state, const AuthView& auth);

// Tells the router to run its guard again: once at construction (before
// anyone listens) and then on every event of the watched signal, whatever
// the event carries.
class RouterRefreshNotifier : public QObject {
    Q_OBJECT
public:
    template <typename Sender, typename Signal>
    RouterRefreshNotifier(Sender* source, Signal signal, QObject* parent = nullptr) : QObject(parent) {
        connect(source, signal, this, &RouterRefreshNotifier::notified);
        emit notified();
    }

signals:
    void notified();
};

}  // namespace vantor
