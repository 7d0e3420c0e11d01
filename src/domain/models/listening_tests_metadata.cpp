/*
 * Reads a module's catalogue JSON into entries and looks entries up by display id.
 */
#include "domain/models/listening_tests_metadata.h"

namespace vantor {

ListeningTestMetadata ListeningTestMetadata::fromJson(const Json& object) {
    ListeningTestMetadata entry;
    entry.displayId = json::textForm(object, "display_id");
    entry.displayText = json::textForm(object, "display_text");
    entry.paperId = json::textForm(object, "paper_id");
    // displayId is read first because the default title and asset path are built from it: display
    // id "test3" gives "TCF Canada-test3" and "assets/data/test3.json".
    entry.title = json::textForm(object, "title", QStringLiteral("TCF Canada-") + entry.displayId);
    entry.assetPath = json::textForm(
        object, "asset_path", QStringLiteral("assets/data/") + entry.displayId + QStringLiteral(".json"));
    return entry;
}

ListeningTestsMetadata ListeningTestsMetadata::fromJson(const Json& root) {
    const Json* wrapper = json::find(root, "data");
    // A "data" member is used only when it is an object; any other "data" value is ignored and the
    // items are read from the root.
    const Json& source = wrapper != nullptr && wrapper->is_object() ? *wrapper : root;
    ListeningTestsMetadata catalogue;
    for (const Json* element : json::objectElements(json::find(source, "items"))) {
        catalogue.items.append(ListeningTestMetadata::fromJson(*element));
    }
    return catalogue;
}

std::optional<ListeningTestMetadata> ListeningTestsMetadata::findByDisplayId(const QString& displayId) const {
    for (const ListeningTestMetadata& entry : items) {
        if (entry.displayId == displayId) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace vantor
