#pragma once

#include <QString>
#include <optional>

namespace vantor {

// The learner's preferences. Never edited in place: copyWith() makes the
// changed record.
struct UserPreferences {
    QString targetLanguage = QStringLiteral("fr");
    QString displayLanguage = QStringLiteral("en");
    bool listeningAutoPlayEnabled = true;

    // The preferences of a first start: target "fr", the display language of
    // the system's preferred locales, auto-play on.
    static UserPreferences initial();

    UserPreferences copyWith(std::optional<QString> displayLanguage = std::nullopt,
                             std::optional<bool> listeningAutoPlayEnabled = std::nullopt,
                             std::optional<QString> targetLanguage = std::nullopt) const;

    bool operator==(const UserPreferences&) const = default;
};

}  // namespace vantor
