/*
 * Builds and refreshes the full-page screen shown while the media bundle is being prepared or
 * downloaded, or after that has failed. The constructor lays out one centred card once and keeps a
 * pointer to every widget that can change. The card holds a header, a description, two stage
 * chips, a status row, a progress bar, metric cards, a current-item box, an error box and a retry
 * button. setState and setDisplayLanguage only store their input and call redraw, which rewrites
 * every text, tone, value and visibility from the stored state and language, so the two setters
 * can be called in any order. The free helpers turn byte counts, speeds, durations and progress
 * into the short strings shown on the percent label and the metric cards.
 */
#include "presentation/bootstrap/media_bootstrap_screen.h"

#include "core/i18n/app_strings.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/card.h"
#include "presentation/widgets/chip.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/hint_box.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/metric_card.h"
#include "presentation/widgets/theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace vantor {
namespace {

// Upper bound on the card's width; on wider windows the stretches on either side of the card take
// the extra space.
constexpr int kMaxCardWidth = 760;
// 1024 × 1024 bytes, the divisor for the megabyte figures on the bytes card and for speeds from
// one megabyte per second up.
constexpr double kMegabyte = 1048576.0;

// Makes the 56-pixel rounded square behind the header icon, filled with the primary container
// colour. The 32-pixel icon is drawn at the tile's device pixel ratio.
QLabel* iconTile(IconName icon, QWidget* parent) {
    auto* tile = new QLabel(parent);
    const ColorScheme& c = Theme::current().colors();
    tile->setFixedSize(56, 56);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                            .arg(c.primaryContainer.name())
                            .arg(radius::kLg));
    tile->setPixmap(iconPixmap(icon, c.onPrimaryContainer, 32, tile->devicePixelRatioF()));
    return tile;
}

}  // namespace

// The precision switches at 100 megabytes: 5 242 880 bytes give 5.0 and print as "5.0", while 209
// 715 200 bytes give 200.0 and print as "200".
QString formatMegabytes(qint64 bytes) {
    const double megabytes = static_cast<double>(bytes) / kMegabyte;
    return QString::number(megabytes, 'f', megabytes < 100.0 ? 1 : 0);
}

// Three bands. From 1 048 576 B/s the value is in megabytes with one decimal, so 2 621 440 becomes
// "2.5 MB/s". Below 1024 the raw count is printed. In between the value is whole kilobytes, so 307
// 200 becomes "300 KB/s".
QString formatSpeed(qint64 bytesPerSecond) {
    if (bytesPerSecond > 1048575) {
        return QString::number(static_cast<double>(bytesPerSecond) / kMegabyte, 'f', 1) +
               QStringLiteral(" MB/s");
    }
    // Zero and negative speeds also end up here, but redraw hides the speed card for them.
    if (bytesPerSecond < 1024) {
        return QString::number(bytesPerSecond) + QStringLiteral(" B/s");
    }
    return QString::number(static_cast<double>(bytesPerSecond) / 1024.0, 'f', 0) + QStringLiteral(" KB/s");
}

// Zero and negative values give the placeholder. Otherwise the value is split into whole minutes
// and leftover seconds.
QString formatBootstrapDuration(qint64 seconds) {
    if (seconds < 1) {
        return QStringLiteral("--");
    }
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    if (minutes == 0) {
        return QString::number(rest) + QLatin1Char('s');
    }
    // Seconds are padded to two digits and minutes have no upper bound: 125 gives "2m 05s" and
    // 3700 gives "61m 40s".
    return QStringLiteral("%1m %2s").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

// With no items there is nothing to measure, so the placeholder is shown. Otherwise the fraction
// is rounded to the nearest percent, so 0.426 gives "43%".
QString formatBootstrapPercent(const MediaBundleBootstrapState& state) {
    if (state.totalItems <= 0) {
        return QStringLiteral("--");
    }
    return QString::number(std::lround(state.progress() * 100.0)) + QLatin1Char('%');
}

// Every widget is created with the screen, the card or one of the card's children as its parent,
// so Qt deletes them together with the screen. The retry callback may be empty.
MediaBootstrapScreen::MediaBootstrapScreen(std::function<void()> retry, QWidget* parent)
    : QWidget(parent), m_retry(std::move(retry)) {
    setObjectName(QStringLiteral("mediaBootstrapScreen"));

    // The outer layout has no margins, so the scroll area fills the whole screen and a tall card
    // can scroll in a short window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("vtRole", QStringLiteral("page"));
    // A resizable scroll widget makes the canvas follow the viewport's width, which the centring
    // stretches below need in order to work.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    // The canvas starts without a parent; setWidget further down hands it to the scroll area.
    auto* canvas = new QWidget;
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(spacing::kXl, spacing::kXl, spacing::kXl, spacing::kXl);
    auto* card = new Card(canvas, Card::Tone::Elevated);
    card->setObjectName(QStringLiteral("bootstrapCard"));
    card->setMaximumWidth(kMaxCardWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->body()->setContentsMargins(spacing::kXxl, spacing::kXxl, spacing::kXxl, spacing::kXxl);
    card->body()->setSpacing(spacing::kLg);
    // The stretches run 1:100:1 around the column, so the card takes almost all the width until it
    // reaches kMaxCardWidth and the sides then share the rest. The vertical stretches centre the
    // card in the same way.
    centring->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(card);
    column->addStretch(1);
    centring->addLayout(column, 100);
    centring->addStretch(1);
    scroll->setWidget(canvas);

    // 1. Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(spacing::kLg);
    // Top alignment keeps the tile level with the first line of the title when the title wraps.
    header->addWidget(iconTile(IconName::CloudDownload, card), 0, Qt::AlignTop);
    auto* headings = new QVBoxLayout;
    headings->setSpacing(spacing::kXs);
    m_title = new QLabel(card);
    m_title->setObjectName(QStringLiteral("bootstrapTitle"));
    m_title->setFont(Theme::current().font(TypeRole::HeadlineSmall));
    m_title->setWordWrap(true);
    m_oneTimeHint = new QLabel(card);
    m_oneTimeHint->setObjectName(QStringLiteral("bootstrapOneTimeHint"));
    m_oneTimeHint->setFont(Theme::current().font(TypeRole::TitleSmall));
    m_oneTimeHint->setProperty("vtTextTone", QStringLiteral("primary"));
    m_oneTimeHint->setWordWrap(true);
    headings->addWidget(m_title);
    headings->addWidget(m_oneTimeHint);
    header->addLayout(headings, 1);
    card->body()->addLayout(header);

    // 2. Description.
    m_description = new QLabel(card);
    m_description->setObjectName(QStringLiteral("bootstrapDescription"));
    m_description->setWordWrap(true);
    m_description->setProperty("vtTextTone", QStringLiteral("muted"));
    m_description->setFont(Theme::current().font(TypeRole::BodyLarge));
    card->body()->addWidget(m_description);

    // 3. Stage chips.
    auto* chipRow = new QWidget(card);
    // The chips sit in a flow layout with small gaps. They start without text; redraw gives them
    // their labels, icons and tones.
    auto* chips = new FlowLayout(chipRow, spacing::kSm, spacing::kSm);
    m_checkChip = new Chip(QString(), chipRow);
    m_checkChip->setObjectName(QStringLiteral("stageCheckChip"));
    m_downloadChip = new Chip(QString(), chipRow);
    m_downloadChip->setObjectName(QStringLiteral("stageDownloadChip"));
    chips->addWidget(m_checkChip);
    chips->addWidget(m_downloadChip);
    card->body()->addWidget(chipRow);

    // 4. Status row.
    auto* status = new QHBoxLayout;
    status->setSpacing(spacing::kLg);
    auto* statusTexts = new QVBoxLayout;
    statusTexts->setSpacing(spacing::kXs);
    m_statusTitle = new QLabel(card);
    m_statusTitle->setObjectName(QStringLiteral("bootstrapStatus"));
    m_statusTitle->setFont(Theme::current().font(TypeRole::TitleMedium));
    m_statusTitle->setWordWrap(true);
    m_keepOpen = new QLabel(card);
    m_keepOpen->setObjectName(QStringLiteral("bootstrapKeepOpen"));
    m_keepOpen->setFont(Theme::current().font(TypeRole::BodySmall));
    m_keepOpen->setProperty("vtTextTone", QStringLiteral("muted"));
    m_keepOpen->setWordWrap(true);
    statusTexts->addWidget(m_statusTitle);
    statusTexts->addWidget(m_keepOpen);
    status->addLayout(statusTexts, 1);
    m_percent = new QLabel(card);
    m_percent->setObjectName(QStringLiteral("bootstrapPercent"));
    QFont percentFont = Theme::current().font(TypeRole::DisplaySmall);
    percentFont.setWeight(QFont::Bold);
    m_percent->setFont(percentFont);
    m_percent->setProperty("vtTextTone", QStringLiteral("primary"));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(m_percent);
    card->body()->addLayout(status);

    // 5. Progress bar.
    m_progress = new QProgressBar(card);
    m_progress->setObjectName(QStringLiteral("bootstrapProgress"));
    m_progress->setTextVisible(false);
    card->body()->addWidget(m_progress);

    // 6. Metric cards.
    auto* metricRow = new QWidget(card);
    auto* metrics = new FlowLayout(metricRow, spacing::kMd, spacing::kMd);
    metrics->setStretchItems(true);
    // Creates one empty metric card with its object name and appends it to the row. The call order
    // below therefore fixes the display order: files, bytes, speed, time left, parallel.
    auto metric = [&](const char* name) {
        auto* m = new MetricCard(QString(), QString(), metricRow);
        m->setObjectName(QString::fromLatin1(name));
        m->setMinimumWidth(150);
        metrics->addWidget(m);
        return m;
    };
    m_files = metric("metricFiles");
    m_bytes = metric("metricBytes");
    m_speed = metric("metricSpeed");
    m_eta = metric("metricEta");
    m_parallel = metric("metricParallel");
    card->body()->addWidget(metricRow);

    // 7. Current item.
    m_currentItem = new Card(card, Card::Tone::Outlined);
    m_currentItem->setObjectName(QStringLiteral("bootstrapCurrentItem"));
    m_currentItem->body()->setContentsMargins(spacing::kLg, spacing::kMd, spacing::kLg, spacing::kMd);
    m_currentItem->body()->setSpacing(spacing::kXs);
    m_currentItemCaption = new QLabel(m_currentItem);
    m_currentItemCaption->setFont(Theme::current().font(TypeRole::LabelMedium));
    m_currentItemCaption->setProperty("vtTextTone", QStringLiteral("muted"));
    m_currentItemLabel = new QLabel(m_currentItem);
    m_currentItemLabel->setObjectName(QStringLiteral("bootstrapCurrentItemLabel"));
    // A fixed-pitch system font at the body text's pixel size. Plain-text format shows the item
    // label literally even if it looks like markup, and the selection flags let the user copy it.
    QFont tabular = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    tabular.setPixelSize(Theme::current().font(TypeRole::BodyMedium).pixelSize());
    m_currentItemLabel->setFont(tabular);
    m_currentItemLabel->setTextFormat(Qt::PlainText);
    m_currentItemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_currentItem->body()->addWidget(m_currentItemCaption);
    m_currentItem->body()->addWidget(m_currentItemLabel);
    card->body()->addWidget(m_currentItem);

    // 8. Error.
    m_error = new HintBox(QString(), HintBox::Tone::Error, card);
    m_error->setObjectName(QStringLiteral("bootstrapError"));
    // Selectable, so the user can copy the error message.
    m_error->setSelectable(true);
    card->body()->addWidget(m_error);

    // 9. Retry.
    m_retryButton = new ActionButton(ActionButton::Variant::Filled, QString(), IconName::Refresh, card);
    m_retryButton->setObjectName(QStringLiteral("bootstrapRetry"));
    // The check matters because calling an empty std::function throws std::bad_function_call.
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        if (m_retry) {
            m_retry();
        }
    });
    card->body()->addWidget(m_retryButton, 0, Qt::AlignLeft);

    // This first pass fills the texts from the default state and the "en" language before any
    // setState call.
    redraw();
}

void MediaBootstrapScreen::setDisplayLanguage(const QString& language) {
    // A repeated language is skipped. setState, by contrast, always redraws.
    if (language == m_language) {
        return;
    }
    m_language = language;
    redraw();
}

void MediaBootstrapScreen::setState(const MediaBundleBootstrapState& state) {
    m_state = state;
    redraw();
}

// The key goes through fromLatin1, so keys must be Latin-1 literals.
QString MediaBootstrapScreen::text(const char* key) const {
    return AppStrings::text(m_language, QString::fromLatin1(key));
}

// The progress bar's accessible name reads the status title, so the status switch must run before
// it.
void MediaBootstrapScreen::redraw() {
    using Phase = MediaBundleBootstrapPhase;
    const MediaBundleBootstrapState& s = m_state;
    const Phase phase = s.phase;

    m_title->setText(text("media_bootstrap_title"));
    m_oneTimeHint->setText(text("media_bootstrap_one_time_hint"));
    m_description->setText(text("media_bootstrap_desc"));

    // A done chip shows a check mark and the strongest highlight, an active
    // one a lighter highlight; in the failed phase neither is lit.
    auto drawChip = [](Chip* chip, const QString& label, IconName icon, bool active, bool done) {
        chip->setText(label);
        chip->setIconName(done ? IconName::Check : icon);
        chip->setTone(done ? Chip::Tone::Strong : active ? Chip::Tone::Active : Chip::Tone::Muted);
    };
    // Chip states by phase. In preparing, the check chip is active and the download chip muted. In
    // downloading, the check chip is done and the download chip active. In completed, both are
    // done. In failed and any other phase, both are muted.
    drawChip(m_checkChip, text("media_bootstrap_stage_prepare"), IconName::Storage, phase == Phase::preparing,
             phase == Phase::downloading || phase == Phase::completed);
    drawChip(m_downloadChip, text("media_bootstrap_stage_download"), IconName::Download,
             phase == Phase::downloading, phase == Phase::completed);

    switch (phase) {
        case Phase::preparing:
            m_statusTitle->setText(text("media_bootstrap_preparing"));
            break;
        case Phase::downloading:
            m_statusTitle->setText(text("media_bootstrap_downloading"));
            break;
        case Phase::failed:
            m_statusTitle->setText(text("media_bootstrap_failed"));
            break;
        // Covers completed and any phase not listed above, which show the generic loading text.
        default:
            m_statusTitle->setText(text("loading"));
            break;
    }
    m_keepOpen->setText(text("media_bootstrap_keep_open"));
    m_percent->setText(formatBootstrapPercent(s));

    if (phase == Phase::failed) {
        // No value: the toolkit's running animation.
        m_progress->setRange(0, 0);
    } else {
        // A range of 1000 gives steps of a tenth of a percent. Progress is clamped to 0..1 first,
        // so 0.4267 maps to 427 and out-of-range values stay inside the bar.
        m_progress->setRange(0, 1000);
        m_progress->setValue(static_cast<int>(std::lround(std::clamp(s.progress(), 0.0, 1.0) * 1000.0)));
    }
    // Screen readers hear the current status text as the bar's name.
    m_progress->setAccessibleName(m_statusTitle->text());

    m_files->setCaption(text("media_bootstrap_progress_files"));
    // The files card is always visible, for example "3/12".
    m_files->setValue(QStringLiteral("%1/%2").arg(s.completedItems).arg(s.totalItems));
    m_bytes->setCaption(text("media_bootstrap_progress_bytes"));
    // Both byte counts share one unit suffix, for example "5.0/200 MB".
    m_bytes->setValue(formatMegabytes(s.completedBytes) + QLatin1Char('/') + formatMegabytes(s.totalBytes) +
                      QStringLiteral(" MB"));
    m_speed->setCaption(text("media_bootstrap_speed"));
    m_speed->setValue(formatSpeed(s.transferSpeedBytesPerSecond));
    // The speed, time-left and parallel cards get their values every time but are hidden while
    // their number is zero or negative.
    m_speed->setVisible(s.transferSpeedBytesPerSecond > 0);
    m_eta->setCaption(text("media_bootstrap_eta"));
    m_eta->setValue(formatBootstrapDuration(s.estimatedRemainingSeconds));
    m_eta->setVisible(s.estimatedRemainingSeconds > 0);
    m_parallel->setCaption(text("media_bootstrap_parallel"));
    m_parallel->setValue(QString::number(s.activeConcurrency));
    m_parallel->setVisible(s.activeConcurrency > 0);

    m_currentItemCaption->setText(text("media_bootstrap_current_item"));
    m_currentItemLabel->setText(s.currentItemLabel);
    // A label of only whitespace counts as empty and hides the whole current-item box.
    m_currentItem->setVisible(!s.currentItemLabel.trimmed().isEmpty());

    // A missing message becomes an empty string. The box is shown only in the failed phase and
    // only with a non-blank message, although its text is always updated.
    const QString error = s.errorMessage.value_or(QString());
    m_error->setText(error);
    m_error->setVisible(phase == Phase::failed && !error.trimmed().isEmpty());

    m_retryButton->setText(text("media_bootstrap_retry"));
    // Retry is offered only in the failed phase.
    m_retryButton->setVisible(phase == Phase::failed);
}

}  // namespace vantor
