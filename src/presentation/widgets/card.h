#pragma once

#include <QFrame>

class QVBoxLayout;

namespace vantor {

// A rounded surface that groups related content. An interactive card takes
// keyboard focus and reports clicks, Enter and Space as `activated`.
class Card : public QFrame {
    Q_OBJECT
public:
    enum class Tone { Outlined, Filled, Elevated, Muted };

    explicit Card(QWidget* parent = nullptr, Tone tone = Tone::Outlined);

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }

    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }

    // The card's own column, with the standard inner padding.
    QVBoxLayout* body() const { return m_body; }

signals:
    void activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVBoxLayout* m_body;
    Tone m_tone = Tone::Outlined;
    bool m_interactive = false;
    bool m_pressed = false;
};

}  // namespace vantor
