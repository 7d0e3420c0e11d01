#pragma once

#include <QFrame>

class QLabel;
class QTimer;

namespace vantor {

// A transient message at the bottom of a page. One bar per host: a new
// message replaces the one shown and restarts its time.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 4000;

    // Shows `text` at the bottom of `host` for `durationMs`.
    static SnackBar* showMessage(QWidget* host, const QString& text, int durationMs = kDefaultDurationMs);

    // The bar of `host`, if one was ever shown there.
    static SnackBar* of(QWidget* host);

    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBar(QWidget* host);
    void reposition();

    QLabel* m_label;
    QTimer* m_timer;
};

}  // namespace vantor
