/*
 * Appends JSON text for strings, whole numbers and booleans straight onto a std::string, in the
 * form the JSON library's dump() writes for the same values. A string takes two passes.
 * escapedLength() measures the exact byte count of its escaped UTF-8 body. appendString() then
 * grows the output once by that count plus two quotes, and writeEscaped() fills the reserved bytes
 * in place. Text holding a lone surrogate takes the slower path through a library value instead.
 * The two passes must agree byte for byte in every branch, or the written body and the reserved
 * space differ in size.
 */
#include "core/utils/json_writing.h"

#include "core/utils/json_reading.h"

#include <charconv>

namespace vantor {
namespace json {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// UTF-16 units that open a pair encoding a code point above the basic multilingual plane.
bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The length of the escaped body of `text`; -1 when the text holds a lone
// surrogate, whose replacement is left to the conversion that json::ss() uses.
qsizetype escapedLength(QStringView text) {
    qsizetype length = 0;
    const char16_t* src = text.utf16();
    const char16_t* const end = src + text.size();
    while (src != end) {
        const char16_t unit = *src++;
        if (unit >= 0x20 && unit < 0x80) {
            length += unit == u'"' || unit == u'\\' ? 2 : 1;
        } else if (unit < 0x20) {
            length +=
                unit == u'\b' || unit == u'\t' || unit == u'\n' || unit == u'\f' || unit == u'\r' ? 2 : 6;
        } else if (unit < 0x800) {
            length += 2;
        } else if (isHighSurrogate(unit) && src != end && isLowSurrogate(*src)) {
            ++src;
            length += 4;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // Returning on the first unpaired surrogate means writeEscaped() only ever sees valid
            // pairs, which its pair branch relies on.
            return -1;
        } else {
            length += 3;
        }
    }
    return length;
}

// Writes the escaped body of a text without lone surrogates.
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
        } else if (isHighSurrogate(unit)) {
            // The low surrogate is read unchecked because escapedLength() has already verified the
            // pair. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is
            // written as four bytes.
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
    // Returns the position just past the body, where the closing quote goes.
    return p;
}

}  // namespace

void appendString(std::string& out, QStringView text) {
    const qsizetype length = escapedLength(text);
    if (length < 0) {
        // The lone-surrogate path builds a library string from ss() and lets dump() with the
        // replace handler write it, so that the replacement matches the library's own output.
        out += Json(ss(text.toString())).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    const std::size_t start = out.size();
    // A single resize to the exact final size (opening quote, body, closing quote); the pointer
    // then writes into that space without further growth.
    out.resize(start + std::size_t(length) + 2);
    char* p = out.data() + start;
    *p++ = '"';
    p = writeEscaped(p, text);
    *p = '"';
}

void appendInt(std::string& out, std::int64_t value) {
    // 24 characters are more than the 20 an int64 can need (19 digits and a sign), so to_chars
    // always has room here and its error code is left unchecked.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace json
}  // namespace vantor
