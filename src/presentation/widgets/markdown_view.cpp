/*
 * Shows read-only Markdown and, in fit-to-content mode, reports height-for-width so layouts size
 * it to the whole document instead of scrolling. heightForWidth measures a cloned document laid
 * out at a given width, and sizeHint reuses that measurement for the current width.
 */
#include "presentation/widgets/markdown_view.h"

#include "presentation/widgets/theme.h"

#include <QScrollBar>
#include <QTextDocument>
#include <cmath>
#include <memory>

namespace vantor {

MarkdownView::MarkdownView(QWidget* parent) : QTextBrowser(parent) {
    setProperty("vtRole", QStringLiteral("markdown"));
    setReadOnly(true);
    // Links are not followed on click, so setMarkdownText alone decides what is shown.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::current().font(TypeRole::BodyMedium));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->setDocumentMargin(0);
}

void MarkdownView::setMarkdownText(const QString& markdown) {
    // Kept so markdownText returns the source exactly as it was given.
    m_markdown = markdown;
    setMarkdown(markdown);
    updateGeometry();
}

void MarkdownView::setFitToContent(bool fit) {
    m_fitToContent = fit;
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    QSizePolicy policy(QSizePolicy::Expanding, fit ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    policy.setHeightForWidth(fit);
    setSizePolicy(policy);
    updateGeometry();
}

bool MarkdownView::hasHeightForWidth() const {
    return m_fitToContent;
}

int MarkdownView::heightForWidth(int width) const {
    if (!m_fitToContent) {
        return QTextBrowser::heightForWidth(width);
    }
    // A clone is measured so the shown document's own layout width is left alone; the unique_ptr
    // deletes it on return.
    std::unique_ptr<QTextDocument> measure(document()->clone());
    measure->setDefaultFont(font());
    measure->setTextWidth(std::max(1, width - 2 * frameWidth()));
    return static_cast<int>(std::ceil(measure->size().height())) + 2 * frameWidth();
}

QSize MarkdownView::sizeHint() const {
    const QSize base = QTextBrowser::sizeHint();
    if (!m_fitToContent) {
        return base;
    }
    // Before the first layout width() is 0, so the base hint's width is measured instead.
    return QSize(base.width(), heightForWidth(width() > 0 ? width() : base.width()));
}

}  // namespace vantor
