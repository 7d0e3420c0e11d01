#pragma once

#include "core/utils/json_reading.h"
#include "domain/models/listening_question.h"
#include "domain/models/listening_scoring_profile.h"

#include <QList>
#include <QString>

namespace vantor {

// One test set of a module as read from its paper file; never changes after
// loading. Copies share their data.
struct ListeningPaper {
    // Minutes allowed when the file gives none, or less than one.
    static constexpr int kDefaultDurationMinutes = 39;

    QString id;
    QString title;
    QString category;  // as written, e.g. "reading"
    int durationMinutes = kDefaultDurationMinutes;
    QList<ListeningQuestion> questions;  // exam order
    ListeningScoringProfile scoring;

    qsizetype questionCount() const { return questions.size(); }

    // Builds a paper from the top-level object of a paper file. Throws
    // FormatError when "paper", "questions", an element's "options" or
    // "scoring" is present with the wrong JSON type; every other value
    // falls back to its default.
    static ListeningPaper fromJson(const Json& root);

    bool operator==(const ListeningPaper&) const = default;
};

}  // namespace vantor
