#pragma once

#include <QString>

namespace vantor {

// The module a question belongs to. Its name is the module key written into
// attempt records and wrong-book entries.
enum class QuestionCategory { listening, reading, grammar, unknown };

// Lower-cases (without trimming) and maps the French and English module names
// of the content files; anything else is unknown.
QuestionCategory questionCategoryFromRaw(const QString& raw);

// "listening", "reading", "grammar" or "unknown".
QString questionCategoryName(QuestionCategory category);

}  // namespace vantor
