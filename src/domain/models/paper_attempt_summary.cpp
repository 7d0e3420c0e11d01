/*
 * Writes one attempt record to JSON in two ways and reads it back. toJson builds a JSON value,
 * while appendJson writes the same compact text straight into a string, so a field added or
 * renamed in one must change in the other and in fromJson. fromJson fills each field on its own
 * and falls back to the member defaults for missing values.
 */
#include "domain/models/paper_attempt_summary.h"

#include "core/utils/json_writing.h"

namespace vantor {

Json PaperAttemptSummary::toJson() const {
    Json object = Json::object();
    object["paper_id"] = json::ss(paperId);
    object["mode"] = json::ss(practiceModeCode(mode));
    object["completed_at"] = json::ss(formatIsoDateTime(completedAt));
    object["total_questions"] = totalQuestions;
    object["answered_count"] = answeredCount;
    object["correct_count"] = correctCount;
    object["wrong_question_uuids"] = json::textArray(wrongQuestionUuids);
    object["module_key"] = json::ss(moduleKey);
    object["weighted_score"] = weightedScore;
    object["clb_level"] = json::ss(clbLevel);
    object["cefr_level"] = json::ss(cefrLevel);
    return object;
}

void PaperAttemptSummary::appendJson(std::string& out) const {
    out += R"({"paper_id":)";
    json::appendString(out, paperId);
    out += R"(,"mode":)";
    json::appendString(out, practiceModeCode(mode));
    // The quotes around the timestamp are written here, around what appendIsoDateTime appends.
    out += R"(,"completed_at":")";
    appendIsoDateTime(out, completedAt);
    out += R"(","total_questions":)";
    json::appendInt(out, totalQuestions);
    out += R"(,"answered_count":)";
    json::appendInt(out, answeredCount);
    out += R"(,"correct_count":)";
    json::appendInt(out, correctCount);
    out += R"(,"wrong_question_uuids":[)";
    // A comma goes before every element but the first; an empty list writes [].
    for (qsizetype i = 0; i < wrongQuestionUuids.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        json::appendString(out, wrongQuestionUuids.at(i));
    }
    out += R"(],"module_key":)";
    json::appendString(out, moduleKey);
    out += R"(,"weighted_score":)";
    json::appendInt(out, weightedScore);
    out += R"(,"clb_level":)";
    json::appendString(out, clbLevel);
    out += R"(,"cefr_level":)";
    json::appendString(out, cefrLevel);
    out += '}';
}

PaperAttemptSummary PaperAttemptSummary::fromJson(const Json& object) {
    PaperAttemptSummary summary;
    summary.paperId = json::textForm(object, "paper_id");
    // A missing or unknown mode reads as a mock exam, since practiceModeFromCode maps anything it
    // does not recognise there.
    summary.mode = practiceModeFromCode(json::textForm(object, "mode"));
    summary.completedAt = parseIsoDateTimeOrEpoch(json::textForm(object, "completed_at"));
    summary.totalQuestions = json::lenientInt32(json::find(object, "total_questions"));
    summary.answeredCount = json::lenientInt32(json::find(object, "answered_count"));
    summary.correctCount = json::lenientInt32(json::find(object, "correct_count"));
    summary.wrongQuestionUuids = json::textList(json::find(object, "wrong_question_uuids"));
    // These fallbacks equal the member initialisers, so a record lacking the module or level
    // fields reads as a listening attempt at CLB "0", CEFR "A1".
    summary.moduleKey = json::textForm(object, "module_key", QStringLiteral("listening"));
    summary.weightedScore = json::lenientInt32(json::find(object, "weighted_score"));
    summary.clbLevel = json::textForm(object, "clb_level", QStringLiteral("0"));
    summary.cefrLevel = json::textForm(object, "cefr_level", QStringLiteral("A1"));
    return summary;
}

}  // namespace vantor
