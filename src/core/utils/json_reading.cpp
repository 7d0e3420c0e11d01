/*
 * Implements the program's lenient JSON readers and its ISO-8601 date-time writer and reader.
 * Every reader starts from find or findFirst, and isPresent treats a missing key and a JSON null
 * alike. textForm turns any value into text, and the integer, map and list readers build on it.
 * parse turns parser exceptions into FormatError. Date-times go out through writeIsoDateTime,
 * shared by formatIsoDateTime and appendIsoDateTime, and come back through parseIsoDateTime, which
 * tries a fixed-shape reader for the written form before a general pattern.
 */
#include "core/utils/json_reading.h"

#include "core/utils/errors.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vantor {
namespace json {

const Json* find(const Json& object, std::string_view key) {
    // A non-object (array, string, null) gives nullptr instead of throwing.
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json* findFirst(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* value = find(object, key);
        // A key holding null is skipped like a missing one, so {"a": null, "b": 2} with keys a, b
        // gives the value of b.
        if (isPresent(value)) {
            return value;
        }
    }
    return nullptr;
}

bool isPresent(const Json* value) {
    return value != nullptr && !value->is_null();
}

QString textForm(const Json* value, const QString& fallback) {
    if (!isPresent(value)) {
        return fallback;
    }
    // Strings are returned without JSON quotes; any other value uses dump(), so 3 gives "3", true
    // gives "true" and [1,2] gives "[1,2]".
    if (value->is_string()) {
        return qs(value->get_ref<const std::string&>());
    }
    return qs(value->dump());
}

QString textForm(const Json& object, std::string_view key, const QString& fallback) {
    return textForm(find(object, key), fallback);
}

qint64 parseLenientInt(const QString& text) {
    // After trimming, only an optional sign and decimal digits are accepted: " -7 " gives -7,
    // while "3.5" and "1e3" give 0.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch()) {
        return 0;
    }
    bool ok = false;
    // Digits beyond the qint64 range pass the pattern but fail toLongLong, which gives 0 rather
    // than a saturated value.
    const qint64 parsed = trimmed.toLongLong(&ok);
    return ok ? parsed : 0;
}

qint64 lenientInt(const Json* value) {
    if (!isPresent(value)) {
        return 0;
    }
    if (value->is_number_integer()) {
        // Unsigned values above the qint64 maximum saturate to that maximum instead of wrapping
        // negative.
        if (value->is_number_unsigned()) {
            const auto u = value->get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
                       ? std::numeric_limits<qint64>::max()
                       : static_cast<qint64>(u);
        }
        return value->get<std::int64_t>();
    }
    if (value->is_number_float()) {
        // Truncation comes first, so 2.9 gives 2 and -2.9 gives -2; NaN and infinities give 0.
        const double d = std::trunc(value->get<double>());
        if (!std::isfinite(d)) {
            return 0;
        }
        // Values at or beyond ±9.2e18 saturate, keeping the cast below within the qint64 range.
        if (d >= 9.2e18) {
            return std::numeric_limits<qint64>::max();
        }
        if (d <= -9.2e18) {
            return std::numeric_limits<qint64>::min();
        }
        return static_cast<qint64>(d);
    }
    // Strings, booleans and containers go through their text form, so "42" gives 42 but true gives
    // 0.
    return parseLenientInt(textForm(value));
}

qint64 lenientInt(const Json& object, std::string_view key) {
    return lenientInt(find(object, key));
}

int lenientInt32(const Json* value) {
    // Saturates rather than wraps: 3e9 gives the int maximum.
    return static_cast<int>(std::clamp<qint64>(lenientInt(value), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

LanguageTextMap languageTextMap(const Json* value) {
    LanguageTextMap map;
    if (value == nullptr || !value->is_object()) {
        return map;
    }
    for (auto it = value->begin(); it != value->end(); ++it) {
        const Json& entry = it.value();
        // Non-string entries keep their text form, so a number 5 becomes "5"; null is set to
        // "null" here because textForm would turn it into empty text.
        map.insert(qs(it.key()), entry.is_null() ? QStringLiteral("null") : textForm(&entry));
    }
    return map;
}

bool isTrue(const Json* value) {
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

bool isNotFalse(const Json* value) {
    return !(value != nullptr && value->is_boolean() && !value->get<bool>());
}

std::vector<const Json*> objectElements(const Json* value) {
    std::vector<const Json*> out;
    if (value == nullptr || !value->is_array()) {
        return out;
    }
    out.reserve(value->size());
    for (const Json& element : *value) {
        // Non-object elements are skipped, so the result can be shorter than the array; the
        // pointers point into `value` and live only as long as it does.
        if (element.is_object()) {
            out.push_back(&element);
        }
    }
    return out;
}

QStringList textList(const Json* value) {
    QStringList out;
    if (value == nullptr || !value->is_array()) {
        return out;
    }
    out.reserve(static_cast<qsizetype>(value->size()));
    for (const Json& element : *value) {
        // Unlike objectElements, every element gives an entry, so indices match the array; null
        // becomes "null" as in languageTextMap.
        out.append(element.is_null() ? QStringLiteral("null") : textForm(&element));
    }
    return out;
}

Json textArray(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& text : texts) {
        out.push_back(ss(text));
    }
    return out;
}

Json parse(const QByteArray& utf8) {
    try {
        return Json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const Json::exception& e) {
        throw FormatError(QStringLiteral("Invalid JSON: ") + QString::fromUtf8(e.what()));
    }
}

Json parse(const QString& text) {
    return parse(text.toUtf8());
}

Json parseObject(const QByteArray& utf8, const QString& what) {
    Json root = parse(utf8);
    // `what` names the source in the message; valid JSON such as an array or a number is still
    // rejected here.
    if (!root.is_object()) {
        throw FormatError(what + QStringLiteral(": the top-level JSON value is not an object"));
    }
    return root;
}

}  // namespace json

namespace {

QString formatIsoDateTimeSlow(const QDateTime& shown, bool local) {
    const QString text = shown.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return local ? text : text + QLatin1Char('Z');
}

void putDigits(char* out, int value, int width) {
    // Writes exactly `width` characters from the right with zero padding; callers pass
    // non-negative values that fit, since higher digits are not written.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

// The text of formatIsoDateTime() as UTF-8 in `out`; its length, 0 for an
// invalid date-time. Snapshots write thousands of these per save, and
// QDateTime::toString() goes through the locale machinery for each one.
std::size_t writeIsoDateTime(const QDateTime& dateTime, char (&out)[48]) {
    if (!dateTime.isValid()) {
        return 0;
    }
    // Anything not in local time (UTC, an offset or a time zone) is converted to UTC and written
    // with Z.
    const bool local = dateTime.timeSpec() == Qt::LocalTime;
    const QDateTime shown = local ? dateTime : dateTime.toUTC();
    int year = 0;
    int month = 0;
    int day = 0;
    shown.date().getDate(&year, &month, &day);
    // Years outside 0 to 9999 do not fit the four digits putDigits writes.
    if (year < 0 || year > 9999) {
        // Outside four digits the written form is Qt's own; rare enough to ask Qt.
        const QByteArray text = formatIsoDateTimeSlow(shown, local).toUtf8();
        const std::size_t size = std::min<std::size_t>(std::size_t(text.size()), sizeof out);
        std::memcpy(out, text.constData(), size);
        return size;
    }
    // All time fields come from one count: 13:05:09.042 is 47,109,042 ms, giving /3600000 = 13,
    // /60000 % 60 = 5, /1000 % 60 = 9 and % 1000 = 42, written "042".
    const int msecs = shown.time().msecsSinceStartOfDay();
    putDigits(out, year, 4);
    out[4] = '-';
    putDigits(out + 5, month, 2);
    out[7] = '-';
    putDigits(out + 8, day, 2);
    out[10] = 'T';
    putDigits(out + 11, msecs / 3600000, 2);
    out[13] = ':';
    putDigits(out + 14, msecs / 60000 % 60, 2);
    out[16] = ':';
    putDigits(out + 17, msecs / 1000 % 60, 2);
    out[19] = '.';
    putDigits(out + 20, msecs % 1000, 3);
    // Local time ends after 23 characters without a zone letter; UTC takes 24 with the final Z.
    if (local) {
        return 23;
    }
    out[23] = 'Z';
    return 24;
}

}  // namespace

QString formatIsoDateTime(const QDateTime& dateTime) {
    char text[48];
    // An invalid date-time writes nothing and gives an empty string.
    const std::size_t size = writeIsoDateTime(dateTime, text);
    return QString::fromUtf8(text, qsizetype(size));
}

void appendIsoDateTime(std::string& out, const QDateTime& dateTime) {
    char text[48];
    out.append(text, writeIsoDateTime(dateTime, text));
}

namespace {

// The form the program writes, "yyyy-MM-ddTHH:mm:ss.zzz" with or without a
// final Z, read without the regular expression: a snapshot holds thousands.
// False for any other text, which the general reading then handles.
bool parseWrittenIsoDateTime(QStringView text, QDateTime& result) {
    // Only length 23, or 24 ending in Z or z, is tried here; any other text goes to the general
    // pattern.
    if (text.size() != 23 && !(text.size() == 24 && (text.at(23) == u'Z' || text.at(23) == u'z'))) {
        return false;
    }
    // Each 'd' adds a digit to the current field and each separator moves to the next, giving
    // year, month, day, hour, minute, second and millisecond.
    constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd.ddd";
    int fields[7] = {};
    int field = 0;
    for (int i = 0; i < 23; ++i) {
        const char16_t c = text.at(i).unicode();
        if (kShape[i] == 'd') {
            if (c < u'0' || c > u'9') {
                return false;
            }
            fields[field] = fields[field] * 10 + (c - u'0');
        } else if (c != char16_t(kShape[i])) {
            return false;
        } else {
            ++field;
        }
    }
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5], fields[6]);
    // A well-shaped text with an impossible value, such as month 13, still returns true with an
    // invalid result and skips the general pattern, which would reject it as well.
    result = date.isValid() && time.isValid()
                 ? QDateTime(date, time, text.size() == 23 ? Qt::LocalTime : Qt::UTC)
                 : QDateTime();
    return true;
}

}  // namespace

QDateTime parseIsoDateTime(const QString& text) {
    QDateTime written;
    if (parseWrittenIsoDateTime(text, written)) {
        return written;
    }
    // Accepts signed 4- to 6-digit years, T or a space, optional minutes, seconds and a fraction
    // after . or , with optional colons, and a zone of Z, ±hh, ±hhmm or ±hh:mm.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([+-]?\d{4,6})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d+))?)?)?)?\s*)"
        R"((Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) {
        return QDateTime();
    }
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    int millis = 0;
    if (!m.captured(7).isEmpty()) {
        // The fraction is padded, then cut to milliseconds: "5" gives 500 and "12345" gives 123.
        const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
        millis = fraction.toInt();
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid()) {
        return QDateTime();
    }
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        return QDateTime(date, time, Qt::LocalTime);
    }
    QDateTime utc(date, time, Qt::UTC);
    // An offset is undone by moving the UTC value the other way: 10:00+05:30 becomes 04:30 UTC,
    // and -05 adds five hours.
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) != 0) {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        const int offsetHours = digits.left(2).toInt();
        const int offsetMinutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        utc = utc.addSecs(-sign * (offsetHours * 3600 + offsetMinutes * 60));
    }
    return utc;
}

QDateTime parseIsoDateTimeOrEpoch(const QString& text) {
    const QDateTime parsed = parseIsoDateTime(text);
    // Unparseable text gives the instant 0 ms since the epoch in UTC, never an invalid value.
    return parsed.isValid() ? parsed : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

}  // namespace vantor
