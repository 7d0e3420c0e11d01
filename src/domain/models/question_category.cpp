/*
 * Maps the raw module names of content files to categories, and categories to their module-key
 * names; each name produced maps back to the same category.
 */
#include "domain/models/question_category.h"

namespace vantor {

QuestionCategory questionCategoryFromRaw(const QString& raw) {
    // Only case is folded: "Reading" matches, but " reading" with a space is unknown.
    const QString value = raw.toLower();
    if (value == QLatin1String("listening") || value == QLatin1String("comprehension_orale")) {
        return QuestionCategory::listening;
    }
    if (value == QLatin1String("reading") || value == QLatin1String("comprehension_ecrite")) {
        return QuestionCategory::reading;
    }
    if (value == QLatin1String("grammar") || value == QLatin1String("structures_de_langue")) {
        return QuestionCategory::grammar;
    }
    return QuestionCategory::unknown;
}

QString questionCategoryName(QuestionCategory category) {
    switch (category) {
        case QuestionCategory::listening:
            return QStringLiteral("listening");
        case QuestionCategory::reading:
            return QStringLiteral("reading");
        case QuestionCategory::grammar:
            return QStringLiteral("grammar");
        // unknown shares the final return with any value outside the enumeration.
        case QuestionCategory::unknown:
            break;
    }
    return QStringLiteral("unknown");
}

}  // namespace vantor
