// A full sync when the back end fails: it stops in the middle, answers with a
// server error or with something that is not JSON. Each is logged, nothing is
// applied from a failed pull, nothing is lost on either side, the local
// snapshot is saved, and the next sync succeeds.

#include "stack/fault_proxy.h"
#include "stack/sync_rig.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

namespace vantor::test {
namespace {

// These are the attempts table and the conflict target used when seeding rows into it.
const QString kAttempts = QStringLiteral("user_paper_snapshots");
const QStringList kAttemptTarget{QStringLiteral("user_id"), QStringLiteral("module_key"),
                                 QStringLiteral("display_id")};

// kLocal exists only on the machine and kElsewhere only in the account, so a complete sync ends
// with both of them on each side.
const PaperAttemptSummary kLocal =
    attempt(QStringLiteral("listening"), QStringLiteral("test1"), QStringLiteral("2025-03-01T10:00:00"), 6);
const PaperAttemptSummary kElsewhere =
    attempt(QStringLiteral("reading"), QStringLiteral("test9"), QStringLiteral("2025-02-01T10:00:00"), 3);

// A devcloud of this test's own on the suite's database, so that it can be
// stopped and started again without disturbing the other tests.
class OwnDevcloud {
public:
    // With port 0, devcloud picks a free port. Restarting on the port it reported keeps the URL
    // valid that the rig was built with.
    explicit OwnDevcloud(quint16 port = 0) { start(port); }
    ~OwnDevcloud() { stop(); }

    void start(quint16 port) {
        const DevcloudEnv& env = DevcloudEnv::get();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DEVCLOUD_JWT_SECRET"), QString::fromUtf8(env.jwtSecret));
        environment.insert(QStringLiteral("DEVCLOUD_PUBLISHABLE_KEY"), env.publishableKey);
        environment.insert(QStringLiteral("PGHOST"), env.pgHost);
        environment.insert(QStringLiteral("PGPORT"), env.pgPort);
        // The old port file is removed first, so the wait below cannot read a port left behind by
        // an earlier start.
        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        QFile::remove(portFile);
        m_process.setProcessEnvironment(environment);
        // devcloud runs on the suite's database with the first of the suite's project arguments.
        m_process.start(env.devcloudBinary,
                        {QStringLiteral("--port"), QString::number(port), QStringLiteral("--port-file"),
                         portFile, env.projectArguments.value(0)});
        // The start counts as complete once devcloud has written a non-empty port file.
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(portFile).size() > 0; })) << "devcloud did not start";
        QFile file(portFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_port = quint16(file.readAll().trimmed().toUInt());
    }

    // The state check makes a second stop, such as the destructor's after a test has already
    // stopped devcloud, do nothing.
    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// Reads every visible attempt row as "module::paper::correct", sorted, in the same form that
// attemptKeys produces for the machine.
QStringList cloudAttempts(SupabaseClient& client) {
    const Json rows = awaitTask(client.select(
        kAttempts,
        {QStringLiteral("module_key"), QStringLiteral("display_id"), QStringLiteral("correct_count")}, {}));
    QStringList keys;
    for (const Json& row : rows) {
        keys.append(QStringLiteral("%1::%2::%3")
                        .arg(json::textForm(row, "module_key"), json::textForm(row, "display_id"))
                        .arg(json::lenientInt(row, "correct_count")));
    }
    keys.sort();
    return keys;
}

// Builds a cloud row for an attempt with only its key columns, its time in ISO form and its
// correct count.
Json rowOf(const PaperAttemptSummary& a, const QString& userId) {
    return Json{{"user_id", json::ss(userId)},
                {"module_key", json::ss(a.moduleKey)},
                {"display_id", json::ss(a.paperId)},
                {"submitted_at", json::ss(formatIsoDateTime(a.completedAt))},
                {"correct_count", a.correctCount}};
}

// Loads the saved local snapshot of the scope "user:<id>". A missing snapshot shows up as "<no
// snapshot>", so the comparison fails visibly.
QStringList savedAttempts(const QString& userId) {
    const auto saved = awaitTask(UserSnapshotCache().load(QStringLiteral("user:") + userId));
    return saved ? attemptKeys(saved->attempts) : QStringList{QStringLiteral("<no snapshot>")};
}

// These are the sorted keys of kLocal and kElsewhere together, which is what a complete sync
// leaves on both sides.
const QStringList kBoth{QStringLiteral("listening::test1::6"), QStringLiteral("reading::test9::3")};

TEST(SyncFailure, ABackEndStoppedMidSyncLosesNothingAndTheNextSyncCatchesUp) {
    OwnDevcloud devcloud;
    SyncRig rig(devcloud.url());
    const QString userId = rig.signUp().user.id;
    awaitTask(rig.client().upsert(kAttempts, rowOf(kElsewhere, userId), kAttemptTarget));
    rig.history.replaceWithSummaries({kLocal});

    // The back end goes away between the pull and the push.
    bool stopAfterPull = true;
    // applyAttempts is wrapped so that devcloud is killed right after the pulled merge is applied.
    // The isSyncing check limits the kill to calls made during a full sync.
    const auto apply = rig.service->applyAttempts;
    rig.service->applyAttempts = [&](const QList<PaperAttemptSummary>& attempts) {
        apply(attempts);
        if (stopAfterPull && rig.service->isSyncing()) {
            devcloud.stop();
        }
    };
    LogCapture log("vantor.sync");
    rig.sync();

    // The failure is logged, not thrown, so rig.sync returns normally.
    EXPECT_TRUE(log.hasLineStartingWith(QStringLiteral("syncFullSnapshot failed: ")));
    EXPECT_FALSE(rig.service->isSyncing());
    // The merge was applied before the push failed; it stays, and is saved.
    EXPECT_EQ(attemptKeys(rig.history.state().attempts()), kBoth);
    // The local snapshot saved after the failure already contains the merged attempts.
    EXPECT_EQ(savedAttempts(userId), kBoth);

    // Restarting on the same port keeps the rig's URL valid.
    devcloud.start(devcloud.port());
    // The push never reached the account, which still holds only its own attempt.
    EXPECT_EQ(cloudAttempts(rig.client()), QStringList{QStringLiteral("reading::test9::3")});

    // With the kill turned off, the next sync completes the push.
    stopAfterPull = false;
    log.clear();
    rig.sync();
    EXPECT_FALSE(log.hasLineStartingWith(QStringLiteral("syncFullSnapshot failed: ")));
    EXPECT_EQ(cloudAttempts(rig.client()), kBoth);
}

// Describes one bad answer: the HTTP status, content type and body that the proxy returns for REST
// requests.
struct FaultCase {
    const char* name;
    int status;
    const char* contentType;
    const char* body;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class SyncFault : public ::testing::TestWithParam<FaultCase> {};

// Here the failure hits the pull itself, so nothing from the account is applied. The machine keeps
// only kLocal and its chosen preferences, and that is what gets saved.
TEST_P(SyncFault, IsLoggedAppliesNothingAndTheNextSyncSucceeds) {
    const FaultCase& c = GetParam();
    FaultProxy proxy(DevcloudEnv::get().projectUrl());
    SyncRig rig(proxy.url());
    const QString userId = rig.signUp().user.id;
    awaitTask(rig.client().upsert(kAttempts, rowOf(kElsewhere, userId), kAttemptTarget));
    const UserPreferences chosen = preferencesOf("zh", "fr", false);
    rig.preferences.hydrate(chosen);
    rig.history.replaceWithSummaries({kLocal});

    // From this point every REST request through the proxy gets this answer.
    proxy.failRest(c.status, c.body, c.contentType);
    LogCapture log("vantor.sync");
    rig.sync();

    EXPECT_TRUE(log.hasLineStartingWith(QStringLiteral("syncFullSnapshot failed: ")));
    EXPECT_FALSE(rig.service->isSyncing());
    EXPECT_EQ(attemptKeys(rig.history.state().attempts()),
              QStringList{QStringLiteral("listening::test1::6")});
    EXPECT_EQ(rig.preferences.state(), chosen);
    EXPECT_EQ(savedAttempts(userId), QStringList{QStringLiteral("listening::test1::6")});

    // With the proxy forwarding again, the account still has only its own row, which shows nothing
    // was pushed during the failure.
    proxy.passThrough();
    EXPECT_EQ(cloudAttempts(rig.client()), QStringList{QStringLiteral("reading::test9::3")});
    log.clear();
    rig.sync();
    EXPECT_FALSE(log.hasLineStartingWith(QStringLiteral("syncFullSnapshot failed: ")));
    EXPECT_EQ(attemptKeys(rig.history.state().attempts()), kBoth);
    EXPECT_EQ(cloudAttempts(rig.client()), kBoth);
    EXPECT_EQ(savedAttempts(userId), kBoth);
}

// The cases are two 500 answers that differ only in body form, a 502 HTML page and a 200 whose
// body is HTML. Each has to be treated as a failed sync.
INSTANTIATE_TEST_SUITE_P(
    Answers, SyncFault,
    ::testing::Values(FaultCase{"ServerErrorAsText", 500, "text/plain", "Internal Server Error"},
                      FaultCase{"ServerErrorAsJson", 500, "application/json",
                                R"({"code":"XX000","details":null,"hint":null,"message":"boom"})"},
                      FaultCase{"BadGateway", 502, "text/html", "<html><body>502 Bad Gateway</body></html>"},
                      FaultCase{"SuccessThatIsNotJson", 200, "text/html",
                                "<html><body>maintenance</body></html>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor::test
