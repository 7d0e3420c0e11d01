/*
 * Answers read-only queries over the wrong-question book, each filtered by module key through
 * inModule: whether a uuid is present, uuids grouped by paper with the newest misses first, and a
 * map from uuid to paper.
 */
#include "application/global_wrong_book_state.h"

#include "domain/models/module_key.h"

#include <algorithm>

namespace vantor {

bool GlobalWrongBookState::containsQuestionUuid(const QString& questionUuid, const QString& moduleKey) const {
    const QString uuid = questionUuid.trimmed();
    if (uuid.isEmpty()) {
        return false;
    }
    const GlobalWrongBookEntry* entry = entriesByUuid.find(uuid);
    return entry != nullptr && inModule(entry->moduleKey, normalizedModuleKey(moduleKey));
}

OrderedMap<QString, QStringList> GlobalWrongBookState::questionUuidsByPaper(const QString& moduleKey) const {
    const QString module = normalizedModuleKey(moduleKey);
    QList<const GlobalWrongBookEntry*> newestFirst;
    newestFirst.reserve(entriesByUuid.size());
    for (const GlobalWrongBookEntry& entry : entriesByUuid.values()) {
        newestFirst.append(&entry);
    }
    // stable_sort keeps map order among entries missed at the same time, so the grouping is
    // deterministic.
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const GlobalWrongBookEntry* a, const GlobalWrongBookEntry* b) {
                         return a->lastWrongAt > b->lastWrongAt;
                     });

    // Papers appear in the order of their newest miss, and each paper's uuids run newest first; a
    // uuid already listed for a paper is not added twice.
    OrderedMap<QString, QStringList> byPaper;
    for (const GlobalWrongBookEntry* entry : newestFirst) {
        if (!inModule(entry->moduleKey, module)) {
            continue;
        }
        const QString paperId = entry->paperId.trimmed();
        const QString uuid = entry->questionUuid.trimmed();
        if (paperId.isEmpty() || uuid.isEmpty()) {
            continue;
        }
        const QStringList* existing = byPaper.find(paperId);
        // The list is copied out, appended and written back, since find returns a const pointer.
        QStringList uuids = existing != nullptr ? *existing : QStringList();
        if (!uuids.contains(uuid)) {
            uuids.append(uuid);
            byPaper.insertOrAssign(paperId, std::move(uuids));
        }
    }
    return byPaper;
}

OrderedMap<QString, QString> GlobalWrongBookState::questionIndex(const QString& moduleKey) const {
    const QString module = normalizedModuleKey(moduleKey);
    OrderedMap<QString, QString> index;
    // If two entries trim to the same uuid, the later entry's paper wins.
    for (const GlobalWrongBookEntry& entry : entriesByUuid.values()) {
        const QString uuid = entry.questionUuid.trimmed();
        const QString paperId = entry.paperId.trimmed();
        if (inModule(entry.moduleKey, module) && !uuid.isEmpty() && !paperId.isEmpty()) {
            index.insertOrAssign(uuid, paperId);
        }
    }
    return index;
}

}  // namespace vantor
