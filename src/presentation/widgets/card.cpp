/*
 * Implements a QFrame whose look the stylesheet chooses through the vtTone and vtInteractive
 * properties, holding a padded vertical layout for its content. When interactive, it takes focus
 * and emits activated for a left click pressed and released on the card, or for Return, Enter,
 * Space or Select. Otherwise the events pass on to QFrame.
 */
#include "presentation/widgets/card.h"

#include "presentation/widgets/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vantor {
namespace {

const char* toneName(Card::Tone tone) {
    switch (tone) {
        case Card::Tone::Outlined:
            return "outlined";
        case Card::Tone::Filled:
            return "filled";
        case Card::Tone::Elevated:
            return "elevated";
        case Card::Tone::Muted:
            return "muted";
    }
    return "outlined";
}

}  // namespace

Card::Card(QWidget* parent, Tone tone) : QFrame(parent), m_body(new QVBoxLayout(this)) {
    setProperty("vtRole", QStringLiteral("card"));
    // Needed so the stylesheet's background and border are painted on this QFrame subclass.
    setAttribute(Qt::WA_StyledBackground);
    m_body->setContentsMargins(spacing::kLg, spacing::kLg, spacing::kLg, spacing::kLg);
    m_body->setSpacing(spacing::kMd);
    setTone(tone);
}

void Card::setTone(Tone tone) {
    m_tone = tone;
    setStyleProperty(this, "vtTone", QString::fromLatin1(toneName(tone)));
}

void Card::setInteractive(bool interactive) {
    m_interactive = interactive;
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    if (interactive) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    setStyleProperty(this, "vtInteractive", interactive ? QStringLiteral("true") : QStringLiteral("false"));
}

void Card::mousePressEvent(QMouseEvent* event) {
    // Remembering the press means a release only counts when the press also began on this card
    // while it was interactive.
    m_pressed = m_interactive && event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && m_interactive && isEnabled() && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit activated();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void Card::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (m_interactive && isEnabled() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Select)) {
        emit activated();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace vantor
