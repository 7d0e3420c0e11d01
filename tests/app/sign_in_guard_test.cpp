/*
 * Checks the sign-in guard over the program's real route table. A parameterised table maps three
 * inputs to the location the router settles on: whether a back end is configured, whether someone
 * is signed in, and the requested location. Flow tests drive a FakeAuthGate and show that the
 * router re-runs the guard when auth state changes, with no new go() call. The file also checks
 * the parsers for the analysis index query and the intro paper id.
 */
#include "app/sign_in_guard.h"
#include "app/app_router.h"
#include "app/app_routes.h"
#include "support/fake_auth_gate.h"
#include "support/shell_fixtures.h"

#include <gtest/gtest.h>
#include <QStackedWidget>

namespace vantor {
namespace {

using test::FakeAuthGate;

const SignedInAccount kAccount{"u-1", "ana@example.org", "Ana"};

// The program's route table with the guard, on a gate the test controls.
struct GuardedRouter {
    // Members are initialised in declaration order, so dir exists before shellEnvironment uses it.
    // The router is configured in the body, once auth and providers are built.
    explicit GuardedRouter(bool hasClient, bool signedIn)
        : auth(hasClient, signedIn ? std::optional(kAccount) : std::nullopt),
          providers(test::shellEnvironment(dir)) {
        configureAppRouter(router, PageContext{providers, router, auth});
        router.view()->resize(1280, 800);
    }

    QTemporaryDir dir;
    FakeAuthGate auth;
    Providers providers;
    AppRouter router;
};

struct GuardCase {
    bool hasClient;
    bool signedIn;
    QString requested;
    QString shown;
};

class SignInGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(SignInGuardTest, RedirectsAsTheTableSays) {
    const GuardCase& c = GetParam();
    GuardedRouter app(c.hasClient, c.signedIn);
    app.router.go(c.requested);
    EXPECT_EQ(app.router.location(), c.shown);
}

// The "from" value is the requested location encoded with the query-component rules. When someone
// is signed in, the login page follows "from" only to an in-program path other than the login page
// itself. A plain "/login", a nested login, a relative "profile", a full URL and an empty value
// all land on "/".
INSTANTIATE_TEST_SUITE_P(
    Routes, SignInGuardTest,
    ::testing::Values(
        // Back end configured, nobody signed in: everything but the login page
        // goes to the login page, which remembers where the learner wanted to go.
        GuardCase{true, false, "/", "/login?from=%2F"},
        GuardCase{true, false, "/intro/test1", "/login?from=%2Fintro%2Ftest1"},
        GuardCase{true, false, "/analysis?q=3", "/login?from=%2Fanalysis%3Fq%3D3"},
        GuardCase{true, false, "/profile", "/login?from=%2Fprofile"},
        GuardCase{true, false, "/login", "/login"},
        GuardCase{true, false, "/login?from=%2Fprofile", "/login?from=%2Fprofile"},
        // Signed in: the login page sends the learner on, but only inside the program.
        GuardCase{true, true, "/login", "/"}, GuardCase{true, true, "/login?from=%2Fprofile", "/profile"},
        GuardCase{true, true, "/login?from=%2Fanalysis%3Fq%3D3", "/analysis?q=3"},
        GuardCase{true, true, "/login?from=%2Flogin", "/"},
        GuardCase{true, true, "/login?from=%2Flogin%3Ffrom%3D%252F", "/"},
        GuardCase{true, true, "/login?from=profile", "/"},
        GuardCase{true, true, "/login?from=https%3A%2F%2Fexample.org%2F", "/"},
        GuardCase{true, true, "/login?from=", "/"}, GuardCase{true, true, "/quiz", "/quiz"},
        // Without a back end every page is open, the login page included.
        GuardCase{false, false, "/profile", "/profile"}, GuardCase{false, false, "/quiz", "/quiz"},
        GuardCase{false, false, "/login", "/login"},
        GuardCase{false, false, "/login?from=%2Fprofile", "/login?from=%2Fprofile"}));

TEST(SignInGuardFlowTest, SigningInAndOutFollowsTheAuthState) {
    GuardedRouter app(true, false);
    app.router.go("/");
    EXPECT_EQ(app.router.location(), "/login?from=%2F");
    // The guard reacts to the sign-in event by itself, leaving the login page for the remembered
    // "/".
    app.auth.signIn(kAccount);
    EXPECT_EQ(app.router.location(), "/");

    app.router.go("/analysis?q=3");
    // Signing out while on a page sends the learner to login, with that page and its query kept as
    // "from". Signing in again returns there.
    app.auth.signOutNow();
    EXPECT_EQ(app.router.location(), "/login?from=%2Fanalysis%3Fq%3D3");
    app.auth.signIn(kAccount);
    EXPECT_EQ(app.router.location(), "/analysis?q=3");
}

TEST(SignInGuardFlowTest, WithoutABackEndAuthEventsChangeNothing) {
    GuardedRouter app(false, false);
    app.router.go("/profile");
    app.auth.signIn(kAccount);
    app.auth.signOutNow();
    EXPECT_EQ(app.router.location(), "/profile");
}

TEST(RouteParametersTest, AnalysisIndexAndIntroPaper) {
    const std::pair<std::optional<QString>, int> indexes[] = {
        {std::nullopt, 0}, {"abc", 0}, {"", 0}, {"3", 3}, {"-1", -1}, {"12x", 0}, {"99999999999", 0},
    };
    // The whole string must parse as an int. A missing or empty value, non-digits, trailing
    // characters, and a number too large for a 32-bit int all give 0, while "-1" comes through
    // unchanged. Without a path parameter, the intro paper defaults to "test1".
    for (const auto& [q, index] : indexes) {
        EXPECT_EQ(analysisIndexFromQuery(q), index) << q.value_or("<none>").toStdString();
    }
    EXPECT_EQ(introPaperIdFromPath(std::nullopt), "test1");
    EXPECT_EQ(introPaperIdFromPath(QStringLiteral("test7")), "test7");
}

}  // namespace
}  // namespace vantor
