#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vantor::test {

// Runs the event loop until `task` finishes or `timeout` passes. A timeout
// fails the test instead of hanging it; exceptions of the task propagate.
template <typename T>
T awaitTask(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    bool done = false;
    std::optional<T> result;
    std::exception_ptr failure;
    auto wrapper = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(t));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper(std::move(task));
    QDeadlineTimer deadline(timeout);
    while (!done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (!done) {
        ADD_FAILURE() << "task did not finish within " << timeout.count() << " ms";
        throw std::runtime_error("awaitTask timed out");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<void>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    bool done = false;
    std::exception_ptr failure;
    auto wrapper = [&](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper(std::move(task));
    QDeadlineTimer deadline(timeout);
    while (!done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (!done) {
        ADD_FAILURE() << "task did not finish within " << timeout.count() << " ms";
        throw std::runtime_error("awaitTask timed out");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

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

}  // namespace vantor::test
