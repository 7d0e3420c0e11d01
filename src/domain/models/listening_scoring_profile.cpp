/*
 * Builds a paper's scoring rules from its "scoring" JSON object and applies them to answers.
 * fromJson reads two band lists through readBands and falls back to the built-in defaultProfile
 * whenever the object is missing, empty or malformed, or yields an empty list, so a profile holds
 * at least one band of each kind. evaluate adds the points of each correctly answered question
 * whose number lies in a score band, and clbBandForScore maps the capped total to CLB and CEFR
 * levels. Sums run in 64 bits and are capped at the int range.
 */
#include "domain/models/listening_scoring_profile.h"

#include "core/utils/errors.h"

#include <algorithm>
#include <limits>

namespace vantor {

namespace {

// Clamps a 64-bit sum into the int range, so an oversized total reports INT_MAX instead of
// wrapping.
int saturate(qint64 value) {
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

template <typename Band>
QList<Band> readBands(const Json& object, std::initializer_list<std::string_view> keys) {
    // The first key found wins; a list that is present but not an array throws, which fromJson
    // turns into the default profile.
    const Json* list = json::findFirst(object, keys);
    if (json::isPresent(list) && !list->is_array()) {
        throw FormatError(QStringLiteral("Invalid scoring band list"));
    }
    QList<Band> bands;
    for (const Json* element : json::objectElements(list)) {
        bands.append(Band::fromJson(*element));
    }
    return bands;
}

}  // namespace

ListeningScoreBand ListeningScoreBand::fromJson(const Json& object) {
    ListeningScoreBand band;
    band.questionStart =
        json::lenientInt32(json::findFirst(object, {"question_start", "start_question", "start"}));
    band.questionEnd = json::lenientInt32(json::findFirst(object, {"question_end", "end_question", "end"}));
    band.pointsPerQuestion =
        json::lenientInt32(json::findFirst(object, {"points_per_question", "points", "weight"}));
    band.level = json::textForm(json::findFirst(object, {"level", "name"}));
    // These checks mean every band covers at least one question and pays at least one point, so
    // the count in maxScore is never zero or negative.
    if (band.questionStart < 1 || band.questionEnd < band.questionStart || band.pointsPerQuestion < 1) {
        throw FormatError(QStringLiteral("Invalid listening score band"));
    }
    return band;
}

ListeningClbBand ListeningClbBand::fromJson(const Json& object) {
    ListeningClbBand band;
    band.minScore = json::lenientInt32(json::find(object, "min_score"));
    band.maxScore = json::lenientInt32(json::find(object, "max_score"));
    band.clb = json::textForm(json::findFirst(object, {"clb", "clb_level"}));
    band.cefr = json::textForm(json::findFirst(object, {"cefr", "cefr_level"}));
    if (band.minScore < 0 || band.maxScore < band.minScore) {
        throw FormatError(QStringLiteral("Invalid CLB mapping range"));
    }
    return band;
}

ListeningScoringProfile::ListeningScoringProfile() : ListeningScoringProfile(defaultProfile()) {}

ListeningScoringProfile::ListeningScoringProfile(QList<ListeningScoreBand> scoreBands,
                                                 QList<ListeningClbBand> clbBands)
    : m_scoreBands(std::move(scoreBands)), m_clbBands(std::move(clbBands)) {}

const ListeningScoringProfile& ListeningScoringProfile::defaultProfile() {
    // Built once, on first call. Points per band: A1 4×3=12, A2 6×9=54, B1 9×15=135, B2 10×21=210,
    // C1 6×26=156, C2 4×33=132, summing to 699, the top of the "10+" CLB band.
    static const ListeningScoringProfile profile(
        {
            {QStringLiteral("A1"), 1, 4, 3},
            {QStringLiteral("A2"), 5, 10, 9},
            {QStringLiteral("B1"), 11, 19, 15},
            {QStringLiteral("B2"), 20, 29, 21},
            {QStringLiteral("C1"), 30, 35, 26},
            {QStringLiteral("C2"), 36, 39, 33},
        },
        {
            {QStringLiteral("10+"), QStringLiteral("C1-C2"), 549, 699},
            {QStringLiteral("9"), QStringLiteral("C1"), 523, 548},
            {QStringLiteral("8"), QStringLiteral("B2"), 503, 522},
            {QStringLiteral("7"), QStringLiteral("B2"), 458, 502},
            {QStringLiteral("6"), QStringLiteral("B1"), 398, 457},
            {QStringLiteral("5"), QStringLiteral("B1"), 331, 397},
            {QStringLiteral("4"), QStringLiteral("A2"), 248, 330},
            {QStringLiteral("3"), QStringLiteral("A2"), 181, 247},
            {QStringLiteral("2"), QStringLiteral("A1"), 125, 180},
            {QStringLiteral("1"), QStringLiteral("A1"), 100, 124},
            {QStringLiteral("0"), QStringLiteral("A1"), 0, 99},
        });
    return profile;
}

ListeningScoringProfile ListeningScoringProfile::fromJson(const Json* object) {
    if (object == nullptr || !object->is_object() || object->empty()) {
        return defaultProfile();
    }
    try {
        auto scoreBands = readBands<ListeningScoreBand>(*object, {"bands", "score_bands"});
        auto clbBands = readBands<ListeningClbBand>(*object, {"clb_mapping", "clb_bands"});
        // An empty CLB list would leave clbBandForScore with no band to return, so either list
        // being empty falls back to the defaults.
        if (scoreBands.isEmpty() || clbBands.isEmpty()) {
            return defaultProfile();
        }
        return ListeningScoringProfile(std::move(scoreBands), std::move(clbBands));
    } catch (const FormatError&) {
        // An invalid profile must not keep the paper from loading.
        return defaultProfile();
    }
}

int ListeningScoringProfile::maxScore() const {
    qint64 total = 0;
    for (const ListeningScoreBand& band : m_scoreBands) {
        // Computed in 64 bits because a band running up to INT_MAX would overflow int at the +1.
        const qint64 count = qint64(band.questionEnd) - band.questionStart + 1;
        total = std::min<qint64>(total + count * band.pointsPerQuestion, std::numeric_limits<int>::max());
    }
    return saturate(total);
}

const ListeningClbBand& ListeningScoringProfile::clbBandForScore(int score) const {
    for (const ListeningClbBand& band : m_clbBands) {
        if (band.minScore <= score && score <= band.maxScore) {
            return band;
        }
    }
    // Fallback when no band holds the score: start from the last band and take any band with a
    // strictly lower minScore. With the default profile, a score of 700 or a negative one gives
    // the "0"/A1 band.
    const ListeningClbBand* lowest = &m_clbBands.last();
    for (const ListeningClbBand& band : m_clbBands) {
        if (band.minScore < lowest->minScore) {
            lowest = &band;
        }
    }
    return *lowest;
}

ListeningScoreSummary ListeningScoringProfile::evaluate(const AnswersByQuestionUuid& answers,
                                                        const QList<ListeningQuestion>& questions) const {
    qint64 score = 0;
    // A question whose number lies in several bands scores in each of them, and one in no band
    // scores nothing. A uuid missing from `answers` looks up an empty answer, which is never
    // correct. Example with the defaults: correct answers to questions 1 and 36 give 3 + 33 = 36,
    // which maps to CLB "0", CEFR "A1".
    for (const ListeningScoreBand& band : m_scoreBands) {
        for (const ListeningQuestion& question : questions) {
            if (question.number >= band.questionStart && question.number <= band.questionEnd &&
                question.isCorrectAnswer(answers.value(question.uuid))) {
                score = std::min<qint64>(score + band.pointsPerQuestion, std::numeric_limits<int>::max());
            }
        }
    }
    const ListeningClbBand& band = clbBandForScore(saturate(score));
    return ListeningScoreSummary{saturate(score), maxScore(), band.clb, band.cefr};
}

}  // namespace vantor
