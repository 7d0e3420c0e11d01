#include "app/vantor_app.h"

#include "app/app_router.h"
#include "app/app_routes.h"
#include "application/auth_gate.h"
#include "application/providers/providers.h"
#include "application/user_data_sync.h"
#include "core/i18n/app_strings.h"
#include "presentation/bootstrap/media_bootstrap_screen.h"
#include "presentation/widgets/icons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantor {
namespace {

Q_LOGGING_CATEGORY(lcRoot, "vantor.root")

// Starts `task` without waiting; a failure is logged, never thrown.
QCoro::Task<void> detached(QCoro::Task<void> task, const char* what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        qCDebug(lcRoot) << what << "failed:" << error.what();
    }
}

}  // namespace

VantorApp::VantorApp(Providers& providers, AuthGate& auth, UserDataSync* sync, QWidget* parent)
    : QWidget(parent),
      m_providers(providers),
      m_auth(auth),
      m_sync(sync),
      m_stack(new QStackedWidget(this)),
      m_lastState(QGuiApplication::applicationState()),
      m_everActive(QGuiApplication::applicationState() == Qt::ApplicationActive) {
    setObjectName(QStringLiteral("vantorApp"));
    setWindowIcon(applicationIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // 1. The lifecycle observer.
    m_subscriptions.append(connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                   &VantorApp::onApplicationStateChanged));

    // 2. Every change of the user data rewrites the local snapshot, without
    // waiting for it and without pushing anything to the cloud.
    for (StateHolderBase* holder : std::initializer_list<StateHolderBase*>{
             &providers.userPreferencesProvider.get(), &providers.paperAttemptHistoryProvider.get(),
             &providers.globalWrongBookProvider.get()}) {
        m_subscriptions.append(connect(holder, &StateHolderBase::changed, this, &VantorApp::persist));
    }
    // The title and the writing direction follow the display language at once.
    m_subscriptions.append(connect(&providers.userPreferencesProvider.get(), &StateHolderBase::changed, this,
                                   &VantorApp::applyDisplayLanguage));

    // 3. The bootstrap sync.
    detached(bootstrapSync(), "bootstrap sync");

    // 4. A full sync on every auth event that carries a session; the first
    // call reports the state at subscription.
    if (m_auth.hasClient()) {
        m_auth.watch(this, [this](bool hasSession) {
            if (hasSession) {
                startFullSync();
            }
        });
    }

    // The media gate: the bootstrap screen until the bundle is in place.
    MediaBundleBootstrapNotifier& media = providers.mediaBundleBootstrapProvider.get();
    // The first run starts here; when the bundle is already in place it ends
    // before the gate is first drawn, and no bootstrap screen is ever made.
    media.build();
    m_subscriptions.append(connect(&media, &StateHolderBase::changed, this, &VantorApp::applyMediaGate));
    applyDisplayLanguage();
    applyMediaGate();
}

VantorApp::~VantorApp() {
    // The lifecycle observer first, then the auth subscription (tied to this
    // object), then the holders' change subscriptions.
    disconnect(m_subscriptions.takeFirst());
    disconnect(&m_auth, nullptr, this, nullptr);
    for (const QMetaObject::Connection& connection : m_subscriptions) {
        disconnect(connection);
    }
    // Pages go before the router that holds them.
    delete m_stack;
    m_stack = nullptr;
}

bool VantorApp::showsRoutedPages() const {
    return m_router && m_stack->currentWidget() == m_router->view();
}

void VantorApp::applyDisplayLanguage() {
    const QString language = m_providers.userPreferencesProvider->state().displayLanguage;
    // Arabic lays every page out right to left; the French of the papers
    // keeps its own direction inside its text.
    const Qt::LayoutDirection direction = QLocale(language).textDirection();
    if (QGuiApplication::layoutDirection() != direction) {
        QGuiApplication::setLayoutDirection(direction);
    }
    const QString title = AppStrings::text(language, QStringLiteral("app_title"));
    setWindowTitle(title);
    if (window() != this) {
        window()->setWindowTitle(title);
    }
    if (m_bootstrapScreen) {
        m_bootstrapScreen->setDisplayLanguage(language);
    }
}

void VantorApp::changeEvent(QEvent* event) {
    // Placed into a window after construction: give it our title.
    if (event->type() == QEvent::ParentChange) {
        applyDisplayLanguage();
    }
    QWidget::changeEvent(event);
}

void VantorApp::applyMediaGate() {
    const MediaBundleBootstrapState& state = m_providers.mediaBundleBootstrapProvider->state();
    const bool ready = state.phase == MediaBundleBootstrapPhase::notRequired ||
                       state.phase == MediaBundleBootstrapPhase::completed;
    if (!ready) {
        // Made only when needed: once the bundle is in place it never is.
        if (!m_bootstrapScreen) {
            MediaBundleBootstrapNotifier* notifier = &m_providers.mediaBundleBootstrapProvider.get();
            m_bootstrapScreen =
                new MediaBootstrapScreen([notifier] { detached(notifier->retry(), "media retry"); }, m_stack);
            m_bootstrapScreen->setDisplayLanguage(
                m_providers.userPreferencesProvider->state().displayLanguage);
            m_stack->addWidget(m_bootstrapScreen);
        }
        m_bootstrapScreen->setState(state);
        m_stack->setCurrentWidget(m_bootstrapScreen);
        return;
    }
    if (!m_router) {
        m_router = std::make_unique<AppRouter>();
        configureAppRouter(*m_router, PageContext{m_providers, *m_router, m_auth});
        m_stack->addWidget(m_router->view());
        m_router->go(QStringLiteral("/"));
    }
    m_stack->setCurrentWidget(m_router->view());
}

void VantorApp::persist() {
    if (m_sync) {
        detached(m_sync->persistLocalSnapshot(), "persistLocalSnapshot");
    }
}

void VantorApp::startFullSync() {
    if (m_sync) {
        detached(m_sync->syncFullSnapshot(), "syncFullSnapshot");
    }
}

QCoro::Task<void> VantorApp::bootstrapSync() {
    if (!m_sync) {
        co_return;
    }
    UserDataSync* sync = m_sync;
    AuthGate& auth = m_auth;
    co_await sync->hydrateFromLocalSnapshot();
    if (!auth.hasClient() || !auth.isSignedIn()) {
        co_await sync->persistLocalSnapshot();
    } else {
        co_await sync->syncFullSnapshot();
    }
}

void VantorApp::onApplicationStateChanged(Qt::ApplicationState state) {
    const Qt::ApplicationState previous = std::exchange(m_lastState, state);
    if (state == Qt::ApplicationActive && previous != Qt::ApplicationActive && m_everActive) {
        startFullSync();
    }
    if (state == Qt::ApplicationActive) {
        m_everActive = true;
    }
}

}  // namespace vantor
