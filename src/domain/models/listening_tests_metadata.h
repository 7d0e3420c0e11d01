#pragma once

#include "core/utils/json_reading.h"

#include <QList>
#include <QString>
#include <optional>

namespace vantor {

// One entry of a module's catalogue.
struct ListeningTestMetadata {
    QString paperId;    // long id; contains the display id as "test" + digits
    QString displayId;  // key in routes and in the repository ("test1")
    QString displayText;
    QString title;      // "TCF Canada-" + display id when the file has none
    QString assetPath;  // "assets/data/" + display id + ".json" when the file has none

    static ListeningTestMetadata fromJson(const Json& object);

    bool operator==(const ListeningTestMetadata&) const = default;
};

// A module's catalogue of papers, in file order.
struct ListeningTestsMetadata {
    QList<ListeningTestMetadata> items;

    // Reads a catalogue file's top-level object, with or without its "data" wrapper.
    static ListeningTestsMetadata fromJson(const Json& root);

    // The first entry whose display id equals `displayId` exactly.
    std::optional<ListeningTestMetadata> findByDisplayId(const QString& displayId) const;

    bool operator==(const ListeningTestsMetadata&) const = default;
};

}  // namespace vantor
