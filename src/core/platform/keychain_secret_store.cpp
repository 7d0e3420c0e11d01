/*
 * Performs the credential-store operations on QtKeychain jobs: read, write and remove each build a
 * job for the service and key with makeJob, wait for it through run, then turn the job's error
 * into the result. Each job is owned by a unique_ptr whose deleter calls deleteLater. A store that
 * gives no answer within ten seconds yields nullopt, false or nothing. Errors other than a missing
 * entry are also logged to lcCloud.
 */
#include "core/platform/keychain_secret_store.h"

#include "data/remote/cloud_logging.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace vantor {

namespace {

struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename J>
std::unique_ptr<J, JobDeleter> makeJob(const QString& service, const QString& key) {
    std::unique_ptr<J, JobDeleter> job(new J(service));
    // Auto-delete is off because the unique_ptr owns the job; otherwise QtKeychain would delete it
    // after it finishes while the caller still reads error() and textData().
    job->setAutoDelete(false);
    // With no insecure fallback, a missing credential store makes the job fail instead of keeping
    // the secret in a plain file.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Waits for the job. Some back ends finish inside start(), so the flag is
// connected before it; a store that never answers counts as unavailable.
QCoro::Task<bool> run(QKeychain::Job* job) {
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&finished] { finished = true; });
    job->start();
    if (!finished) {
        // With a timeout, the awaited result is an empty optional when finished does not fire
        // within ten seconds.
        const auto result = co_await qCoro(job, &QKeychain::Job::finished, std::chrono::seconds(10));
        if (!result.has_value()) {
            qCDebug(lcCloud) << "credential store unavailable: no answer";
            co_return false;
        }
    }
    co_return true;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    if (!co_await run(job.get())) {
        co_return std::nullopt;
    }
    if (job->error() == QKeychain::NoError) {
        co_return job->textData();
    }
    // EntryNotFound is the ordinary "nothing stored" case, so only other errors are logged; both
    // give nullopt.
    if (job->error() != QKeychain::EntryNotFound) {
        qCDebug(lcCloud).noquote() << "credential store unavailable:" << job->errorString();
    }
    co_return std::nullopt;
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString secret) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    if (!co_await run(job.get())) {
        co_return false;
    }
    if (job->error() != QKeychain::NoError) {
        qCDebug(lcCloud).noquote() << "credential store unavailable:" << job->errorString();
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> KeychainSecretStore::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    if (!co_await run(job.get())) {
        co_return;
    }
    // Removing a key that was never stored is not reported.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        qCDebug(lcCloud).noquote() << "credential store unavailable:" << job->errorString();
    }
}

}  // namespace vantor
