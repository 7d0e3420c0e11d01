#include "core/utils/json_writing.h"

#include "core/utils/json_reading.h"

#include <charconv>

namespace vantor {
namespace json {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Writes the escaped body of `text` from `p`; nullptr when the text holds a
// lone surrogate, whose replacement is left to the conversion that json::ss()
// uses.
char* writeEscaped(char* p, QStringView text) {
    const char16_t* src = text.utf16();
    const char16_t* const end = src + text.size();
    while (src != end) {
        const char16_t unit = *src++;
        if (unit >= 0x20 && unit < 0x80) {
            if (unit == u'"' || unit == u'\\') {
                *p++ = '\\';
            }
            *p++ = char(unit);
        } else if (unit < 0x20) {
            *p++ = '\\';
            switch (unit) {
                case u'\b':
                    *p++ = 'b';
                    break;
                case u'\t':
                    *p++ = 't';
                    break;
                case u'\n':
                    *p++ = 'n';
                    break;
                case u'\f':
                    *p++ = 'f';
                    break;
                case u'\r':
                    *p++ = 'r';
                    break;
                default:
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = kHexDigits[unit >> 4];
                    *p++ = kHexDigits[unit & 0xF];
            }
        } else if (unit < 0x800) {
            *p++ = char(0xC0 | (unit >> 6));
            *p++ = char(0x80 | (unit & 0x3F));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (!isHighSurrogate(unit) || src == end || !isLowSurrogate(*src)) {
                return nullptr;
            }
            const char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(*src++) - 0xDC00);
            *p++ = char(0xF0 | (code >> 18));
            *p++ = char(0x80 | ((code >> 12) & 0x3F));
            *p++ = char(0x80 | ((code >> 6) & 0x3F));
            *p++ = char(0x80 | (code & 0x3F));
        } else {
            *p++ = char(0xE0 | (unit >> 12));
            *p++ = char(0x80 | ((unit >> 6) & 0x3F));
            *p++ = char(0x80 | (unit & 0x3F));
        }
    }
    return p;
}

}  // namespace

void appendString(std::string& out, QStringView text) {
    const std::size_t start = out.size();
    // Six bytes per UTF-16 unit at most (a control character as \u00XX), plus the quotes.
    out.resize(start + 6 * std::size_t(text.size()) + 2);
    char* p = out.data() + start;
    *p++ = '"';
    p = writeEscaped(p, text);
    if (p == nullptr) {
        out.resize(start);
        out += Json(ss(text.toString())).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    *p++ = '"';
    out.resize(std::size_t(p - out.data()));
}

void appendInt(std::string& out, std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace json
}  // namespace vantor
