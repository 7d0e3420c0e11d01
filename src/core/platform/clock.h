#pragma once

#include <QDateTime>
#include <QElapsedTimer>

namespace vantor {

// Where behaviour depends on time (the exam countdown's timestamps, elapsed
// time, download speed), the code asks a Clock, so tests can move time on
// instead of waiting.
class Clock {
public:
    virtual ~Clock() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;

    // Milliseconds on a monotonic clock; only differences are meaningful.
    virtual qint64 monotonicMs() const = 0;

    // The real clock, shared by the whole program.
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
    qint64 monotonicMs() const override;

private:
    QElapsedTimer m_started;
};

// A clock that moves only when told to; for tests and benchmarks.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::LocalTime))
        : m_now(std::move(start)) {}

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }

    void advanceMs(qint64 ms) {
        m_now = m_now.addMSecs(ms);
        m_monotonic += ms;
    }
    void setNow(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime m_now;
    qint64 m_monotonic = 0;
};

}  // namespace vantor
