/*
 * Gives the one real clock, created on first use; its monotonic time counts milliseconds from that
 * creation.
 */
#include "core/platform/clock.h"

namespace vantor {

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

SystemClock::SystemClock() {
    m_started.start();
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const {
    return m_started.elapsed();
}

}  // namespace vantor
