/*
 * Renders one screen to a PNG without showing it. Standard providers are built with the requested
 * display language, together with an auth gate that has no cloud. Then either a media bootstrap
 * screen is filled with sample figures for a phase, or a router is configured with the program's
 * routes and sent to the requested route. The widget is shown off screen, given a fixed time to
 * settle, grabbed and saved.
 */
#include "app/screenshot.h"

#include "app/app_router.h"
#include "app/app_routes.h"
#include "application/auth_gate.h"
#include "application/providers/providers.h"
#include "presentation/bootstrap/media_bootstrap_screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QPixmap>
#include <QStackedWidget>

namespace vantor {
namespace {

// Sample figures of a run, so that every element of a phase shows.
MediaBundleBootstrapState sampleState(const QString& phase) {
    MediaBundleBootstrapState state;
    // Any other phase keeps the default-constructed state, which is how "preparing" renders;
    // "failed-blank" gets the failed figures without an error message.
    if (phase == QLatin1String("downloading")) {
        state.phase = MediaBundleBootstrapPhase::downloading;
        state.totalItems = 480;
        state.completedItems = 120;
        state.totalBytes = 318LL * 1048576;
        state.completedBytes = 84LL * 1048576 + 314572;
        state.currentItemLabel = QStringLiteral("reading/test5/q03 image");
        state.activeConcurrency = 8;
        state.transferSpeedBytesPerSecond = 2621440;
        state.estimatedRemainingSeconds = 125;
    } else if (phase.startsWith(QLatin1String("failed"))) {
        state.phase = MediaBundleBootstrapPhase::failed;
        state.totalItems = 480;
        state.completedItems = 312;
        state.totalBytes = 318LL * 1048576;
        state.completedBytes = 201LL * 1048576;
        state.currentItemLabel = QStringLiteral("listening/test2/q17 audio");
        if (phase == QLatin1String("failed")) {
            state.errorMessage = QStringLiteral(
                "listening/test2/q17/audio/q17.mp3: Error transferring "
                "https://media.example.org/listening/test2/q17.mp3 - server replied: Not Found");
        }
    }
    return state;
}

void settle(QWidget* widget) {
    // Layouts, polish and fonts settle over a few event loop turns.
    QDeadlineTimer deadline(300);
    // The loop spins for the full 300 ms however soon the widget is ready, each pass handling
    // events for at most 20 ms. The repaint then draws synchronously before the grab.
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    widget->repaint();
}

}  // namespace

QString renderScreenshot(const ScreenshotRequest& request) {
    ProvidersEnvironment environment = ProvidersEnvironment::standard();
    Providers providers(environment);
    providers.userPreferencesProvider->hydrate(
        providers.userPreferencesProvider->state().copyWith(request.language));
    NoCloudAuthGate auth;
    // As the running program does for the display language.
    QGuiApplication::setLayoutDirection(QLocale(request.language).textDirection());

    std::unique_ptr<QWidget> top;
    std::unique_ptr<AppRouter> router;
    if (!request.bootstrapPhase.isEmpty()) {
        // The retry callback does nothing, since no download runs here.
        auto screen = std::make_unique<MediaBootstrapScreen>([] {});
        screen->setDisplayLanguage(request.language);
        screen->setState(sampleState(request.bootstrapPhase));
        top = std::move(screen);
    } else {
        router = std::make_unique<AppRouter>();
        configureAppRouter(*router, PageContext{providers, *router, auth});
        // top takes the router's parentless view, so the same widget becomes the shown and grabbed
        // target.
        top.reset(router->view());
    }
    // show() then runs layout and polish without a window appearing.
    top->setAttribute(Qt::WA_DontShowOnScreen);
    top->resize(request.size);
    top->show();
    if (router) {
        // Navigating after show puts the first page into a visible view, so the router gives it
        // focus.
        router->go(request.route);
    }
    settle(top.get());
    const QPixmap image = top->grab();
    if (router) {
        // The view is ours to delete, not the router's.
        top.release();
        // With top released and the view still parentless, the router's destructor deletes the
        // view, so it is destroyed once.
        router.reset();
    }
    // Only a failed write is reported, and the error text names the output path.
    if (!image.save(request.outputPath, "PNG")) {
        return QStringLiteral("Cannot write ") + request.outputPath;
    }
    return QString();
}

}  // namespace vantor
