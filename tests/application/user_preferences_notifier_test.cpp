/*
 * Checks the preferences holder's first-start defaults, how `hydrate` normalises a stored set, and
 * that `hydrate` and the setters emit `changed` only when the normalised value differs from the
 * current state. The display language is trimmed and lowercased and falls back to the platform
 * default when it is blank or not accepted. A blank target language becomes fr, while a non-blank
 * one is kept as given.
 */
#include "application/user_preferences_notifier.h"

#include "core/i18n/language_support.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vantor {
namespace {

// Computed once at static initialisation. Comparing against it keeps the tests valid on any
// platform.
const QString kPlatform = LanguageSupport::defaultDisplayLanguageForCurrentPlatform();

// A display language that differs from the platform's, so a change is visible.
QString otherLanguage() {
    // Returns ar only when the platform default is es, so the result never equals `kPlatform`.
    return kPlatform == "es" ? QStringLiteral("ar") : QStringLiteral("es");
}

class PreferencesTest : public testing::Test {
protected:
    UserPreferencesNotifier m_preferences;
    // Constructed after `m_preferences` in declaration order, so it watches the holder from the
    // start.
    QSignalSpy m_changes{&m_preferences, &StateHolderBase::changed};
};

TEST_F(PreferencesTest, StartsWithFirstStartDefaults) {
    EXPECT_EQ(m_preferences.state(), (UserPreferences{"fr", kPlatform, true}));
}

TEST_F(PreferencesTest, HydrateNormalisesAndInstallsOnlyChanges) {
    struct Case {
        UserPreferences given;
        UserPreferences expected;
        bool installs;
    };
    // The cases run in order on one holder, so whether a case installs depends on the state the
    // previous case left. The second case normalises to what the first installed, and the last
    // case matches the fifth.
    const Case cases[] = {
        {{"fr", " ZH ", false}, {"fr", "zh", false}, true},
        {{" ", "zh", false}, {"fr", "zh", false}, false},  // the same value once normalised
        {{" de ", "zh", false}, {" de ", "zh", false}, true},
        {{"", "FR", false}, {"fr", kPlatform, false}, true},
        {{"fr", "", true}, {"fr", kPlatform, true}, true},
        {{"", "xx", true}, {"fr", kPlatform, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.targetLanguage.toStdString() + "|" + c.given.displayLanguage.toStdString());
        // Cleared per case, so that each case is judged only by its own signal.
        m_changes.clear();
        m_preferences.hydrate(c.given);
        EXPECT_EQ(m_preferences.state(), c.expected);
        EXPECT_EQ(m_changes.count(), c.installs ? 1 : 0);
    }
}

TEST_F(PreferencesTest, SettersInstallOnlyWhenTheValueDiffers) {
    // All three calls match the defaults (platform language, auto-play on), so none of them
    // signals.
    m_preferences.setDisplayLanguage(kPlatform);
    m_preferences.setDisplayLanguage("  ");  // normalises to the platform default
    m_preferences.setListeningAutoPlayEnabled(true);
    EXPECT_EQ(m_changes.count(), 0);

    // The leading space and the upper case are normalised away before the comparison.
    m_preferences.setDisplayLanguage(" " + otherLanguage().toUpper());
    EXPECT_EQ(m_preferences.state().displayLanguage, otherLanguage());
    m_preferences.setListeningAutoPlayEnabled(false);
    EXPECT_EQ(m_changes.count(), 2);
    EXPECT_EQ(m_preferences.state(), (UserPreferences{"fr", otherLanguage(), false}));
}

}  // namespace
}  // namespace vantor
