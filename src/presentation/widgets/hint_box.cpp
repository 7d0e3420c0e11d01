/*
 * Shows wrapped body text whose look is picked by a tone. Each tone becomes a string in the
 * "vtTone" property next to the fixed "vtRole" of "hint", for the style to match on. Selection can
 * be switched on so the text can be copied by mouse or keyboard.
 */
#include "presentation/widgets/hint_box.h"

#include "presentation/widgets/theme.h"

namespace vantor {

HintBox::HintBox(const QString& text, Tone tone, QWidget* parent) : QLabel(text, parent) {
    setProperty("vtRole", QStringLiteral("hint"));
    setWordWrap(true);
    // Plain text means any markup in the message is shown literally and never turned into rich
    // text or links.
    setTextFormat(Qt::PlainText);
    setFont(Theme::current().font(TypeRole::BodyMedium));
    setTone(tone);
}

void HintBox::setTone(Tone tone) {
    QString name;
    switch (tone) {
        case Tone::Muted:
            name = QStringLiteral("muted");
            break;
        case Tone::Error:
            name = QStringLiteral("error");
            break;
        case Tone::Info:
            name = QStringLiteral("info");
            break;
        case Tone::Outlined:
            name = QStringLiteral("outlined");
            break;
    }
    setStyleProperty(this, "vtTone", name);
}

void HintBox::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
    // Keyboard selection needs focus, so focus follows the selectable flag.
    setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
    if (selectable) {
        setCursor(Qt::IBeamCursor);
    } else {
        unsetCursor();
    }
}

}  // namespace vantor
