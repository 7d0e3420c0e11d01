#pragma once

#include "core/utils/json_reading.h"
#include "domain/models/question_category.h"
#include "domain/models/question_option.h"
#include "domain/models/transcript_line.h"

#include <QList>
#include <QString>

namespace vantor {

// What scoring, attempt history and the wrong-question book need of a question.
struct BaseQuestion {
    QString uuid;    // identity in answers, history and wrong-book; taken as written
    int number = 0;  // 1-based number within the paper; scoring selects by it
    QuestionCategory category = QuestionCategory::unknown;
    QString paperId;   // as written in the question
    QString content;   // French stem, untrimmed
    QString imageRef;  // normalised media reference, or empty
    QString audioRef;
    QList<QuestionOption> options;

    // Key of the first option marked correct; empty when none is.
    QString correctOptionKey() const;
    // Non-empty and equal to the correct key, ignoring letter case.
    bool isCorrectAnswer(const QString& answer) const;

    bool operator==(const BaseQuestion&) const = default;
};

// A question with its teaching content. Every map is keyed by the language
// code exactly as written in the paper file.
struct ListeningQuestion : BaseQuestion {
    QList<TranscriptLine> transcript;  // only lines with a non-blank original
    LanguageTextMap explanations;      // Markdown
    LanguageTextMap explanationSummaries;
    LanguageTextMap keywords;
    LanguageTextMap keySentenceOriginals;
    LanguageTextMap keySentenceTranslations;
    LanguageTextMap contentTranslations;
    LanguageTextMap fullTranslations;

    // Reads one element of a paper's "questions" array. Throws FormatError
    // when its "options" is present but not an array.
    static ListeningQuestion fromJson(const Json& element);

    // The stem to show when `content` is blank: the English translation when
    // there is one, else `content`.
    QString contentFor() const;

    // Exact lookups: the value under exactly `language`, trimmed, or empty.
    // No fallback to another language; callers walk the fallback chain.
    QString explanationForExact(const QString& language) const;
    QString explanationSummaryForExact(const QString& language) const;
    QString wordsForExact(const QString& language) const;
    QString keySentenceOriginalForExact(const QString& language) const;
    QString keySentenceTranslationForExact(const QString& language) const;
    QString passageTranslationForExact(const QString& language) const;

    // True when at least one transcript line has a translation under exactly
    // `language` that the content guard accepts.
    bool hasTranscriptTranslationForExact(const QString& language) const;

    bool operator==(const ListeningQuestion&) const = default;
};

// A media reference as the media resolver expects it: web and file addresses
// and absolute paths kept (web addresses percent-decoded, queries dropped),
// anything else reduced to its bare file name.
QString normalizeMediaRef(const QString& raw);

}  // namespace vantor
