#pragma once

#include <QTextBrowser>

namespace vantor {

// Read-only Markdown (headings, bold, lists) with selectable text. When it
// fits its content it takes the document's height for its width instead of
// scrolling, so that it can sit inside a page that scrolls as a whole.
class MarkdownView : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownView(QWidget* parent = nullptr);

    void setMarkdownText(const QString& markdown);
    QString markdownText() const { return m_markdown; }

    void setFitToContent(bool fit);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    QString m_markdown;
    bool m_fitToContent = false;
};

}  // namespace vantor
