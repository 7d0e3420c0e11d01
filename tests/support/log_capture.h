/*
 * Records the messages of one logging category while an instance lives and passes every other
 * message on to the handler that was installed before it. The static `s_current` pointer is how
 * the free function `handle` reaches the instance. Construction installs the handler and
 * destruction restores the previous one and clears the pointer. Tests read `lines()` or check
 * prefixes, and call `clear()` between steps.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vantor::test {

// Collects the messages of one logging category while it lives (and lets
// every other message through to the previous handler).
class LogCapture {
public:
    explicit LogCapture(const char* category = "vantor.media") : m_category(category) {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

    // Whether some line starts with `prefix`.
    bool hasLineStartingWith(const QString& prefix) const {
        for (const QString& line : m_lines) {
            if (line.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        LogCapture* self = s_current;
        // The category is compared by its text, because QByteArray == const char* compares
        // content. A null category never matches and falls through to forwarding.
        if (self != nullptr && context.category != nullptr && self->m_category == context.category) {
            self->m_lines.append(message);
            return;
        }
        // A message outside the category is dropped only when no capture is live or no previous
        // handler pointer was returned.
        if (self != nullptr && self->m_previous != nullptr) {
            self->m_previous(type, context, message);
        }
    }

    // There is one pointer for the whole program, holding the most recently constructed capture.
    inline static LogCapture* s_current = nullptr;
    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

}  // namespace vantor::test
