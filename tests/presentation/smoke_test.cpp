#include <QWidget>
#include <gtest/gtest.h>

// Keeps the widget suite alive until the pages bring their own tests.
TEST(WidgetSmokeTest, OffscreenPlatformCreatesWidgets) {
    QWidget widget;
    widget.resize(200, 100);
    widget.show();
    EXPECT_TRUE(widget.isVisible());
}
