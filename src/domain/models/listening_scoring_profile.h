#pragma once

#include "core/utils/json_reading.h"
#include "domain/models/listening_question.h"

#include <QList>
#include <QMap>
#include <QString>

namespace vantor {

// Question uuid -> the option key the learner chose.
using AnswersByQuestionUuid = QMap<QString, QString>;

// The weight of each question in a range of question numbers.
struct ListeningScoreBand {
    QString level;  // a label only
    int questionStart = 1;
    int questionEnd = 1;
    int pointsPerQuestion = 1;

    // Throws FormatError "Invalid listening score band" for a band that
    // starts below 1, ends before its start or gives less than 1 point.
    static ListeningScoreBand fromJson(const Json& object);

    bool operator==(const ListeningScoreBand&) const = default;
};

// The CLB and CEFR levels of a range of weighted scores (bounds inclusive).
struct ListeningClbBand {
    QString clb;
    QString cefr;
    int minScore = 0;
    int maxScore = 0;

    // Throws FormatError "Invalid CLB mapping range" for a band below 0 or
    // ending before its start.
    static ListeningClbBand fromJson(const Json& object);

    bool operator==(const ListeningClbBand&) const = default;
};

struct ListeningScoreSummary {
    int weightedScore = 0;
    int maxScore = 0;
    QString clbLevel;
    QString cefrLevel;

    bool operator==(const ListeningScoreSummary&) const = default;
};

// The scoring rules of one paper. Both band lists are never empty: a
// default-constructed profile is the built-in 39-question, 699-point one.
class ListeningScoringProfile {
public:
    ListeningScoringProfile();

    static const ListeningScoringProfile& defaultProfile();

    // The profile of a paper's "scoring" object. Never fails: no object, an
    // empty one, or any invalid band or list gives the default profile.
    static ListeningScoringProfile fromJson(const Json* object);

    const QList<ListeningScoreBand>& scoreBands() const { return m_scoreBands; }
    const QList<ListeningClbBand>& clbBands() const { return m_clbBands; }

    // Sum of the score bands' points; independent of any paper.
    int maxScore() const;

    // The first band holding the score, else the band with the lowest minScore.
    const ListeningClbBand& clbBandForScore(int score) const;

    // Weighted score of the answers, selecting questions by their number.
    ListeningScoreSummary evaluate(const AnswersByQuestionUuid& answers,
                                   const QList<ListeningQuestion>& questions) const;

    bool operator==(const ListeningScoringProfile&) const = default;

private:
    ListeningScoringProfile(QList<ListeningScoreBand> scoreBands, QList<ListeningClbBand> clbBands);

    QList<ListeningScoreBand> m_scoreBands;
    QList<ListeningClbBand> m_clbBands;
};

}  // namespace vantor
