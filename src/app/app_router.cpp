/*
 * Turns location strings into RouteState values and drives a stack of pages from them.
 * parseLocation drops the fragment, splits off the query and normalizes the path. resolve then
 * matches the path against the route table in insertion order, and redirected applies the redirect
 * function repeatedly, up to a bound. go, push and pop build pages through the matched route's
 * builder or the fallback, keep each page in m_stack beside its state, and show the top page in
 * the stacked view. Pages that leave the stack are deleted later, and each navigation ends by
 * emitting locationChanged.
 */
#include "app/app_router.h"

#include <QLoggingCategory>
#include <QStackedWidget>
#include <QUrl>

namespace vantor {
namespace {

Q_LOGGING_CATEGORY(lcRouter, "vantor.router")

QStringList pathSegments(const QString& path) {
    // Empty segments are skipped, so "/a//b/" and "a/b" both give two segments and the root path
    // gives none.
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments;
}

// Gives every path one leading slash and no trailing slash except the root: "" becomes "/",
// "intro/x/" becomes "/intro/x", and "//" is chopped to "/".
QString normalizedPath(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("/");
    }
    QString result = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/'))) {
        result.chop(1);
    }
    return result;
}

}  // namespace

std::optional<QString> RouteState::pathParameter(const QString& name) const {
    auto it = pathParameters.constFind(name);
    return it == pathParameters.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// A name given without "=" is present with a null value, so callers can tell it apart from an
// absent name.
std::optional<QString> RouteState::queryParameter(const QString& name) const {
    auto it = queryParameters.constFind(name);
    return it == queryParameters.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QString encodeQueryComponent(const QString& text) {
    // The listed characters are exempt from encoding, and the space is exempt only so the next
    // line can turn it into "+"; a literal "+" is encoded, so "a+b c" becomes "a%2Bb+c".
    QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'() "));
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString decodeQueryComponent(const QString& text) {
    QByteArray bytes = text.toUtf8();
    // "+" becomes a space before percent-decoding, so an encoded "%2B" survives as a plus:
    // "a%2Bb+c" decodes to "a+b c".
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

RouteState parseLocation(const QString& location) {
    RouteState state;
    state.location = location;
    QString rest = location;
    // The fragment is cut first, so a "?" after "#" is not read as a query; state.location keeps
    // the text as given.
    const int hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        rest.truncate(hash);
    }
    const int question = rest.indexOf(QLatin1Char('?'));
    const QString rawPath = question >= 0 ? rest.left(question) : rest;
    state.path = normalizedPath(rawPath);
    if (question >= 0) {
        const QString query = rest.mid(question + 1);
        // Example: "/analysis?q=3&q=7&flag" yields q=3, since the later q fails the contains
        // check, and flag with a null value.
        for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const int equals = pair.indexOf(QLatin1Char('='));
            const QString name = decodeQueryComponent(equals >= 0 ? pair.left(equals) : pair);
            const QString value = equals >= 0 ? decodeQueryComponent(pair.mid(equals + 1)) : QString();
            if (!state.queryParameters.contains(name)) {
                state.queryParameters.insert(name, value);
            }
        }
    }
    return state;
}

// Segment counts must agree exactly; a ":name" segment captures the percent-decoded path segment,
// and any other segment must match literally and case-sensitively. Example: "/intro/:paperId"
// against "/intro/test%201/" gives paperId "test 1". `parameters` is written only on success.
bool matchRoutePattern(const QString& pattern, const QString& path, QMap<QString, QString>* parameters) {
    const QStringList want = pathSegments(pattern);
    const QStringList have = pathSegments(normalizedPath(path));
    if (want.size() != have.size()) {
        return false;
    }
    QMap<QString, QString> found;
    for (int i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char(':'))) {
            found.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        } else if (want[i] != have[i]) {
            return false;
        }
    }
    if (parameters) {
        *parameters = found;
    }
    return true;
}

AppRouter::AppRouter(QObject* parent) : QObject(parent), m_view(new QStackedWidget) {
    m_view->setObjectName(QStringLiteral("routerView"));
}

AppRouter::~AppRouter() {
    // The view belongs to the window once placed in one; otherwise to us.
    if (m_view && !m_view->parent()) {
        // m_view is a QPointer, so a view already deleted by its window reads as null here and is
        // not deleted twice.
        delete m_view;
    }
}

void AppRouter::addRoute(const QString& pattern, PageBuilder builder) {
    m_routes.append(Route{pattern, std::move(builder)});
}

void AppRouter::setRedirect(Redirect redirect) {
    m_redirect = std::move(redirect);
}

void AppRouter::setFallbackBuilder(PageBuilder builder) {
    m_fallback = std::move(builder);
}

// Only the first matching route sets pattern and pathParameters; with no match the pattern stays
// empty and build uses the fallback.
RouteState AppRouter::resolve(const QString& location) const {
    RouteState state = parseLocation(location);
    for (const Route& route : m_routes) {
        QMap<QString, QString> parameters;
        if (matchRoutePattern(route.pattern, state.path, &parameters)) {
            state.pattern = route.pattern;
            state.pathParameters = parameters;
            break;
        }
    }
    return state;
}

RouteState AppRouter::redirected(const QString& location) const {
    RouteState state = resolve(location);
    if (!m_redirect) {
        return state;
    }
    // Allows up to kRedirectLimit + 1 redirect calls (hops 0 to 5). It stops early when the
    // function returns nothing or names the location just resolved. Otherwise it keeps the last
    // state it resolved.
    for (int hops = 0; hops <= kRedirectLimit; ++hops) {
        const std::optional<QString> next = m_redirect(state);
        if (!next || *next == state.location) {
            return state;
        }
        qCDebug(lcRouter) << "redirect" << state.location << "->" << *next;
        state = resolve(*next);
    }
    qCWarning(lcRouter) << "redirect loop stopped at" << state.location;
    return state;
}

// The first route whose pattern string equals the state's pattern builds the page. When none does,
// the fallback builds it, or a plain QWidget when no fallback is set.
QWidget* AppRouter::build(const RouteState& state) const {
    for (const Route& route : m_routes) {
        if (route.pattern == state.pattern) {
            return route.builder(state);
        }
    }
    return m_fallback ? m_fallback(state) : new QWidget;
}

void AppRouter::show(QWidget* page) {
    // A page already in the view is not added twice; pop relies on this to re-show a page kept on
    // the stack.
    if (m_view->indexOf(page) < 0) {
        m_view->addWidget(page);
    }
    m_view->setCurrentWidget(page);
    // The page itself takes the focus, so that Tab enters it at its first
    // control, whatever had the focus on the page before.
    if (m_view->isVisible()) {
        page->setFocus(Qt::OtherFocusReason);
    }
}

void AppRouter::discard(QWidget* page) {
    if (!page) {
        return;
    }
    // The page leaves the view and is hidden at once, but it is destroyed only back in the event
    // loop. This lets a navigation started from the page's own handler return through it.
    m_view->removeWidget(page);
    page->hide();
    page->deleteLater();
}

void AppRouter::go(const QString& location) {
    const RouteState state = redirected(location);
    // The old stack is taken out first, so the new page is current before the old pages are
    // discarded. Entry holds a QPointer, so an already destroyed page arrives as null and discard
    // skips it.
    QList<Entry> old = std::exchange(m_stack, {});
    QWidget* page = build(state);
    m_stack.append(Entry{state, page});
    show(page);
    for (const Entry& entry : old) {
        discard(entry.page);
    }
    emit locationChanged(state.location);
}

void AppRouter::push(const QString& location) {
    const RouteState state = redirected(location);
    // A push whose location changed under redirect, or a push onto an empty stack, becomes a go.
    // Example: signed out, pushing "/quiz" resolves to "/login?from=%2Fquiz", so the stack is
    // replaced.
    if (state.location != location || m_stack.isEmpty()) {
        // A redirected push lands elsewhere than asked: start afresh there.
        go(state.location);
        return;
    }
    QWidget* page = build(state);
    m_stack.append(Entry{state, page});
    show(page);
    emit locationChanged(state.location);
}

bool AppRouter::canPop() const {
    // The bottom entry is never popped, so once navigation has started at least one page stays.
    return m_stack.size() > 1;
}

void AppRouter::pop() {
    if (!canPop()) {
        return;
    }
    // The page below becomes current before the top is removed, so the view is never left showing
    // the page being discarded.
    const Entry top = m_stack.takeLast();
    show(m_stack.last().page);
    discard(top.page);
    emit locationChanged(m_stack.last().state.location);
}

QString AppRouter::location() const {
    return m_stack.isEmpty() ? QString() : m_stack.last().state.location;
}

QWidget* AppRouter::currentPage() const {
    // data() is null if the page was destroyed while still on the stack.
    return m_stack.isEmpty() ? nullptr : m_stack.last().page.data();
}

void AppRouter::refresh() {
    if (m_stack.isEmpty() || !m_redirect) {
        return;
    }
    const QString current = location();
    const RouteState target = redirected(current);
    // Only a redirect that leaves the current location replaces the stack, and go runs the
    // redirect again on the target.
    if (target.location != current) {
        go(target.location);
    }
}

}  // namespace vantor
