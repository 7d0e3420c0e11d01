#pragma once

#include "application/auth_gate.h"
#include "presentation/page.h"
#include "presentation/widgets/icons.h"

#include <QList>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;

namespace vantor {

class ActionButton;
class AvatarMenuButton;
class Card;
class ElidedLabel;
class TopBar;

// One card of the module hub.
struct ModuleEntry {
    QString key;  // "listening", "reading", "speaking", "writing"
    QString titleKey;
    QString descriptionKey;
    IconName icon;
    bool enabled;
    std::optional<QString> route;

    // The four modules, in the hub's order.
    static const QList<ModuleEntry>& all();
};

// The choices of the user menu.
enum class UserMenuAction { profile, logout };

// The name the user menu shows: the account's display name trimmed, else
// its e-mail address trimmed, else `fallback` (the "Nickname" text).
QString userMenuName(const SignedInAccount& account, const QString& fallback);

// The hub ("/"): the four TCF modules as cards, the display-language switch,
// and, while signed in to the back end, the user menu.
class HomePage : public Page {
    Q_OBJECT
public:
    // Two columns of cards from this width on, one below it.
    static constexpr int kTwoColumnWidth = 1024;
    static constexpr int kMaxGridWidth = 1100;

    explicit HomePage(PageContext context, QWidget* parent = nullptr);

    int columnCount() const { return m_columns; }

protected:
    void redraw() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ModuleCard {
        ModuleEntry entry;
        Card* card;
        QLabel* title;
        ElidedLabel* description;
        ActionButton* button;
    };

    void layoutCards();
    void placeArrowsAfterLabels();
    void openModule(const ModuleEntry& entry);
    void chooseUserMenuAction(UserMenuAction action);
    QCoro::Task<void> signOut();

    TopBar* m_topBar;
    AvatarMenuButton* m_userMenu;
    QLabel* m_languageLabel;
    QComboBox* m_languageSelect;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    QList<ModuleCard> m_cards;
    QAction* m_profileAction;
    QAction* m_logoutAction;
    int m_columns = 0;
};

}  // namespace vantor
