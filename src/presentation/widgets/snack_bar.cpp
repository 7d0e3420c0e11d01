/*
 * Shows a transient message in a frame that is a direct child of its host, found again by object
 * name so each host reuses one bar. showMessage creates the bar when needed, sets the text, places
 * it bottom-centre, restarts a single-shot hide timer and raises an accessibility alert; a filter
 * on the host re-places it on resize.
 */
#include "presentation/widgets/snack_bar.h"

#include "presentation/widgets/theme.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace vantor {
namespace {

constexpr auto kObjectName = "snackBar";

}  // namespace

SnackBar::SnackBar(QWidget* host) : QFrame(host), m_label(new QLabel(this)), m_timer(new QTimer(this)) {
    setObjectName(QString::fromLatin1(kObjectName));
    setProperty("vtRole", QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(spacing::kLg, 14, spacing::kLg, 14);
    m_label->setWordWrap(true);
    m_label->setFont(Theme::current().font(TypeRole::BodyMedium));
    layout->addWidget(m_label);
    m_timer->setSingleShot(true);
    // Timeout only hides the bar; it stays a child of the host for reuse.
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    host->installEventFilter(this);
    hide();
}

SnackBar* SnackBar::of(QWidget* host) {
    return host ? host->findChild<SnackBar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

SnackBar* SnackBar::showMessage(QWidget* host, const QString& text, int durationMs) {
    SnackBar* bar = of(host);
    if (!bar) {
        bar = new SnackBar(host);
    }
    bar->m_label->setText(text);
    bar->setAccessibleName(text);
    bar->reposition();
    bar->show();
    bar->raise();
    // start restarts a running timer, so each message gets its full time.
    bar->m_timer->start(durationMs);
    QAccessibleEvent announcement(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
    return bar;
}

QString SnackBar::text() const {
    return m_label->text();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        reposition();
    }
    return QFrame::eventFilter(watched, event);
}

void SnackBar::reposition() {
    auto* host = parentWidget();
    const int margin = spacing::kLg;
    const int available = std::max(0, host->width() - 2 * margin);
    // The hint width is clamped to 344..640, then capped by the host width less margins: a 200 px
    // hint gives 344, a 900 px hint 640.
    const int width = std::min(available, std::max(344, std::min(640, sizeHint().width())));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}

}  // namespace vantor
