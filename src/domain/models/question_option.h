#pragma once

#include "core/utils/json_reading.h"

#include <QString>

namespace vantor {

// One answer choice of a question, as read from a paper file.
struct QuestionOption {
    QString key;   // the letter as written ("A"); answers store it
    QString text;  // French
    bool isCorrect = false;
    LanguageTextMap textTranslations;
    LanguageTextMap reasonTranslations;  // Markdown, per language

    static QuestionOption fromJson(const Json& object);

    // The translation stored under exactly `language`, trimmed; empty when
    // missing, blank, or not in that language's script.
    QString textForExact(const QString& language) const;
    // The reason stored under exactly `language`, checked the same way.
    QString reasonForExact(const QString& language) const;

    bool operator==(const QuestionOption&) const = default;
};

}  // namespace vantor
