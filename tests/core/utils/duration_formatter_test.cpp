/*
 * Pins formatDurationMMSS. There is no hours field, so minutes go past 59 (3600 s gives 60:00,
 * 7500 s gives 125:00). Fractions are dropped, not rounded (59900 ms gives 00:59), and negative
 * durations become 00:00.
 */
#include "core/utils/duration_formatter.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

struct DurationCase {
    std::chrono::milliseconds duration;
    const char* expected;
};

class FormatDurationMMSS : public testing::TestWithParam<DurationCase> {};

TEST_P(FormatDurationMMSS, FormatsWholeSecondsWithoutHours) {
    EXPECT_EQ(formatDurationMMSS(GetParam().duration), QString::fromLatin1(GetParam().expected));
}

using namespace std::chrono_literals;

INSTANTIATE_TEST_SUITE_P(Cases, FormatDurationMMSS,
                         testing::Values(DurationCase{0ms, "00:00"}, DurationCase{65s, "01:05"},
                                         DurationCase{59900ms, "00:59"}, DurationCase{3600s, "60:00"},
                                         DurationCase{7500s, "125:00"}, DurationCase{-1s, "00:00"},
                                         DurationCase{-500ms, "00:00"}, DurationCase{599999ms, "09:59"}));

}  // namespace
}  // namespace vantor
