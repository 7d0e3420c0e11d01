/*
 * Keeps the practice mode in a state holder that starts as the mock exam and ignores equal values.
 */
#include "application/practice_mode_notifier.h"

namespace vantor {

PracticeModeNotifier::PracticeModeNotifier(QObject* parent)
    : StateHolder<PracticeMode>(PracticeMode::mockExam, parent) {}

// Comparing first means setting the mode a page already shows raises no change notice.
void PracticeModeNotifier::setMode(PracticeMode mode) {
    if (mode != state()) {
        setState(mode);
    }
}

}  // namespace vantor
