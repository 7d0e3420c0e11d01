#pragma once

#include "presentation/page.h"

class QLabel;

namespace vantor {

class ActionButton;
class TopBar;

// Stands in for a page that is not built yet: the page's title, a way back
// and nothing else.
class PlaceholderPage : public Page {
    Q_OBJECT
public:
    PlaceholderPage(PageContext context, QString titleKey, QString location, QWidget* parent = nullptr);

protected:
    void redraw() override;

private:
    QString m_titleKey;
    QString m_location;
    TopBar* m_topBar;
    QLabel* m_note;
    ActionButton* m_home;
};

}  // namespace vantor
