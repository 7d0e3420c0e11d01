#pragma once

#include "core/utils/json_reading.h"
#include "domain/models/practice_mode.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vantor {

// One submitted attempt at a paper. Never edited: a change is a new record.
struct PaperAttemptSummary {
    QString paperId;  // as the session carried it, untrimmed
    PracticeMode mode = PracticeMode::mockExam;
    QDateTime completedAt;
    int totalQuestions = 0;
    int answeredCount = 0;
    int correctCount = 0;
    QStringList wrongQuestionUuids;  // wrong or unanswered, in question order
    QString moduleKey = QStringLiteral("listening");
    int weightedScore = 0;
    QString clbLevel = QStringLiteral("0");
    QString cefrLevel = QStringLiteral("A1");

    int wrongCount() const { return int(wrongQuestionUuids.size()); }

    Json toJson() const;
    // Appends the compact text of toJson(), byte for byte its dump(), without
    // building the JSON value: a save of a long history spends its time here.
    void appendJson(std::string& out) const;
    // Never fails: missing or mistyped values take their defaults.
    static PaperAttemptSummary fromJson(const Json& object);

    bool operator==(const PaperAttemptSummary&) const = default;
};

}  // namespace vantor
