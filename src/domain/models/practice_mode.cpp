/*
 * Converts practice modes to and from their record codes; every code written is read back as the
 * same mode.
 */
#include "domain/models/practice_mode.h"

namespace vantor {

QString practiceModeCode(PracticeMode mode) {
    switch (mode) {
        case PracticeMode::relaxed:
            return QStringLiteral("relaxed");
        case PracticeMode::wrongBook:
            return QStringLiteral("wrongbook");
        // mockExam falls through to the shared return, which also covers any value outside the
        // enumeration.
        case PracticeMode::mockExam:
            break;
    }
    return QStringLiteral("mock");
}

PracticeMode practiceModeFromCode(const QString& code) {
    const QString value = code.toLower();
    if (value == QLatin1String("relaxed") || value == QLatin1String("practice") ||
        value == QLatin1String("easy")) {
        return PracticeMode::relaxed;
    }
    if (value == QLatin1String("wrongbook") || value == QLatin1String("wrong") ||
        value == QLatin1String("mistakes")) {
        return PracticeMode::wrongBook;
    }
    // Untrimmed input such as " relaxed" also lands here.
    return PracticeMode::mockExam;
}

}  // namespace vantor
