/*
 * Renders a millisecond duration as zero-padded minutes and seconds text.
 */
#include "core/utils/duration_formatter.h"

#include <algorithm>

namespace vantor {

QString formatDurationMMSS(std::chrono::milliseconds duration) {
    // duration_cast truncates toward zero, so 3,725,900 ms is 3725 s, printed "62:05".
    const qint64 seconds =
        std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace vantor
