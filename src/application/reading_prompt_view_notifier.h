#pragma once

#include "core/state/state_holder.h"

namespace vantor {

// How a reading question's prompt is shown: its picture or its passage text.
enum class ReadingPromptViewMode { image, text };

// The learner's choice of prompt view. It starts with the picture and is
// never reset, so it carries over from question to question and between
// sessions for the whole run.
class ReadingPromptViewNotifier : public StateHolder<ReadingPromptViewMode> {
public:
    explicit ReadingPromptViewNotifier(QObject* parent = nullptr)
        : StateHolder<ReadingPromptViewMode>(ReadingPromptViewMode::image, parent) {}

    // Installs the mode only when it differs.
    void setMode(ReadingPromptViewMode mode) {
        if (mode != state()) {
            setState(mode);
        }
    }
};

}  // namespace vantor
