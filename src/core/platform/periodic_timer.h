#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace vantor {

// A repeating timer that behaviour depends on (the exam countdown), so that
// tests can fire its ticks instead of waiting for them.
class PeriodicTimer {
public:
    using Callback = std::function<void()>;

    virtual ~PeriodicTimer() = default;

    // (Re)starts the timer: `onTick` runs every `period` until stop().
    virtual void start(std::chrono::milliseconds period, Callback onTick) = 0;
    // No tick runs after stop() returns.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The real timer, on the event loop of the calling thread.
class QtPeriodicTimer final : public PeriodicTimer {
public:
    QtPeriodicTimer();

    void start(std::chrono::milliseconds period, Callback onTick) override;
    void stop() override;
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    Callback m_onTick;
};

// A timer that ticks only when told to; for tests.
class ManualPeriodicTimer final : public PeriodicTimer {
public:
    void start(std::chrono::milliseconds period, Callback onTick) override;
    void stop() override;
    bool isActive() const override { return m_active; }

    // Runs one tick if the timer is active; returns whether it did.
    bool tick();

    std::chrono::milliseconds period() const { return m_period; }
    int startCount() const { return m_startCount; }

private:
    bool m_active = false;
    std::chrono::milliseconds m_period{0};
    Callback m_onTick;
    int m_startCount = 0;
};

}  // namespace vantor
