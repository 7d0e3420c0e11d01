/*
 * Draws a paper's document as an image that looks like the real thing: a notice or sign, an
 * e-mail, a text-message thread, an advertisement, a letter, a newspaper article, a book page or a
 * timetable. The input is the passage lines plus a JSON description, which may also be a bare type
 * string. documentLayout turns the type's words into one layout name by prefix matching, in a
 * fixed order of priority. renderDocument then calls that layout's renderer. Each renderer lays
 * out its text blocks in fixed-width TextFlow objects to learn their heights, sizes the canvas
 * from those heights plus fixed gaps, and then paints at offsets that must add up to the same
 * total. Missing fields read as empty strings.
 */
#include "document_renderer.h"

#include "text_flow.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace vantor::content {

namespace {

const QString kSans = QStringLiteral("Noto Sans");
const QString kSerif = QStringLiteral("Noto Serif");

// Returns the first of `keys` that the document has, as trimmed text. A non-object document, such
// as a bare type string, yields an empty string for every field, so the renderer works from the
// passage alone.
QString field(const Json& document, std::initializer_list<std::string_view> keys) {
    if (!document.is_object()) {
        return {};
    }
    return json::textForm(json::findFirst(document, keys)).trimmed();
}

// A document may be only a string naming its type; otherwise "type", "kind" or "layout" is read.
// It is lowercased so that the stem matching in documentLayout ignores case.
QString documentType(const Json& document) {
    if (document.is_string()) {
        return json::qs(document.get<std::string>()).trimmed().toLower();
    }
    return field(document, {"type", "kind", "layout"}).toLower();
}

// Header lines that the author also typed as the passage's first line are
// shown once, as the header.
QStringList withoutLeading(QStringList lines, const QString& text) {
    // Compares lowercased text with non-word characters removed: "Avis aux habitants !" and "avis
    // aux habitants" both become "avisauxhabitants". Only the first line is tested, and at most
    // one line is dropped.
    auto simplified = [](const QString& s) {
        return s.toLower().remove(QRegularExpression(QStringLiteral("[^\\w]")));
    };
    if (!text.isEmpty() && !lines.isEmpty() && simplified(lines.first()) == simplified(text)) {
        lines.removeFirst();
    }
    return lines;
}

void softShadow(QPainter& p, const QRectF& rect, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    // Six translucent rounded rectangles are drawn, growing by one pixel per step and shifted
    // right and down. Their overlap darkens the shadow toward the card's edge. The outermost one
    // (i = 6) is drawn first.
    for (int i = 6; i >= 1; --i) {
        p.setBrush(QColor(20, 30, 45, 9));
        p.drawRoundedRect(rect.adjusted(-i + 2, -i + 5, i + 2, i + 7), radius + i, radius + i);
    }
    p.restore();
}

QImage canvas(int width, int height, const QColor& backdrop) {
    // The height is at least 120, so even a document with no text gives an image with room to
    // paint on.
    QImage image(width, std::max(height, 120), QImage::Format_RGB32);
    image.fill(backdrop);
    return image;
}

void beginPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The sheet a document is printed on, lifted off the backdrop by its shadow:
// a card with rounded corners...
void drawCard(QPainter& p, const QRectF& card, qreal radius, const QColor& fill) {
    softShadow(p, card, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(card, radius, radius);
}

// ...or a page cut square.
void drawPage(QPainter& p, const QRectF& page, const QColor& fill) {
    softShadow(p, page, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(page);
}

// A band across the top of a card that follows its rounded corners: a taller
// rounded rectangle, clipped to the band's height so that its foot is square.
void drawTopBand(QPainter& p, const QRectF& card, qreal height, qreal radius, const QColor& fill) {
    p.save();
    p.setClipRect(QRectF(card.left(), card.top(), card.width(), height));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(card.left(), card.top(), card.width(), height + 14), radius, radius);
    p.restore();
}

// ---------------------------------------------------------------- notice

QImage renderNotice(const Json& doc, const QStringList& passage, bool isSign) {
    const int width = 960;
    const int margin = 56;
    const int pad = 48;
    // 960 − 2·56 − 2·48 = 752 pixels of text width, shared by every flow on the card.
    const qreal inner = width - 2 * margin - 2 * pad;
    QString title = field(doc, {"title", "heading"});
    QStringList lines = passage;
    // With no title field, the first passage line becomes the title, but only if another line is
    // left for the body. Otherwise, a first line that repeats the title is dropped.
    if (title.isEmpty() && lines.size() > 1) {
        title = lines.takeFirst();
    } else {
        lines = withoutLeading(lines, title);
    }
    const QString from = field(doc, {"from", "signature", "author"});
    const QString date = field(doc, {"date"});
    // A sign uses red, a notice blue; the same accent fills the top band, and for a sign also the
    // border.
    const QColor accent = isSign ? QColor(0xC6, 0x28, 0x28) : QColor(0x00, 0x5B, 0x8F);

    TextFlow head(inner);
    head.paragraph(title, makeFont(kSans, isSign ? 40 : 36, QFont::Bold), Qt::white, Qt::AlignHCenter, 118,
                   0);
    const QString subtitle = field(doc, {"subtitle"});
    if (!subtitle.isEmpty()) {
        head.paragraph(subtitle, makeFont(kSans, 20, QFont::Medium), QColor(255, 255, 255, 225),
                       Qt::AlignHCenter, 125, 0, 6);
    }

    TextFlow body(inner);
    for (const QString& line : lines) {
        // Short lines without a final full stop read as headings on a notice.
        const bool heading =
            line.size() <= 42 && !line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1Char(','));
        body.paragraph(line, makeFont(kSans, heading ? 25 : 23, heading ? QFont::DemiBold : QFont::Normal),
                       QColor(0x1D, 0x25, 0x30), Qt::AlignHCenter, 140, 14);
    }
    // Date on the left, the issuer on the right, on one line.
    TextFlow footDate(inner);
    // Both foot flows are drawn from the same origin and share the full width, so left and right
    // alignment place them at opposite ends of one line. The foot takes the height of the taller
    // of the two.
    footDate.paragraph(date, makeFont(kSans, 19, QFont::Normal, true), QColor(0x55, 0x5F, 0x6D),
                       Qt::AlignLeft, 130, 0);
    TextFlow footFrom(inner);
    footFrom.paragraph(from, makeFont(kSans, 20, QFont::DemiBold), QColor(0x33, 0x3B, 0x47), Qt::AlignRight,
                       130, 0);
    const bool hasFoot = !footDate.isEmpty() || !footFrom.isEmpty();
    const qreal footHeight = std::max(footDate.height(), footFrom.height());

    // The band holds the head with 30 pixels above and below it; the head is drawn at card.top() +
    // 30 to match.
    const qreal bandHeight = head.height() + 2 * 30;
    // Height budget: band, 40-pixel gap, body, then either the foot (20 above the rule, 16 below
    // it, plus the foot height) or 16 pixels, then 40 at the bottom. The painting below must use
    // the same offsets, or text runs off the card.
    const qreal cardHeight = bandHeight + 40 + body.height() + (hasFoot ? footHeight + 36 : 16) + 40;
    QImage image = canvas(width, int(cardHeight + 2 * margin), QColor(0xE4, 0xE7, 0xEC));
    QPainter p(&image);
    beginPainter(p);
    const QRectF card(margin, margin, width - 2 * margin, cardHeight);
    drawCard(p, card, 10, Qt::white);
    QPainterPath band;
    // The path is 12 pixels taller than the band and clipped to it, so only its top corners are
    // rounded, which is the same trick as drawTopBand.
    band.addRoundedRect(QRectF(card.left(), card.top(), card.width(), bandHeight + 12), 10, 10);
    p.save();
    p.setClipRect(QRectF(card.left(), card.top(), card.width(), bandHeight));
    p.setBrush(accent);
    p.drawPath(band);
    p.restore();
    if (isSign) {
        p.setPen(QPen(accent, 6));
        p.setBrush(Qt::NoBrush);
        // A 6-pixel pen centred on a rectangle inset by 3 covers the card's outer 6 pixels, so the
        // border meets the card's edge.
        p.drawRoundedRect(card.adjusted(3, 3, -3, -3), 9, 9);
    }
    // Two drawing pins hold the notice to the wall.
    for (qreal x : {card.left() + 34, card.right() - 34}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        // Each pin is a dark disc offset 2 pixels down and right as its shadow, the yellow pin
        // head, then a small white highlight up and to the left.
        p.drawEllipse(QPointF(x + 2, card.top() + 18), 9, 9);
        p.setBrush(QColor(0xF2, 0xB1, 0x34));
        p.drawEllipse(QPointF(x, card.top() + 16), 9, 9);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QPointF(x - 3, card.top() + 13), 3, 3);
    }
    head.draw(p, QPointF(card.left() + pad, card.top() + 30));
    qreal y = card.top() + bandHeight + 40;
    body.draw(p, QPointF(card.left() + pad, y));
    y += body.height();
    if (hasFoot) {
        y += 20;
        p.setPen(QPen(QColor(0xD5, 0xDA, 0xE1), 1));
        p.drawLine(QPointF(card.left() + pad, y), QPointF(card.right() - pad, y));
        footDate.draw(p, QPointF(card.left() + pad, y + 16));
        footFrom.draw(p, QPointF(card.left() + pad, y + 16));
    }
    return image;
}

// ---------------------------------------------------------------- e-mail

QImage renderEmail(const Json& doc, const QStringList& passage) {
    const int width = 960;
    const int margin = 40;
    const qreal pad = 40;
    // 960 − 2·40 − 2·40 = 800 pixels of text width for the header and body.
    const qreal inner = width - 2 * margin - 2 * pad;
    const QString from = field(doc, {"from", "sender"});
    const QString to = field(doc, {"to", "recipient"});
    const QString subject = field(doc, {"subject", "title"});
    const QString date = field(doc, {"date"});
    const QString cc = field(doc, {"cc"});

    const QFont label = makeFont(kSans, 17, QFont::DemiBold);
    const QFont value = makeFont(kSans, 17);
    const QColor muted(0x5B, 0x66, 0x75);
    const QColor ink(0x1F, 0x27, 0x33);
    TextFlow header(inner);
    header.paragraph(subject, makeFont(kSans, 25, QFont::DemiBold), ink, Qt::AlignLeft, 120, 12);
    // A row is added only when its value is non-empty, so a missing To, Cc or Date leaves no blank
    // line.
    auto row = [&](const QString& name, const QString& text) {
        if (!text.isEmpty()) {
            header.runs({{name + QStringLiteral(" :  "), label, muted}, {text, value, ink}}, Qt::AlignLeft,
                        130, 3);
        }
    };
    row(QStringLiteral("De"), from);
    row(QStringLiteral("À"), to);
    row(QStringLiteral("Cc"), cc);
    row(QStringLiteral("Date"), date);

    TextFlow body(inner);
    for (const QString& line : passage) {
        body.paragraph(line, makeFont(kSans, 19), ink, Qt::AlignLeft, 150, 12);
    }
    const QString signature = field(doc, {"signature"});
    if (!signature.isEmpty()) {
        body.paragraph(signature, makeFont(kSans, 19, QFont::Normal, true), muted, Qt::AlignLeft, 140, 0, 6);
    }

    const qreal barHeight = 44;
    // Height budget: title bar, 28, header, 22, 1-pixel rule, 26, body, 36. The painting below
    // steps 22 to the rule and then 27 (1 + 26) to the body.
    const qreal windowHeight = barHeight + 28 + header.height() + 22 + 1 + 26 + body.height() + 36;
    QImage image = canvas(width, int(windowHeight + 2 * margin), QColor(0xDD, 0xE3, 0xEA));
    QPainter p(&image);
    beginPainter(p);
    const QRectF window(margin, margin, width - 2 * margin, windowHeight);
    drawCard(p, window, 12, Qt::white);
    drawTopBand(p, window, barHeight, 12, QColor(0xEE, 0xF1, 0xF5));
    p.setPen(QPen(QColor(0xD9, 0xDE, 0xE5), 1));
    p.drawLine(QPointF(window.left(), window.top() + barHeight),
               QPointF(window.right(), window.top() + barHeight));
    const QColor dots[] = {QColor(0xEC, 0x6A, 0x5E), QColor(0xF4, 0xBF, 0x4F), QColor(0x61, 0xC5, 0x54)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(dots[i]);
        // The three window dots start 24 pixels from the left, 22 apart, and are centred in the
        // bar's height.
        p.drawEllipse(QPointF(window.left() + 24 + i * 22, window.top() + barHeight / 2), 6.5, 6.5);
    }
    // The bar title gets the window width minus 200 and is drawn 100 pixels in, so it is centred
    // on the window and stays clear of the dots.
    TextFlow bar(window.width() - 200);
    bar.paragraph(QStringLiteral("Messagerie — Boîte de réception"), makeFont(kSans, 15, QFont::Medium),
                  muted, Qt::AlignHCenter, 100, 0);
    bar.draw(p, QPointF(window.left() + 100, window.top() + (barHeight - bar.height()) / 2));

    qreal y = window.top() + barHeight + 28;
    header.draw(p, QPointF(window.left() + pad, y));
    y += header.height() + 22;
    p.setPen(QPen(QColor(0xE1, 0xE5, 0xEB), 1));
    p.drawLine(QPointF(window.left() + pad, y), QPointF(window.right() - pad, y));
    y += 27;
    body.draw(p, QPointF(window.left() + pad, y));
    return image;
}

// ---------------------------------------------------------------- text messages

QImage renderSms(const Json& doc, const QStringList& passage) {
    const int width = 620;
    const qreal phoneWidth = 440;
    const qreal screenPad = 14;
    const qreal screenWidth = phoneWidth - 2 * screenPad;
    // Bubbles take at most 78% of the screen: 440 − 2·14 = 412 pixels of screen gives about 321
    // pixels of bubble, or about 293 of text after the padding.
    const qreal bubbleMax = screenWidth * 0.78;
    const qreal bubblePad = 14;
    const QString contact = field(doc, {"from", "sender", "title"});
    const QString date = field(doc, {"date", "time"});
    const QFont bubbleFont = makeFont(kSans, 18);

    struct Bubble {
        std::unique_ptr<TextFlow> flow;
        bool outgoing = false;
        qreal width = 0;
    };
    std::vector<Bubble> bubbles;
    // A line starting "Moi :" or "me:" in any case is sent by the phone's owner. The prefix is
    // removed and the bubble goes on the right in blue. The static expression is built only once.
    static const QRegularExpression outgoingPrefix(QStringLiteral("^(moi|me)\\s*:\\s*"),
                                                   QRegularExpression::CaseInsensitiveOption);
    for (QString line : passage) {
        Bubble b;
        const auto match = outgoingPrefix.match(line);
        if (match.hasMatch()) {
            b.outgoing = true;
            line = line.mid(match.capturedLength());
        } else if (!contact.isEmpty() && line.startsWith(contact + QStringLiteral(" :"))) {
            line = line.mid(contact.size() + 2).trimmed();
        }
        const qreal natural = TextFlow::naturalWidth(line, bubbleFont) + 2;
        // A short message gets a bubble just wide enough for its text; a long one is capped at the
        // maximum and wraps.
        b.width = std::min(bubbleMax - 2 * bubblePad, natural);
        b.flow = std::make_unique<TextFlow>(b.width);
        b.flow->paragraph(line, bubbleFont, b.outgoing ? Qt::white : QColor(0x1C, 0x1C, 0x1E), Qt::AlignLeft,
                          135, 0);
        bubbles.push_back(std::move(b));
    }

    const qreal headerHeight = 92;
    qreal messagesHeight = date.isEmpty() ? 0 : 34;
    for (const Bubble& b : bubbles) {
        // Each bubble takes its text height, 10 pixels of padding above and below, and a 10-pixel
        // gap, which matches h + 10 in the drawing loop.
        messagesHeight += b.flow->height() + 2 * 10 + 10;
    }
    // The screen is at least 520 pixels tall, so a short thread still looks like a phone. The
    // extra 70 leaves room for the input field placed 52 pixels above the screen's foot.
    const qreal screenHeight = std::max<qreal>(520, headerHeight + 18 + messagesHeight + 70);
    // The screen starts 30 pixels below the phone's top (14 + 16, under the notch), so adding 58
    // to its height leaves a 28-pixel bezel below it.
    const qreal phoneHeight = screenHeight + 2 * screenPad + 30;
    QImage image = canvas(width, int(phoneHeight + 80), QColor(0xE6, 0xE9, 0xEE));
    QPainter p(&image);
    beginPainter(p);
    const QRectF phone((width - phoneWidth) / 2, 40, phoneWidth, phoneHeight);
    softShadow(p, phone, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x25, 0x2B));
    p.drawRoundedRect(phone, 46, 46);
    const QRectF screen(phone.left() + screenPad, phone.top() + screenPad + 16, screenWidth, screenHeight);
    p.setBrush(Qt::white);
    p.drawRoundedRect(screen, 30, 30);
    p.setBrush(QColor(0x22, 0x25, 0x2B));
    // The dark pill at the top centre of the phone is the camera notch.
    p.drawRoundedRect(QRectF(phone.center().x() - 50, phone.top() + 10, 100, 16), 8, 8);

    // Conversation header: the contact's initial and name.
    p.setBrush(QColor(0xF5, 0xF5, 0xF8));
    p.save();
    p.setClipRect(QRectF(screen.left(), screen.top(), screen.width(), headerHeight));
    // The header shape is taller than the clip so that only its top corners are rounded, matching
    // the screen's corners.
    p.drawRoundedRect(QRectF(screen.left(), screen.top(), screen.width(), headerHeight + 30), 30, 30);
    p.restore();
    p.setPen(QPen(QColor(0xDD, 0xDD, 0xE2), 1));
    p.drawLine(QPointF(screen.left(), screen.top() + headerHeight),
               QPointF(screen.right(), screen.top() + headerHeight));
    const QPointF avatar(screen.center().x(), screen.top() + 34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9A, 0xA3, 0xB0));
    p.drawEllipse(avatar, 20, 20);
    TextFlow initial(40);
    initial.paragraph(contact.isEmpty() ? QStringLiteral("?") : contact.left(1).toUpper(),
                      makeFont(kSans, 20, QFont::DemiBold), Qt::white, Qt::AlignHCenter, 100, 0);
    // The initial is centred on the avatar: a 40-wide flow from the circle's left edge, raised by
    // half its height.
    initial.draw(p, QPointF(avatar.x() - 20, avatar.y() - initial.height() / 2));
    TextFlow name(screen.width() - 40);
    name.paragraph(contact.isEmpty() ? QStringLiteral("Message") : contact,
                   makeFont(kSans, 15, QFont::Medium), QColor(0x1C, 0x1C, 0x1E), Qt::AlignHCenter, 100, 0);
    name.draw(p, QPointF(screen.left() + 20, screen.top() + 60));

    qreal y = screen.top() + headerHeight + 18;
    if (!date.isEmpty()) {
        TextFlow stamp(screen.width());
        stamp.paragraph(date, makeFont(kSans, 14), QColor(0x8E, 0x8E, 0x93), Qt::AlignHCenter, 100, 0);
        stamp.draw(p, QPointF(screen.left(), y));
        y += 34;
    }
    for (const Bubble& b : bubbles) {
        const qreal w = b.width + 2 * bubblePad;
        const qreal h = b.flow->height() + 2 * 10;
        // Outgoing bubbles sit 14 pixels from the screen's right edge, incoming ones 14 from its
        // left.
        const qreal x = b.outgoing ? screen.right() - 14 - w : screen.left() + 14;
        p.setPen(Qt::NoPen);
        p.setBrush(b.outgoing ? QColor(0x0A, 0x84, 0xFF) : QColor(0xE9, 0xE9, 0xEB));
        p.drawRoundedRect(QRectF(x, y, w, h), 18, 18);
        b.flow->draw(p, QPointF(x + bubblePad, y + 10));
        y += h + 10;
    }
    // Message field at the foot of the screen.
    const QRectF input(screen.left() + 14, screen.bottom() - 52, screen.width() - 28, 36);
    p.setPen(QPen(QColor(0xD1, 0xD1, 0xD6), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(input, 18, 18);
    TextFlow hint(input.width() - 30);
    hint.paragraph(QStringLiteral("SMS"), makeFont(kSans, 14), QColor(0xA0, 0xA0, 0xA6), Qt::AlignLeft, 100,
                   0);
    hint.draw(p, QPointF(input.left() + 16, input.top() + (input.height() - hint.height()) / 2));
    return image;
}

// ---------------------------------------------------------------- advertisement

QImage renderAdvert(const Json& doc, const QStringList& passage) {
    const int width = 960;
    const int margin = 48;
    const qreal pad = 54;
    // 960 − 2·48 − 2·54 = 744 pixels of text width.
    const qreal inner = width - 2 * margin - 2 * pad;
    QString title = field(doc, {"title", "heading"});
    QStringList lines = passage;
    if (title.isEmpty() && lines.size() > 1) {
        title = lines.takeFirst();
    } else {
        lines = withoutLeading(lines, title);
    }
    QString footer = field(doc, {"contact", "footer"});
    // The last line becomes the footer band only if at least three lines remain, so a short advert
    // keeps all its lines in the body.
    if (footer.isEmpty() && lines.size() >= 3) {
        footer = lines.takeLast();
    }
    const QColor accent(0xD9, 0x48, 0x1F);
    const QColor ink(0x2A, 0x1E, 0x16);

    TextFlow head(inner);
    QString tag = field(doc, {"tag", "label"});
    if (tag.isEmpty()) {
        // With no tag or label, the tag is "from · date" built from whichever of the two is
        // present, or empty.
        QStringList meta;
        for (const QString& part : {field(doc, {"from", "author"}), field(doc, {"date"})}) {
            if (!part.isEmpty()) {
                meta << part;
            }
        }
        tag = meta.join(QStringLiteral("  ·  "));
    }
    head.paragraph(tag.isEmpty() ? QString() : tag.toUpper(), makeFont(kSans, 16, QFont::Bold), accent,
                   Qt::AlignHCenter, 100, 10);
    head.paragraph(title, makeFont(kSerif, 42, QFont::Black), ink, Qt::AlignHCenter, 112, 0);
    const QString subtitle = field(doc, {"subtitle"});
    if (!subtitle.isEmpty()) {
        head.paragraph(subtitle, makeFont(kSerif, 22, QFont::Normal, true), QColor(0x6A, 0x4E, 0x3A),
                       Qt::AlignHCenter, 125, 0, 8);
    }
    TextFlow body(inner);
    static const QRegularExpression figure(QStringLiteral("\\d"));
    for (const QString& line : lines) {
        // Lines with a percent or euro sign, and short lines (under 48 characters) with any digit,
        // are set larger in the accent colour: "-30 % sur tout le magasin" is highlighted, "Ouvert
        // du lundi au samedi" is not.
        const bool highlight = line.contains(QLatin1Char('%')) || line.contains(QStringLiteral("€")) ||
                               (line.size() < 48 && figure.match(line).hasMatch());
        body.paragraph(line, makeFont(kSans, highlight ? 23 : 21, highlight ? QFont::Bold : QFont::Normal),
                       highlight ? accent : ink, Qt::AlignHCenter, 140, 12);
    }
    TextFlow foot(inner - 40);
    foot.paragraph(footer, makeFont(kSans, 20, QFont::DemiBold), Qt::white, Qt::AlignHCenter, 130, 0);

    // The footer band is the foot height plus 24 of padding; the budget adds 12 more of space
    // above it.
    const qreal footHeight = foot.isEmpty() ? 0 : foot.height() + 36;
    // Height budget: 46 top, head, 30 (14 + 16 around the short rule), body, 26, footer, 46
    // bottom. The painting below follows the same steps.
    const qreal cardHeight = 46 + head.height() + 30 + body.height() + 26 + footHeight + 46;
    QImage image = canvas(width, int(cardHeight + 2 * margin), QColor(0xEF, 0xE8, 0xDF));
    QPainter p(&image);
    beginPainter(p);
    const QRectF card(margin, margin, width - 2 * margin, cardHeight);
    drawCard(p, card, 6, QColor(0xFF, 0xFB, 0xF2));
    p.setPen(QPen(accent, 4));
    p.setBrush(Qt::NoBrush);
    // Two frames inside the card: a solid one 14 pixels in and a dashed one 22 pixels in.
    p.drawRoundedRect(card.adjusted(14, 14, -14, -14), 4, 4);
    p.setPen(QPen(accent, 1.2, Qt::DashLine));
    p.drawRoundedRect(card.adjusted(22, 22, -22, -22), 3, 3);
    qreal y = card.top() + 46;
    head.draw(p, QPointF(card.left() + pad, y));
    y += head.height() + 14;
    p.setPen(QPen(accent, 2));
    p.drawLine(QPointF(card.center().x() - 60, y), QPointF(card.center().x() + 60, y));
    y += 16;
    body.draw(p, QPointF(card.left() + pad, y));
    y += body.height() + 26;
    if (!foot.isEmpty()) {
        const QRectF band(card.left() + pad, y, inner, foot.height() + 24);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // A corner radius of half the band's height gives a pill shape.
        p.drawRoundedRect(band, band.height() / 2, band.height() / 2);
        foot.draw(p, QPointF(band.left() + 20, band.top() + 12));
    }
    return image;
}

// ---------------------------------------------------------------- letter

QImage renderLetter(const Json& doc, const QStringList& passage) {
    const int width = 960;
    const int margin = 44;
    const qreal pad = 64;
    const qreal inner = width - 2 * margin - 2 * pad;
    const QColor ink(0x22, 0x22, 0x26);
    const QFont serif = makeFont(kSerif, 18);
    // Address blocks are shown only for a letter with an address (several
    // lines); a friendly letter from "Sandrine" to "Amélie" has none.
    auto blockLines = [](const QString& text) {
        // Splits at newlines or "|": "M. Dupont | 12 rue Victor | Lyon" gives three lines.
        return text.split(QRegularExpression(QStringLiteral("\\s*(\\n|\\|)\\s*")), Qt::SkipEmptyParts);
    };
    const QStringList fromLines = blockLines(field(doc, {"from", "sender"}));
    const QStringList toLines = blockLines(field(doc, {"to", "recipient"}));
    // Address blocks appear only when the sender or the recipient has at least two lines. A
    // one-line name on both sides gives neither block.
    const bool addressed = fromLines.size() >= 2 || toLines.size() >= 2;
    TextFlow sender(inner * 0.5);
    // The sender block takes half the width on the left. The recipient block takes 45% and is
    // drawn flush against the right margin.
    TextFlow recipient(inner * 0.45);
    if (addressed) {
        for (const QString& l : fromLines) {
            sender.paragraph(l, serif, ink, Qt::AlignLeft, 135, 0);
        }
        for (const QString& l : toLines) {
            recipient.paragraph(l, serif, ink, Qt::AlignLeft, 135, 0);
        }
    }
    TextFlow body(inner);
    const QString place = field(doc, {"place"});
    const QString date = field(doc, {"date"});
    // The date line is "place, date", or whichever of the two exists, set on the right.
    const QString dateLine =
        place.isEmpty() ? date : (date.isEmpty() ? place : place + QStringLiteral(", ") + date);
    body.paragraph(dateLine, serif, ink, Qt::AlignRight, 135, 22);
    const QString subject = field(doc, {"subject"});
    if (!subject.isEmpty()) {
        body.runs({{QStringLiteral("Objet : "), makeFont(kSerif, 18, QFont::Bold), ink},
                   {subject, makeFont(kSerif, 18), ink}},
                  Qt::AlignLeft, 135, 18);
    }
    // The closing signature is the sender's name on the last line.
    QStringList lines = passage;
    QString signature = field(doc, {"signature"});
    const QString sender0 = field(doc, {"from", "sender"}).split(QLatin1Char('\n')).first().trimmed();
    // With no signature field, the last passage line is used as the signature only when it equals
    // the first line of the sender and at least one other line remains.
    if (signature.isEmpty() && lines.size() > 1 && !sender0.isEmpty() && lines.last().trimmed() == sender0) {
        signature = lines.takeLast().trimmed();
    }
    // Block paragraphs, as French letters are set today.
    for (const QString& line : lines) {
        body.paragraph(line, serif, ink, Qt::AlignJustify, 150, 12);
    }
    body.paragraph(signature, makeFont(kSerif, 21, QFont::Normal, true), QColor(0x1F, 0x3A, 0x6E),
                   Qt::AlignRight, 130, 0, 14);

    // Height budget: 60 top, each address block present plus 24, 12, body, 70 bottom. The painting
    // below steps in the same order.
    const qreal paperHeight = 60 + (sender.isEmpty() ? 0 : sender.height() + 24) +
                              (recipient.isEmpty() ? 0 : recipient.height() + 24) + 12 + body.height() + 70;
    QImage image = canvas(width, int(paperHeight + 2 * margin), QColor(0xD9, 0xDE, 0xE4));
    QPainter p(&image);
    beginPainter(p);
    const QRectF paper(margin, margin, width - 2 * margin, paperHeight);
    drawPage(p, paper, QColor(0xFF, 0xFE, 0xFB));
    qreal y = paper.top() + 60;
    if (!sender.isEmpty()) {
        sender.draw(p, QPointF(paper.left() + pad, y));
        y += sender.height() + 24;
    }
    if (!recipient.isEmpty()) {
        recipient.draw(p, QPointF(paper.right() - pad - inner * 0.45, y));
        y += recipient.height() + 24;
    }
    y += 12;
    body.draw(p, QPointF(paper.left() + pad, y));
    return image;
}

// ---------------------------------------------------------------- article, editorial

QImage renderArticle(const Json& doc, const QStringList& passage, const QString& type) {
    const int width = 960;
    const int margin = 36;
    const qreal pad = 52;
    const qreal inner = width - 2 * margin - 2 * pad;
    const QColor ink(0x1B, 0x1A, 0x17);
    const QColor rule(0x2B, 0x28, 0x22);
    // Editorial and opinion types are found by substring in the raw type. They get a different
    // default masthead and an "Éditorial" kicker.
    const bool editorial = type.contains(QStringLiteral("edito")) ||
                           type.contains(QStringLiteral("opinion")) ||
                           type.contains(QStringLiteral("tribune"));
    QString source = field(doc, {"source", "publication", "newspaper", "magazine"});
    if (source.isEmpty()) {
        // Default mastheads are used when the document names no publication.
        source = editorial ? QStringLiteral("Le Quotidien") : QStringLiteral("L'Hebdo");
    }
    const QString date = field(doc, {"date"});
    const QString title = field(doc, {"title", "headline"});
    QStringList lines = withoutLeading(passage, title);
    const QString subtitle = field(doc, {"subtitle", "lead", "chapo"});
    const QString author = field(doc, {"author", "byline", "from", "signature"});
    const QString rubric = field(doc, {"section", "rubric"});

    TextFlow mast(inner);
    mast.paragraph(source, makeFont(kSerif, 34, QFont::Black), ink, Qt::AlignHCenter, 110, 0);
    TextFlow meta(inner);
    QString kicker = rubric.isEmpty() ? (editorial ? QStringLiteral("Éditorial") : QString()) : rubric;
    meta.runs({{kicker.toUpper(), makeFont(kSans, 13, QFont::Bold), QColor(0xA3, 0x1F, 0x1F)},
               {kicker.isEmpty() || date.isEmpty() ? QString() : QStringLiteral("   ·   "),
                makeFont(kSans, 13), ink},
               {date, makeFont(kSans, 13, QFont::Medium), QColor(0x55, 0x50, 0x48)}},
              Qt::AlignHCenter, 100, 0);
    TextFlow head(inner);
    head.paragraph(title, makeFont(kSerif, 33, QFont::Bold), ink, Qt::AlignLeft, 118, 10);
    if (!subtitle.isEmpty()) {
        head.paragraph(subtitle, makeFont(kSerif, 20, QFont::Normal, true), QColor(0x3A, 0x36, 0x30),
                       Qt::AlignLeft, 135, 8);
    }
    if (!author.isEmpty()) {
        head.paragraph(QStringLiteral("Par ") + author, makeFont(kSans, 14, QFont::DemiBold),
                       QColor(0x55, 0x50, 0x48), Qt::AlignLeft, 120, 0, 2);
    }

    int textLength = 0;
    for (const QString& l : lines) {
        textLength += l.size();
    }
    // Long text is set in two columns. For example, three paragraphs of 250 characters (750 in
    // all, over 650) do; two paragraphs never do.
    const bool twoColumns = textLength > 650 && lines.size() >= 3;
    const qreal gutter = 34;
    // With inner = 960 − 72 − 104 = 784, each column is (784 − 34) / 2 = 375 pixels wide.
    const qreal columnWidth = twoColumns ? (inner - gutter) / 2 : inner;
    TextFlow body(columnWidth);
    for (int i = 0; i < lines.size(); ++i) {
        // Narrow columns without hyphenation read better ragged right.
        body.paragraph(lines[i], makeFont(kSerif, 17), ink, twoColumns ? Qt::AlignLeft : Qt::AlignJustify,
                       148, 6, 0, i == 0 ? 0 : 22);
    }
    qreal split = body.height();
    qreal bodyHeight = body.height();
    if (twoColumns) {
        // The body is laid out as one tall column; balancedSplit gives the height at which it is
        // cut, and the page is sized for the taller half.
        split = body.balancedSplit();
        bodyHeight = std::max(split, body.height() - split);
    }

    // Height budget: 34, masthead, 14, 3-pixel rule, 10, meta line, 10, 1-pixel rule, 26, head,
    // 22, body, 44. The painting below walks through the same steps.
    const qreal paperHeight =
        34 + mast.height() + 14 + 3 + 10 + meta.height() + 10 + 1 + 26 + head.height() + 22 + bodyHeight + 44;
    QImage image = canvas(width, int(paperHeight + 2 * margin), QColor(0xD8, 0xD4, 0xCC));
    QPainter p(&image);
    beginPainter(p);
    const QRectF paper(margin, margin, width - 2 * margin, paperHeight);
    drawPage(p, paper, QColor(0xFB, 0xF8, 0xF1));
    const qreal left = paper.left() + pad;
    qreal y = paper.top() + 34;
    mast.draw(p, QPointF(left, y));
    y += mast.height() + 14;
    p.setPen(QPen(rule, 3));
    p.drawLine(QPointF(left, y), QPointF(left + inner, y));
    y += 10;
    meta.draw(p, QPointF(left, y));
    y += meta.height() + 10;
    p.setPen(QPen(rule, 1));
    p.drawLine(QPointF(left, y), QPointF(left + inner, y));
    y += 26;
    head.draw(p, QPointF(left, y));
    y += head.height() + 22;
    if (twoColumns) {
        // The same flow is drawn twice through source rectangles. The part above `split` goes in
        // the first column, and the rest is shifted up by `split` so that it starts level with the
        // first column's top.
        body.draw(p, QPointF(left, y), QRectF(0, 0, columnWidth, split));
        body.draw(p, QPointF(left + columnWidth + gutter, y - split),
                  QRectF(0, split, columnWidth, body.height() - split));
        p.setPen(QPen(QColor(0xC9, 0xC3, 0xB8), 1));
        // A thin vertical rule runs down the middle of the gutter for the height of the taller
        // column.
        p.drawLine(QPointF(left + columnWidth + gutter / 2, y),
                   QPointF(left + columnWidth + gutter / 2, y + bodyHeight));
    } else {
        body.draw(p, QPointF(left, y));
    }
    return image;
}

// ---------------------------------------------------------------- essay, book extract

QImage renderEssay(const Json& doc, const QStringList& passage) {
    const int width = 960;
    const int margin = 40;
    const qreal pad = 90;
    // 960 − 80 − 180 = 700 pixels: the wide side padding gives the narrow measure of a book page.
    const qreal inner = width - 2 * margin - 2 * pad;
    const QColor ink(0x24, 0x21, 0x1C);
    const QString title = field(doc, {"title", "headline"});
    const QStringList lines = withoutLeading(passage, title);
    const QString author = field(doc, {"author", "from", "signature"});
    const QString source = field(doc, {"source", "book", "work"});

    TextFlow head(inner);
    head.paragraph(author.toUpper(), makeFont(kSerif, 14, QFont::Medium), QColor(0x7A, 0x6F, 0x60),
                   Qt::AlignHCenter, 100, 10);
    head.paragraph(title, makeFont(kSerif, 28, QFont::Normal, true), ink, Qt::AlignHCenter, 120, 0);
    TextFlow body(inner);
    for (int i = 0; i < lines.size(); ++i) {
        body.paragraph(lines[i], makeFont(kSerif, 18), ink, Qt::AlignJustify, 155, 4, 0, i == 0 ? 0 : 30);
    }
    TextFlow foot(inner);
    foot.paragraph(source, makeFont(kSerif, 14, QFont::Normal, true), QColor(0x7A, 0x6F, 0x60),
                   Qt::AlignRight, 120, 0);

    // Height budget: 70 top, head, 50 (24 + 26 around the short rule), body, 40, source line, 60
    // bottom.
    const qreal pageHeight = 70 + head.height() + 50 + body.height() + 40 + foot.height() + 60;
    QImage image = canvas(width, int(pageHeight + 2 * margin), QColor(0xD6, 0xD1, 0xC7));
    QPainter p(&image);
    beginPainter(p);
    const QRectF page(margin, margin, width - 2 * margin, pageHeight);
    drawPage(p, page, QColor(0xFC, 0xF9, 0xF0));
    qreal y = page.top() + 70;
    head.draw(p, QPointF(page.left() + pad, y));
    y += head.height() + 24;
    p.setPen(QPen(QColor(0xB8, 0xAD, 0x9C), 1));
    p.drawLine(QPointF(page.center().x() - 40, y), QPointF(page.center().x() + 40, y));
    y += 26;
    body.draw(p, QPointF(page.left() + pad, y));
    y += body.height() + 40;
    foot.draw(p, QPointF(page.left() + pad, y));
    return image;
}

// ---------------------------------------------------------------- timetable

// The cells of a timetable line: split at "|", tabs or ";" (an explicit
// table), else at the first " : " (a "label : value" line); a line without
// either is one cell.
QStringList cellsOf(const QString& line, bool* explicitTable = nullptr) {
    static const QRegularExpression separators(QStringLiteral("\\s*(\\||\\t|;)\\s*"));
    // "Lundi | 9h-12h | 14h-18h" gives three cells and counts as an explicit table. "Tarif : 5 €"
    // has no such separator and goes to the colon rule below.
    QStringList cells = line.split(separators);
    bool explicitCells = cells.size() >= 2;
    if (!explicitCells) {
        // French puts a (often non-breaking) space before the colon.
        static const QRegularExpression labelColon(
            QStringLiteral("[\\s\\x{00A0}\\x{202F}]+:[\\s\\x{00A0}\\x{202F}]+"));
        const auto match = labelColon.match(line);
        // The colon needs whitespace on both sides, so "9:30" is not split. A match at position 0
        // is refused, so no empty label cell is made.
        cells = match.hasMatch() && match.capturedStart() > 0
                    ? QStringList{line.left(match.capturedStart()), line.mid(match.capturedEnd())}
                    : QStringList{line};
    }
    for (QString& c : cells) {
        c = c.trimmed();
    }
    if (explicitTable != nullptr) {
        *explicitTable = explicitCells;
    }
    return cells;
}

QImage renderTimetable(const Json& doc, const QStringList& passage) {
    const int width = 960;
    const int margin = 44;
    const qreal pad = 36;
    const qreal inner = width - 2 * margin - 2 * pad;
    const QColor ink(0x1C, 0x25, 0x31);
    const QColor accent(0x0B, 0x4F, 0x6C);
    QString title = field(doc, {"title", "heading"});
    QStringList lines = passage;
    // The first line becomes the title only when it has fewer than two cells; a first line that is
    // already a row stays in the table.
    if (title.isEmpty() && !lines.isEmpty() && cellsOf(lines.first()).size() < 2) {
        title = lines.takeFirst();
    } else {
        lines = withoutLeading(lines, title);
    }

    // Rows are the lines with cells, in passage order; a line without cells
    // inside the table spans the whole row. Lines before the first row are
    // an introduction, lines after the last one are notes.
    int firstRow = -1;
    int lastRow = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (cellsOf(lines[i]).size() >= 2) {
            // The first and last lines with two or more cells bound the table. One-cell lines
            // between them become rows that span the full width.
            firstRow = firstRow < 0 ? i : firstRow;
            lastRow = i;
        }
    }
    // With no multi-cell line at all, the whole passage is introduction and no table is drawn.
    QStringList intro = firstRow < 0 ? lines : lines.mid(0, firstRow);
    QStringList notes = firstRow < 0 ? QStringList() : lines.mid(lastRow + 1);
    std::vector<QStringList> rows;
    bool explicitTable = false;
    for (int i = firstRow; firstRow >= 0 && i <= lastRow; ++i) {
        bool explicitCells = false;
        rows.push_back(cellsOf(lines[i], &explicitCells));
        explicitTable = explicitTable || explicitCells;
    }
    std::size_t columns = 0;
    for (const auto& r : rows) {
        columns = std::max(columns, static_cast<std::size_t>(r.size()));
    }
    // In an explicit table the first row is a header unless the author says
    // otherwise or it holds values (times, prices, amounts) like the rows
    // below it; "label : value" lines have no header.
    static const QRegularExpression value(QStringLiteral("\\d\\s*[:h.,]\\s*\\d|\\d\\s*(€|%|eur)|^\\d+$"));
    auto holdsValues = [](const QStringList& cells) {
        return std::any_of(cells.begin(), cells.end(),
                           [](const QString& c) { return value.match(c).hasMatch(); });
    };
    // "Jour | Horaire" over "Lundi | 9h-12h" is treated as a header; a first row like "Lundi |
    // 9h-12h" is not. A boolean "header" field overrides this test, but a header still needs at
    // least two rows.
    bool firstIsHeader = explicitTable && rows.size() > 1 && !holdsValues(rows.front());
    if (const Json* header = doc.is_object() ? json::find(doc, "header") : nullptr;
        header && header->is_boolean()) {
        firstIsHeader = rows.size() > 1 && header->get<bool>();
    }

    TextFlow head(inner);
    head.paragraph(title, makeFont(kSans, 30, QFont::Bold), Qt::white, Qt::AlignLeft, 115, 0);
    const QString subtitle = field(doc, {"subtitle", "date"});
    if (!subtitle.isEmpty()) {
        head.paragraph(subtitle, makeFont(kSans, 17), QColor(255, 255, 255, 215), Qt::AlignLeft, 125, 0, 6);
    }
    TextFlow introFlow(inner);
    for (const QString& l : intro) {
        introFlow.paragraph(l, makeFont(kSans, 18), ink, Qt::AlignLeft, 140, 8);
    }
    // Column widths follow the widest cell of each column.
    std::vector<qreal> natural(columns, 60);
    const QFont cellFont = makeFont(kSans, 18);
    const QFont headerFont = makeFont(kSans, 16, QFont::Bold);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // One-cell rows are skipped here because they span the table and must not widen column 0.
        for (std::size_t c = 0; rows[r].size() > 1 && c < static_cast<std::size_t>(rows[r].size()); ++c) {
            const QFont& f = (r == 0 && firstIsHeader) ? headerFont : cellFont;
            // Each column is as wide as its widest cell plus 28, the 14 pixels of padding on each
            // side used when drawing at x + 14. Each column starts at 60.
            natural[c] = std::max(natural[c], TextFlow::naturalWidth(rows[r][int(c)], f) + 28);
        }
    }
    qreal sum = 0;
    for (qreal w : natural) {
        sum += w;
    }
    std::vector<qreal> widths(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        // Widths are scaled so that they fill the table exactly: natural widths of 200 and 100 on
        // 752 pixels become about 501 and 251. Every column starts at 60, so sum is positive
        // whenever there is a column.
        widths[c] = sum > 0 ? natural[c] * inner / sum : inner / std::max<std::size_t>(columns, 1);
    }
    struct Cell {
        std::unique_ptr<TextFlow> flow;
    };
    std::vector<std::vector<Cell>> cellFlows;
    std::vector<qreal> rowHeights;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<Cell> flows;
        qreal h = 0;
        const bool header = r == 0 && firstIsHeader;
        const bool spanning = rows[r].size() == 1;
        for (std::size_t c = 0; c < columns; ++c) {
            Cell cell;
            // A spanning row's first cell gets the full table width. Every cell flow is 28 pixels
            // narrower than its space, for the padding.
            cell.flow = std::make_unique<TextFlow>((spanning ? inner : widths[c]) - 28);
            const QString text = c < static_cast<std::size_t>(rows[r].size()) ? rows[r][int(c)] : QString();
            const QFont labelFont = makeFont(kSans, 18, QFont::DemiBold);
            cell.flow->paragraph(header ? text.toUpper() : text,
                                 header ? headerFont : (c == 0 && !spanning ? labelFont : cellFont),
                                 header ? accent : ink, c == 0 ? Qt::AlignLeft : Qt::AlignLeft, 125, 0);
            h = std::max(h, cell.flow->height());
            flows.push_back(std::move(cell));
        }
        cellFlows.push_back(std::move(flows));
        // A row is as tall as its tallest cell plus 22, giving 11 above and 11 below, to match
        // drawing at y + 11.
        rowHeights.push_back(h + 22);
    }
    qreal tableHeight = 0;
    for (qreal h : rowHeights) {
        tableHeight += h;
    }
    TextFlow notesFlow(inner);
    for (const QString& l : notes) {
        notesFlow.paragraph(l, makeFont(kSans, 16, QFont::Normal, true), QColor(0x4A, 0x55, 0x63),
                            Qt::AlignLeft, 135, 6);
    }

    const qreal band = head.height() + 44;
    // Height budget: band, 26, introduction plus 14 if present, table, notes plus 22 if present,
    // 34 bottom.
    const qreal cardHeight = band + 26 + (introFlow.isEmpty() ? 0 : introFlow.height() + 14) + tableHeight +
                             (notesFlow.isEmpty() ? 0 : notesFlow.height() + 22) + 34;
    QImage image = canvas(width, int(cardHeight + 2 * margin), QColor(0xE2, 0xE7, 0xEC));
    QPainter p(&image);
    beginPainter(p);
    const QRectF card(margin, margin, width - 2 * margin, cardHeight);
    drawCard(p, card, 10, Qt::white);
    drawTopBand(p, card, band, 10, accent);
    head.draw(p, QPointF(card.left() + pad, card.top() + 22));
    qreal y = card.top() + band + 26;
    if (!introFlow.isEmpty()) {
        introFlow.draw(p, QPointF(card.left() + pad, y));
        y += introFlow.height() + 14;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool header = r == 0 && firstIsHeader;
        const QRectF rowRect(card.left() + pad, y, inner, rowHeights[r]);
        p.setPen(Qt::NoPen);
        if (header) {
            p.setBrush(QColor(0xE3, 0xEE, 0xF4));
            p.drawRect(rowRect);
        } else if ((r + (firstIsHeader ? 1 : 0)) % 2 == 0) {
            p.setBrush(QColor(0xF4, 0xF7, 0xF9));
            p.drawRect(rowRect);
        }
        qreal x = rowRect.left();
        for (std::size_t c = 0; c < columns; ++c) {
            cellFlows[r][c].flow->draw(p, QPointF(x + 14, y + 11));
            x += widths[c];
        }
        p.setPen(QPen(QColor(0xD6, 0xDE, 0xE5), 1));
        p.drawLine(QPointF(rowRect.left(), rowRect.bottom()), QPointF(rowRect.right(), rowRect.bottom()));
        y += rowHeights[r];
    }
    if (!notesFlow.isEmpty()) {
        y += 22;
        notesFlow.draw(p, QPointF(card.left() + pad, y));
    }
    return image;
}

}  // namespace

QString documentLayout(const Json& document) {
    const QString type = documentType(document);
    // The type is split into words, and each layout is tried in order against the start of each
    // word. "Petite annonce" gives advert. "newsletter" passes the letter group, since it does not
    // start with "letter", and gives article.
    const QStringList words = type.split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
    auto has = [&](std::initializer_list<const char*> stems) {
        return std::any_of(stems.begin(), stems.end(), [&](const char* stem) {
            return std::any_of(words.begin(), words.end(),
                               [&](const QString& w) { return w.startsWith(QLatin1String(stem)); });
        });
    };
    // The order decides ties: a type naming both a text message and a letter becomes sms, because
    // that group is checked first.
    if (has({"email", "e-mail", "mail", "courriel"})) {
        return QStringLiteral("email");
    }
    if (has({"sms", "text", "message", "chat", "texto"})) {
        return QStringLiteral("sms");
    }
    if (has({"advert", "annonce", "publicit", "pub", "flyer", "promo", "offre", "classified"})) {
        return QStringLiteral("advert");
    }
    if (has({"letter", "lettre", "courrier"})) {
        return QStringLiteral("letter");
    }
    if (has({"timetable", "schedule", "horaire", "table", "programme", "program", "menu", "tarif"})) {
        return QStringLiteral("timetable");
    }
    if (has({"essay", "essai", "extract", "extrait", "book", "livre", "roman", "abstract"})) {
        return QStringLiteral("essay");
    }
    if (has({"article", "press", "news", "journal", "editorial", "édito", "edito", "column", "chronique",
             "opinion", "tribune", "review", "critique", "report"})) {
        return QStringLiteral("article");
    }
    if (has({"sign", "panneau", "warning"})) {
        return QStringLiteral("sign");
    }
    // Any type no group matches, including an empty one, is drawn as a notice.
    return QStringLiteral("notice");
}

QImage renderDocument(const Json& document, const QStringList& lines) {
    const QString layout = documentLayout(document);
    if (layout == QLatin1String("email")) {
        return renderEmail(document, lines);
    }
    if (layout == QLatin1String("sms")) {
        return renderSms(document, lines);
    }
    if (layout == QLatin1String("advert")) {
        return renderAdvert(document, lines);
    }
    if (layout == QLatin1String("letter")) {
        return renderLetter(document, lines);
    }
    if (layout == QLatin1String("timetable")) {
        return renderTimetable(document, lines);
    }
    if (layout == QLatin1String("essay")) {
        return renderEssay(document, lines);
    }
    if (layout == QLatin1String("article")) {
        // The article renderer gets the raw type so that it can tell an editorial from a news
        // piece.
        return renderArticle(document, lines, documentType(document));
    }
    // Notices and signs share one renderer; the flag only changes the colour, the title size and
    // the border.
    return renderNotice(document, lines, layout == QLatin1String("sign"));
}

}  // namespace vantor::content
