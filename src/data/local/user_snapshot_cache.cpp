/*
 * Stores the preferences, attempt summaries and wrong-book entries of each user scope as one
 * compact JSON text in the preferences store, and reads that text back. save() writes the text
 * from encodeSnapshot() under scopedKey() and syncs the store. load() reads the text and passes it
 * to decodeSnapshotRaw(), which screens the raw bytes with withinShapeLimits() before any parse.
 * For the "local" scope, load() falls back to the older unscoped keys when the scoped value is
 * missing or blank. Each call opens its own store, so the only state kept between calls is the
 * clock reference.
 */
#include "data/local/user_snapshot_cache.h"

#include "core/i18n/language_support.h"
#include "core/platform/preferences_store.h"
#include "core/utils/errors.h"
#include "core/utils/json_writing.h"

#include <QLoggingCategory>
#include <vector>

namespace vantor {

namespace {

Q_LOGGING_CATEGORY(lcSnapshot, "vantor.snapshot")

const QString kScopedPrefix = QStringLiteral("user_snapshot_v2::");
// Older keys, read only by load() for the local scope; v2 is chosen over v1 whenever v2 exists.
const QString kUnscopedV2 = QStringLiteral("user_snapshot_v2");
const QString kUnscopedV1 = QStringLiteral("user_snapshot_v1");

// A real snapshot is four levels deep and its objects have a dozen keys.
// Anything far beyond that is damage or hostility: refusing it up front keeps
// the recursive parts of the JSON library (dumping a value as text) off deep
// nesting, and the insertion-ordered objects off quadratic key lookups.
constexpr int kMaxDepth = 64;
constexpr int kMaxKeysPerObject = 256;

// Scans the raw bytes without parsing, keeping one stack slot per open object or array. String
// contents are skipped, and backslash escapes are honored, so \" does not end a string. Each ':'
// outside strings counts one key for the innermost object. Unbalanced closers are ignored here and
// left for the parser to reject. Example: the 65th nested opener fails the depth test.
bool withinShapeLimits(const QByteArray& utf8) {
    std::vector<int> keysPerLevel;  // -1 marks an array level
    keysPerLevel.reserve(16);
    bool inString = false;
    bool escaped = false;
    for (const char c : utf8) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                keysPerLevel.push_back(c == '{' ? 0 : -1);
                if (keysPerLevel.size() > std::size_t(kMaxDepth)) {
                    return false;
                }
                break;
            case '}':
            case ']':
                if (!keysPerLevel.empty()) {
                    keysPerLevel.pop_back();
                }
                break;
            case ':':
                if (!keysPerLevel.empty() && keysPerLevel.back() >= 0 &&
                    ++keysPerLevel.back() > kMaxKeysPerObject) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

}  // namespace

QString UserSnapshotCache::scopedKey(const QString& scopeKey) {
    const QString trimmed = scopeKey.trimmed();
    return kScopedPrefix + (trimmed.isEmpty() ? QStringLiteral("local") : trimmed);
}

std::string UserSnapshotCache::encodeSnapshot(const QList<PaperAttemptSummary>& attempts,
                                              const QList<GlobalWrongBookEntry>& wrongBookEntries,
                                              const UserPreferences& preferences, const QString& scopeKey,
                                              const QDateTime& savedAt) {
    // Written as text rather than built as a JSON value and dumped: the
    // records write themselves in the bytes a dump() would give, at a fraction
    // of the cost for a history of thousands of records.
    std::string out;
    // Reserves by a per-record size estimate; a poor guess costs only extra reallocations.
    out.reserve(std::size_t(256 + attempts.size() * 640 + wrongBookEntries.size() * 256));
    out += R"({"schema_version":2,"saved_at":")";
    // The save time in local time, written between the quotes that the surrounding literals
    // supply.
    appendIsoDateTime(out, savedAt.toLocalTime());
    out += R"(","scope_key":)";
    // appendString() writes its own quotes, so the literal around each string value carries none.
    json::appendString(out, scopeKey);
    out += R"(,"preferences":{"target_language":)";
    json::appendString(out, preferences.targetLanguage);
    out += R"(,"display_language":)";
    json::appendString(out, preferences.displayLanguage);
    out += R"(,"listening_auto_play_enabled":)";
    json::appendBool(out, preferences.listeningAutoPlayEnabled);
    out += R"(},"attempts":[)";
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        // Commas go only between elements, so an empty list gives [].
        if (i > 0) {
            out += ',';
        }
        attempts.at(i).appendJson(out);
    }
    out += R"(],"global_wrongbook_entries":[)";
    for (qsizetype i = 0; i < wrongBookEntries.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        wrongBookEntries.at(i).appendJson(out);
    }
    out += "]}";
    return out;
}

std::optional<LocalUserSnapshot> UserSnapshotCache::decodeSnapshotRaw(const QString& raw) {
    try {
        // The shape check runs on the same UTF-8 bytes that the parser then reads.
        const QByteArray utf8 = raw.toUtf8();
        if (!withinShapeLimits(utf8)) {
            qCDebug(lcSnapshot) << "snapshot rejected: nested or sized beyond limits";
            return std::nullopt;
        }
        // With exceptions off, invalid text yields a discarded value, which the is_object() test
        // below rejects.
        const Json root =
            Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, /*allow_exceptions=*/false);
        if (!root.is_object()) {
            return std::nullopt;
        }
        const Json* prefs = json::find(root, "preferences");
        const Json* attempts = json::find(root, "attempts");
        // Preferences and attempts are both required; the wrong-book list may be absent.
        if (prefs == nullptr || !prefs->is_object() || attempts == nullptr || !attempts->is_array()) {
            return std::nullopt;
        }

        LocalUserSnapshot snapshot;
        // A missing target language falls back to "fr".
        snapshot.preferences.targetLanguage = json::textForm(*prefs, "target_language", QStringLiteral("fr"));
        snapshot.preferences.displayLanguage = LanguageSupport::normalizeDisplayLanguage(
            json::textForm(*prefs, "display_language"),
            LanguageSupport::defaultDisplayLanguageForCurrentPlatform());
        snapshot.preferences.listeningAutoPlayEnabled =
            json::isNotFalse(json::find(*prefs, "listening_auto_play_enabled"));
        for (const Json* element : json::objectElements(attempts)) {
            snapshot.attempts.append(PaperAttemptSummary::fromJson(*element));
        }
        for (const Json* element : json::objectElements(json::find(root, "global_wrongbook_entries"))) {
            snapshot.wrongBookEntries.append(GlobalWrongBookEntry::fromJson(*element));
        }
        return snapshot;
    } catch (const std::exception& error) {
        qCDebug(lcSnapshot) << "snapshot rejected:" << error.what();
        return std::nullopt;
    }
}

QCoro::Task<void> UserSnapshotCache::save(QList<PaperAttemptSummary> attempts,
                                          QList<GlobalWrongBookEntry> wrongBookEntries,
                                          UserPreferences preferences, QString scopeKey) const {
    const std::unique_ptr<QSettings> store = openPreferencesStore();
    // The save time comes from m_clock rather than from the system clock directly.
    const QDateTime savedAt = m_clock.now();
    const std::string document = encodeSnapshot(attempts, wrongBookEntries, preferences, scopeKey, savedAt);
    // The default, stated here because the crash safety of saves rests on it:
    // sync() writes a new file and renames it over the old one.
    store->setAtomicSyncRequired(true);
    // Replaces only this scope's key; other scopes and keys in the store stay as they were.
    store->setValue(scopedKey(scopeKey), QString::fromStdString(document));
    store->sync();
    // The status is read after sync(), because a write failure becomes visible there.
    if (store->status() != QSettings::NoError) {
        throw FileError(QStringLiteral("Could not write the preferences store ") + store->fileName());
    }
    co_return;
}

QCoro::Task<std::optional<LocalUserSnapshot>> UserSnapshotCache::load(QString scopeKey) const {
    const std::unique_ptr<QSettings> store = openPreferencesStore();
    const QString key = scopedKey(scopeKey);
    // A scoped key that is present but blank falls through to the same paths as a missing one.
    if (store->contains(key)) {
        const QString raw = store->value(key).toString();
        if (!isBlank(raw)) {
            // A scoped snapshot that is present but undecodable gives none without trying the
            // older keys.
            co_return decodeSnapshotRaw(raw);
        }
    }
    // Only the literal "local" scope reads the unscoped keys; scopeKey is compared as given.
    if (scopeKey != QLatin1String("local")) {
        co_return std::nullopt;
    }
    // When neither older key exists, v1 is read, gives an empty text, and the blank test returns
    // none.
    const QString& olderKey = store->contains(kUnscopedV2) ? kUnscopedV2 : kUnscopedV1;
    const QString raw = store->value(olderKey).toString();
    if (isBlank(raw)) {
        co_return std::nullopt;
    }
    co_return decodeSnapshotRaw(raw);
}

}  // namespace vantor
