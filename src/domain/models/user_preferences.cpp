/*
 * Creates first-start preferences and derives changed copies of them.
 */
#include "domain/models/user_preferences.h"

#include "core/i18n/language_support.h"

namespace vantor {

UserPreferences UserPreferences::initial() {
    UserPreferences preferences;
    // Only the display language depends on the platform; the target language and auto-play keep
    // their member defaults.
    preferences.displayLanguage = LanguageSupport::defaultDisplayLanguageForCurrentPlatform();
    return preferences;
}

UserPreferences UserPreferences::copyWith(std::optional<QString> displayLanguage,
                                          std::optional<bool> listeningAutoPlayEnabled,
                                          std::optional<QString> targetLanguage) const {
    UserPreferences next = *this;
    // A nullopt argument keeps the current value; any value given, an empty string included,
    // replaces it.
    if (displayLanguage) {
        next.displayLanguage = std::move(*displayLanguage);
    }
    if (listeningAutoPlayEnabled) {
        next.listeningAutoPlayEnabled = *listeningAutoPlayEnabled;
    }
    if (targetLanguage) {
        next.targetLanguage = std::move(*targetLanguage);
    }
    return next;
}

}  // namespace vantor
