/*
 * Converts a wrong-book entry to and from JSON. toJson builds a value, appendJson writes the same
 * keys in the same order straight into a string, and fromJson reads every field leniently with
 * fallbacks instead of failing.
 */
#include "domain/models/global_wrong_book_entry.h"

#include "core/utils/json_writing.h"

#include <algorithm>

namespace vantor {

Json GlobalWrongBookEntry::toJson() const {
    Json object = Json::object();
    object["question_uuid"] = json::ss(questionUuid);
    object["module_key"] = json::ss(moduleKey);
    object["paper_id"] = json::ss(paperId);
    object["first_wrong_at"] = json::ss(formatIsoDateTime(firstWrongAt));
    object["last_wrong_at"] = json::ss(formatIsoDateTime(lastWrongAt));
    object["wrong_count"] = wrongCount;
    return object;
}

void GlobalWrongBookEntry::appendJson(std::string& out) const {
    out += R"({"question_uuid":)";
    json::appendString(out, questionUuid);
    out += R"(,"module_key":)";
    json::appendString(out, moduleKey);
    out += R"(,"paper_id":)";
    json::appendString(out, paperId);
    // The date is written between literal quotes on either side, so appendIsoDateTime supplies
    // only the bare date text; the next key's fragment opens by closing this quote.
    out += R"(,"first_wrong_at":")";
    appendIsoDateTime(out, firstWrongAt);
    out += R"(","last_wrong_at":")";
    appendIsoDateTime(out, lastWrongAt);
    out += R"(","wrong_count":)";
    json::appendInt(out, wrongCount);
    out += '}';
}

GlobalWrongBookEntry GlobalWrongBookEntry::fromJson(const Json& object) {
    GlobalWrongBookEntry entry;
    entry.questionUuid = json::textForm(object, "question_uuid");
    entry.moduleKey = json::textForm(object, "module_key");
    entry.paperId = json::textForm(object, "paper_id");
    entry.firstWrongAt = parseIsoDateTimeOrEpoch(json::textForm(object, "first_wrong_at"));
    const QDateTime last = parseIsoDateTime(json::textForm(object, "last_wrong_at"));
    // A missing or unparsable last time falls back to the first time, so an entry read from
    // incomplete data still has both times set.
    entry.lastWrongAt = last.isValid() ? last : entry.firstWrongAt;
    // Any count below 1 is raised to 1, e.g. 0 or -3 reads as 1, which keeps the at-least-one rule
    // for hand-edited or partial data.
    entry.wrongCount = std::max(1, json::lenientInt32(json::find(object, "wrong_count")));
    return entry;
}

}  // namespace vantor
