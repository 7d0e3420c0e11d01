/*
 * Tests the media bootstrap screen's formatters for megabytes, speed and remaining time, and how a
 * MediaBundleBootstrapState is shown. The checked parts are the status text, stage chips, progress
 * bar, metric cards, error box and retry button. Each screen test builds a screen, applies a state
 * and reads the widgets by object name, so renaming those objects breaks the tests.
 */
#include "presentation/bootstrap/media_bootstrap_screen.h"
#include "presentation/widgets/chip.h"
#include "presentation/widgets/hint_box.h"
#include "presentation/widgets/metric_card.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace vantor {
namespace {

using Phase = MediaBundleBootstrapPhase;

TEST(BootstrapFormatsTest, FormatsNumbers) {
    // Megabytes are bytes / 1048576, shown with one decimal below 100 and none from 100 up. The
    // choice is made before rounding, so 99 MB plus 1048000 bytes, about 99.9995, shows as
    // "100.0".
    const std::pair<qint64, QString> megabytes[] = {
        {0, "0.0"},
        {5 * 1048576LL, "5.0"},
        {200 * 1048576LL, "200"},
        {1572864, "1.5"},
        {99 * 1048576LL + 1048000, "100.0"},
        {100 * 1048576LL, "100"},
    };
    for (const auto& [bytes, text] : megabytes) {
        EXPECT_EQ(formatMegabytes(bytes), text) << bytes;
    }
    // Speeds below 1024 B/s show whole bytes, and speeds below 1048576 show rounded kilobytes, so
    // 1048575 gives "1024 KB/s". From 1048576 up, speeds show megabytes with one decimal.
    const std::pair<qint64, QString> speeds[] = {
        {512, "512 B/s"},       {1023, "1023 B/s"},    {1024, "1 KB/s"},      {300 * 1024, "300 KB/s"},
        {1048575, "1024 KB/s"}, {1048576, "1.0 MB/s"}, {2621440, "2.5 MB/s"},
    };
    for (const auto& [speed, text] : speeds) {
        EXPECT_EQ(formatSpeed(speed), text) << speed;
    }
    // Zero and negative times show "--". Under a minute only seconds are shown; from a minute up,
    // minutes with two-digit seconds and no hours, so 3725 is 62m 05s.
    const std::pair<qint64, QString> durations[] = {
        {-1, "--"}, {0, "--"}, {1, "1s"}, {45, "45s"}, {60, "1m 00s"}, {125, "2m 05s"}, {3725, "62m 05s"},
    };
    for (const auto& [seconds, text] : durations) {
        EXPECT_EQ(formatBootstrapDuration(seconds), text) << seconds;
    }
}

// What a person sees of the screen in one state.
struct Seen {
    QString status;
    QString percent;
    Chip::Tone checkTone;
    Chip::Tone downloadTone;
    // True when the bar's range is 0 to 0, which is its busy mode.
    bool indeterminate;
    // Progress as a percent of the bar's maximum, or -1 when the maximum is not positive.
    int barValue;
    QString files;
    QString bytes;
    // Whether each optional widget is visible on the shown screen.
    bool speed, eta, parallel, currentItem, error, retry;
};

// Shows a screen for the state and takes a snapshot of it. When retried is given, it then clicks
// retry so the test can see the action run. The screen is deleted before the snapshot is returned.
Seen look(const MediaBundleBootstrapState& state, bool* retried = nullptr) {
    // Target for the retry action when the caller does not watch it.
    static bool ignored;
    bool* flag = retried ? retried : &ignored;
    auto* screen = new MediaBootstrapScreen([flag] { *flag = true; });
    screen->setDisplayLanguage("en");
    screen->setState(state);
    // The screen must be shown and its events processed before isVisible can report true for any
    // child.
    screen->resize(1280, 800);
    screen->show();
    QApplication::processEvents();
    auto visible = [screen](const char* name) {
        QWidget* w = screen->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible();
    };
    auto* bar = screen->findChild<QProgressBar*>("bootstrapProgress");
    Seen seen{screen->findChild<QLabel*>("bootstrapStatus")->text(),
              screen->findChild<QLabel*>("bootstrapPercent")->text(),
              screen->findChild<Chip*>("stageCheckChip")->tone(),
              screen->findChild<Chip*>("stageDownloadChip")->tone(),
              bar->minimum() == 0 && bar->maximum() == 0,
              bar->maximum() > 0 ? bar->value() * 100 / bar->maximum() : -1,
              screen->findChild<MetricCard*>("metricFiles")->value(),
              screen->findChild<MetricCard*>("metricBytes")->value(),
              visible("metricSpeed"),
              visible("metricEta"),
              visible("metricParallel"),
              visible("bootstrapCurrentItem"),
              visible("bootstrapError"),
              visible("bootstrapRetry")};
    // The click comes after the snapshot, so it cannot change what was read.
    if (retried) {
        QTest::mouseClick(screen->findChild<QPushButton*>("bootstrapRetry"), Qt::LeftButton);
    }
    delete screen;
    return seen;
}

TEST(MediaBootstrapScreenTest, PreparingWithNoCounts) {
    // A default state is the checking phase with zero counts: no percent, an empty but determinate
    // bar and no optional widgets.
    const Seen seen = look(MediaBundleBootstrapState{});
    EXPECT_EQ(seen.status, "Checking local media bundle");
    EXPECT_EQ(seen.percent, "--");
    EXPECT_EQ(seen.checkTone, Chip::Tone::Active);
    EXPECT_EQ(seen.downloadTone, Chip::Tone::Muted);
    EXPECT_FALSE(seen.indeterminate);
    EXPECT_EQ(seen.barValue, 0);
    EXPECT_EQ(seen.files, "0/0");
    EXPECT_EQ(seen.bytes, "0.0/0.0 MB");
    EXPECT_FALSE(seen.speed || seen.eta || seen.parallel || seen.currentItem || seen.error || seen.retry);
}

TEST(MediaBootstrapScreenTest, DownloadingShowsLiveFigures) {
    MediaBundleBootstrapState state;
    state.phase = Phase::downloading;
    state.totalItems = 480;
    state.completedItems = 120;
    state.totalBytes = 200 * 1048576LL;
    state.completedBytes = 5 * 1048576LL;
    state.activeConcurrency = 8;
    state.transferSpeedBytesPerSecond = 1048576;
    state.estimatedRemainingSeconds = 125;
    state.currentItemLabel = "reading/test5/q03 image";
    const Seen seen = look(state);
    EXPECT_EQ(seen.status, "Downloading media bundle");
    // 120 of 480 items gives 25%, matching the bar, and the byte metric uses formatMegabytes on
    // both sides.
    EXPECT_EQ(seen.percent, "25%");
    EXPECT_EQ(seen.checkTone, Chip::Tone::Strong) << "the check stage is done";
    EXPECT_EQ(seen.downloadTone, Chip::Tone::Active);
    EXPECT_EQ(seen.barValue, 25);
    EXPECT_EQ(seen.files, "120/480");
    EXPECT_EQ(seen.bytes, "5.0/200 MB");
    EXPECT_TRUE(seen.speed && seen.eta && seen.parallel && seen.currentItem);
    EXPECT_FALSE(seen.error || seen.retry);
}

TEST(MediaBootstrapScreenTest, FailedShowsErrorAndRetry) {
    struct Case {
        std::optional<QString> error;
        bool errorBox;
    };
    // A real message shows the error box and a blank or absent one hides it; the retry button
    // shows in all three cases.
    for (const Case& c : {Case{QStringLiteral("listening/test1/q01/audio/a.mp3: Not Found"), true},
                          Case{QStringLiteral("   "), false}, Case{std::nullopt, false}}) {
        MediaBundleBootstrapState state;
        state.phase = Phase::failed;
        state.totalItems = 10;
        state.completedItems = 4;
        state.errorMessage = c.error;
        bool retried = false;
        const Seen seen = look(state, &retried);
        EXPECT_EQ(seen.status, "Media bundle setup failed");
        EXPECT_TRUE(seen.indeterminate);
        // The percent comes from the items, 4 of 10, even though the bar is in busy mode.
        EXPECT_EQ(seen.percent, "40%");
        EXPECT_EQ(seen.checkTone, Chip::Tone::Muted) << "neither chip is lit";
        EXPECT_EQ(seen.downloadTone, Chip::Tone::Muted);
        EXPECT_EQ(seen.error, c.errorBox);
        EXPECT_TRUE(seen.retry);
        EXPECT_TRUE(retried) << "the retry button calls the retry action";
    }
}

TEST(MediaBootstrapScreenTest, ErrorTextIsSelectableAndTextsFollowLanguage) {
    MediaBundleBootstrapState state;
    state.phase = Phase::failed;
    state.errorMessage = "q1.mp3: timeout";
    // The language is set after the state, so the texts must follow a later language change.
    MediaBootstrapScreen screen([] {});
    screen.setState(state);
    screen.setDisplayLanguage("zh");
    auto* error = screen.findChild<HintBox*>("bootstrapError");
    EXPECT_EQ(error->text(), "q1.mp3: timeout");
    EXPECT_TRUE(error->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The retry label switches to its zh text.
    EXPECT_EQ(screen.findChild<QPushButton*>("bootstrapRetry")->text(), QString::fromUtf8("重新下载"));
}

}  // namespace
}  // namespace vantor
