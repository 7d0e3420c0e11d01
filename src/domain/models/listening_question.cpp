/*
 * Parses one question element of a paper file and answers lookups on it. fromJson reads the
 * "question" and "analysis" objects, accepting several key names per field, normalizes media
 * references and gathers per-language text maps. The ForExact accessors return trimmed text for
 * exactly the given language, while contentFor resolves through LanguageSupport's target language.
 * normalizeMediaRef reduces a raw reference to a web URL, a file URL, an absolute path or a bare
 * file name.
 */
#include "domain/models/listening_question.h"

#include "core/i18n/language_support.h"
#include "core/utils/errors.h"

#include <QUrl>

namespace vantor {

namespace {

// Trimmed text for exactly this language, with no fallback to another language.
QString exactLookup(const LanguageTextMap& map, const QString& language) {
    return map.value(language).trimmed();
}

// Matches a drive-letter path such as "C:/audio/a.mp3" after backslashes were turned into slashes;
// the letter must be ASCII, so a non-Latin letter followed by ':' is not taken as a drive.
bool isDriveLetterPath(const QString& text) {
    return text.size() >= 3 && text.at(0).isLetter() && text.at(0).unicode() < 0x80 &&
           text.at(1) == QLatin1Char(':') && text.at(2) == QLatin1Char('/');
}

void readKeySentences(const Json* value, LanguageTextMap& originals, LanguageTextMap& translations) {
    if (value == nullptr || !value->is_object()) {
        return;
    }
    static const Json empty = Json::object();
    for (auto it = value->begin(); it != value->end(); ++it) {
        // A non-object entry is read as empty, so it adds nothing instead of throwing. Blank
        // originals and translations are each skipped on their own, so the two maps can hold
        // different languages.
        const Json& entry = it.value().is_object() ? it.value() : empty;
        const QString language = json::qs(it.key());
        const QString original = json::textForm(entry, "original").trimmed();
        const QString translation = json::textForm(entry, "translation").trimmed();
        if (!original.isEmpty()) {
            originals.insert(language, original);
        }
        if (!translation.isEmpty()) {
            translations.insert(language, translation);
        }
    }
}

QList<TranscriptLine> readTranscript(const Json* lines) {
    QList<TranscriptLine> transcript;
    for (const Json* object : json::objectElements(lines)) {
        TranscriptLine line = TranscriptLine::fromJson(*object);
        // Lines whose original text is blank are dropped.
        if (!line.original.trimmed().isEmpty()) {
            transcript.append(std::move(line));
        }
    }
    return transcript;
}

}  // namespace

QString BaseQuestion::correctOptionKey() const {
    // The first option marked correct wins; the result is empty when no option is marked.
    for (const QuestionOption& option : options) {
        if (option.isCorrect) {
            return option.key;
        }
    }
    return QString();
}

bool BaseQuestion::isCorrectAnswer(const QString& answer) const {
    if (answer.isEmpty()) {
        return false;
    }
    const QString correct = correctOptionKey();
    // Compared without regard to case, so "b" matches key "B"; a question with no correct option
    // accepts no answer.
    return !correct.isEmpty() && answer.toUpper() == correct.toUpper();
}

ListeningQuestion ListeningQuestion::fromJson(const Json& element) {
    static const Json empty = Json::object();
    const Json* questionValue = json::find(element, "question");
    const Json* analysisValue = json::find(element, "analysis");
    // A missing or non-object "question" or "analysis" is read as an empty object, so the fields
    // below default instead of failing.
    const Json& question = questionValue != nullptr && questionValue->is_object() ? *questionValue : empty;
    const Json& analysis = analysisValue != nullptr && analysisValue->is_object() ? *analysisValue : empty;

    ListeningQuestion q;
    q.uuid = json::textForm(question, "uuid");
    q.number = json::lenientInt32(json::findFirst(question, {"number", "qnumber"}));
    q.category =
        questionCategoryFromRaw(json::textForm(json::findFirst(question, {"category", "qcategory"})));
    q.paperId = json::textForm(json::findFirst(question, {"paper_id", "qpaper_id"}));
    q.content = json::textForm(json::findFirst(question, {"stem", "content", "qtext", "qtitle"}));
    q.imageRef = normalizeMediaRef(json::textForm(json::findFirst(question, {"image_ref", "qimage_url"})));
    q.audioRef = normalizeMediaRef(json::textForm(json::findFirst(question, {"audio_ref", "qaudio_url"})));

    const Json* options = json::find(element, "options");
    // Unlike most fields, "options" of the wrong type throws FormatError naming the question's
    // uuid; an absent list gives a question with no options.
    if (json::isPresent(options) && !options->is_array()) {
        throw FormatError(QStringLiteral("Invalid question \"%1\": \"options\" is not an array").arg(q.uuid));
    }
    for (const Json* option : json::objectElements(options)) {
        q.options.append(QuestionOption::fromJson(*option));
    }

    q.contentTranslations =
        json::languageTextMap(json::findFirst(question, {"stem_i18n", "content_translations"}));
    const Json* explanations = json::findFirst(analysis, {"explanation_md_i18n"});
    // The analysis's "explanation_md_i18n" is used whenever that key is found; otherwise the
    // question's "explanation" is read.
    q.explanations =
        json::languageTextMap(explanations != nullptr ? explanations : json::find(question, "explanation"));
    q.explanationSummaries = json::languageTextMap(json::find(analysis, "summary_i18n"));
    q.keywords = json::languageTextMap(json::find(analysis, "keywords_i18n"));
    q.fullTranslations = json::languageTextMap(json::find(analysis, "full_translation_i18n"));
    readKeySentences(json::find(analysis, "key_sentence_i18n"), q.keySentenceOriginals,
                     q.keySentenceTranslations);

    // Older files keep the transcript in the question object; the analysis
    // wins only when it really holds a list of lines.
    const Json* lines = json::find(analysis, "transcript_lines");
    if (lines == nullptr || !lines->is_array()) {
        lines = json::find(question, "transcript");
    }
    q.transcript = readTranscript(lines);
    return q;
}

QString ListeningQuestion::contentFor() const {
    return LanguageSupport::resolveLocalizedText(contentTranslations, LanguageSupport::targetLanguage(),
                                                 content);
}

QString ListeningQuestion::explanationForExact(const QString& language) const {
    return exactLookup(explanations, language);
}

QString ListeningQuestion::explanationSummaryForExact(const QString& language) const {
    return exactLookup(explanationSummaries, language);
}

QString ListeningQuestion::wordsForExact(const QString& language) const {
    return exactLookup(keywords, language);
}

QString ListeningQuestion::keySentenceOriginalForExact(const QString& language) const {
    return exactLookup(keySentenceOriginals, language);
}

QString ListeningQuestion::keySentenceTranslationForExact(const QString& language) const {
    return exactLookup(keySentenceTranslations, language);
}

QString ListeningQuestion::passageTranslationForExact(const QString& language) const {
    return exactLookup(fullTranslations, language);
}

bool ListeningQuestion::hasTranscriptTranslationForExact(const QString& language) const {
    for (const TranscriptLine& line : transcript) {
        // True as soon as one line has a non-blank translation for exactly this language; an empty
        // transcript gives false.
        if (!line.translationForExact(language).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

QString normalizeMediaRef(const QString& raw) {
    QString text = raw.trimmed();
    if (text.isEmpty()) {
        return QString();
    }
    // Backslashes become slashes and everything from the first '?' is dropped, so
    // "media\a.mp3?v=2" becomes "media/a.mp3" before the checks below.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype query = text.indexOf(QLatin1Char('?'));
    if (query >= 0) {
        text.truncate(query);
    }
    const QUrl url(text);
    if (url.isValid()) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) {
            // fromPercentEncoding decodes %XX only; a plus sign stays a plus sign.
            return QUrl::fromPercentEncoding(text.toUtf8());
        }
        if (scheme == QLatin1String("file")) {
            // File URLs are returned in their fully encoded form.
            return url.toString(QUrl::FullyEncoded);
        }
    }
    // Absolute paths, starting with '/' or a drive letter, are kept as written.
    if (text.startsWith(QLatin1Char('/')) || isDriveLetterPath(text)) {
        return text;
    }
    // Any other reference keeps only its last non-empty segment: "media/a.mp3" gives "a.mp3" and
    // "audio/x/" gives "x".
    const QStringList segments = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

}  // namespace vantor
