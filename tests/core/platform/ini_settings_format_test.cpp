/*
 * Checks that ini::settingsFormat, a custom QSettings format, writes and reads files as
 * QSettings::IniFormat does. Write tests store the same values with both formats and compare the
 * bytes except on Windows. Each reader then reads the other's file, and the result must equal what
 * Qt reads from its own file. Read tests feed hand-written and damaged files to both readers. The
 * last test checks that openPreferencesStore opens the user-scope INI file Qt would use, so stored
 * values carry across.
 */
#include "core/platform/ini_settings_format.h"

#include "core/platform/preferences_store.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>

namespace vantor {
namespace {

// Renders a QVariant through QDebug, so a failing comparison prints type and content.
std::string describe(const QVariant& value) {
    QString text;
    QDebug(&text) << value;
    return text.toStdString();
}

// Returns empty bytes when the file cannot be opened, so a missing file compares as empty instead
// of failing here.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Truncate, so a rewritten path keeps no tail of earlier bytes.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// QSettings caches a file's parsed keys by path across formats, so every read
// in these tests is of a file no QSettings has opened before.
class IniFormatTest : public testing::Test {
protected:
    // Numbering from m_next gives each call a new file name inside the temporary directory.
    QString freshPath() { return m_dir.filePath(QStringLiteral("store%1.ini").arg(m_next++)); }

    QString writeWith(QSettings::Format format, const QVariantMap& values) {
        const QString path = freshPath();
        QSettings store(path, format);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            store.setValue(it.key(), it.value());
        }
        // Syncing before returning writes the file while the store is alive; checking status after
        // the sync surfaces write errors.
        store.sync();
        EXPECT_EQ(store.status(), QSettings::NoError);
        return path;
    }

    struct Read {
        QVariantMap values;
        QSettings::Status status = QSettings::NoError;
    };
    Read readWith(QSettings::Format format, const QByteArray& bytes) {
        const QString path = freshPath();
        writeBytes(path, bytes);
        QSettings store(path, format);
        Read read;
        // allKeys spans every section, so the map holds keys in section/key form.
        for (const QString& key : store.allKeys()) {
            read.values.insert(key, store.value(key));
        }
        // Read after the keys, once the file has been parsed.
        read.status = store.status();
        return read;
    }

    static void expectSameValues(const QVariantMap& actual, const QVariantMap& expected) {
        // QVariantMap keys come back sorted, so this compares the key sets; values are then
        // checked one by one with QVariant equality.
        EXPECT_EQ(actual.keys(), expected.keys());
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
            EXPECT_TRUE(actual.value(it.key()) == it.value())
                << it.key().toStdString() << ": " << describe(actual.value(it.key())) << " vs "
                << describe(it.value());
        }
    }

    // Written by our writer, the file is the one Qt's INI writer writes, and
    // each reader reads the other's file to the same values.
    void expectWrittenAndReadAsQtDoes(const QVariantMap& values) {
        const QByteArray ours = fileBytes(writeWith(ini::settingsFormat(), values));
        const QByteArray qts = fileBytes(writeWith(QSettings::IniFormat, values));
#ifndef Q_OS_WIN
        // Only the byte comparison is skipped on Windows; the value comparisons below still run
        // there.
        EXPECT_EQ(ours.toStdString(), qts.toStdString());
#endif
        // Qt reading its own file is the reference that both cross reads must match.
        const Read expected = readWith(QSettings::IniFormat, qts);
        const Read qtReadsOurs = readWith(QSettings::IniFormat, ours);
        const Read oursReadsQts = readWith(ini::settingsFormat(), qts);
        expectSameValues(qtReadsOurs.values, expected.values);
        expectSameValues(oursReadsQts.values, expected.values);
        // Only our reader's status is required to be clean; Qt's may differ.
        EXPECT_EQ(oursReadsQts.status, QSettings::NoError);
    }

    QTemporaryDir m_dir;
    int m_next = 0;
};

struct ValueCase {
    const char* name;
    QVariant value;
};

// Every kind of value QSettings can hold, and the texts whose escaping has
// rules of its own.
TEST_F(IniFormatTest, WritesEveryValueAsQtDoesAndReadsBothWays) {
    const QString snapshotLike = QStringLiteral(
        R"({"schema_version":2,"scope_key":"user:42","attempts":[{"paper_id":"t1","wrong_question_uuids":["a","b"]}],)"
        R"("note":"tab\there \"quoted\" back\\slash","zh":"听力 测试","ar":"اختبار"})");
    // Cases cover blanks at either end, separators, named and numeric control escapes, hex-looking
    // digits after a numeric escape, an embedded NUL, paired and lone surrogates, leading @
    // markers, raw bytes, numbers, lists of every length, geometry, a UTC date-time and an invalid
    // value.
    const ValueCase cases[] = {
        {"empty", QString()},
        {"plain", QStringLiteral("plain text")},
        {"leading blank", QStringLiteral(" leading")},
        {"trailing blank", QStringLiteral("trailing ")},
        {"only blanks", QStringLiteral("   ")},
        {"semicolon", QStringLiteral("a;b")},
        {"comma", QStringLiteral("a,b")},
        {"equals", QStringLiteral("a=b")},
        {"quotes and backslashes", QStringLiteral(R"(say "hi" \ c:\dir\)")},
        {"named control characters", QStringLiteral("a\a\b\f\n\r\t\vz")},
        {"other control characters", QString::fromUtf16(u"\x01\x1f\x7f end")},
        {"hex digits after a numeric escape", QString::fromUtf16(u"\x01"
                                                                 u"0aF\x1f"
                                                                 u"g\x02"
                                                                 u"9")},
        {"nul followed by digits", QString::fromUtf16(u"a\0"
                                                      u"12b",
                                                      5)},
        {"non-ASCII", QStringLiteral("é 中文 العربية Ω")},
        {"outside the BMP", QStringLiteral("emoji \U0001F600 end")},
        {"lone high surrogate at the end", QString::fromUtf16(u"ab\xD83D")},
        {"lone high surrogate inside", QString::fromUtf16(u"a\xD83Dz")},
        {"lone high surrogate before an escape", QString::fromUtf16(u"a\xD83D\"z")},
        {"lone low surrogate", QString::fromUtf16(u"a\xDE00z")},
        {"two high surrogates then a low one", QString::fromUtf16(u"\xD83D\xD83D\xDE00")},
        {"starts with @", QStringLiteral("@home")},
        {"starts with @@", QStringLiteral("@@x")},
        {"looks like a byte array", QStringLiteral("@ByteArray(x)")},
        {"snapshot-like JSON", snapshotLike},
        {"byte array", QByteArray("\x00\x01 \x7f\x80\xff\"\\;,=end", 14)},
        {"integer", 42},
        {"negative 64-bit", qint64(-9000000000)},
        {"real", 1.5},
        {"boolean", true},
        {"string list", QStringList{"a", " b ", "c,d", "@e", ""}},
        {"empty string list", QStringList{}},
        {"one-element string list", QStringList{"only"}},
        {"variant list", QVariantList{1, "two", QByteArray("3")}},
        {"one-element variant list", QVariantList{7}},
        {"rect", QRect(1, -2, 30, 40)},
        {"size", QSize(640, 480)},
        {"point", QPoint(-5, 6)},
        {"date-time", QDateTime(QDate(2025, 4, 2), QTime(18, 5, 9, 42), Qt::UTC)},
        {"invalid", QVariant()},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each value is stored alone under the key value, in a file of its own.
        expectWrittenAndReadAsQtDoes({{QStringLiteral("value"), c.value}});
    }
}

TEST_F(IniFormatTest, WritesKeysAndSectionsAsQtDoes) {
    // Keys need percent-encoding or hold non-ASCII text; slashes split keys into sections,
    // including an explicit General section and a non-ASCII one.
    const QVariantMap values{
        {QStringLiteral("user_snapshot_v2::user:42"), QStringLiteral("{}")},
        {QStringLiteral("media_bundle_version_v1"), QStringLiteral("2025-03")},
        {QStringLiteral("a key with blanks"), 1},
        {QStringLiteral("ключ"), 2},
        {QStringLiteral("%percent"), 3},
        {QStringLiteral("window/geometry/main"), QRect(0, 0, 8, 9)},
        {QStringLiteral("window/state"), QStringLiteral("max")},
        {QStringLiteral("a-b/x"), 4},
        {QStringLiteral("General/x"), 5},
        {QStringLiteral("секция/y"), 6},
    };
    expectWrittenAndReadAsQtDoes(values);
}

// Files written by hand or by other tools: our reader reads each one to the
// keys and values Qt's INI reader gives, damaged ones included.
TEST_F(IniFormatTest, ReadsHandWrittenFilesAsQtDoes) {
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"comments", "; first\n[General]\n;a=1\nb = 2 ; trailing\n  ; indented\nc=3\n"},
        {"blanks around keys and values", "[General]\n  key one  =   spaced value \t \n"},
        {"quoted values", "[General]\nq=\"  kept  \"  \nr=\"a;b=c\"\ns=x\"y z\"w\n"},
        {"quoted across lines", "[General]\nq=\"one\ntwo\"\n"},
        {"escapes", "[General]\ne=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\\q\\x41\\x4e2d\\101\\0x\n"},
        {"escape at the end keeps blanks", "[General]\ne=ab  \\\nf=ab  \\x\n"},
        {"continued lines", "[General]\nc=one\\\ntwo\\\r\nthree\n"},
        {"CRLF and CR line ends", "[General]\r\na=1\r\nb=2\rc=3\r\n"},
        {"byte order mark", "\xef\xbb\xbf[General]\nbom=yes\n"},
        {"lists", "[General]\nl=a, b ,c\nm=\"x, y\", \" z \"\nn=@Invalid(), x\no=@@a,@@b\n"},
        {"typed texts",
         "[General]\nb=@ByteArray(\\xff\\0)\ns=@String(a)\ni=@Invalid()\nr=@Rect(1 2 3 4)\n"
         "bad=@Rect(1 2)\nat=@@x\np=@Point(1 2)\n"},
        {"sections",
         "[General]\na=1\n[Window]\nw=2\n[%General]\ng=3\n[sp%20ace]\nk%U4E2D=4\n[sub\\dir]\nx=5\n"},
        {"keys without section header", "top=1\n[s]\nk=2\n"},
        {"same key twice", "[General]\nk=1\nk=2\n"},
        {"empty value and empty key", "[General]\nempty=\n=nokey\n"},
        {"line without equals sign", "[General]\na=1\njunk line\nb=2\n"},
        {"section without closing bracket", "[General]\na=1\n[broken\nb=2\n"},
        {"invalid UTF-8", "[General]\nv=a\xff\xfe z\n"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read expected = readWith(QSettings::IniFormat, c.text);
        // Both readers get the same bytes, each from a fresh path.
        const Read ours = readWith(ini::settingsFormat(), c.text);
        expectSameValues(ours.values, expected.values);
        // Qt reports a FormatError for some of these; ours keeps the keys without
        // one (a custom format that reports one loses every key of the file).
        EXPECT_EQ(ours.status, QSettings::NoError);
    }
}

// The escaping functions alone, for the few forms worth stating outright.
TEST(IniValueTest, EscapesAndReadsBackTexts) {
    const struct {
        QVariant value;
        const char* written;
    } cases[] = {
        {QStringLiteral(R"({"a":[1,2],"b":"c\"d"})"), R"("{\"a\":[1,2],\"b\":\"c\\\"d\"}")"},
        {QStringLiteral("line\nbreak"), R"(line\nbreak)"},
        {QString::fromUtf16(u"\x01"
                            u"a"),
         R"(\x1\x61)"},
        {QStringLiteral("中"), "\xe4\xb8\xad"},
        {QStringLiteral(" x"), R"(" x")"},
        {QStringLiteral("@x"), "@@x"},
    };
    for (const auto& c : cases) {
        // escapedValue gives the stored text of one value. A \x escape uses only the needed hex
        // digits, so U+0001 followed by a becomes \x1\x61, because a plain a would be read as
        // another hex digit. Non-ASCII is written as UTF-8, a leading blank forces quotes, and a
        // leading @ is doubled.
        const QByteArray written = ini::escapedValue(c.value);
        EXPECT_EQ(written.toStdString(), std::string(c.written));
        EXPECT_EQ(ini::unescapedValue(written), c.value) << c.written;
    }
}

// The store is the INI file that QSettings::IniFormat would use, so what the
// program stored before keeps loading, and Qt's reader reads what it stores.
TEST(PreferencesStoreTest, IsTheIniFileAtTheUsualPlace) {
    const QString org = QCoreApplication::organizationName();
    const QString app = QCoreApplication::applicationName();
    // The expected path is where QSettings puts an IniFormat file in user scope for this
    // organisation and application.
    const QString path = QSettings(QSettings::IniFormat, QSettings::UserScope, org, app).fileName();
    ASSERT_EQ(openPreferencesStore()->fileName(), path);

    {
        // Written by Qt's own INI format and closed before our store opens the same file.
        QSettings earlier(QSettings::IniFormat, QSettings::UserScope, org, app);
        earlier.setValue("media_bundle_version_v1", "v7");
        earlier.sync();
    }
    {
        const auto store = openPreferencesStore();
        EXPECT_EQ(store->value("media_bundle_version_v1").toString(), "v7");
        store->setValue("media_bundle_completed_at_v1", "2025-04-02T18:05:09.042");
        store->setValue("user_snapshot_v2::user:42", R"({"attempts":[],"x":"a, b"})");
        // Synced while the store is alive, so the copy below sees these values.
        store->sync();
        EXPECT_EQ(store->status(), QSettings::NoError);
    }
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.ini");
    // A copy gives Qt's reader a path it has not cached.
    ASSERT_TRUE(QFile::copy(path, copy));
    QSettings qt(copy, QSettings::IniFormat);
    EXPECT_EQ(qt.value("media_bundle_version_v1").toString(), "v7");
    EXPECT_EQ(qt.value("media_bundle_completed_at_v1").toString(), "2025-04-02T18:05:09.042");
    EXPECT_EQ(qt.value("user_snapshot_v2::user:42").toString(), R"({"attempts":[],"x":"a, b"})");
}

}  // namespace
}  // namespace vantor
