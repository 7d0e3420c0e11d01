#pragma once

#include <QWidget>

namespace vantor {

class AppRouter;
class AuthGate;
class Providers;
class StateHolderBase;

// What every page is given: the holders, the router and the back end's
// authentication. Pages reach nothing else.
struct PageContext {
    Providers& providers;
    AppRouter& router;
    AuthGate& auth;
};

// The base of every routed page. A page builds its widgets once and redraws
// them from the holders it watches; it always watches the preferences, so
// that every text follows the display language at once.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(PageContext context, QWidget* parent = nullptr);

    PageContext& context() { return m_context; }
    QString language() const;
    // The UI text of `key` in the current display language.
    QString text(const QString& key) const;

protected:
    // Redraws the page when `holder` installs a new value.
    void watch(StateHolderBase& holder);
    // Draws every value the page shows from the holders' current values.
    virtual void redraw() = 0;

private:
    PageContext m_context;
};

}  // namespace vantor
