#pragma once

#include <QLabel>

namespace vantor {

// A box of explanatory text on a muted surface; the error tone carries a
// failure, the info tone good news. Selectable boxes let the learner copy.
class HintBox : public QLabel {
    Q_OBJECT
public:
    enum class Tone { Muted, Error, Info, Outlined };

    explicit HintBox(const QString& text = QString(), Tone tone = Tone::Muted, QWidget* parent = nullptr);

    void setTone(Tone tone);
    void setSelectable(bool selectable);
};

}  // namespace vantor
