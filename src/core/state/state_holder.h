#pragma once

#include <QObject>
#include <utility>

namespace vantor {

// The signal half of a state holder; a template cannot carry Q_OBJECT itself.
class StateHolderBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Emitted synchronously after every installation of a new value, to
    // watchers in the order they connected.
    void changed();
};

// Owns one immutable value of type T. The value is never edited in place: an
// operation builds a new T and installs it with setState(), which notifies.
// Whether an operation installs at all is that operation's own rule.
template <typename T>
class StateHolder : public StateHolderBase {
public:
    using State = T;

    explicit StateHolder(T initial = T{}, QObject* parent = nullptr)
        : StateHolderBase(parent), m_state(std::move(initial)) {}

    const T& state() const { return m_state; }

protected:
    void setState(T next) {
        m_state = std::move(next);
        emit changed();
    }

private:
    T m_state;
};

// A holder whose only operation is to replace its value when it differs.
template <typename T>
class ValueHolder : public StateHolder<T> {
public:
    using StateHolder<T>::StateHolder;

    void set(T next) {
        if (!(next == this->state())) {
            this->setState(std::move(next));
        }
    }
};

}  // namespace vantor
