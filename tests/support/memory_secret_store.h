#pragma once

#include "core/platform/secret_store.h"

#include <QMap>
#include <memory>

namespace vantor::test {

// A credential store in memory. Several stores may share one map, the way
// two runs of the program share the OS store; `available` false stands for a
// machine without any credential store.
class MemorySecretStore final : public SecretStore {
public:
    using Contents = std::shared_ptr<QMap<QString, QString>>;

    explicit MemorySecretStore(Contents contents = std::make_shared<QMap<QString, QString>>(),
                               bool available = true)
        : m_contents(std::move(contents)), m_available(available) {}

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!m_available || !m_contents->contains(key)) {
            co_return std::nullopt;
        }
        co_return m_contents->value(key);
    }
    QCoro::Task<bool> write(QString key, QString secret) override {
        if (!m_available) {
            co_return false;
        }
        m_contents->insert(key, secret);
        co_return true;
    }
    QCoro::Task<void> remove(QString key) override {
        m_contents->remove(key);
        co_return;
    }

private:
    Contents m_contents;
    bool m_available;
};

}  // namespace vantor::test
