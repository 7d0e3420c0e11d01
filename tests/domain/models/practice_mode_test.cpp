/*
 * Checks how PracticeMode is read from its text code and written back to it.
 */
#include "domain/models/practice_mode.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(PracticeModeTest, FromCode) {
    const struct {
        const char* code;
        PracticeMode expected;
    } cases[] = {
        {"mock", PracticeMode::mockExam},       {"EXAM", PracticeMode::mockExam},
        {"MockExam", PracticeMode::mockExam},   {"relaxed", PracticeMode::relaxed},
        {"Practice", PracticeMode::relaxed},    {"easy", PracticeMode::relaxed},
        {"wrongbook", PracticeMode::wrongBook}, {"wrong", PracticeMode::wrongBook},
        {"MiStAkEs", PracticeMode::wrongBook},  {"", PracticeMode::mockExam},
        {"other", PracticeMode::mockExam},      {" relaxed ", PracticeMode::mockExam},
    };
    // Codes and aliases match regardless of case. Empty, unknown and space-padded text all give
    // mockExam, so parsing does not trim.
    for (const auto& c : cases) {
        EXPECT_EQ(practiceModeFromCode(QString::fromLatin1(c.code)), c.expected) << c.code;
    }
}

TEST(PracticeModeTest, CodesRoundTrip) {
    for (PracticeMode mode : {PracticeMode::mockExam, PracticeMode::relaxed, PracticeMode::wrongBook}) {
        // Each mode's code reads back as the same mode.
        EXPECT_EQ(practiceModeFromCode(practiceModeCode(mode)), mode);
    }
    EXPECT_EQ(practiceModeCode(PracticeMode::wrongBook), QStringLiteral("wrongbook"));
    EXPECT_EQ(practiceModeCode(PracticeMode::mockExam), QStringLiteral("mock"));
}

}  // namespace
}  // namespace vantor
