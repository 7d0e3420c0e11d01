#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <chrono>
#include <optional>
#include <type_traits>
#include <variant>

namespace vantor::test {

// Spins the event loop until `condition` holds or `timeout` passes; returns
// whether it held.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs the event loop until `task` finishes or `timeout` passes. A timeout
// fails the test instead of hanging it; exceptions of the task propagate.
template <typename T>
T awaitTask(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> result;
    std::exception_ptr failure;
    auto wrapper = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
            } else {
                result.emplace(co_await std::move(t));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper(std::move(task));
    if (!waitUntil([&] { return done; }, timeout)) {
        ADD_FAILURE() << "task did not finish within " << timeout.count() << " ms";
        throw std::runtime_error("awaitTask timed out");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

}  // namespace vantor::test
