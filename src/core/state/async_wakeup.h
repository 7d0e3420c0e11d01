#pragma once

#include <coroutine>
#include <utility>

namespace vantor {

// Lets one coroutine wait until something else says "look again". A notify()
// while nobody waits is kept, so the next wait() returns at once; several
// notifications before the waiter runs count as one.
//
// QCoro's signal awaiter resumes through a queued connection and can resume
// twice when the signal fires twice before delivery; this resumes exactly
// once, synchronously inside notify().
class AsyncWakeup {
public:
    struct Awaiter {
        AsyncWakeup& wakeup;
        bool await_ready() const noexcept { return std::exchange(wakeup.m_pending, false); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { wakeup.m_waiter = waiter; }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{*this}; }

    // Resumes the waiter, if there is one, before returning. The waiter may
    // destroy this object; nothing here is touched after the resumption.
    void notify() {
        if (m_waiter) {
            std::exchange(m_waiter, {}).resume();
        } else {
            m_pending = true;
        }
    }

private:
    bool m_pending = false;
    std::coroutine_handle<> m_waiter;
};

}  // namespace vantor
