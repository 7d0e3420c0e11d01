#pragma once

#include "application/providers/providers.h"
#include "domain/models/listening_scoring_profile.h"

#include <QString>

namespace vantor {

// What a module entry page hands the shared module home page: which
// module, its texts, its catalogue and repository holders, where a paper
// tile leads, and the duration and scoring of a review built from the
// global wrong-question book.
struct ModuleHomeConfig {
    QString moduleKey;
    QString titleKey;
    QString moduleLabelKey;
    Provider<AsyncProvider<ListeningTestsMetadata>>* metadataProvider = nullptr;
    Provider<AssetListeningRepository>* repositoryProvider = nullptr;
    QString introRoutePattern;
    int defaultDurationMinutes = 0;
    ListeningScoringProfile defaultScoringProfile;

    static ModuleHomeConfig listening(Providers& providers) {
        return ModuleHomeConfig{QStringLiteral("listening"),
                                QStringLiteral("listening_home_title"),
                                QStringLiteral("module_listening"),
                                &providers.listeningMetadataProvider,
                                &providers.listeningRepositoryProvider,
                                QStringLiteral("/intro/:paperId"),
                                35,
                                ListeningScoringProfile::defaultProfile()};
    }

    static ModuleHomeConfig reading(Providers& providers) {
        return ModuleHomeConfig{QStringLiteral("reading"),
                                QStringLiteral("reading_home_title"),
                                QStringLiteral("module_reading"),
                                &providers.readingMetadataProvider,
                                &providers.readingRepositoryProvider,
                                QStringLiteral("/reading/intro/:paperId"),
                                60,
                                ListeningScoringProfile::defaultProfile()};
    }
};

}  // namespace vantor
