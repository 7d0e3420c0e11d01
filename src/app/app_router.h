#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vantor {

// Where the router is, or is asked to go: the full location ("/analysis?q=3"),
// its path, and the parameters that the matched pattern and the query give.
struct RouteState {
    QString location;
    QString path;
    QString pattern;  // the matched route pattern; empty when no route matches
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;  // the first value of each name

    std::optional<QString> pathParameter(const QString& name) const;
    std::optional<QString> queryParameter(const QString& name) const;
};

// Splits a location into path and query parameters. Query values are
// decoded as a query component ("+" is a space, then percent-decoding); a
// name given twice keeps its first value.
RouteState parseLocation(const QString& location);

// Encodes text for use as one query component: every character but ASCII
// letters, digits and - _ . ! ~ * ' ( ) is percent-encoded as UTF-8, and a
// space becomes "+".
QString encodeQueryComponent(const QString& text);

// Decodes a query component: "+" is a space, then percent-decoding.
QString decodeQueryComponent(const QString& text);

// Whether `path` matches `pattern` ("/intro/:paperId"), filling the path
// parameters when it does. A parameter matches exactly one non-empty segment.
bool matchRoutePattern(const QString& pattern, const QString& path, QMap<QString, QString>* parameters);

// The program's router: a table of path patterns with their page builders, a
// redirect function run before every navigation and again whenever
// `refresh` is called, and a stack of pages shown in a QStackedWidget.
// "go" replaces the whole stack; "push" opens a page on top of the current
// one, so that "pop" returns to it.
class AppRouter : public QObject {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(const RouteState&)>;
    // A new location, or none to stay.
    using Redirect = std::function<std::optional<QString>(const RouteState&)>;

    // More redirects than this in one navigation are a loop; it stops there.
    static constexpr int kRedirectLimit = 5;

    explicit AppRouter(QObject* parent = nullptr);
    ~AppRouter() override;

    // Routes match in the order they were added; the first match wins.
    void addRoute(const QString& pattern, PageBuilder builder);
    void setRedirect(Redirect redirect);
    // The page for a location that no route matches.
    void setFallbackBuilder(PageBuilder builder);

    // The widget that shows the current page; the router owns it until it is
    // placed in a window.
    QStackedWidget* view() const { return m_view.data(); }

    void go(const QString& location);
    void push(const QString& location);
    void pop();
    bool canPop() const;

    // The location of the page on top, empty before the first navigation.
    QString location() const;
    QWidget* currentPage() const;
    int depth() const { return static_cast<int>(m_stack.size()); }

    // The state a location would be shown with: parsed and matched.
    RouteState resolve(const QString& location) const;

public slots:
    // Runs the redirect again for the current location and follows it.
    void refresh();

signals:
    void locationChanged(const QString& location);

private:
    struct Route {
        QString pattern;
        PageBuilder builder;
    };
    struct Entry {
        RouteState state;
        QPointer<QWidget> page;
    };

    RouteState redirected(const QString& location) const;
    QWidget* build(const RouteState& state) const;
    void show(QWidget* page);
    void discard(QWidget* page);

    QList<Route> m_routes;
    Redirect m_redirect;
    PageBuilder m_fallback;
    QPointer<QStackedWidget> m_view;
    QList<Entry> m_stack;
};

}  // namespace vantor
