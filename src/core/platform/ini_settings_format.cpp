/*
 * Implements a custom QSettings file format that writes and reads ini-style text. writeSettings
 * groups the flat key map by the text before each key's first '/' into bracketed sections, and
 * writes escaped key=value lines. readSettings splits the bytes into logical lines with nextLine,
 * keeps the current section from each header line, and unescapes keys and values back into the
 * map. On the way out, values pass through variantToText and appendEscapedText; on the way in,
 * through parseValue and then textToVariant or listToVariant, with a leading "@" marking a typed
 * value. settingsFormat registers the reader and writer once and returns that format on every
 * call.
 */
#include "core/platform/ini_settings_format.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <array>
#include <cstring>

namespace vantor {
namespace ini {

namespace {

#ifdef Q_OS_WIN
// The writer ends lines the host's way, and the reader accepts both '\r' and '\n' as breaks.
constexpr char kEndOfLine[] = "\r\n";
#else
constexpr char kEndOfLine[] = "\n";
#endif

// Lower-case digits go into value escapes ("\x1f") and upper-case ones into key escapes ("%2F").
constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Gives -1 for a non-hex character; unescapedKey checks for that, while parseValue calls it only
// after isHexDigit.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The UTF-16 surrogate ranges: a high unit followed by a low unit encodes one code point above
// U+FFFF.
bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// ---- Writing ---------------------------------------------------------------

// Keys keep letters, digits, '_', '-' and '.'; '/' becomes '\'; anything else
// is %XX, or %UXXXX beyond Latin-1.
void appendEscapedKey(QByteArray& out, QStringView key) {
    // Examples: "a b/c" gives "a%20b\c", "é" (0xE9) gives "%E9", and "€" (0x20AC) gives "%U20AC".
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kUpperHex[ch >> 4];
            out += kUpperHex[ch & 0xF];
        } else {
            out += "%U";
            // Exactly four digits, most significant first, so unescapedKey can read a fixed width.
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kUpperHex[(ch >> shift) & 0xF];
            }
        }
    }
}

// Printable ASCII but '"' and '\' goes out unchanged (DEL is left to the
// general path, which escapes it in texts that carry bytes); ';', ',' and '='
// make the value quoted.
constexpr unsigned char kPlain = 1;
constexpr unsigned char kQuoteWorthy = 2;
// Indexed by an ASCII code; 0 sends the character to the general path of appendEscapedText, which
// is where every control character, DEL, '"' and '\' go.
constexpr auto kAsciiClass = [] {
    std::array<unsigned char, 128> table{};
    for (int c = 0x20; c < 0x7F; ++c) {
        table[c] = kPlain;
    }
    table[uchar('"')] = 0;
    table[uchar('\\')] = 0;
    // These need no escape, but a value holding one must be quoted so the reader does not split or
    // cut it there.
    for (const char c : {';', ',', '='}) {
        table[uchar(c)] = kPlain | kQuoteWorthy;
    }
    return table;
}();

// Writes "\x" and then the unit in hex without leading zeros: 0x1F gives "\x1f", 0 gives "\x0",
// and 0xFFFF gives "\xffff", six bytes at most. The digits are gathered least significant first
// and then written in reverse.
char* putHexEscape(char* p, char16_t unit) {
    *p++ = '\\';
    *p++ = 'x';
    char digits[4];
    int count = 0;
    do {
        digits[count++] = kLowerHex[unit & 0xF];
        unit >>= 4;
    } while (unit != 0);
    while (count > 0) {
        *p++ = digits[--count];
    }
    return p;
}

// Standard UTF-8: one byte below 0x80, two below 0x800, three below 0x10000, and otherwise four
// for a code point joined from a surrogate pair.
char* putUtf8(char* p, char32_t code) {
    if (code < 0x80) {
        *p++ = char(code);
    } else if (code < 0x800) {
        *p++ = char(0xC0 | (code >> 6));
        *p++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *p++ = char(0xE0 | (code >> 12));
        *p++ = char(0x80 | ((code >> 6) & 0x3F));
        *p++ = char(0x80 | (code & 0x3F));
    } else {
        *p++ = char(0xF0 | (code >> 18));
        *p++ = char(0x80 | ((code >> 12) & 0x3F));
        *p++ = char(0x80 | ((code >> 6) & 0x3F));
        *p++ = char(0x80 | (code & 0x3F));
    }
    return p;
}

// One text value. Printable characters go out as UTF-8; '"', '\' and control
// characters as C escapes ("\n", "\x1f"); hex digits right after a numeric
// escape are escaped too, since a reader takes every hex digit that follows.
// The value is quoted when it holds ';', ',' or '=', or starts or ends with a
// space. Texts that carry bytes (@ByteArray, @Variant, @DateTime) escape
// everything from 0x7F up instead of encoding it.
//
// Invalid UTF-16 comes out as Qt's writer gives it: a lone surrogate as
// U+FFFD, except a high surrogate that no encoded character follows, which is
// dropped.
void appendEscapedText(QByteArray& out, QStringView text) {
    // Byte-carrying texts are built from Latin-1 bytes, so each unit is at most 0xFF; those from
    // 0x7F up are hex-escaped below instead of UTF-8 encoded.
    const bool encodeText =
        !(text.startsWith(u"@ByteArray(") || text.startsWith(u"@Variant(") || text.startsWith(u"@DateTime("));
    const qsizetype start = out.size();
    // At most six bytes per UTF-16 unit ("\xffff"), plus the quotes.
    out.resize(start + 6 * text.size() + 2);
    char* const first = out.data() + start;
    // Writing starts one byte in, so an opening quote can be put in front later without moving the
    // text; when no quotes are needed, the text is shifted left by one.
    char* p = first + 1;  // room for an opening quote
    bool needsQuotes = false;
    // Set after "\x1f" or "\0": a following "a" would be read as part of the number, so it goes
    // out as "\x61" and the flag stays set for the next unit.
    bool escapeNextIfHexDigit = false;
    // A high surrogate waits here until the next unit shows whether it is paired.
    bool pendingHigh = false;
    char16_t high = 0;
    constexpr char32_t kReplacement = 0xFFFD;

    const char16_t* src = text.utf16();
    const char16_t* const end = src + text.size();
    while (src != end) {
        // Most of a text is printable ASCII that goes out as it is.
        if (!escapeNextIfHexDigit && !pendingHigh) {
            // The < 0x80 test comes first, so the 128-entry table is never indexed out of range.
            while (src != end && *src < 0x80 && (kAsciiClass[*src] & kPlain)) {
                needsQuotes |= (kAsciiClass[*src] & kQuoteWorthy) != 0;
                *p++ = char(*src++);
            }
            if (src == end) {
                break;
            }
        }
        const char16_t ch = *src++;
        // These characters get here only when the fast path was skipped, so they must mark the
        // value for quoting here as well.
        if (ch == u';' || ch == u',' || ch == u'=') {
            needsQuotes = true;
        }
        if (escapeNextIfHexDigit && isHexDigit(ch)) {
            p = putHexEscape(p, ch);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (ch) {
            // The reader takes octal digits after "\0", and octal digits are also hex digits, so
            // setting the flag keeps a following "7" from reading back as part of "\07".
            case u'\0':
                *p++ = '\\';
                *p++ = '0';
                escapeNextIfHexDigit = true;
                continue;
            case u'\a':
                *p++ = '\\';
                *p++ = 'a';
                continue;
            case u'\b':
                *p++ = '\\';
                *p++ = 'b';
                continue;
            case u'\f':
                *p++ = '\\';
                *p++ = 'f';
                continue;
            case u'\n':
                *p++ = '\\';
                *p++ = 'n';
                continue;
            case u'\r':
                *p++ = '\\';
                *p++ = 'r';
                continue;
            case u'\t':
                *p++ = '\\';
                *p++ = 't';
                continue;
            case u'\v':
                *p++ = '\\';
                *p++ = 'v';
                continue;
            case u'"':
            case u'\\':
                *p++ = '\\';
                *p++ = char(ch);
                continue;
            default:
                break;
        }
        // Control characters with no named escape, such as 0x1B, become "\x1b"; in byte texts so
        // do 0x7F and up, so 0xE9 becomes "\xe9".
        if (ch <= 0x1F || (ch >= 0x7F && !encodeText)) {
            p = putHexEscape(p, ch);
            escapeNextIfHexDigit = true;
        } else if (!encodeText) {
            *p++ = char(ch);
        } else if (isHighSurrogate(ch)) {
            // Two high surrogates in a row: the first one is unpaired.
            if (pendingHigh) {
                p = putUtf8(p, kReplacement);
            }
            pendingHigh = true;
            high = ch;
        } else if (isLowSurrogate(ch)) {
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            p = putUtf8(p, pendingHigh ? 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(ch) - 0xDC00)
                                       : kReplacement);
            pendingHigh = false;
        } else {
            // A unit that is not a surrogate ends any pending high surrogate as unpaired.
            if (pendingHigh) {
                p = putUtf8(p, kReplacement);
                pendingHigh = false;
            }
            p = putUtf8(p, ch);
        }
    }

    const qsizetype length = p - (first + 1);
    // A leading or trailing space forces quotes, because the reader drops blanks around an
    // unquoted value.
    if (needsQuotes || (length > 0 && (first[1] == ' ' || p[-1] == ' '))) {
        *first = '"';
        *p++ = '"';
        out.resize(p - out.data());
    } else {
        // No quotes: the text moves left over the byte kept for the opening quote.
        std::memmove(first, first + 1, std::size_t(length));
        out.resize(start + length);
    }
}

// Types that read back from plain text are written as that text; the others are wrapped in an
// "@Type(...)" form that textToVariant recognises. Numbers and booleans go out as text and read
// back as QString, not as their own type.
QString variantToText(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        case QMetaType::QByteArray:
            // One character per byte, so the byte mode of appendEscapedText escapes every byte
            // from 0x7F up.
            return QStringLiteral("@ByteArray(") + QLatin1StringView(value.toByteArray()) + QLatin1Char(')');
        case QMetaType::QKeySequence:
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Bool:
        case QMetaType::Float:
        case QMetaType::Double: {
            const QString text = value.toString();
            if (text.contains(QChar::Null)) {
                return QStringLiteral("@String(") + text + QLatin1Char(')');
            }
            // A second '@' keeps a plain text from reading back as a typed value; textToVariant
            // removes it again, so "@x" is written "@@x" and read back as "@x".
            if (text.startsWith(QLatin1Char('@'))) {
                return QLatin1Char('@') + text;
            }
            return text;
        }
        case QMetaType::QRect: {
            const QRect r = value.toRect();
            // Written as x, y, width and height; "@Rect(1 2 3 4)" reads back through
            // splitArguments.
            return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
        }
        case QMetaType::QSize: {
            const QSize s = value.toSize();
            return QString::asprintf("@Size(%d %d)", s.width(), s.height());
        }
        case QMetaType::QPoint: {
            const QPoint pt = value.toPoint();
            return QString::asprintf("@Point(%d %d)", pt.x(), pt.y());
        }
        default: {
            // Any other type is serialized with QDataStream. QDateTime gets its own tag and stream
            // version, and textToVariant chooses the same version by looking at that tag.
            const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
            QByteArray bytes;
            {
                QDataStream stream(&bytes, QIODevice::WriteOnly);
                stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
                stream << value;
            }
            return (dateTime ? QStringLiteral("@DateTime(") : QStringLiteral("@Variant(")) +
                   QLatin1StringView(bytes) + QLatin1Char(')');
        }
    }
}

void appendValue(QByteArray& out, const QVariant& value) {
    const int type = value.metaType().id();
    // A list of one element is not written as a list: it would read back as a text.
    if (type == QMetaType::QStringList || (type == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList elements = value.toList();
        // An empty list is written "@Invalid()", which reads back as an invalid QVariant.
        if (elements.isEmpty()) {
            out += "@Invalid()";
        }
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            // Each element is escaped by itself, so an element holding ',' gets quoted; parseValue
            // skips the blank after each ", ".
            appendEscapedText(out, variantToText(elements.at(i)));
        }
        return;
    }
    appendEscapedText(out, variantToText(value));
}

// ---- Reading ---------------------------------------------------------------

// The characters that nextLine() looks at; all others it passes over.
constexpr auto kLineSpecial = [] {
    // Bytes from 0x80 up are covered by the 256 entries and are never special.
    std::array<bool, 256> table{};
    for (const char c : {'\n', '\r', '"', ';', '=', '\\'}) {
        table[uchar(c)] = true;
    }
    return table;
}();

bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Finds the next logical line from `pos`. A line ends at a line break outside
// quotes or at a ';' outside quotes (the rest is a comment); a ';' that starts
// a line makes the whole line a comment; a backslash keeps the next character
// (a line break included) in the line. `equalsPos` is the first '=' outside
// quotes, -1 if none. False when no line is left.
bool nextLine(QByteArrayView data, qsizetype& pos, qsizetype& lineStart, qsizetype& lineLength,
              qsizetype& equalsPos) {
    const qsizetype size = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = pos;
    // Leading whitespace, blank lines included, is not part of the line.
    while (lineStart < size && isLineSpace(data[lineStart])) {
        ++lineStart;
    }
    qsizetype i = lineStart;
    while (i < size) {
        while (i < size && !kLineSpecial[uchar(data[i])]) {
            ++i;
        }
        if (i == size) {
            break;
        }
        const char ch = data[i++];
        switch (ch) {
            case '=':
                // Only the first '=' outside quotes splits key from value, so any later '=' stays
                // in the value.
                if (!inQuotes && equalsPos == -1) {
                    equalsPos = i - 1;
                }
                break;
            case '\n':
            case '\r':
                // A break at the very start moves the start past it instead of ending an empty
                // line.
                if (i == lineStart + 1) {
                    ++lineStart;
                } else if (!inQuotes) {
                    // The break is left unread; the next call skips it as leading whitespace.
                    --i;
                    goto lineEnd;
                }
                break;
            case '\\':
                // The escaped character stays in the line. After an escaped break, its "\r\n" or
                // "\n\r" partner is taken too, so "a=1\<CR><LF>2" stays one line.
                if (i < size) {
                    const char escaped = data[i++];
                    if (i < size) {
                        const char next = data[i];
                        if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) {
                            ++i;
                        }
                    }
                }
                break;
            case '"':
                // An unmatched quote keeps the rest of the data, breaks included, inside one line.
                inQuotes = !inQuotes;
                break;
            case ';':
                // A ';' at the start of a line: skip to the end of the line and the blanks after
                // it, then go on scanning from the new start.
                if (i == lineStart + 1) {
                    while (i < size && data[i] != '\n' && data[i] != '\r') {
                        ++i;
                    }
                    while (i < size && isLineSpace(data[i])) {
                        ++i;
                    }
                    lineStart = i;
                } else if (!inQuotes) {
                    // A ';' in the middle of a line ends the line there. The next call starts at
                    // that ';', finds it at its line start, and skips the rest as a comment.
                    --i;
                    goto lineEnd;
                }
                break;
            default:
                break;
        }
    }
lineEnd:
    pos = i;
    lineLength = i - lineStart;
    // False once only whitespace and comments remain.
    return lineLength > 0;
}

// '\' is '/', %XX and %UXXXX are the character of that code.
QString unescapedKey(QByteArrayView key) {
    const QString decoded = QString::fromUtf8(key);
    QString result;
    result.reserve(decoded.size());
    const qsizetype size = decoded.size();
    qsizetype i = 0;
    while (i < size) {
        const char16_t ch = decoded.at(i).unicode();
        if (ch == u'\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        // A '%' as the last character is kept as it is.
        if (ch != u'%' || i == size - 1) {
            result += QChar(ch);
            ++i;
            continue;
        }
        qsizetype firstDigit = i + 1;
        int digits = 2;
        if (decoded.at(firstDigit) == QLatin1Char('U')) {
            ++firstDigit;
            digits = 4;
        }
        // Too few characters left: the '%' stays literal and decoding goes on with the next
        // character, so a trailing "%4" stays "%4".
        if (firstDigit + digits > size) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        int code = 0;
        bool ok = true;
        for (int d = 0; d < digits; ++d) {
            const int value = hexValue(decoded.at(firstDigit + d).unicode());
            ok = ok && value >= 0;
            code = code * 16 + value;
        }
        // Any non-hex digit also leaves the '%' literal.
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        // "%20" gives a space and "%U20AC" gives U+20AC.
        result += QChar(char16_t(code));
        i = firstDigit + digits;
    }
    return result;
}

// A value's text: escapes undone, quotes removed, blanks around an unquoted
// value dropped. Unquoted commas make it a list.
struct ParsedValue {
    // Holds the single value; for a comma-separated value, list holds the elements and text ends
    // up empty.
    QString text;
    QStringList list;
    bool isList = false;
};

ParsedValue parseValue(QByteArrayView data) {
    ParsedValue parsed;
    const qsizetype size = data.size();
    // The current element collects as UTF-8 in `buffer` and is decoded once:
    // a large value costs one conversion rather than one per escape. Only an
    // escaped code beyond ASCII is added as a character of its own. Undoing
    // escapes never lengthens the text, so the buffer never fills up.
    QByteArray buffer(size, Qt::Uninitialized);
    char* const base = buffer.data();
    char* out = base;
    // Blanks that come from an escape such as "\t", or that sit inside quotes, are not trimmed:
    // each of those moves chopFrom past them.
    char* chopFrom = base;  // trailing blanks are dropped from here on only
    QString decoded;
    bool inQuotes = false;
    bool quoted = false;
    // False when the value ends with a lone '\' or "\x"; trailing blanks are then kept.
    bool chopAtEnd = true;
    qsizetype i = 0;

    auto skipBlanks = [&] {
        while (i < size && (data[i] == ' ' || data[i] == '\t')) {
            ++i;
        }
    };
    // An ASCII unit goes into the buffer. Any other unit first flushes the buffer into decoded,
    // then is added directly, so the element's order is kept.
    auto addUnit = [&](char16_t unit) {
        if (unit < 0x80) {
            *out++ = char(unit);
        } else {
            decoded += QString::fromUtf8(base, out - base);
            out = base;
            decoded += QChar(unit);
        }
        chopFrom = out;
    };
    auto chopBlanks = [&] {
        while (out > chopFrom && (out[-1] == ' ' || out[-1] == '\t')) {
            --out;
        }
    };
    // The element is the decoded prefix followed by the buffer's rest; both are then reset for the
    // next element.
    auto takeElement = [&] {
        QString element = QString::fromUtf8(base, out - base);
        if (!decoded.isEmpty()) {
            element.prepend(decoded);
            decoded.clear();
        }
        out = base;
        chopFrom = base;
        return element;
    };

    skipBlanks();
    while (i < size) {
        const char ch = data[i];
        if (ch == '\\') {
            ++i;
            if (i >= size) {
                chopAtEnd = false;
                break;
            }
            const char escaped = data[i++];
            switch (escaped) {
                case 'a':
                    addUnit(u'\a');
                    continue;
                case 'b':
                    addUnit(u'\b');
                    continue;
                case 'f':
                    addUnit(u'\f');
                    continue;
                case 'n':
                    addUnit(u'\n');
                    continue;
                case 'r':
                    addUnit(u'\r');
                    continue;
                case 't':
                    addUnit(u'\t');
                    continue;
                case 'v':
                    addUnit(u'\v');
                    continue;
                case '"':
                // '?' and '\'' are also accepted as themselves.
                case '?':
                case '\'':
                case '\\':
                    addUnit(char16_t(escaped));
                    continue;
                default:
                    break;
            }
            if (escaped == 'x') {
                if (i >= size) {
                    chopAtEnd = false;
                    break;
                }
                // "\x" with no hex digit after it falls through and is dropped like an unknown
                // escape.
                if (isHexDigit(char16_t(uchar(data[i])))) {
                    char16_t code = 0;
                    // Every hex digit that follows is taken, and only the low 16 bits are kept;
                    // "\x41" gives 'A'.
                    while (i < size && isHexDigit(char16_t(uchar(data[i])))) {
                        code = char16_t((code << 4) + hexValue(char16_t(uchar(data[i++]))));
                    }
                    addUnit(code);
                    continue;
                }
            } else if (isOctalDigit(escaped)) {
                // Octal, as many digits as follow: "\101" gives 'A' and "\0" gives NUL.
                char16_t code = char16_t(escaped - '0');
                while (i < size && isOctalDigit(data[i])) {
                    code = char16_t((code << 3) + (data[i++] - '0'));
                }
                addUnit(code);
                continue;
            } else if (escaped == '\n' || escaped == '\r') {
                // A continued line: the break and its partner are dropped.
                if (i < size && (data[i] == '\n' || data[i] == '\r') && data[i] != escaped) {
                    ++i;
                }
            }
            // Anything else after a backslash is dropped with it.
            chopFrom = out;
            continue;
        }
        // Quotes can appear anywhere and are removed: a"b c"d gives "ab cd". Blanks after a
        // closing quote are skipped, and those inside the quotes are protected from trimming.
        if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopFrom = out;
            }
            continue;
        }
        // An unquoted element loses its trailing blanks; a quoted element has none, since blanks
        // after its closing quote are already skipped.
        if (ch == ',' && !inQuotes) {
            if (!quoted) {
                chopBlanks();
            }
            parsed.isList = true;
            parsed.list.append(takeElement());
            quoted = false;
            ++i;
            skipBlanks();
            continue;
        }
        // The run starts at i + 1, so a ',' inside quotes, which stopped the previous scan, is
        // copied as part of the value.
        qsizetype end = i + 1;
        while (end < size && data[end] != '\\' && data[end] != '"' && data[end] != ',') {
            ++end;
        }
        std::memcpy(out, data.data() + i, std::size_t(end - i));
        out += end - i;
        i = end;
    }
    if (chopAtEnd && !quoted) {
        chopBlanks();
    }
    parsed.text = takeElement();
    // The last element closes the list.
    if (parsed.isList) {
        parsed.list.append(parsed.text);
        parsed.text.clear();
    }
    return parsed;
}

// The arguments of "@Rect(1 2 3 4)" and the like, split at each space.
QStringList splitArguments(QStringView text, qsizetype openParenthesis) {
    // For "@Rect(1 2 3 4)" with the '(' at 5 this gives "1", "2", "3" and "4"; a part that is not
    // a number later converts to 0.
    return text.sliced(openParenthesis + 1).chopped(1).toString().split(QLatin1Char(' '));
}

QVariant textToVariant(const QString& text) {
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.endsWith(QLatin1Char(')'))) {
            if (text.startsWith(QLatin1String("@ByteArray("))) {
                // 11 is the length of "@ByteArray("; each character becomes one byte.
                return QVariant(QStringView(text).sliced(11).chopped(1).toLatin1());
            }
            if (text.startsWith(QLatin1String("@String("))) {
                return QVariant(text.sliced(8).chopped(1));
            }
            if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime("))) {
                // The second character tells "@DateTime(" from "@Variant(", and so the stream
                // version the writer used.
                const bool dateTime = text.at(1) == QLatin1Char('D');
                QByteArray bytes = QStringView(text).sliced(dateTime ? 10 : 9).toLatin1();
                QDataStream stream(&bytes, QIODevice::ReadOnly);
                stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
                QVariant result;
                stream >> result;
                return result;
            }
            if (text.startsWith(QLatin1String("@Rect("))) {
                const QStringList args = splitArguments(text, 5);
                // With the wrong number of arguments, nothing is returned here, and the text is
                // returned unchanged at the end.
                if (args.size() == 4) {
                    return QVariant(QRect(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(),
                                          args.at(3).toInt()));
                }
            } else if (text.startsWith(QLatin1String("@Size("))) {
                const QStringList args = splitArguments(text, 5);
                if (args.size() == 2) {
                    return QVariant(QSize(args.at(0).toInt(), args.at(1).toInt()));
                }
            } else if (text.startsWith(QLatin1String("@Point("))) {
                const QStringList args = splitArguments(text, 6);
                if (args.size() == 2) {
                    return QVariant(QPoint(args.at(0).toInt(), args.at(1).toInt()));
                }
            } else if (text == QLatin1String("@Invalid()")) {
                return QVariant();
            }
        }
        // "@@x" gives "@x"; any other unrecognised '@' text is kept as it is.
        if (text.startsWith(QLatin1String("@@"))) {
            return QVariant(text.sliced(1));
        }
    }
    return QVariant(text);
}

// Gives a QStringList unless an element is typed. For example, ["a", "@@b"] gives ["a", "@b"],
// while ["a", "@Size(1 2)"] gives a QVariantList of QString "a" and a QSize.
QVariant listToVariant(const QStringList& list) {
    QStringList texts = list;
    for (QString& text : texts) {
        if (!text.startsWith(QLatin1Char('@'))) {
            continue;
        }
        if (text.size() < 2 || text.at(1) != QLatin1Char('@')) {
            // A typed element: the whole list is one of values.
            QVariantList values;
            values.reserve(list.size());
            for (const QString& element : list) {
                // Built from the unchanged elements, so textToVariant removes the doubled '@' of
                // the plain ones itself.
                values.append(textToVariant(element));
            }
            return values;
        }
        text.remove(0, 1);
    }
    return texts;
}

}  // namespace

QByteArray escapedValue(const QVariant& value) {
    QByteArray out;
    appendValue(out, value);
    return out;
}

QVariant unescapedValue(QByteArrayView text) {
    const ParsedValue parsed = parseValue(text);
    return parsed.isList ? listToVariant(parsed.list) : textToVariant(parsed.text);
}

bool writeSettings(QIODevice& device, const QSettings::SettingsMap& map) {
    // The keys without a section first, under [General], then each section by
    // name, its keys by name: the order of Qt's writer where it keeps no order
    // of its own.
    QMap<QString, QList<QSettings::SettingsMap::const_iterator>> sections;
    // The section is the text before the first '/'. "a/b/c" goes into section "a" with key "b/c",
    // which is written "b\c".
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        sections[slash < 0 ? QString() : it.key().left(slash)].append(it);
    }

    QByteArray out;
    bool firstSection = true;
    // QMap orders sections by name, and the empty name comes first.
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        if (!firstSection) {
            out += kEndOfLine;
        }
        firstSection = false;
        QByteArray name;
        appendEscapedKey(name, section.key());
        if (name.isEmpty()) {
            out += "[General]";
        } else if (name.compare("general", Qt::CaseInsensitive) == 0) {
            out += "[%General]";
        } else {
            out += '[' + name + ']';
        }
        out += kEndOfLine;
        // Strips "section/" from each key; keys without a section keep their whole text.
        const qsizetype prefix = section.key().isEmpty() ? 0 : section.key().size() + 1;
        for (const auto& entry : section.value()) {
            appendEscapedKey(out, QStringView(entry.key()).sliced(prefix));
            out += '=';
            appendValue(out, entry.value());
            out += kEndOfLine;
        }
    }
    // Success only when every byte was written.
    return device.write(out) == out.size();
}

// Reads what it can of a damaged file, as Qt's reader does, and never reports
// it: QSettings drops every key of a custom-format file whose reader fails,
// and the next save would then write the store without them.
bool readSettings(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray content = device.readAll();
    QByteArrayView data(content);
    // A UTF-8 byte-order mark is skipped.
    if (data.startsWith("\xef\xbb\xbf")) {
        data = data.sliced(3);
    }
    QString section;
    qsizetype pos = 0;
    qsizetype lineStart = 0;
    qsizetype lineLength = 0;
    qsizetype equalsPos = -1;
    while (nextLine(data, pos, lineStart, lineLength, equalsPos)) {
        const QByteArrayView line = data.sliced(lineStart, lineLength);
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            // A header without ']' takes the rest of the line as its name.
            if (close < 0) {
                close = line.size();
            }
            const QByteArrayView name = line.first(close).sliced(1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                section.clear();
            } else {
                section = name.compare("%general", Qt::CaseInsensitive) == 0
                              ? QString::fromLatin1(name.sliced(1))
                              : unescapedKey(name);
                // Kept with a trailing '/' so each key can be appended to it; keys before any
                // header, or under [General], have no prefix.
                section += QLatin1Char('/');
            }
            continue;
        }
        // Lines without an '=' outside quotes are skipped.
        if (equalsPos < 0) {
            continue;
        }
        // equalsPos counts from the start of the data; here it is made relative to the line.
        const qsizetype equals = equalsPos - lineStart;
        // With a repeated key, the later line replaces the earlier one in the map.
        map.insert(section + unescapedKey(line.first(equals).trimmed()),
                   unescapedValue(line.sliced(equals + 1)));
    }
    return true;
}

QSettings::Format settingsFormat() {
    // Registered only once, by the thread-safe static initialisation; keys are case-sensitive.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readSettings, writeSettings, Qt::CaseSensitive);
    return format;
}

}  // namespace ini
}  // namespace vantor
