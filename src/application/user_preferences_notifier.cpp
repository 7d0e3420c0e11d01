/*
 * Keeps the user's preferences in a state holder and normalises them on the way in. The display
 * language goes through the language support's normaliser with the platform default as fallback. A
 * blank target language becomes "fr". Each operation compares with the current state first and
 * installs a new value only when something differs.
 */
#include "application/user_preferences_notifier.h"

#include "core/i18n/language_support.h"

namespace vantor {

UserPreferencesNotifier::UserPreferencesNotifier(QObject* parent)
    : StateHolder<UserPreferences>(UserPreferences::initial(), parent) {}

QString UserPreferencesNotifier::normalizeDisplayLanguage(const QString& code) {
    return LanguageSupport::normalizeDisplayLanguage(
        code, LanguageSupport::defaultDisplayLanguageForCurrentPlatform());
}

void UserPreferencesNotifier::hydrate(const UserPreferences& preferences) {
    UserPreferences next = preferences;
    next.displayLanguage = normalizeDisplayLanguage(preferences.displayLanguage);
    // Blankness is judged on the trimmed text, so a whitespace-only target becomes "fr", while a
    // non-blank one is kept untrimmed.
    if (preferences.targetLanguage.trimmed().isEmpty()) {
        next.targetLanguage = QStringLiteral("fr");
    }
    // The comparison uses the normalised value, so input that normalises to the current state
    // changes nothing.
    if (next != state()) {
        setState(std::move(next));
    }
}

void UserPreferencesNotifier::setDisplayLanguage(const QString& code) {
    const QString language = normalizeDisplayLanguage(code);
    if (language != state().displayLanguage) {
        setState(state().copyWith(language));
    }
}

void UserPreferencesNotifier::setListeningAutoPlayEnabled(bool enabled) {
    if (enabled != state().listeningAutoPlayEnabled) {
        setState(state().copyWith(std::nullopt, enabled));
    }
}

}  // namespace vantor
