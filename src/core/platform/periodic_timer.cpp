#include "core/platform/periodic_timer.h"

namespace vantor {

QtPeriodicTimer::QtPeriodicTimer() {
    // The countdown shows whole seconds: a coarse timer would drift visibly.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The callback may stop the timer, which drops m_onTick; run a copy.
        if (Callback callback = m_onTick) {
            callback();
        }
    });
}

void QtPeriodicTimer::start(std::chrono::milliseconds period, Callback onTick) {
    m_timer.stop();
    m_onTick = std::move(onTick);
    m_timer.start(period);
}

void QtPeriodicTimer::stop() {
    m_timer.stop();
    m_onTick = nullptr;
}

void ManualPeriodicTimer::start(std::chrono::milliseconds period, Callback onTick) {
    m_period = period;
    m_onTick = std::move(onTick);
    m_active = true;
    ++m_startCount;
}

void ManualPeriodicTimer::stop() {
    m_active = false;
    m_onTick = nullptr;
}

bool ManualPeriodicTimer::tick() {
    if (!m_active || !m_onTick) {
        return false;
    }
    // The callback may stop or restart the timer; keep it alive meanwhile.
    Callback callback = m_onTick;
    callback();
    return true;
}

}  // namespace vantor
