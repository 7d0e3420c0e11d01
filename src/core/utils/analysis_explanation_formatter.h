#pragma once

#include <QString>

namespace vantor {

struct ListeningQuestion;

// The Markdown document shown in the explanation panels. A well-formed
// authored explanation (two or more "## " sections, right script) is shown as
// written, with its known English headings translated; anything else is
// wrapped into a generated document built from the options and transcript,
// the usable authored text kept as its last section. A question without an
// explanation in `displayLanguage` gives `fallbackText` unchanged.
QString resolveStructuredExplanationMarkdown(const QString& displayLanguage, const QString& optionPrefix,
                                             const ListeningQuestion& question, const QString& fallbackText);

// The steps of the formatter, exposed for tests.
namespace explanation_formatter {

QString localizeKnownEnglishHeadings(const QString& text, const QString& language);
bool looksStructuredMarkdown(const QString& text);
bool looksWrongLanguageMarkdown(const QString& text, const QString& language);
QString buildWrappedMarkdown(const QString& language, const QString& optionPrefix,
                             const ListeningQuestion& question, const QString& authoredNotes);
QString optionDisplayText(const QString& language, const QString& optionPrefix, const QString& optionKey,
                          const ListeningQuestion& question);
QString optionFromTranscript(const QString& optionKey, const ListeningQuestion& question);
QString optionFromTranslatedTranscript(const QString& language, const QString& optionKey,
                                       const ListeningQuestion& question);

}  // namespace explanation_formatter

}  // namespace vantor
