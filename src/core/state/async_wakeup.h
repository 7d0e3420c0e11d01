#pragma once

#include <coroutine>
#include <utility>
#include <vector>

namespace vantor {

// Lets coroutines wait until something else says "look again". A notify()
// while nobody waits is kept, so the next wait() returns at once; several
// notifications before a waiter runs count as one. Waiters re-check their
// condition after every wake-up.
//
// QCoro's signal awaiter resumes through a queued connection and can resume
// twice when the signal fires twice before delivery; this resumes each waiter
// exactly once, synchronously inside notify().
class AsyncWakeup {
public:
    struct Awaiter {
        AsyncWakeup& wakeup;
        bool await_ready() const noexcept { return std::exchange(wakeup.m_pending, false); }
        void await_suspend(std::coroutine_handle<> waiter) { wakeup.m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{*this}; }

    // Resumes every waiter before returning. A waiter may destroy this
    // object; nothing of it is touched after the first resumption.
    void notify() {
        if (m_waiters.empty()) {
            m_pending = true;
            return;
        }
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        for (std::coroutine_handle<> waiter : waiters) {
            waiter.resume();
        }
    }

private:
    bool m_pending = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

}  // namespace vantor
