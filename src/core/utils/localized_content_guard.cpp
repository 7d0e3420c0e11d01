/*
 * Judges a translation by tallying, in one pass over its code points, Latin letters, Arabic-block
 * characters, CJK unified ideographs and sentence-ending marks. looksWrongLanguage() judges the
 * text's own tallies against the script that its language code expects. looksSeverelyTruncated()
 * compares the translation's code-point count with a long source's. sanitizeLineTranslation() runs
 * both checks on the trimmed translation and turns it into the empty text when either fires. Only
 * the codes zh, ar, en and es get script checks.
 */
#include "core/utils/localized_content_guard.h"

#include <QChar>

namespace vantor {

namespace {

// Every character class below lies in the basic multilingual plane, so one
// pass over the code points counts them all at once.
struct ScriptCounts {
    // Code points rather than UTF-16 units, so a surrogate pair adds one.
    qsizetype codePoints = 0;
    qsizetype latin = 0;
    qsizetype arabic = 0;
    qsizetype cjk = 0;
    qsizetype sentenceBreaks = 0;
};

// ASCII letters plus the Latin-1 letters; the gaps at 0xD7 and 0xF7 leave out the multiplication
// and division signs.
bool isLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF);
}

// ASCII and full-width sentence-ending marks; they are used only to tell whether a source has
// several sentences.
bool isSentenceBreak(char32_t c) {
    switch (c) {
        case U'.':
        case U'!':
        case U'?':
        case U';':
        case 0x3002:  // ideographic full stop
        case 0xFF01:  // full-width exclamation mark
        case 0xFF1F:  // full-width question mark
        case 0xFF1B:  // full-width semicolon
            return true;
        default:
            return false;
    }
}

ScriptCounts countScripts(const QString& text) {
    ScriptCounts counts;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is one code point (outside every class below).
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            // Combines the pair into a single code point and skips its second unit; a lone
            // surrogate stays a single unit and is counted once.
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        ++counts.codePoints;
        // The classes are exclusive and tested in this order; a character in none of them adds
        // only to codePoints.
        if (isLatinLetter(c)) {
            ++counts.latin;
        } else if (c >= 0x0600 && c <= 0x06FF) {
            ++counts.arabic;
        } else if (c >= 0x4E00 && c <= 0x9FFF) {
            ++counts.cjk;
        } else if (isSentenceBreak(c)) {
            ++counts.sentenceBreaks;
        }
    }
    return counts;
}

// A script-based language is wrong when Latin letters dominate: none of the
// script and a few letters, almost none and more letters, or letters well
// beyond a multiple of the script's characters.
bool latinDominates(qsizetype script, qsizetype latin, qsizetype noneBound, qsizetype fewBound, double factor,
                    double offset) {
    // Example for zh (noneBound 8, fewBound 22, factor 1.35, offset 40): no ideographs with 8
    // Latin letters is wrong; 2 ideographs with 22 letters is wrong; 30 ideographs are wrong only
    // beyond 1.35·30 + 40 = 80.5 letters, that is from 81 letters.
    if (script == 0 && latin >= noneBound) {
        return true;
    }
    if (script <= 2 && latin >= fewBound) {
        return true;
    }
    // The script > 0 test keeps the proportional rule from firing on text with no script
    // characters and fewer letters than noneBound.
    return script > 0 && static_cast<double>(latin) > factor * static_cast<double>(script) + offset;
}

bool foreignScriptShare(qsizetype script, qsizetype codePoints) {
    // script >= 3 is tested first, so the division never sees zero code points. Example: 3 CJK
    // characters among 25 code points is a share of 0.12, which marks the text wrong.
    return script >= 3 && static_cast<double>(script) / static_cast<double>(codePoints) >= 0.12;
}

}  // namespace

bool LocalizedContentGuard::looksWrongLanguage(const QString& text, const QString& language) {
    const QString trimmed = text.trimmed();
    // Blank text is never judged to be in the wrong language.
    if (trimmed.isEmpty()) {
        return false;
    }
    const ScriptCounts counts = countScripts(trimmed);
    // The code is trimmed and lowercased before comparison, so " ZH" matches zh, but a regional
    // form such as zh-cn matches none of the codes below.
    const QString code = language.trimmed().toLower();
    if (code == QLatin1String("zh")) {
        return latinDominates(counts.cjk, counts.latin, 8, 22, 1.35, 40);
    }
    if (code == QLatin1String("ar")) {
        return latinDominates(counts.arabic, counts.latin, 8, 18, 1.4, 36);
    }
    // For en and es, only a notable share of CJK or Arabic characters marks the text wrong; the
    // Latin counts play no part.
    if (code == QLatin1String("en") || code == QLatin1String("es")) {
        return foreignScriptShare(counts.cjk, counts.codePoints) ||
               foreignScriptShare(counts.arabic, counts.codePoints);
    }
    return false;
}

bool LocalizedContentGuard::looksSeverelyTruncated(const QString& language, const QString& source,
                                                   const QString& translation) {
    const QString trimmedSource = source.trimmed();
    const QString trimmedTranslation = translation.trimmed();
    if (trimmedSource.isEmpty() || trimmedTranslation.isEmpty()) {
        return false;
    }
    const ScriptCounts sourceCounts = countScripts(trimmedSource);
    // Only a source with at least two sentence breaks and 120 code points is judged, so a short
    // line is never called truncated.
    if (sourceCounts.sentenceBreaks < 2 || sourceCounts.codePoints < 120) {
        return false;
    }
    const QString code = language.trimmed().toLower();
    // The least share of the source's length a translation must reach: 0.30 by default, less for
    // zh and ar. Example: for a 200-code-point source, a translation under 60 code points is
    // rejected, or under 44 for zh.
    double ratio = 0.30;
    if (code == QLatin1String("zh")) {
        ratio = 0.22;
    } else if (code == QLatin1String("ar")) {
        ratio = 0.24;
    }
    const qsizetype translationLength = countScripts(trimmedTranslation).codePoints;
    return static_cast<double>(translationLength) < static_cast<double>(sourceCounts.codePoints) * ratio;
}

QString LocalizedContentGuard::sanitizeLineTranslation(const QString& translation, const QString& language,
                                                       const QString& source) {
    const QString trimmed = translation.trimmed();
    // The truncation check receives the already trimmed translation, and the text that is returned
    // is trimmed as well.
    if (trimmed.isEmpty() || looksWrongLanguage(trimmed, language) ||
        looksSeverelyTruncated(language, source, trimmed)) {
        return QString();
    }
    return trimmed;
}

}  // namespace vantor
