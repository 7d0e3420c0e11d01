#pragma once

#include "core/state/ordered_map.h"
#include "domain/models/global_wrong_book_entry.h"

#include <QList>
#include <QStringList>

namespace vantor {

// The wrong-question book: one entry per question UUID (trimmed), in the
// order the questions were first collected.
struct GlobalWrongBookState {
    OrderedMap<QString, GlobalWrongBookEntry> entriesByUuid;

    GlobalWrongBookState copyWith(OrderedMap<QString, GlobalWrongBookEntry> entries) const {
        return GlobalWrongBookState{std::move(entries)};
    }

    // The entries in book order, as the snapshot stores them.
    const QList<GlobalWrongBookEntry>& entries() const { return entriesByUuid.values(); }

    // Whether the book holds the question; with a module key, only in that module.
    bool containsQuestionUuid(const QString& questionUuid, const QString& moduleKey) const;

    // Paper id -> that paper's question UUIDs, newest first; papers in the
    // order of their most recently missed question. A blank module key means
    // every module.
    OrderedMap<QString, QStringList> questionUuidsByPaper(const QString& moduleKey) const;

    // Question UUID -> paper id for the module's entries, in book order.
    OrderedMap<QString, QString> questionIndex(const QString& moduleKey) const;

    bool operator==(const GlobalWrongBookState&) const = default;
};

}  // namespace vantor
