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

class UserSyncService;

// The root's sync actions carried out by the program's UserSyncService.
class UserSyncServiceActions final : public UserDataSync {
public:
    explicit UserSyncServiceActions(UserSyncService& service) : m_service(service) {}

    QCoro::Task<void> hydrateFromLocalSnapshot() override;
    QCoro::Task<void> persistLocalSnapshot() override;
    QCoro::Task<void> syncFullSnapshot() override;

private:
    UserSyncService& m_service;
};

}  // namespace vantor
