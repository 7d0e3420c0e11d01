/*
 * Turns a listening question's authored explanation for one display language into Markdown for the
 * explanation panels. resolveStructuredExplanationMarkdown reads the explanation for the exact
 * language and translates known English headings. It then checks for at least two "## " sections
 * and, for Chinese and Arabic, for wrong-language text; text that passes both is returned as is.
 * Otherwise buildWrappedMarkdown builds fixed sections from the question's options and transcript,
 * using optionDisplayText to pair French option text with its translation. When an option has no
 * text, lines marked with its key in the transcript are used. All fixed wording comes from one
 * Labels table chosen by language code.
 */
#include "core/utils/analysis_explanation_formatter.h"

#include "core/utils/localized_content_guard.h"
#include "domain/models/listening_question.h"

#include <QRegularExpression>
#include <QStringList>

namespace vantor {

namespace {

// Fixed wording of the generated document, filled by position in the four tables below: adding or
// reordering a field means adding or moving a string at the same position in every table.
struct Labels {
    const char* correctAnswerTitle;
    const char* evidenceTitle;
    const char* whyCorrectTitle;
    const char* eliminationTitle;
    const char* strategyTitle;
    const char* notesTitle;
    const char* whyCorrectText;
    const char* strategyText;
    const char* noQuoteText;
    const char* matchesLabel;
    const char* eliminatedLabel;
    const char* noOptionText;
};

constexpr Labels kEnglishLabels{
    "Correct Answer",
    "Core Evidence (FR)",
    "Why This Is Correct",
    "Option Elimination",
    "Exam Strategy",
    "Original Notes (Auto-Organized)",
    "Based on the stem intent and French evidence, this option best matches the question.",
    "Identify the intent first, then confirm with key French phrases.",
    "No direct quote available.",
    "Matches the prompt:",
    "Can be eliminated:",
    "No option text available.",
};

constexpr Labels kChineseLabels{
    "正确答案",
    "核心证据（法语原句）",
    "为什么正确",
    "选项排除思路",
    "答题策略",
    "原始说明（自动整理）",
    "结合题干与法语证据，正确项与题目意图最匹配。",
    "先抓题干核心意图，再用法语原句核对关键动作和逻辑关系。",
    "暂无可引用原句。",
    "与题干匹配：",
    "可排除：",
    "暂无可用选项文本。",
};

constexpr Labels kSpanishLabels{
    "Respuesta correcta",
    "Evidencia clave (FR)",
    "Por qué es correcta",
    "Eliminación de opciones",
    "Estrategia de examen",
    "Notas originales (reorganizadas)",
    "Con base en el enunciado y la evidencia en francés, esta opción coincide mejor.",
    "Identifica primero la intención central y valida con frases clave en francés.",
    "No hay cita disponible.",
    "Coincide con el enunciado:",
    "Se descarta:",
    "No hay texto de opción disponible.",
};

constexpr Labels kArabicLabels{
    "الإجابة الصحيحة",
    "الدليل الأساسي (FR)",
    "لماذا هذه الإجابة صحيحة",
    "استبعاد الخيارات",
    "استراتيجية الامتحان",
    "ملاحظات أصلية (منظّمة تلقائيًا)",
    "استنادًا إلى السؤال والدليل الفرنسي، هذا الخيار هو الأكثر تطابقًا.",
    "ابدأ بفهم المقصود، ثم تحقّق عبر العبارات الفرنسية المفتاحية.",
    "لا توجد جملة فرنسية متاحة.",
    "متوافق مع المطلوب:",
    "يُستبعد:",
    "لا يوجد نص خيار متاح.",
};

// Only exact codes pick a translation: anything else, "en" included, is English.
const Labels& labelsFor(const QString& language) {
    if (language == QLatin1String("zh")) {
        return kChineseLabels;
    }
    if (language == QLatin1String("es")) {
        return kSpanishLabels;
    }
    if (language == QLatin1String("ar")) {
        return kArabicLabels;
    }
    return kEnglishLabels;
}

// One heading in English with its translations; localizeKnownEnglishHeadings picks a column
// through a member pointer.
struct HeadingRow {
    const char* english;
    const char* zh;
    const char* es;
    const char* ar;
};

// Applied in this order, each as a plain substring replacement.
constexpr HeadingRow kHeadings[] = {
    {"## Correct Option", "## 正确答案", "## Opción correcta", "## الإجابة الصحيحة"},
    {"## Core Evidence (FR)", "## 核心证据（法语原句）", "## Evidencia clave (FR)", "## الدليل الأساسي (FR)"},
    {"## Option-by-Option Elimination", "## 选项逐项排除", "## Eliminación opción por opción",
     "## استبعاد الخيارات واحداً واحداً"},
    {"## Common Trap", "## 常见误区", "## Trampa común", "## فخ شائع"},
    {"## Exam Strategy", "## 考试策略", "## Estrategia de examen", "## استراتيجية الامتحان"},
    {"## Key French Expressions", "## 法语关键词", "## Expresiones clave en francés",
     "## تعبيرات فرنسية أساسية"},
};

// Decodes a table entry as UTF-8, since the label and heading tables hold non-ASCII text.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The option's words after its key at the start of a line ("B) ...", "b: ...").
QString firstMarkedOption(const QString& optionKey, const QStringList& lines) {
    // No Unicode properties: \s means ASCII white space, as the content files assume.
    const QRegularExpression marker(QStringLiteral("^\\s*") + QRegularExpression::escape(optionKey) +
                                        QStringLiteral("\\s*[.)、：:\\-]?\\s+(.+)$"),
                                    QRegularExpression::CaseInsensitiveOption);
    // Each line is trimmed and matched on its own; the first line whose captured words are
    // non-empty wins. The key may be followed by optional punctuation but then needs white space,
    // so with key B, "B) Il part" gives "Il part" while "Bonjour" does not match; case is ignored.
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = marker.match(line.trimmed());
        if (match.hasMatch()) {
            const QString words = match.captured(1).trimmed();
            if (!words.isEmpty()) {
                return words;
            }
        }
    }
    return QString();
}

}  // namespace

namespace explanation_formatter {

QString localizeKnownEnglishHeadings(const QString& text, const QString& language) {
    // Member pointer to the target language's column; any other code, English included, returns
    // the text untouched.
    const char* HeadingRow::*column = nullptr;
    if (language == QLatin1String("zh")) {
        column = &HeadingRow::zh;
    } else if (language == QLatin1String("es")) {
        column = &HeadingRow::es;
    } else if (language == QLatin1String("ar")) {
        column = &HeadingRow::ar;
    } else {
        return text;
    }
    QString result = text;
    // Replacement is case-sensitive and hits every occurrence, wherever it stands in a line.
    for (const HeadingRow& row : kHeadings) {
        result.replace(u(row.english), u(row.*column));
    }
    return result;
}

bool looksStructuredMarkdown(const QString& text) {
    // MultilineOption lets ^ match at each line start; "##" must be followed by white space and
    // then a non-space, so "### Sub" and "##Title" do not count.
    static const QRegularExpression section(QStringLiteral("^##\\s+\\S"),
                                            QRegularExpression::MultilineOption);
    auto matches = section.globalMatch(text);
    int count = 0;
    // Counting stops at two, the threshold, so long documents are not scanned to the end.
    while (matches.hasNext() && count < 2) {
        matches.next();
        ++count;
    }
    return count >= 2;
}

bool looksWrongLanguageMarkdown(const QString& text, const QString& language) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    // English and Spanish explanations are never rejected for their script.
    if (language != QLatin1String("zh") && language != QLatin1String("ar")) {
        return false;
    }
    return LocalizedContentGuard::looksWrongLanguage(trimmed, language);
}

QString optionFromTranscript(const QString& optionKey, const ListeningQuestion& question) {
    QStringList lines;
    // Original lines are passed as they are, empty ones included; firstMarkedOption trims each and
    // skips the ones that do not match.
    for (const TranscriptLine& line : question.transcript) {
        lines.append(line.original);
    }
    return firstMarkedOption(optionKey, lines);
}

QString optionFromTranslatedTranscript(const QString& language, const QString& optionKey,
                                       const ListeningQuestion& question) {
    QStringList lines;
    // Lines for which translationForExact gives empty text are left out, so they can never match.
    for (const TranscriptLine& line : question.transcript) {
        const QString translation = line.translationForExact(language);
        if (!translation.isEmpty()) {
            lines.append(translation);
        }
    }
    return firstMarkedOption(optionKey, lines);
}

QString optionDisplayText(const QString& language, const QString& optionPrefix, const QString& optionKey,
                          const ListeningQuestion& question) {
    // Keys are compared trimmed and upper-cased on both sides, so a requested " b" matches an
    // option keyed "B ".
    const QString key = optionKey.trimmed().toUpper();
    if (key.isEmpty()) {
        return QString();
    }
    QString french;
    QString translated;
    // The first option with a matching key supplies both parts; a later duplicate key is ignored.
    for (const QuestionOption& option : question.options) {
        if (option.key.trimmed().toUpper() == key) {
            french = option.text.trimmed();
            translated = option.textForExact(language).trimmed();
            break;
        }
    }
    // Each missing part falls back to the transcript on its own, so the French can come from the
    // option and the translation from a translated transcript line.
    if (french.isEmpty()) {
        french = optionFromTranscript(key, question);
    }
    if (translated.isEmpty()) {
        translated = optionFromTranslatedTranscript(language, key, question);
    }
    // Nothing found anywhere: prefix plus key, so prefix "Option" and key C give "Option C".
    if (french.isEmpty() && translated.isEmpty()) {
        return optionPrefix + QLatin1Char(' ') + key;
    }
    // Both parts are shown only when they differ ignoring case: "Il part" and "He leaves" give "Il
    // part / He leaves", while "Oui" and "oui" give just "Oui".
    if (!translated.isEmpty() && translated.toLower() != french.toLower()) {
        return french.isEmpty() ? translated : french + QStringLiteral(" / ") + translated;
    }
    return french.isEmpty() ? translated : french;
}

QString buildWrappedMarkdown(const QString& language, const QString& optionPrefix,
                             const ListeningQuestion& question, const QString& authoredNotes) {
    const Labels& labels = labelsFor(language);
    // The correct key is normalized like the option keys, so the verdict comparison below ignores
    // case and surrounding spaces.
    const QString correctKey = question.correctOptionKey().trimmed().toUpper();
    const QString correctText = optionDisplayText(language, optionPrefix, correctKey, question);

    QStringList evidence;
    // Evidence is the first two non-blank original transcript lines in guillemets; blank lines do
    // not count toward the two.
    for (const TranscriptLine& line : question.transcript) {
        const QString text = line.original.trimmed();
        if (text.isEmpty()) {
            continue;
        }
        evidence.append(QStringLiteral("- «") + text + QStringLiteral("»"));
        if (evidence.size() == 2) {
            break;
        }
    }
    if (evidence.isEmpty()) {
        evidence.append(QStringLiteral("- ") + u(labels.noQuoteText));
    }

    QStringList optionLines;
    // Every option gets a line in the question's order, the correct one included; the verdict
    // compares normalized keys.
    for (const QuestionOption& option : question.options) {
        const QString key = option.key.trimmed().toUpper();
        const QString verdict = u(key == correctKey ? labels.matchesLabel : labels.eliminatedLabel);
        optionLines.append(QStringLiteral("- **") + key + QStringLiteral("**: ") + verdict +
                           QLatin1Char(' ') +
                           optionDisplayText(language, optionPrefix, key, question).trimmed());
    }
    if (optionLines.isEmpty()) {
        optionLines.append(QStringLiteral("- ") + u(labels.noOptionText));
    }

    QStringList lines;
    lines << QStringLiteral("## ") + u(labels.correctAnswerTitle);
    // correctText is empty only for an empty key, because otherwise optionDisplayText returns at
    // least the prefix form; a found text gives e.g. "**B. Il part / He leaves**".
    lines << QStringLiteral("**") + correctKey +
                 (correctText.isEmpty() ? QString() : QStringLiteral(". ") + correctText) +
                 QStringLiteral("**");
    // Each empty entry becomes a blank line after joining, which keeps headings, lists and
    // paragraphs as separate Markdown blocks.
    lines << QString() << QStringLiteral("## ") + u(labels.evidenceTitle);
    lines << evidence;
    lines << QString() << QStringLiteral("## ") + u(labels.whyCorrectTitle) << u(labels.whyCorrectText);
    lines << QString() << QStringLiteral("## ") + u(labels.eliminationTitle);
    lines << optionLines;
    lines << QString() << QStringLiteral("## ") + u(labels.strategyTitle) << u(labels.strategyText);
    QString document = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');

    const QString notes = authoredNotes.trimmed();
    // Notes are added only when non-blank, so the empty string passed by resolve for
    // wrong-language text leaves out the section entirely.
    if (!notes.isEmpty()) {
        document +=
            QStringLiteral("\n\n## ") + u(labels.notesTitle) + QLatin1Char('\n') + notes + QLatin1Char('\n');
    }
    // Trimming removes the newline that ends both the base document and the notes section.
    return document.trimmed();
}

}  // namespace explanation_formatter

QString resolveStructuredExplanationMarkdown(const QString& displayLanguage, const QString& optionPrefix,
                                             const ListeningQuestion& question, const QString& fallbackText) {
    using namespace explanation_formatter;
    // Only an explanation stored for exactly this language counts; a blank one returns
    // fallbackText without building a wrapped document, even when the question has options.
    const QString authored = question.explanationForExact(displayLanguage).trimmed();
    if (authored.isEmpty()) {
        return fallbackText;
    }
    // Headings are translated before both checks, so the returned text and any kept notes carry
    // the translated headings.
    const QString localized = localizeKnownEnglishHeadings(authored, displayLanguage);
    const bool structured = looksStructuredMarkdown(localized);
    const bool wrongLanguage = looksWrongLanguageMarkdown(localized, displayLanguage);
    if (structured && !wrongLanguage) {
        return localized;
    }
    // Text judged wrong-language is dropped; text that is only unstructured is kept as the notes
    // section.
    return buildWrappedMarkdown(displayLanguage, optionPrefix, question,
                                wrongLanguage ? QString() : localized);
}

}  // namespace vantor
