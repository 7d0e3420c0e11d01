#pragma once

#include "core/state/async_wakeup.h"
#include "core/state/state_holder.h"
#include "core/utils/errors.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vantor {

// The value of an asynchronous load: loading, then either data or the error
// that ended it.
template <typename T>
struct AsyncValue {
    enum class Status { Loading, Data, Error };

    Status status = Status::Loading;
    std::optional<T> value;
    QString error;

    static AsyncValue loading() { return AsyncValue{}; }
    static AsyncValue data(T v) { return AsyncValue{Status::Data, std::move(v), QString()}; }
    static AsyncValue failure(QString message) {
        return AsyncValue{Status::Error, std::nullopt, std::move(message)};
    }

    bool isLoading() const { return status == Status::Loading; }
    bool hasData() const { return status == Status::Data; }
    bool hasError() const { return status == Status::Error; }
};

// Runs one asynchronous load when created and holds its AsyncValue. An error
// stays until invalidate(), which starts the load again; a load overtaken by a
// newer one is dropped when it finishes.
template <typename T>
class AsyncProvider : public StateHolder<AsyncValue<T>> {
public:
    using Loader = std::function<QCoro::Task<T>()>;

    explicit AsyncProvider(Loader loader, QObject* parent = nullptr)
        : StateHolder<AsyncValue<T>>(AsyncValue<T>::loading(), parent), m_loader(std::move(loader)) {
        start();
    }

    // Drops the current value and loads again.
    void invalidate() {
        this->setState(AsyncValue<T>::loading());
        start();
    }

    // Completes with the current load's outcome (at once when it has one).
    QCoro::Task<AsyncValue<T>> future() {
        QPointer<StateHolderBase> self(this);
        // Woken once per change, synchronously: QCoro's signal awaiter would
        // resume this coroutine twice when two changes come before it runs.
        auto wakeup = std::make_shared<AsyncWakeup>();
        const QMetaObject::Connection changes =
            QObject::connect(this, &StateHolderBase::changed, this, [wakeup] { wakeup->notify(); });
        const QMetaObject::Connection gone =
            QObject::connect(this, &QObject::destroyed, [wakeup] { wakeup->notify(); });
        while (self && this->state().isLoading()) {
            co_await wakeup->wait();
        }
        if (!self) {
            co_return AsyncValue<T>::failure(QStringLiteral("The provider was destroyed"));
        }
        QObject::disconnect(changes);
        QObject::disconnect(gone);
        co_return this->state();
    }

private:
    void start() { run(++m_generation); }

    QCoro::Task<void> run(quint64 generation) {
        QPointer<StateHolderBase> self(this);
        AsyncValue<T> outcome;
        try {
            outcome = AsyncValue<T>::data(co_await m_loader());
        } catch (const std::exception& e) {
            outcome = AsyncValue<T>::failure(errorText(e));
        }
        if (!self || generation != m_generation) {
            co_return;
        }
        this->setState(std::move(outcome));
    }

    Loader m_loader;
    quint64 m_generation = 0;
};

}  // namespace vantor
