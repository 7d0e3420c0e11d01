#pragma once

#include <QString>
#include <chrono>

namespace vantor {

// "MM:SS" for the quiz countdown, the elapsed time and audio positions:
// whole seconds (fractions dropped, negatives as zero), minutes padded to two
// digits and never folded into hours (3,600 s is "60:00").
QString formatDurationMMSS(std::chrono::milliseconds duration);

}  // namespace vantor
