#pragma once

#include <QSize>
#include <QString>

namespace vantor {

// A page rendered to a PNG file without a display: a route of the program,
// or the media bootstrap screen in one phase ("preparing", "downloading",
// "failed", "failed-blank").
struct ScreenshotRequest {
    QString route = QStringLiteral("/");
    QString bootstrapPhase;  // set: the bootstrap screen instead of the route
    QSize size{1280, 800};   // logical pixels; QT_SCALE_FACTOR scales the image
    QString language = QStringLiteral("en");
    QString outputPath;
};

// Renders the request; returns an error text, empty on success.
QString renderScreenshot(const ScreenshotRequest& request);

}  // namespace vantor
