#pragma once

#include <QStringView>
#include <cstdint>
#include <string>

// Writing compact JSON text straight from program values, for documents too
// large to build as JSON values first (the local snapshot). What these write is
// byte for byte what nlohmann's dump() writes for the same values.
namespace vantor {
namespace json {

// `text` as a JSON string literal, quotes included, as dump() writes the
// string of json::ss(text): UTF-8, only '"', '\' and control characters
// escaped, a lone surrogate as '?'.
void appendString(std::string& out, QStringView text);

// A whole number in decimal.
void appendInt(std::string& out, std::int64_t value);

inline void appendBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

}  // namespace json
}  // namespace vantor
