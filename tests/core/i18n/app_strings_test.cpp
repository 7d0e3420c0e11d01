/*
 * Checks the AppStrings table as a whole and its lookup rules. keys(language) gives a language's
 * keys in table order, has reports whether a language holds its own text, and text resolves a key.
 * Chinese and English must hold the full key list below, and Spanish and Arabic all but four keys.
 * Every text must be non-empty, trimmed and free of placeholders or markup, and Chinese and Arabic
 * texts must contain their own script. Lookup falls back from the requested language to English
 * and then to the key itself.
 */
#include "core/i18n/app_strings.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace vantor {
namespace {

// The keys every page may ask for, in the order the table keeps them.
const QStringList kDesignKeys{
    "ai_area_desc",
    "ai_area_title",
    "all_papers_wrongbook_desc",
    "all_papers_wrongbook_title",
    "analysis_collapsed",
    "analysis_title",
    "answer_analysis_title",
    "answered_accuracy",
    "answered_count",
    "app_title",
    "audio_auto_play",
    "audio_auto_play_disabled",
    "audio_error",
    "audio_loading",
    "audio_locked",
    "audio_missing",
    "audio_replay_available",
    "audio_wait_gesture",
    "auth_not_configured_desc",
    "auth_not_configured_hint",
    "auth_not_configured_title",
    "back_home",
    "back_to_paper_list",
    "cancel_action",
    "cefr_level",
    "choose_option_to_view_analysis",
    "clb_level",
    "correct_answer",
    "display_language",
    "duration_minutes",
    "elapsed_time",
    "email",
    "en_language",
    "enter_module",
    "error",
    "explanation",
    "explanation_summary_label",
    "explanation_unavailable",
    "fr_language",
    "full_passage_translation",
    "global_wrongbook_desc",
    "global_wrongbook_qualified_rule",
    "global_wrongbook_reserved",
    "global_wrongbook_scope",
    "global_wrongbook_strategy_all_papers",
    "global_wrongbook_strategy_reserved",
    "global_wrongbook_title",
    "hide_analysis_panel",
    "home_title",
    "image_error",
    "image_missing",
    "incorrect_count",
    "intro_title",
    "key_sentence_label",
    "keyboard_mapping_hint",
    "keywords_label",
    "last_wrong_count",
    "last_attempted_paper",
    "last_attempted_paper_empty",
    "leave_quiz",
    "leave_quiz_desc",
    "leave_quiz_title",
    "listening_home_title",
    "reading_home_title",
    "loading",
    "media_bootstrap_desc",
    "media_bootstrap_current_item",
    "media_bootstrap_downloading",
    "media_bootstrap_eta",
    "media_bootstrap_failed",
    "media_bootstrap_keep_open",
    "media_bootstrap_one_time_hint",
    "media_bootstrap_parallel",
    "media_bootstrap_preparing",
    "media_bootstrap_progress_bytes",
    "media_bootstrap_progress_files",
    "media_bootstrap_retry",
    "media_bootstrap_speed",
    "media_bootstrap_stage_download",
    "media_bootstrap_stage_prepare",
    "media_bootstrap_title",
    "login_action",
    "login_email_invalid",
    "login_fields_required",
    "login_hint",
    "login_password_too_short",
    "login_subtitle",
    "login_title",
    "logout_action",
    "mock_mode_analysis_locked",
    "mode_common_rule_1",
    "mode_common_rule_2",
    "mode_common_rule_3",
    "mode_mock_exam",
    "mode_mock_exam_desc",
    "mode_relaxed",
    "mode_relaxed_desc",
    "mode_wrongbook",
    "mode_wrongbook_desc",
    "module_hub_title",
    "module_listening",
    "module_listening_desc",
    "module_reading_desc",
    "module_reading",
    "module_reserved_desc",
    "module_speaking",
    "module_writing",
    "next_question",
    "next_wrong_question",
    "nickname",
    "nickname_required",
    "no_papers",
    "no_session",
    "no_timer_mode",
    "no_wrong_questions",
    "option_analysis_item",
    "option_analysis_title",
    "option_fallback_prefix",
    "option_reason_unavailable",
    "original_transcript",
    "page_of",
    "paper_completed_clean",
    "paper_label_test",
    "paper_list_title",
    "paper_not_attempted",
    "paper_not_attempted_hint",
    "paper_quick_nav",
    "paper_wrongbook_data_unavailable",
    "paper_wrongbook_fallback",
    "paper_wrongbook_from_last_attempt",
    "paper_wrongbook_no_wrong_fallback",
    "practice_rhythm_title",
    "practice_rhythm_stage_familiar",
    "practice_rhythm_stage_sprint",
    "practice_rhythm_stage_finish",
    "practice_rhythm_action_retake",
    "practice_rhythm_action_new",
    "practice_rhythm_action_first",
    "password",
    "play_audio",
    "prev_question",
    "prev_wrong_question",
    "profile_email",
    "profile_nickname",
    "profile_not_signed_in",
    "profile_save",
    "profile_saved",
    "profile_subtitle",
    "profile_title",
    "settings_center_title",
    "settings_listening_auto_play_desc",
    "settings_listening_auto_play_title",
    "settings_listening_module",
    "settings_personal_module",
    "settings_reading_module",
    "settings_reading_reset_desc",
    "settings_reset_confirm_title",
    "settings_reset_confirm_desc_listening",
    "settings_reset_confirm_desc_reading",
    "settings_reset_done_listening",
    "settings_reset_done_reading",
    "settings_reset_listening_button",
    "settings_reset_reading_button",
    "settings_reserved_module",
    "settings_saved",
    "settings_update_username",
    "question",
    "question_count",
    "question_image",
    "question_progress",
    "quiz_title",
    "quiz_title_mock",
    "quiz_title_mock_reading",
    "quiz_title_relaxed",
    "quiz_title_relaxed_reading",
    "quiz_title_wrongbook",
    "quiz_title_wrongbook_reading",
    "ready_to_start",
    "ready_to_start_non_strict",
    "remaining_time",
    "replay_audio",
    "result_correct",
    "result_incorrect",
    "result_label",
    "result_title",
    "retry",
    "review_wrong_questions",
    "rule_a",
    "rule_b",
    "rule_c",
    "reading_passage",
    "reading_prompt_mode",
    "reading_view_image",
    "reading_view_intro_hint",
    "reading_view_text",
    "score",
    "show_analysis_panel",
    "signin_success",
    "signup_action",
    "signup_email_confirmation_hint",
    "signup_subtitle",
    "signup_success_signed_in",
    "start_exam",
    "start_from_home",
    "start_practice",
    "start_wrongbook",
    "start_wrongbook_all",
    "start_wrongbook_sample",
    "stop_audio",
    "strict_badge",
    "strict_mode",
    "submit_confirm_desc",
    "submit_confirm_title",
    "submit_exam",
    "submit_now",
    "switch_to_signin",
    "switch_to_signup",
    "target_language",
    "time_up",
    "transcript_collapsed",
    "transcript_unavailable",
    "translated_text",
    "translation_unavailable",
    "unanswered_count",
    "remove_from_wrongbook",
    "removed_from_wrongbook",
    "user_menu",
    "view_analysis",
    "view_intro",
    "viewport_too_small_desc",
    "viewport_too_small_title",
    "weighted_score",
    "weighted_score_reading",
    "wrongbook_result_simple",
    "wrongbook_sample_title",
    "wrong_navigation_progress",
    "wrongbook_count",
    "wrongbook_empty",
    "wrongbook_question_badge",
    "wrongbook_paper_suffix",
    "your_answer",
    "zh_language",
};

// The only keys Spanish and Arabic may lack; lookups of them must show the English text.
const QStringList kMissingInEsAndAr{"global_wrongbook_qualified_rule", "remove_from_wrongbook",
                                    "removed_from_wrongbook", "wrongbook_question_badge"};

TEST(AppStringsTable, ChineseAndEnglishHoldEveryKeyInOrder) {
    // Guards the list itself. A key added to or removed from the table needs this list and this
    // count changed together.
    ASSERT_EQ(kDesignKeys.size(), 242);
    // The table's languages, in the order the table keeps them.
    EXPECT_EQ(AppStrings::languages(), (QStringList{"zh", "en", "es", "ar"}));
    // Comparing QStringLists checks order as well as content, so a reordered table fails here.
    EXPECT_EQ(AppStrings::keys("zh"), kDesignKeys);
    EXPECT_EQ(AppStrings::keys("en"), kDesignKeys);
}

TEST(AppStringsTable, SpanishAndArabicLackExactlyFourKeys) {
    // removeOne keeps the order of the remaining keys, so Spanish and Arabic must list their keys
    // in the same relative order as the full table.
    QStringList expected = kDesignKeys;
    for (const QString& key : kMissingInEsAndAr) {
        expected.removeOne(key);
    }
    // Each language is built as a QString from the literal, and the trace names it in any failure
    // inside the loop.
    for (const QString language : {"es", "ar"}) {
        SCOPED_TRACE(language.toStdString());
        EXPECT_EQ(AppStrings::keys(language), expected);
        for (const QString& key : kMissingInEsAndAr) {
            EXPECT_FALSE(AppStrings::has(language, key));
            // has is false, yet text still returns the English string instead of the key.
            EXPECT_EQ(AppStrings::text(language, key), AppStrings::text("en", key));
        }
    }
}

// A page joins labels and values itself, so a text must never be empty,
// carry a placeholder, or have stray blanks a page would then double.
TEST(AppStringsTable, EveryTextIsPlainAndNonEmpty) {
    // Matches Qt-style %1 arguments, printf-style %s and %d, braces such as {name} or {}, and the
    // start of an opening or closing lowercase HTML tag. For example, "Page %1 of %2" would fail.
    const QRegularExpression placeholder(R"(%\d|%[sd]|\{\w*\}|<[a-z/])");
    for (const QString& language : AppStrings::languages()) {
        for (const QString& key : AppStrings::keys(language)) {
            const QString text = AppStrings::text(language, key);
            SCOPED_TRACE((language + " " + key).toStdString());
            EXPECT_FALSE(text.isEmpty());
            // Only leading and trailing whitespace is rejected. Doubled blanks inside a text are
            // not checked.
            EXPECT_EQ(text, text.trimmed());
            EXPECT_FALSE(placeholder.match(text).hasMatch()) << text.toStdString();
        }
    }
}

// Chinese, Arabic and (for accents) Spanish texts that are still the English
// ones would mean a missing translation.
TEST(AppStringsTable, TranslationsAreInTheirOwnScript) {
    // The first range is the CJK Unified Ideographs block and the second is the basic Arabic
    // block. One matching character is enough.
    const QRegularExpression han(R"([\x{4e00}-\x{9fff}])");
    const QRegularExpression arabic(R"([\x{0600}-\x{06ff}])");
    for (const QString& key : AppStrings::keys("zh")) {
        SCOPED_TRACE(key.toStdString());
        // These three Chinese rows are exempt from the script check.
        if (key == "app_title" || key == "en_language" || key == "fr_language") {
            continue;
        }
        EXPECT_TRUE(han.match(AppStrings::text("zh", key)).hasMatch())
            << AppStrings::text("zh", key).toStdString();
    }
    // Every Arabic key is checked. The four English-only keys are not in keys("ar"), so their
    // English fallbacks are not tested here.
    for (const QString& key : AppStrings::keys("ar")) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(arabic.match(AppStrings::text("ar", key)).hasMatch())
            << AppStrings::text("ar", key).toStdString();
    }
}

struct LookupCase {
    const char* language;
    const char* key;
    const char* expected;
};

class AppStringsLookup : public testing::TestWithParam<LookupCase> {};

// text tries the requested language, then English, and finally returns the key unchanged.
TEST_P(AppStringsLookup, FallsBackToEnglishThenToTheKey) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(AppStrings::text(QString::fromUtf8(c.language), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.expected));
}

// "ZH" and " zh" count as unknown languages because text matches the code exactly. An empty
// language falls back to English, and an empty key comes back empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppStringsLookup,
    testing::Values(
        // Own texts, the odd-looking title rows kept as they are.
        LookupCase{"zh", "app_title", "ROR aradud"}, LookupCase{"en", "app_title", "DID Ivuzedad Ivizuv"},
        LookupCase{"es", "app_title", "Sistema de práctica TCF"},
        LookupCase{"ar", "app_title", "نظام تدريب TCF"}, LookupCase{"zh", "back_home", "返回首页"},
        LookupCase{"es", "back_home", "Volver al inicio"},
        // Keys Spanish and Arabic lack show in English.
        LookupCase{"es", "remove_from_wrongbook", "Remove from Wrong-book"},
        LookupCase{"ar", "wrongbook_question_badge", "Wrong-book Question"},
        LookupCase{"ar", "global_wrongbook_qualified_rule",
                   "Only qualified submissions are counted (finished and unanswered < 5)."},
        LookupCase{"es", "removed_from_wrongbook", "Removed from wrong-book"},
        // A language the table lacks uses English; the lookup does not normalise.
        LookupCase{"fr", "back_home", "Back to Home"}, LookupCase{"ZH", "back_home", "Back to Home"},
        LookupCase{" zh", "back_home", "Back to Home"}, LookupCase{"", "loading", "Loading..."},
        // An unknown key is shown as itself in every language.
        LookupCase{"zh", "no_such_key", "no_such_key"}, LookupCase{"en", "no_such_key", "no_such_key"},
        LookupCase{"fr", "no_such_key", "no_such_key"}, LookupCase{"en", "", ""}));

}  // namespace
}  // namespace vantor
