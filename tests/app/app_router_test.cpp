/*
 * Drives AppRouter through pattern matching, its stack of pages, redirects and query encoding.
 * Each route builds a QLabel whose text is the route's pattern followed by the parsed path and
 * query parameters, so the shown text tells which route matched and what it read. Locations that
 * match nothing get the fallback "missing" label. Popped or replaced pages are freed only when
 * deferred deletes run, so tests flush those events before checking that a QPointer has gone null.
 */
#include "app/app_router.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>

namespace vantor {
namespace {

// A router whose pages are labels naming the route and its parameters.
class AppRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& pattern :
             {QStringLiteral("/"), QStringLiteral("/intro/:paperId"),
              QStringLiteral("/reading/intro/:paperId"), QStringLiteral("/analysis")}) {
            // The pattern is captured by value because the builder runs long after this loop has
            // ended.
            router.addRoute(pattern, [pattern](const RouteState& state) {
                QString text = pattern;
                for (auto it = state.pathParameters.cbegin(); it != state.pathParameters.cend(); ++it) {
                    text += QStringLiteral(" %1=%2").arg(it.key(), it.value());
                }
                for (auto it = state.queryParameters.cbegin(); it != state.queryParameters.cend(); ++it) {
                    text += QStringLiteral(" ?%1=%2").arg(it.key(), it.value());
                }
                return new QLabel(text);
            });
        }
        router.setFallbackBuilder(
            [](const RouteState& state) { return new QLabel("missing " + state.path); });
        router.view()->resize(400, 300);
        router.view()->show();
    }

    QString shown() const {
        auto* label = qobject_cast<QLabel*>(router.currentPage());
        return label ? label->text() : QString();
    }

    AppRouter router;
};

TEST_F(AppRouterTest, MatchesPatternsWithPathAndQueryParameters) {
    struct Case {
        QString location;
        QString page;
    };
    // "%20" in a path parameter decodes to a space. In a query, "+" decodes to a space and a
    // repeated key keeps its first value, so "a b" wins over "second". A trailing slash still
    // matches "/analysis", but an extra segment, a missing parameter or a different letter case
    // falls back. location() keeps the text as given, not decoded.
    const Case cases[] = {
        {"/", "/"},
        {"/intro/test3", "/intro/:paperId paperId=test3"},
        {"/reading/intro/test12", "/reading/intro/:paperId paperId=test12"},
        {"/intro/test%201", "/intro/:paperId paperId=test 1"},
        {"/analysis?q=3", "/analysis ?q=3"},
        {"/analysis?q=a+b&q=second", "/analysis ?q=a b"},
        {"/analysis/", "/analysis"},
        {"/intro", "missing /intro"},
        {"/intro/test1/extra", "missing /intro/test1/extra"},
        {"/Analysis", "missing /Analysis"},
    };
    for (const Case& c : cases) {
        router.go(c.location);
        EXPECT_EQ(shown(), c.page) << c.location.toStdString();
        EXPECT_EQ(router.location(), c.location);
    }
}

TEST_F(AppRouterTest, PushStacksAndPopReturns) {
    router.go("/");
    EXPECT_FALSE(router.canPop());
    router.push("/intro/test1");
    router.push("/analysis?q=2");
    EXPECT_EQ(router.depth(), 3);
    EXPECT_TRUE(router.canPop());

    // The QPointer watches the page without owning it and turns null once the page is deleted.
    QPointer<QWidget> top = router.currentPage();
    router.pop();
    EXPECT_EQ(router.location(), "/intro/test1");
    EXPECT_EQ(shown(), "/intro/:paperId paperId=test1");
    EXPECT_EQ(router.view()->currentWidget(), router.currentPage());
    // Until these posted DeferredDelete events run, the popped page still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(top.isNull()) << "a popped page is destroyed";

    router.pop();
    // With only one entry left, pop leaves the stack unchanged.
    router.pop();  // nothing below "/": stays
    EXPECT_EQ(router.location(), "/");
    EXPECT_FALSE(router.canPop());
}

TEST_F(AppRouterTest, GoReplacesTheWholeStack) {
    router.go("/");
    router.push("/intro/test1");
    QPointer<QWidget> below = router.currentPage();
    router.go("/analysis");
    EXPECT_EQ(router.depth(), 1);
    EXPECT_FALSE(router.canPop());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(below.isNull());
    // The stacked view is also cut down to the one new page.
    EXPECT_EQ(router.view()->count(), 1);
}

TEST_F(AppRouterTest, RedirectRunsBeforeNavigationAndOnRefresh) {
    bool locked = true;
    // While locked, every path except "/" is sent to "/". As a result, the push below leaves the
    // location at "/" with depth 1. Once unlocked, a push stacks normally. refresh() then runs the
    // redirect again on the current location and collapses the stack to the single "/" entry.
    router.setRedirect([&locked](const RouteState& state) -> std::optional<QString> {
        if (locked && state.path != "/") {
            return QStringLiteral("/");
        }
        return std::nullopt;
    });
    router.go("/analysis?q=1");
    EXPECT_EQ(router.location(), "/");
    router.push("/intro/test1");
    EXPECT_EQ(router.location(), "/");
    EXPECT_EQ(router.depth(), 1);

    locked = false;
    router.push("/analysis?q=1");
    EXPECT_EQ(router.depth(), 2);
    locked = true;
    router.refresh();
    EXPECT_EQ(router.location(), "/");
    EXPECT_EQ(router.depth(), 1);
}

TEST_F(AppRouterTest, RedirectLoopStops) {
    int calls = 0;
    // This redirect bounces between "/" and "/analysis" forever. The router gives up after
    // kRedirectLimit redirects, so the callback runs at most kRedirectLimit + 1 times, and a page
    // is still shown.
    router.setRedirect([&calls](const RouteState& state) -> std::optional<QString> {
        ++calls;
        return state.path == "/" ? QStringLiteral("/analysis") : QStringLiteral("/");
    });
    router.go("/");
    EXPECT_LE(calls, AppRouter::kRedirectLimit + 1);
    EXPECT_NE(router.currentPage(), nullptr);
}

TEST(QueryComponentTest, EncodesAndDecodes) {
    struct Case {
        QString plain;
        QString encoded;
    };
    // Letters, digits and -_.!~*'() pass through unchanged. A space becomes "+", while a literal
    // "+" becomes %2B so it is not read back as a space. Non-ASCII characters become their UTF-8
    // bytes, for example é becomes %C3%A9. Each pair must round-trip in both directions.
    const Case cases[] = {
        {"/", "%2F"},
        {"/intro/test1", "%2Fintro%2Ftest1"},
        {"/analysis?q=3", "%2Fanalysis%3Fq%3D3"},
        {"a b+c", "a+b%2Bc"},
        {"-_.!~*'()", "-_.!~*'()"},
        {"é中", "%C3%A9%E4%B8%AD"},
        {"&=#%", "%26%3D%23%25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeQueryComponent(c.plain), c.encoded) << c.plain.toStdString();
        EXPECT_EQ(decodeQueryComponent(c.encoded), c.plain) << c.encoded.toStdString();
    }
}

}  // namespace
}  // namespace vantor
