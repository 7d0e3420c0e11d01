/*
 * Starts the program in one of two modes. With --screenshot, it turns the options into a
 * ScreenshotRequest, renders once and exits with 1 on error or 0 otherwise, and no main window is
 * made. Otherwise it shows a maximised window and starts the startUp coroutine, which prepares the
 * media cache and optional cloud client, creates the long-lived objects in Program and sets the
 * root as the central widget. An optional FirstFrameProbe reports the time to the root's first
 * paint.
 */
#include "app/screenshot.h"
#include "app/vantor_app.h"
#include "application/auth_gate.h"
#include "application/cloud_auth_gate.h"
#include "application/providers/providers.h"
#include "application/user_data_sync.h"
#include "core/config/cloud_backend_config.h"
#include "core/media/desktop_media_cache.h"
#include "core/platform/keychain_secret_store.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/theme.h"

#include <qcoro/qcorotask.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vantor {
namespace {

// Everything the program keeps from start-up to exit, in the order it is
// made; destroyed in reverse, so the root goes before its holders.
struct Program {
    std::unique_ptr<AuthGate> auth;
    std::unique_ptr<Providers> providers;
    // Built from a provider inside providers, so it is declared after providers and destroyed
    // before it.
    std::unique_ptr<UserDataSync> sync;
    QPointer<VantorApp> root;
};

// Reports the first frame of the first page: the time since the process
// entered main and the resident memory, for the start-up benchmark.
class FirstFrameProbe : public QObject {
public:
    // m_clock is held by reference, so the timer passed in must outlive the probe; main's
    // sinceStart does.
    FirstFrameProbe(const QElapsedTimer& clock, bool quit, QObject* parent)
        : QObject(parent), m_clock(clock), m_quit(quit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the first paint counts; m_reported stops later paints from queuing more reports.
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            // After the paint has been delivered, not before.
            QTimer::singleShot(0, this, [this] {
                std::printf("vantor: first page drawn after %lld ms\n",
                            static_cast<long long>(m_clock.elapsed()));
                std::fflush(stdout);
                if (m_quit) {
                    QCoreApplication::quit();
                }
            });
        }
        // The event is never swallowed; it still reaches the watched object.
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
    bool m_quit;
    bool m_reported = false;
};

// main neither keeps nor awaits the returned task, so the event loop can run while this still
// waits. The window may show without a central widget until the last line.
QCoro::Task<void> startUp(QMainWindow* window, Program* program, FirstFrameProbe* probe) {
    // The media cache directory exists before anything looks for media.
    co_await ensureDesktopMediaCacheRoot();
    // The cloud client only when both settings are present; it restores the
    // kept session before the first page. Otherwise no cloud features.
    CloudBackendConfig& cloud = CloudBackendConfig::shared();
    if (cloud.isSupabaseReady()) {
        co_await cloud.initializeClient(qApp, std::make_unique<KeychainSecretStore>());
    }
    // The auth gate is made from the cloud config whether or not the client was initialized.
    program->auth = std::make_unique<CloudAuthGate>(cloud);
    program->providers = std::make_unique<Providers>();
    program->sync =
        std::make_unique<UserSyncServiceActions>(program->providers->userSyncServiceProvider.get());
    auto* root = new VantorApp(*program->providers, *program->auth, program->sync.get());
    program->root = root;
    if (probe) {
        // The filter sits on the root only, so paints delivered to its children alone do not
        // count.
        root->installEventFilter(probe);
    }
    window->setCentralWidget(root);
}

// Reads argv before QApplication exists, because the platform must be chosen before it is built.
// strcmp sees only the exact "--screenshot", so "--screenshot=/" does not select offscreen.
bool wantsScreenshot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace
}  // namespace vantor

int main(int argc, char* argv[]) {
    using namespace vantor;
    QElapsedTimer sinceStart;
    sinceStart.start();
    // A screenshot needs no display.
    if (wantsScreenshot(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // A platform the user already set is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantor"));
    QApplication::setOrganizationName(QStringLiteral("Vantor"));
    QApplication::setWindowIcon(applicationIcon());
    Theme::current().apply(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"), QStringLiteral("Render <route> (or \"bootstrap\") to a PNG and exit."),
        QStringLiteral("route"));
    const QCommandLineOption phase(
        QStringLiteral("phase"),
        QStringLiteral("Bootstrap phase to render: preparing, downloading, failed, "
                       "failed-blank."),
        QStringLiteral("phase"), QStringLiteral("preparing"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, WIDTHxHEIGHT."),
                                  QStringLiteral("size"), QStringLiteral("1280x800"));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Display language: en, zh, es, ar."),
                                  QStringLiteral("code"), QStringLiteral("en"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."),
                                 QStringLiteral("file"), QStringLiteral("screenshot.png"));
    const QCommandLineOption printStartup(
        QStringLiteral("print-startup"),
        QStringLiteral("Print the time from start to the first page drawn."));
    const QCommandLineOption quitAfterFirstFrame(QStringLiteral("quit-after-first-frame"),
                                                 QStringLiteral("Exit once the first page has been drawn."));
    parser.addOptions({screenshot, phase, size, lang, out, printStartup, quitAfterFirstFrame});
    parser.process(app);

    if (parser.isSet(screenshot)) {
        ScreenshotRequest request;
        request.route = parser.value(screenshot);
        // The phase is read only for the bootstrap route; otherwise bootstrapPhase stays empty and
        // the route goes through the router.
        if (request.route == QLatin1String("bootstrap")) {
            request.bootstrapPhase = parser.value(phase);
        }
        // "1280x800" gives QSize(1280, 800); text without exactly one "x" keeps the default size,
        // and a non-numeric part becomes 0.
        const QStringList dimensions = parser.value(size).split(QLatin1Char('x'));
        if (dimensions.size() == 2) {
            request.size = QSize(dimensions[0].toInt(), dimensions[1].toInt());
        }
        request.language = parser.value(lang);
        request.outputPath = parser.value(out);
        const QString error = renderScreenshot(request);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "vantor: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    // The window: maximised, shown and focused once, before the first page.
    QMainWindow window;
    window.setWindowIcon(applicationIcon());
    window.showMaximized();
    window.raise();
    window.activateWindow();

    std::unique_ptr<FirstFrameProbe> probe;
    if (parser.isSet(printStartup) || parser.isSet(quitAfterFirstFrame)) {
        // The probe has no parent and is declared before program, so it outlives the root it
        // watches.
        probe = std::make_unique<FirstFrameProbe>(sinceStart, parser.isSet(quitAfterFirstFrame), nullptr);
    }
    Program program;
    startUp(&window, &program, probe.get());
    const int status = app.exec();
    // The root is deleted while the window and Program's members still exist, since it refers to
    // them. If startUp never set it, the pointer is null and nothing is deleted.
    delete program.root.data();
    return status;
}
