/*
 * Exercises the shared widgets one at a time. It covers the confirm dialog's answer as a
 * coroutine, the segmented selector's signal, card activation, busy action buttons, the snack
 * bar's replacement and expiry, the flow layout's wrapping and which icons mirror in right-to-left
 * layout. Asynchronous steps go through waitUntil and awaitTask, which spin the event loop with a
 * ten-second limit instead of blocking the test.
 */
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/card.h"
#include "presentation/widgets/confirm_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/segmented_selector.h"
#include "presentation/widgets/snack_bar.h"
#include "support/async_test.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

namespace vantor {
namespace {

using test::awaitTask;
using test::waitUntil;

// The dialog reports which of its buttons closed it, or that neither did.
TEST(ConfirmDialogTest, TellsWhichButtonClosedIt) {
    // ParentGone deletes the parent while the dialog is open; the task must still finish,
    // answering Dismissed, or awaitTask fails it on timeout.
    enum class Close { Confirm, Cancel, Escape, ParentGone };
    const std::pair<Close, DialogChoice> cases[] = {
        {Close::Confirm, DialogChoice::Confirmed},
        {Close::Cancel, DialogChoice::Cancelled},
        {Close::Escape, DialogChoice::Dismissed},
        {Close::ParentGone, DialogChoice::Dismissed},
    };
    for (const auto& [close, expected] : cases) {
        auto* parent = new QWidget;
        parent->show();
        // The task starts before the dialog is looked up; waitUntil then polls until the dialog
        // child exists and is visible, leaving it in dialog.
        QCoro::Task<DialogChoice> answer =
            ConfirmDialog::ask(parent, "Reset?", "All records go.", "Reset", "Cancel");
        ConfirmDialog* dialog = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (dialog = parent->findChild<ConfirmDialog*>()) && dialog->isVisible(); }));
        switch (close) {
            case Close::Confirm:
                QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
                break;
            case Close::Cancel:
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
                break;
            case Close::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            case Close::ParentGone:
                delete parent;
                // Nulling parent turns the delete after the await into a no-op for this case.
                parent = nullptr;
                break;
        }
        EXPECT_EQ(awaitTask(std::move(answer)), expected);
        delete parent;
    }
}

TEST(SegmentedSelectorTest, ReportsOnlyTheLearnersChoices) {
    SegmentedSelector selector;
    selector.addSegment("Image", IconName::Image, "imageSegment");
    selector.addSegment("Text", IconName::Text, "textSegment");
    selector.show();
    QSignalSpy chosen(&selector, &SegmentedSelector::segmentChosen);

    // Setting the index from code moves the selection without emitting segmentChosen; only the
    // click below emits it, carrying index 1.
    selector.setCurrentIndex(0);
    EXPECT_EQ(selector.currentIndex(), 0);
    EXPECT_EQ(chosen.count(), 0);

    QTest::mouseClick(selector.segment(1), Qt::LeftButton);
    EXPECT_EQ(selector.currentIndex(), 1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);

    // A disabled segment cannot be chosen, and nothing selected is allowed.
    selector.setSegmentEnabled(0, false);
    // A click on the disabled segment 0 leaves index 1 selected, and -1 is then accepted as no
    // selection.
    QTest::mouseClick(selector.segment(0), Qt::LeftButton);
    EXPECT_EQ(selector.currentIndex(), 1);
    selector.setCurrentIndex(-1);
    EXPECT_EQ(selector.currentIndex(), -1);
}

TEST(SegmentedSelectorTest, KeyboardChoosesASegment) {
    SegmentedSelector selector;
    // Segments can be added with only a label, without an icon or object name.
    selector.addSegment("Sign In");
    selector.addSegment("Create Account");
    selector.show();
    QSignalSpy chosen(&selector, &SegmentedSelector::segmentChosen);
    selector.segment(1)->setFocus();
    // Space on a focused segment counts as a choice, just as a click does.
    QTest::keyClick(selector.segment(1), Qt::Key_Space);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(selector.currentIndex(), 1);
}

TEST(CardTest, OnlyAnInteractiveEnabledCardActivates) {
    struct Case {
        bool interactive;
        bool enabled;
        int activations;
    };
    // Only the interactive, enabled case expects three activations, one each from the click,
    // Return and Space; the other two cases expect none.
    for (const Case& c : {Case{true, true, 3}, Case{false, true, 0}, Case{true, false, 0}}) {
        Card card;
        card.resize(200, 100);
        card.setInteractive(c.interactive);
        card.setEnabled(c.enabled);
        card.show();
        QSignalSpy activated(&card, &Card::activated);
        QTest::mouseClick(&card, Qt::LeftButton);
        card.setFocus();
        QTest::keyClick(&card, Qt::Key_Return);
        QTest::keyClick(&card, Qt::Key_Space);
        EXPECT_EQ(activated.count(), c.activations) << c.interactive << c.enabled;
    }
}

TEST(ActionButtonTest, BusyDisablesAndRestores) {
    for (bool enabledBefore : {true, false}) {
        ActionButton button(ActionButton::Variant::Filled, "Save", IconName::Check);
        // Runs once with the button enabled and once disabled, so setBusy(false) has to restore
        // the earlier state, not simply enable the button.
        button.setEnabled(enabledBefore);
        button.setBusy(true);
        EXPECT_FALSE(button.isEnabled());
        EXPECT_FALSE(button.icon().isNull()) << "the spinner stands in for the icon";
        button.setBusy(false);
        EXPECT_EQ(button.isEnabled(), enabledBefore);
    }
}

TEST(SnackBarTest, NewMessageReplacesTheShownOneAndExpires) {
    QWidget host;
    host.resize(800, 600);
    host.show();
    // The first message has a long duration. The second replaces it, leaving a single SnackBar
    // child, and its 50 ms duration lets the test watch it hide.
    SnackBar::showMessage(&host, "Saved", 60000);
    SnackBar* bar = SnackBar::showMessage(&host, "Removed from wrong-book", 50);
    EXPECT_EQ(host.findChildren<SnackBar*>().size(), 1);
    EXPECT_EQ(bar->text(), "Removed from wrong-book");
    EXPECT_TRUE(bar->isVisible());
    // The bar must end at or above the host's bottom edge and must not start left of the host.
    EXPECT_LE(bar->geometry().bottom(), host.height());
    EXPECT_GE(bar->geometry().left(), 0);
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); }));
}

// Items wrap onto a new line only when the width runs out.
TEST(FlowLayoutTest, WrapsWhenTheWidthRunsOut) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 8, 8);
    QList<QWidget*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = new QWidget;
        item->setFixedSize(100, 30);
        flow->addWidget(item);
        items.append(item);
    }
    struct Case {
        int width;
        int lines;
    };
    // Three 100-wide items with 8 of spacing need 316 for one line (100+8+100+8+100), so 315
    // forces a wrap. Two per line need 208, so 207 gives three lines. At 50, narrower than an
    // item, each item still takes its own line.
    for (const Case& c : {Case{316, 1}, Case{315, 2}, Case{208, 2}, Case{207, 3}, Case{50, 3}}) {
        host.resize(c.width, flow->heightForWidth(c.width));
        flow->setGeometry(QRect(0, 0, c.width, flow->heightForWidth(c.width)));
        QSet<int> tops;
        for (QWidget* item : items) {
            tops.insert(item->geometry().top());
            // Right edges must stay inside the width, except that an item wider than the width is
            // allowed its own 100 pixels.
            EXPECT_LE(item->geometry().right(), std::max(c.width, 100) - 1);
        }
        EXPECT_EQ(tops.size(), c.lines) << c.width;
        // Height is 30 per line plus 8 between lines, for example 3*30 + 2*8 = 106 at width 207.
        EXPECT_EQ(flow->heightForWidth(c.width), c.lines * 30 + (c.lines - 1) * 8) << c.width;
    }
}

TEST(IconsTest, OnlyIconsThatPointAlongTheTextTurnRoundRightToLeft) {
    // Draws at 24x24 and a device pixel ratio of 1, so the two directions can be compared pixel
    // for pixel.
    const auto draw = [](IconName name) {
        return themedIcon(name, Qt::black).pixmap(QSize(24, 24), 1.0).toImage();
    };
    // How far apart two drawings are, in summed alpha: antialiasing of a
    // mirrored drawing may differ from the mirrored image by a few levels.
    const auto distance = [](const QImage& a, const QImage& b) {
        long total = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                total += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
            }
        }
        return total;
    };
    for (const auto& [name, turns] :
         {std::pair{IconName::ArrowForward, true}, std::pair{IconName::ArrowBack, true},
          std::pair{IconName::ChevronRight, true}, std::pair{IconName::Logout, false},
          std::pair{IconName::Login, false}}) {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        const QImage leftToRight = draw(name);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const QImage rightToLeft = draw(name);
        const QImage mirror = leftToRight.mirrored(true, false);
        // Guards the test itself: an icon that is its own mirror image could not show whether it
        // turned.
        ASSERT_GT(distance(leftToRight, mirror), 1000) << "an icon that is not its own mirror image";
        if (turns) {
            // A turned icon must be at least ten times closer to the mirrored left-to-right
            // drawing than to the unmirrored one. An icon that does not turn must draw identically
            // in both directions.
            EXPECT_LT(distance(rightToLeft, mirror) * 10, distance(rightToLeft, leftToRight))
                << static_cast<int>(name);
        } else {
            EXPECT_EQ(rightToLeft, leftToRight) << static_cast<int>(name);
        }
    }
    // Restores the application-wide direction so later tests start left to right.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace vantor
