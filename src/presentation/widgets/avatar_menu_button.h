#pragma once

#include "presentation/widgets/icons.h"

#include <QToolButton>

class QMenu;
class QLabel;

namespace vantor {

// A round avatar with the first letter of a name (a person icon without
// one), the name and a drop-down arrow. It opens a menu whose first entry is
// a header that cannot be chosen: the name in bold and, below it, the e-mail
// address when there is one.
class AvatarMenuButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kMaxNameWidth = 120;

    explicit AvatarMenuButton(QWidget* parent = nullptr);

    void setIdentity(const QString& name, const QString& email);
    QString name() const { return m_name; }
    QString email() const { return m_email; }

    // The letter shown in the avatar: the name's first character, upper-cased.
    QString initial() const;

    QAction* addMenuAction(IconName icon, const QString& text, const QString& objectName);
    QMenu* dropDown() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int nameAdvance() const;

    QMenu* m_menu;
    QLabel* m_header;
    QString m_name;
    QString m_email;
};

}  // namespace vantor
