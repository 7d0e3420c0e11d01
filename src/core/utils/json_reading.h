#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The reading rules shared by every JSON reader of the program. They never
// throw for a missing or mistyped value: each falls back to a stated default.
namespace vantor {

using Json = nlohmann::ordered_json;

// Language code -> text, as written in a content or record file.
using LanguageTextMap = QMap<QString, QString>;

namespace json {

// The value under `key` when `object` is an object holding that key (null
// values included); nullptr otherwise.
const Json* find(const Json& object, std::string_view key);

// The value of the first key whose value is present and not null ("a, else b").
const Json* findFirst(const Json& object, std::initializer_list<std::string_view> keys);

// Present and not null.
bool isPresent(const Json* value);

// Text form: a string as is, a number or boolean as its usual text, missing or
// null as `fallback`. Arrays and objects give their compact JSON text.
QString textForm(const Json* value, const QString& fallback = QString());
QString textForm(const Json& object, std::string_view key, const QString& fallback = QString());

// Lenient integer: an integer as is, a real truncated toward zero, anything
// else parsed from its text form as a whole decimal number (optional sign,
// surrounding white space ignored); 0 when that fails or the value is missing.
qint64 lenientInt(const Json* value);
qint64 lenientInt(const Json& object, std::string_view key);
// The lenient integer saturated to the range of int, for counts and numbers
// that the program keeps as int.
int lenientInt32(const Json* value);
// Parses a text the same way; 0 when it is not a whole decimal number.
qint64 parseLenientInt(const QString& text);

// Per-language text map: each entry of an object as its text form (a JSON null
// becomes the text "null"); anything but an object gives an empty map.
LanguageTextMap languageTextMap(const Json* value);

// True only for the JSON value true (not the text "true", not 1).
bool isTrue(const Json* value);
// False only for the JSON value false; true for anything else, missing included.
bool isNotFalse(const Json* value);

// The elements of an array that are objects, in order; empty for a non-array.
std::vector<const Json*> objectElements(const Json* value);

// The text form of each element when the value is an array; else empty.
QStringList textList(const Json* value);
// The texts as a JSON array of strings, in order, for writers.
Json textArray(const QStringList& texts);

// Parses UTF-8 JSON text. Throws FormatError with the parser's message.
Json parse(const QByteArray& utf8);
Json parse(const QString& text);
// As parse(), but also requires the top-level value to be an object.
Json parseObject(const QByteArray& utf8, const QString& what);

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

}  // namespace json

// ISO-8601 date-times as records store them: date, "T", time with
// milliseconds; no zone designator for a local time, a final "Z" for UTC
// (other offsets are written as UTC).
QString formatIsoDateTime(const QDateTime& dateTime);
// The same text appended to `out` (UTF-8), for writers of JSON text.
void appendIsoDateTime(std::string& out, const QDateTime& dateTime);

// Reads an ISO-8601 date-time with or without zone designator ("Z" or
// +hh:mm). Without one the result is local time; with one it is UTC.
// Returns an invalid QDateTime when the text does not parse.
QDateTime parseIsoDateTime(const QString& text);

// As parseIsoDateTime(), but text that does not parse gives the epoch instant.
QDateTime parseIsoDateTimeOrEpoch(const QString& text);

}  // namespace vantor
