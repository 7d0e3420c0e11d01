#pragma once

#include "core/utils/json_reading.h"

#include <QDateTime>
#include <QString>

namespace vantor {

// One question in the wrong-question book. Never edited: a change is a new entry.
struct GlobalWrongBookEntry {
    QString questionUuid;
    QString moduleKey;  // category of the session that first collected it
    QString paperId;    // resolved from the session's paper id
    QDateTime firstWrongAt;
    QDateTime lastWrongAt;
    int wrongCount = 1;  // at least 1

    Json toJson() const;
    // Appends the compact text of toJson(), byte for byte its dump(), without
    // building the JSON value.
    void appendJson(std::string& out) const;
    // Never fails: missing or mistyped values take their defaults.
    static GlobalWrongBookEntry fromJson(const Json& object);

    bool operator==(const GlobalWrongBookEntry&) const = default;
};

}  // namespace vantor
