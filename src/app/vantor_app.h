#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>

class QStackedWidget;

namespace vantor {

class AppRouter;
class AuthGate;
class MediaBootstrapScreen;
class Providers;
class UserDataSync;

// The application root. It titles its window in the display language,
// keeps user data persisted and synchronised (every change of preferences,
// history or wrong book rewrites the local snapshot; a full sync runs at
// start when signed in, on every sign-in and when the program returns to
// the foreground), and keeps the learner on the media bootstrap screen until
// the media bundle is in place, then shows the routed pages.
class VantorApp : public QWidget {
    Q_OBJECT
public:
    // `sync` may be null: the program then keeps no user data between runs.
    VantorApp(Providers& providers, AuthGate& auth, UserDataSync* sync, QWidget* parent = nullptr);
    ~VantorApp() override;

    // Null until the first routed rebuild creates it.
    AppRouter* router() const { return m_router.get(); }
    bool showsRoutedPages() const;
    // Null while the bootstrap screen was never needed.
    MediaBootstrapScreen* bootstrapScreen() const { return m_bootstrapScreen; }

public slots:
    // The program's lifecycle: becoming active again after having been
    // inactive, hidden or suspended starts a full sync; nothing else does.
    void onApplicationStateChanged(Qt::ApplicationState state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyDisplayLanguage();
    void applyMediaGate();
    void persist();
    void startFullSync();
    QCoro::Task<void> bootstrapSync();

    Providers& m_providers;
    AuthGate& m_auth;
    UserDataSync* m_sync;
    QStackedWidget* m_stack;
    MediaBootstrapScreen* m_bootstrapScreen = nullptr;
    std::unique_ptr<AppRouter> m_router;
    QList<QMetaObject::Connection> m_subscriptions;
    Qt::ApplicationState m_lastState;
    // The first activation is the start, not a return to the foreground.
    bool m_everActive = false;
};

}  // namespace vantor
