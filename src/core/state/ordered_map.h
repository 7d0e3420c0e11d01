#pragma once

#include <QHash>
#include <QList>
#include <utility>

namespace vantor {

// A map that remembers insertion order, for state values whose order the
// program shows or saves. Replacing the value of a present key keeps its
// place. Copies share their data until one of them changes (Qt containers).
template <typename K, typename V>
class OrderedMap {
public:
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool contains(const K& key) const { return m_index.contains(key); }

    // The value under `key`, or nullptr.
    const V* find(const K& key) const {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_values.at(*it);
    }

    // Inserts at the end, or replaces in place when the key is present.
    void insertOrAssign(const K& key, V value) {
        const auto it = m_index.constFind(key);
        if (it != m_index.cend()) {
            m_values[*it] = std::move(value);
            return;
        }
        m_index.insert(key, m_keys.size());
        m_keys.append(key);
        m_values.append(std::move(value));
    }

    // Removes the key; returns whether it was present.
    bool remove(const K& key) {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend()) {
            return false;
        }
        const qsizetype at = *it;
        m_keys.removeAt(at);
        m_values.removeAt(at);
        m_index.clear();
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            m_index.insert(m_keys.at(i), i);
        }
        return true;
    }

    // Keys and values in insertion order.
    const QList<K>& keys() const { return m_keys; }
    const QList<V>& values() const { return m_values; }
    const K& keyAt(qsizetype i) const { return m_keys.at(i); }
    const V& valueAt(qsizetype i) const { return m_values.at(i); }

    bool operator==(const OrderedMap& other) const {
        return m_keys == other.m_keys && m_values == other.m_values;
    }

private:
    QList<K> m_keys;
    QList<V> m_values;
    QHash<K, qsizetype> m_index;
};

}  // namespace vantor
