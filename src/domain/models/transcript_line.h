#pragma once

#include "core/utils/json_reading.h"

#include <QString>

namespace vantor {

// One line of a transcript (or of a reading passage) with its translations.
struct TranscriptLine {
    QString original;  // French, untrimmed
    LanguageTextMap translations;

    static TranscriptLine fromJson(const Json& object);

    // The translation stored under exactly `language`, trimmed; empty when
    // missing, blank, or rejected by the content guard against `original`.
    QString translationForExact(const QString& language) const;

    bool operator==(const TranscriptLine&) const = default;
};

}  // namespace vantor
