/*
 * Checks that the hand-written JSON writers produce exactly the text that the Json type's dump()
 * gives for the same strings, integers and booleans. It also checks that the date-time writers,
 * formatIsoDateTime and appendIsoDateTime, match QDateTime::toString with the program's format,
 * converting non-local times to UTC with a Z.
 */
#include "core/utils/json_writing.h"
#include "core/utils/json_reading.h"

#include <gtest/gtest.h>
#include <QTimeZone>
#include <limits>

namespace vantor {
namespace {

std::string dumped(const Json& value) {
    // The output is compact (indent -1) with non-ASCII kept as UTF-8. Invalid UTF-8 is replaced
    // instead of throwing, so the surrogate cases compare text rather than aborting the test.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What the writer appends is what dump() writes for the same text.
TEST(JsonWritingTest, WritesStringsAsDumpDoes) {
    QString allControls;
    // Covers every code unit below 0x20, NUL included, and each of these has an escaped form in
    // dump() output.
    for (char16_t c = 0; c < 0x20; ++c) {
        allControls += QChar(c);
    }
    // A lone or reversed surrogate cannot be encoded as UTF-8, so the writer's output for these
    // must equal whatever ss() followed by dump() produces.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"plain", QStringLiteral("tcf-listening-test1")},
        {"quotes, backslash, slash", QStringLiteral(R"(a "b" c\d /e/)")},
        {"every control character", allControls},
        {"delete", QString::fromUtf16(u"a\x7f"
                                      u"b")},
        {"two-byte UTF-8", QStringLiteral("é ß Ω")},
        {"three-byte UTF-8", QStringLiteral("听力 اختبار \uFFFD \uFFFF")},
        {"outside the BMP", QStringLiteral("\U0001F600\U00010000\U0010FFFF")},
        {"lone high surrogate inside", QString::fromUtf16(u"a\xD83Dz")},
        {"lone high surrogate at the end", QString::fromUtf16(u"a\xD83D")},
        {"lone low surrogate", QString::fromUtf16(u"\xDE00z")},
        {"reversed pair", QString::fromUtf16(u"\xDE00\xD83D")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The leading [ checks that appendString adds to out instead of replacing it.
        std::string out = "[";
        json::appendString(out, c.text);
        EXPECT_EQ(out, "[" + dumped(Json(json::ss(c.text))));
    }
}

TEST(JsonWritingTest, WritesIntegersAndBooleansAsDumpDoes) {
    // Zero, -1 and both int64 extremes are compared with dump() output.
    for (const std::int64_t value :
         {std::int64_t(0), std::int64_t(-1), std::int64_t(431), std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::int64_t>::max()}) {
        std::string out;
        json::appendInt(out, value);
        EXPECT_EQ(out, dumped(Json(value)));
    }
    std::string out;
    json::appendBool(out, true);
    json::appendBool(out, false);
    // Two appends in a row give plain concatenated words, with no separator.
    EXPECT_EQ(out, "truefalse");
}

// The fast date-time text against the form QDateTime::toString() gives.
TEST(JsonWritingTest, WritesDateTimesAsQtFormatsThem) {
    // The reference gives an empty string for an invalid value, the local text for a local time
    // and, for any other spec, the time converted to UTC followed by Z.
    const auto expected = [](const QDateTime& dateTime) {
        if (!dateTime.isValid()) {
            return QString();
        }
        const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
        return dateTime.timeSpec() == Qt::LocalTime ? dateTime.toString(format)
                                                    : dateTime.toUTC().toString(format) + QLatin1Char('Z');
    };
    // Covers a fixed +1 h offset (written as UTC), year 1, a five-digit year, a negative year, the
    // epoch and an invalid QDateTime.
    const QDateTime cases[] = {
        QDateTime(QDate(2025, 3, 1), QTime(10, 30, 0, 125), Qt::LocalTime),
        QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime),
        QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(2024, 1, 1), QTime(0, 30, 5, 7), QTimeZone(3600)),
        QDateTime(QDate(1, 1, 1), QTime(1, 2, 3, 4), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(10000, 1, 1), QTime(12, 0), Qt::UTC),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::LocalTime),
        QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
        QDateTime(),
    };
    for (const QDateTime& dateTime : cases) {
        SCOPED_TRACE(expected(dateTime).toStdString());
        EXPECT_EQ(formatIsoDateTime(dateTime), expected(dateTime));
        std::string out;
        // appendIsoDateTime must produce the same text as formatIsoDateTime.
        appendIsoDateTime(out, dateTime);
        EXPECT_EQ(out, expected(dateTime).toStdString());
    }
}

}  // namespace
}  // namespace vantor
