/*
 * Builds a ListeningPaper from a paper file's root object. structuralValue checks that the
 * container keys have the right JSON type, the scalar header fields are then read leniently, and
 * each object element of "questions" becomes a ListeningQuestion in file order.
 */
#include "domain/models/listening_paper.h"

#include "core/utils/errors.h"

namespace vantor {

namespace {

const Json* structuralValue(const Json& object, std::string_view key, bool wantArray) {
    const Json* value = json::find(object, key);
    // A value that is not present means the caller uses its default; only a present value of the
    // wrong kind throws.
    if (!json::isPresent(value)) {
        return nullptr;
    }
    if (wantArray ? !value->is_array() : !value->is_object()) {
        throw FormatError(QStringLiteral("Invalid listening paper: \"%1\" is not %2")
                              .arg(QString::fromUtf8(key.data(), qsizetype(key.size())),
                                   wantArray ? QStringLiteral("an array") : QStringLiteral("an object")));
    }
    return value;
}

}  // namespace

ListeningPaper ListeningPaper::fromJson(const Json& root) {
    static const Json empty = Json::object();
    const Json* headerValue = structuralValue(root, "paper", false);
    // A missing header is read as an empty object, so every header field below takes its default.
    const Json& header = headerValue != nullptr ? *headerValue : empty;
    const Json* questions = structuralValue(root, "questions", true);
    const Json* scoring = structuralValue(header, "scoring", false);

    ListeningPaper paper;
    paper.id = json::textForm(header, "id");
    paper.title = json::textForm(header, "title");
    paper.category = json::textForm(header, "category");
    const int minutes = json::lenientInt32(json::find(header, "duration_minutes"));
    // Durations below one minute, such as 0 or -5, fall back to kDefaultDurationMinutes (39).
    paper.durationMinutes = minutes < 1 ? kDefaultDurationMinutes : minutes;
    paper.scoring = ListeningScoringProfile::fromJson(scoring);
    const auto elements = json::objectElements(questions);
    paper.questions.reserve(qsizetype(elements.size()));
    for (const Json* element : elements) {
        paper.questions.append(ListeningQuestion::fromJson(*element));
    }
    return paper;
}

}  // namespace vantor
