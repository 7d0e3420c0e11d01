#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace vantor {

// One named program-wide holder, created by its factory on first request and
// kept until the container goes away.
template <typename T>
class Provider {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    Provider() = default;
    explicit Provider(Factory factory) : m_factory(std::move(factory)) {}

    void setFactory(Factory factory) { m_factory = std::move(factory); }

    T& get() {
        if (!m_instance) {
            m_instance = m_factory();
        }
        return *m_instance;
    }
    T* operator->() { return &get(); }

    bool isCreated() const { return m_instance != nullptr; }

private:
    Factory m_factory;
    std::unique_ptr<T> m_instance;
};

// One holder per argument text, created on the first request for that
// argument and kept from then on.
template <typename T>
class Family {
public:
    using Factory = std::function<std::unique_ptr<T>(const QString&)>;

    Family() = default;
    explicit Family(Factory factory) : m_factory(std::move(factory)) {}

    void setFactory(Factory factory) { m_factory = std::move(factory); }

    T& get(const QString& argument) {
        auto it = m_items.find(argument);
        if (it == m_items.end()) {
            it = m_items.emplace(argument, m_factory(argument)).first;
        }
        return *it->second;
    }

    bool contains(const QString& argument) const { return m_items.count(argument) != 0; }
    std::size_t size() const { return m_items.size(); }

private:
    Factory m_factory;
    std::map<QString, std::unique_ptr<T>> m_items;
};

}  // namespace vantor
