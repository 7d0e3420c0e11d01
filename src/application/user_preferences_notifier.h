#pragma once

#include "core/state/state_holder.h"
#include "domain/models/user_preferences.h"

namespace vantor {

// Holds the current preferences. Each operation installs a new value only
// when something differs, so an unchanged value never triggers a snapshot
// rewrite.
class UserPreferencesNotifier : public StateHolder<UserPreferences> {
public:
    explicit UserPreferencesNotifier(QObject* parent = nullptr);

    // Replaces the whole value by `preferences`, normalised: an unknown or
    // empty display language becomes the platform default, a blank target
    // language "fr".
    void hydrate(const UserPreferences& preferences);
    void setDisplayLanguage(const QString& code);
    void setListeningAutoPlayEnabled(bool enabled);

    // The code as a display language; the platform default when it is none.
    static QString normalizeDisplayLanguage(const QString& code);
};

}  // namespace vantor
