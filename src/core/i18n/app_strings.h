#pragma once

#include <QString>
#include <QStringList>

namespace vantor {

// The UI texts of every page, in the four display languages. One constant
// table compiled into the program; texts carry no placeholders, so a page
// joins a label and its value itself.
class AppStrings {
public:
    // The table's languages, in its order: "zh", "en", "es", "ar".
    static const QStringList& languages();

    // The keys that `language` holds, in the table's order; empty for a
    // language the table lacks.
    static QStringList keys(const QString& language);

    // Whether `language` has its own text for `key` (no fallback).
    static bool has(const QString& language, const QString& key);

    // The text of `key` in `language` (compared exactly: no trimming, no case
    // folding). A language the table lacks, or a key that language lacks,
    // falls back to English; a key nobody has gives the key itself.
    static QString text(const QString& language, const QString& key);
};

}  // namespace vantor
