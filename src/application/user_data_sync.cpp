/*
 * Forwards each of the root's three sync actions to the UserSyncService held by reference and
 * returns that service's task as it is.
 */
#include "application/user_data_sync.h"

#include "application/user_sync_service.h"

namespace vantor {

QCoro::Task<void> UserSyncServiceActions::hydrateFromLocalSnapshot() {
    return m_service.hydrateFromLocalSnapshot();
}

QCoro::Task<void> UserSyncServiceActions::persistLocalSnapshot() {
    return m_service.persistLocalSnapshot();
}

QCoro::Task<void> UserSyncServiceActions::syncFullSnapshot() {
    return m_service.syncFullSnapshot();
}

}  // namespace vantor
