#pragma once

#include <qcoro/qcorotask.h>

namespace vantor {

// The three things the application root asks of the user-data sync: load
// the current scope's local snapshot into the holders, write the holders
// back into it, and run a full sync with the account. Failures are handled
// inside; none reaches the caller.
class UserDataSync {
public:
    virtual ~UserDataSync() = default;
    virtual QCoro::Task<void> hydrateFromLocalSnapshot() = 0;
    virtual QCoro::Task<void> persistLocalSnapshot() = 0;
    virtual QCoro::Task<void> syncFullSnapshot() = 0;
};

}  // namespace vantor
