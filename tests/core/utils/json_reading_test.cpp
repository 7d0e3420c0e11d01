/*
 * Pins the lenient JSON readers in json_reading and the ISO date-time helpers. The parameterised
 * cases wrap a JSON fragment as the value of key v and read it back, so one table covers strings,
 * numbers, booleans, null and arrays. The other tests cover missing keys, non-object documents,
 * findFirst skipping null entries, the two boolean rules, FormatError on bad input, and reading
 * and writing local and UTC date-times, including the quick reading of the program's own written
 * form.
 */
#include "core/utils/json_reading.h"
#include "core/utils/errors.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

struct TextCase {
    const char* json;
    const char* expected;
};
// gtest uses this to print a parameter, so failure messages show the JSON fragment.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.json;
}

class TextFormTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFormTest, ReadsValueAsText) {
    // Each fragment becomes {"v": fragment}, so every case text must be valid JSON on its own.
    const Json doc = Json::parse(std::string(R"({"v":)") + GetParam().json + "}");
    EXPECT_EQ(json::textForm(doc, "v", QStringLiteral("<fallback>")), QString::fromUtf8(GetParam().expected));
}

// Strings come back untouched, spaces included. Numbers and booleans give their JSON text, null
// gives the fallback, and an array gives its compact JSON text.
INSTANTIATE_TEST_SUITE_P(Values, TextFormTest,
                         ::testing::Values(TextCase{R"("  keep spaces ")", "  keep spaces "},
                                           TextCase{"12", "12"}, TextCase{"-3", "-3"}, TextCase{"7.5", "7.5"},
                                           TextCase{"true", "true"}, TextCase{"false", "false"},
                                           TextCase{"null", "<fallback>"}, TextCase{R"("")", ""},
                                           TextCase{R"(["a"])", R"(["a"])"}));

TEST(TextFormTest, MissingKeyAndNonObjectGiveFallback) {
    // Without an explicit fallback, a missing key gives an empty QString.
    EXPECT_EQ(json::textForm(Json::parse("{}"), "v"), QString());
    EXPECT_EQ(json::textForm(Json::parse("[1]"), "v", QStringLiteral("x")), QStringLiteral("x"));
}

struct IntCase {
    const char* json;
    qint64 expected;
};
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.json;
}

class LenientIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(LenientIntTest, ReadsValue) {
    const Json doc = Json::parse(std::string(R"({"v":)") + GetParam().json + "}");
    EXPECT_EQ(json::lenientInt(doc, "v"), GetParam().expected) << GetParam().json;
}

// Numbers are truncated toward zero (-7.9 gives -7). A string must hold a plain, optionally signed
// integer once trimmed, so "7.5" and "seven" give 0. Booleans, null and containers give 0, and a
// value above the qint64 range is clamped to its maximum.
INSTANTIATE_TEST_SUITE_P(
    Values, LenientIntTest,
    ::testing::Values(IntCase{"7", 7}, IntCase{"-4", -4}, IntCase{"7.9", 7}, IntCase{"-7.9", -7},
                      IntCase{"39.9", 39}, IntCase{R"("7")", 7}, IntCase{R"("  35 ")", 35},
                      IntCase{R"("+12")", 12}, IntCase{R"("-5")", -5}, IntCase{R"("7.5")", 0},
                      IntCase{R"("seven")", 0}, IntCase{R"("")", 0}, IntCase{"true", 0}, IntCase{"null", 0},
                      IntCase{"[]", 0}, IntCase{"{}", 0},
                      IntCase{"18446744073709551615", std::numeric_limits<qint64>::max()}));

TEST(LenientIntTest, MissingGivesZero) {
    EXPECT_EQ(json::lenientInt(Json::parse("{}"), "v"), 0);
    // A null Json reads as 0, just as a missing key does.
    EXPECT_EQ(json::lenientInt(nullptr), 0);
}

TEST(LanguageTextMapTest, ReadsEveryEntryAsText) {
    // Every value is stored as text, and null becomes the text "null" here, unlike textForm, which
    // gives its fallback for null.
    const Json doc = Json::parse(R"({"m":{"zh":"你好","en":" hi ","n":3,"b":false,"z":null}})");
    const LanguageTextMap map = json::languageTextMap(json::find(doc, "m"));
    EXPECT_EQ(map.value("zh"), QStringLiteral("你好"));
    EXPECT_EQ(map.value("en"), QStringLiteral(" hi "));
    EXPECT_EQ(map.value("n"), QStringLiteral("3"));
    EXPECT_EQ(map.value("b"), QStringLiteral("false"));
    EXPECT_EQ(map.value("z"), QStringLiteral("null"));
    // Anything that is not an object, including a missing key, gives an empty map.
    for (const char* notAnObject : {R"({"m":"text"})", R"({"m":[1,2]})", R"({"m":null})", "{}"}) {
        EXPECT_TRUE(json::languageTextMap(json::find(Json::parse(notAnObject), "m")).isEmpty())
            << notAnObject;
    }
}

TEST(FindFirstTest, SkipsMissingAndNullKeys) {
    const Json doc = Json::parse(R"({"a":null,"b":"second","c":"third"})");
    // Keys are tried in order, and a key whose value is null is passed over. If no key is left,
    // the result is nullptr.
    EXPECT_EQ(json::textForm(json::findFirst(doc, {"a", "b", "c"})), QStringLiteral("second"));
    EXPECT_EQ(json::findFirst(doc, {"x", "a"}), nullptr);
}

TEST(BooleanRulesTest, OnlyJsonBooleansCount) {
    const Json doc = Json::parse(R"({"t":true,"f":false,"s":"true","sf":"false","one":1,"zero":0})");
    // isTrue accepts only a JSON true. isNotFalse rejects only a JSON false, so the strings "true"
    // and "false", the numbers 0 and 1 and a missing value all count as not false.
    EXPECT_TRUE(json::isTrue(json::find(doc, "t")));
    EXPECT_FALSE(json::isTrue(json::find(doc, "s")));
    EXPECT_FALSE(json::isTrue(json::find(doc, "one")));
    EXPECT_FALSE(json::isTrue(json::find(doc, "missing")));
    EXPECT_FALSE(json::isNotFalse(json::find(doc, "f")));
    EXPECT_TRUE(json::isNotFalse(json::find(doc, "sf")));
    EXPECT_TRUE(json::isNotFalse(json::find(doc, "zero")));
    EXPECT_TRUE(json::isNotFalse(json::find(doc, "missing")));
}

TEST(ParseTest, RejectsInvalidTextAndNonObjects) {
    EXPECT_THROW(json::parse(QByteArrayLiteral("{not json")), FormatError);
    // parseObject also rejects valid JSON that is not an object.
    EXPECT_THROW(json::parseObject(QByteArrayLiteral("[1,2]"), QStringLiteral("catalogue")), FormatError);
    EXPECT_NO_THROW(json::parseObject(QByteArrayLiteral(R"({"a":1})"), QStringLiteral("catalogue")));
}

TEST(IsoDateTimeTest, WritesLocalWithoutZoneAndUtcWithZ) {
    const QDateTime local(QDate(2024, 5, 1), QTime(9, 30, 0, 123), Qt::LocalTime);
    // Local times are written with no zone suffix and UTC times end in Z. Milliseconds always take
    // three digits, so 5 ms is written as 005.
    EXPECT_EQ(formatIsoDateTime(local), QStringLiteral("2024-05-01T09:30:00.123"));
    const QDateTime utc(QDate(2024, 5, 1), QTime(9, 30, 0, 5), Qt::UTC);
    EXPECT_EQ(formatIsoDateTime(utc), QStringLiteral("2024-05-01T09:30:00.005Z"));
}

TEST(IsoDateTimeTest, ReadsWithAndWithoutZone) {
    // Fractional digits beyond milliseconds are not kept: .123456 reads as 123 ms, and a text with
    // no zone reads as local time.
    const QDateTime local = parseIsoDateTime(QStringLiteral("2024-05-01T09:30:00.123456"));
    ASSERT_TRUE(local.isValid());
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.time(), QTime(9, 30, 0, 123));

    const QDateTime z = parseIsoDateTime(QStringLiteral("2024-05-01T09:30:00Z"));
    EXPECT_EQ(z, QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC));
    // An explicit offset is converted, so 11:30 at +02:00 is the same instant as 09:30Z.
    const QDateTime offset = parseIsoDateTime(QStringLiteral("2024-05-01T11:30:00+02:00"));
    EXPECT_EQ(offset, z);
    // A space instead of T, and a date with no time, are also accepted.
    EXPECT_EQ(parseIsoDateTime(QStringLiteral("2024-05-01 09:30:00")).time(), QTime(9, 30));
    EXPECT_EQ(parseIsoDateTime(QStringLiteral("2024-05-01")).date(), QDate(2024, 5, 1));

    for (const char* bad : {"", "yesterday", "2024-13-01T00:00:00", "2024-05-01T25:00:00"}) {
        EXPECT_FALSE(parseIsoDateTime(QString::fromUtf8(bad)).isValid()) << bad;
        // Every input that fails to parse gives the start of the epoch from the OrEpoch variant.
        EXPECT_EQ(parseIsoDateTimeOrEpoch(QString::fromUtf8(bad)).toMSecsSinceEpoch(), 0) << bad;
    }
}

// The form the program writes has a quick reading of its own; near misses
// go to the general one.
TEST(IsoDateTimeTest, ReadsTheWrittenFormAndItsNearMisses) {
    const QDate day(2025, 3, 1);
    // A Z in either case gives UTC. A space with a comma, an offset, or a leading blank miss the
    // quick reading but still parse. An impossible date or time, a bad fraction, an unknown suffix
    // or a wrong separator gives an invalid QDateTime.
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2025-03-01T10:30:00.125", QDateTime(day, QTime(10, 30, 0, 125), Qt::LocalTime)},
        {"2025-03-01T10:30:00.125Z", QDateTime(day, QTime(10, 30, 0, 125), Qt::UTC)},
        {"2025-03-01T10:30:00.125z", QDateTime(day, QTime(10, 30, 0, 125), Qt::UTC)},
        {"0001-01-01T00:00:00.000", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::LocalTime)},
        {"2025-03-01 10:30:00,125", QDateTime(day, QTime(10, 30, 0, 125), Qt::LocalTime)},
        {"2025-03-01T10:30:00.125+01:00", QDateTime(day, QTime(9, 30, 0, 125), Qt::UTC)},
        {" 2025-03-01T10:30:00.125", QDateTime(day, QTime(10, 30, 0, 125), Qt::LocalTime)},
        {"2025-02-30T10:30:00.125", QDateTime()},
        {"2025-03-01T24:00:00.000", QDateTime()},
        {"2025-03-01T10:60:00.000Z", QDateTime()},
        {"2025-03-01T10:30:00.12a", QDateTime()},
        {"2025-03-01T10:30:00.125X", QDateTime()},
        {"2025+03-01T10:30:00.125", QDateTime()},
    };
    for (const auto& c : cases) {
        const QDateTime parsed = parseIsoDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed, c.expected) << c.text;
        // QDateTime equality compares instants, so the time spec has to be checked on its own.
        EXPECT_EQ(parsed.timeSpec(), c.expected.timeSpec()) << c.text;
    }
}

TEST(IsoDateTimeTest, RoundTripsLocalAndUtc) {
    const QDateTime local(QDate(2025, 12, 31), QTime(23, 59, 58, 999), Qt::LocalTime);
    EXPECT_EQ(parseIsoDateTime(formatIsoDateTime(local)), local);
    const QDateTime utc(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    // The Z suffix carries the UTC spec through a write and a read.
    const QDateTime back = parseIsoDateTime(formatIsoDateTime(utc));
    EXPECT_EQ(back, utc);
    EXPECT_EQ(back.timeSpec(), Qt::UTC);
}

}  // namespace
}  // namespace vantor
