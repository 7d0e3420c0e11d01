#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace vantor {

// The bar at the top of a page: an optional back button, the page title,
// and the page's own controls on the right.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QLabel* titleLabel() const { return m_title; }

    // Shows the back button with `label` as its tooltip and accessible name.
    void setBackButton(bool visible, const QString& label = QString());
    QToolButton* backButton() const { return m_back; }

    // Adds a control to the right end, after those added before.
    void addTrailingWidget(QWidget* widget);

signals:
    void backRequested();

private:
    QHBoxLayout* m_layout;
    QToolButton* m_back;
    QLabel* m_title;
};

// An icon-only button; it always carries a tooltip and an accessible name.
QToolButton* makeIconButton(const QString& label, const QString& objectName, QWidget* parent = nullptr);

}  // namespace vantor
