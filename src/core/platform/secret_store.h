#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

namespace vantor {

// Where the signed-in session is kept between runs: the operating system's
// credential store, never the preferences store or a plain file. Failures are
// not errors for the caller: a store that cannot keep a secret reports it by
// its result, and the learner simply signs in again next time.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret under `key`; none when nothing is stored or the store is unavailable.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Whether the secret was kept.
    virtual QCoro::Task<bool> write(QString key, QString secret) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace vantor
