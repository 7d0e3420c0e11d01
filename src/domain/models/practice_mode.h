#pragma once

#include <QString>

namespace vantor {

// How an attempt is taken: a strict timed mock exam, relaxed practice, or a
// review of the wrong-question book.
enum class PracticeMode { mockExam, relaxed, wrongBook };

// The code written to records: "mock", "relaxed" or "wrongbook".
QString practiceModeCode(PracticeMode mode);

// Lower-cases the code (without trimming) and accepts the known aliases;
// anything else, the empty text included, is a mock exam.
PracticeMode practiceModeFromCode(const QString& code);

}  // namespace vantor
