#pragma once

#include "core/state/state_holder.h"
#include "domain/models/practice_mode.h"

namespace vantor {

// The mode chosen on the intro or module home page; a mock exam at first.
class PracticeModeNotifier : public StateHolder<PracticeMode> {
public:
    explicit PracticeModeNotifier(QObject* parent = nullptr);

    // Replaces the mode only when it differs, so watchers hear of real changes only.
    void setMode(PracticeMode mode);
};

}  // namespace vantor
