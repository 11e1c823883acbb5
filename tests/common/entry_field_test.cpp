#include "common/entry_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexal {
namespace {

// Types keys into a field as the window would: each outcome becomes the
// field's new state. Counts beeps and format messages; keeps the last result.
struct Typed {
    FieldEdit field;
    int beeps = 0;
    int messages = 0;
    int result = -1;
    std::string picture;
};

Typed typeKeys(const FieldFormat& format, const std::string& start, int caret, const std::string& keysTyped,
               int overtype = 0) {
    Typed t;
    t.field = FieldEdit{start, caret < 0 ? static_cast<int>(start.size()) : caret, 0};
    for (unsigned char k : keysTyped) {
        KeyPressOutcome o = FieldKeyPress(t.field, k, format, overtype);
        t.field = o.field;
        t.beeps += o.beeps;
        t.messages += o.formatMessage ? 1 : 0;
        if (o.result >= 0) t.result = o.result;
        if (o.formatMessage) t.picture = o.picture;
    }
    return t;
}

struct KeyCase {
    const char* name;
    FieldFormat format;
    const char* start;
    int caret;  // -1: at the end
    const char* keys;
    int overtype;
    const char* text;  // expected text
    int caretAfter;    // -1: not checked
    int beeps;
    int messages;
};

class KeyFilterTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilterTest, TypesAsTheFormatAllows) {
    const KeyCase& k = GetParam();
    Typed t = typeKeys(k.format, k.start, k.caret, k.keys, k.overtype);
    EXPECT_EQ(t.field.text, k.text);
    if (k.caretAfter >= 0) {
        EXPECT_EQ(t.field.selStart, k.caretAfter);
    }
    EXPECT_EQ(t.beeps, k.beeps);
    EXPECT_EQ(t.messages, k.messages);
}

// Format codes: 4 whole number, 5 unsigned decimal, 3 signed decimal, 6.2
// MM:SS, 7.2 HH:MM:SS, 8 HH:MM, 0 upper-case text, 1 free text, 2 loose number.
const KeyCase keyCases[] = {
    // Whole number "####".
    {"whole_fifth_digit_dropped_silently", {4, 4, 0}, "", 0, "12345", 0, "1234", 4, 0, 0},
    {"whole_minus_and_letter_beep", {4, 4, 0}, "1", -1, "-a", 0, "1", 1, 4, 0},
    {"whole_overtype_replaces_digit", {4, 4, 0}, "1234", 1, "9", 1, "1934", 2, 0, 0},
    // Unsigned decimal, length 6 with 2 decimals: three integer digits.
    {"decimal_fourth_integer_digit_beeps", {5, 6, 2}, "", 0, "1234", 0, "123", 3, 2, 0},
    {"decimal_full_value", {5, 6, 2}, "", 0, "123.45", 0, "123.45", 6, 0, 0},
    {"decimal_third_decimal_beeps", {5, 6, 2}, "123.45", -1, "6", 0, "123.45", 6, 2, 0},
    {"decimal_minus_beeps", {5, 6, 2}, "", 0, "-", 0, "", 0, 2, 0},
    {"decimal_second_point_beeps", {5, 6, 2}, "1.2", -1, ".", 0, "1.2", -1, 2, 0},
    {"decimal_point_overtyped_steps_past", {5, 6, 2}, "12.34", 2, ".", 1, "12.34", 3, 0, 0},
    {"decimal_point_inserted_beeps_and_steps_past", {5, 6, 2}, "12.34", 2, ".", 0, "12.34", 3, 2, 0},
    {"decimal_overtype_in_fraction", {5, 6, 2}, "12.34", 3, "9", 1, "12.94", 4, 0, 0},
    {"decimal_point_allowed_without_decimals", {5, 4, 0}, "12", -1, ".5", 0, "12.", 3, 2, 0},
    // Signed decimal: one minus, at the front only.
    {"signed_minus_first", {3, 6, 1}, "", 0, "-12.5", 0, "-12.5", 5, 0, 0},
    {"signed_second_minus_beeps", {3, 6, 1}, "-1", -1, "-", 0, "-1", -1, 2, 0},
    {"signed_minus_inside_beeps", {3, 6, 1}, "12", -1, "-", 0, "12", -1, 2, 0},
    {"signed_minus_overtypes_first_digit", {3, 6, 1}, "12", 0, "-", 1, "-2", 1, 0, 0},
    {"signed_minus_steps_past_minus", {3, 6, 1}, "-12", 0, "-", 0, "-12", 1, 2, 0},
    {"signed_point_without_decimals_beeps", {3, 4, 0}, "12", -1, ".", 0, "12", -1, 2, 0},
    {"signed_minus_second_place_beeps", {3, 6, 1}, "12", 1, "-", 0, "12", 1, 2, 0},
    {"signed_second_point_beeps", {3, 6, 1}, "1.2", 0, ".", 0, "1.2", 0, 2, 0},
    // Minutes and seconds, two minute digits.
    {"minutes_seconds_typed", {6.2, 8, 2}, "", 0, "1:23.45", 0, "1:23.45", 7, 0, 0},
    {"minutes_75_colon_6", {6.2, 8, 0}, "", 0, "75:6", 0, "75:6", 4, 0, 0},
    {"seconds_above_59_message", {6.2, 8, 0}, "75:6", -1, "0", 0, "75:6", 4, 0, 1},
    {"colon_at_first_position_beeps", {6.2, 8, 0}, "", 0, ":", 0, "", 0, 2, 0},
    {"slash_typed_as_colon", {6.2, 8, 0}, "1", -1, "/", 0, "1:", 2, 0, 0},
    {"second_colon_in_minutes_field", {6.2, 8, 0}, "1:2", 1, ":", 0, "1:2", 2, 2, 0},
    {"colon_past_minute_digits_message", {6.2, 8, 0}, "123", -1, ":", 0, "123", 3, 0, 1},
    {"minute_digits_limit", {6.2, 8, 0}, "", 0, "12345", 0, "1234", 4, 2, 0},
    {"third_decimal_of_time_beeps", {6.2, 8, 2}, "1:23.45", -1, "6", 0, "1:23.45", -1, 2, 0},
    // Hours, minutes and seconds, two hour digits.
    {"hms_typed", {7.2, 8, 0}, "", 0, "12:34:56", 0, "12:34:56", 8, 0, 0},
    {"hms_third_colon_message", {7.2, 8, 0}, "12:34:56", -1, ":", 0, "12:34:56", 8, 0, 1},
    {"hms_colon_before_second_colon_insert", {7.2, 8, 0}, "12:34:56", 5, ":", 0, "12:34:56", 6, 2, 0},
    {"hms_colon_before_second_colon_overtype", {7.2, 8, 0}, "12:34:56", 5, ":", 1, "12:34:56", 6, 0, 0},
    {"hms_minutes_above_59_message", {7.2, 8, 0}, "12:6", -1, "0", 0, "12:6", 4, 0, 1},
    {"hms_seconds_above_59_message", {7.2, 8, 0}, "1:05:7", -1, "5", 0, "1:05:7", 6, 0, 1},
    {"hms_minutes_between_colons_checked", {7.2, 8, 0}, "1:6:00", 3, "0", 0, "1:6:00", 3, 0, 1},
    {"hms_minutes_59_between_colons", {7.2, 8, 0}, "1:5:00", 3, "9", 0, "1:59:00", 4, 0, 0},
    {"hms_hour_digit_before_colon", {7.2, 8, 0}, "1:05:00", 1, "2", 0, "12:05:00", 2, 0, 0},
    {"hms_colon_not_overwritten", {7.2, 8, 0}, "12:34", 2, "5", 1, "12:34", 2, 2, 0},
    {"hms_with_decimals", {7.2, 11, 2}, "", 0, "1:02:03.45", 0, "1:02:03.45", 10, 0, 0},
    {"one_minute_digit_colon_too_late", {6.1, 7, 0}, "12", -1, ":", 0, "12", 2, 0, 1},
    // One minute digit: the colon stands second at the latest, even after a
    // leading zero that keeps the minutes within their digit.
    {"one_minute_digit_colon_second", {6.1, 7, 0}, "5", -1, ":", 0, "5:", 2, 0, 0},
    {"one_minute_digit_colon_third_message", {6.1, 7, 0}, "05", -1, ":", 0, "05", 2, 0, 1},
    // Hours and minutes.
    {"hm_hours_above_23_message", {8, 5, 0}, "", 0, "25", 0, "2", 1, 0, 1},
    {"hm_point_shows_colon", {8, 5, 0}, "", 0, "12.", 0, "12:", 3, 0, 0},
    {"hm_full", {8, 5, 0}, "", 0, "12:30", 0, "12:30", 5, 0, 0},
    {"hm_minutes_above_59_message", {8, 5, 0}, "12:6", -1, "0", 0, "12:6", 4, 0, 1},
    {"hm_second_separator_beeps", {8, 5, 0}, "12:3", -1, ".", 0, "12:3", -1, 2, 0},
    {"hm_overtype_keeps_colon", {8, 5, 0}, "12:30", 0, "0", 1, "02:30", 1, 0, 0},
    // Text fields.
    {"upper_case_insert", {0, 5, 0}, "", 0, "ab1", 0, "AB1", 3, 0, 0},
    {"upper_case_overtype", {0, 5, 0}, "xyz", 0, "a", 1, "Ayz", 1, 0, 0},
    {"free_text_length", {1, 5, 0}, "", 0, "abcdefg", 0, "abcde", 5, 0, 0},
    {"free_text_overtype_at_end_inserts", {1, 5, 0}, "ab", 2, "c", 1, "abc", 3, 0, 0},
    {"loose_number_drops_letters_silently", {2, 8, 0}, "", 0, "1-a.2-", 0, "1-.2-", 5, 0, 0},
    {"unchecked_field", {-1, 2, 0}, "", 0, "abc", 0, "abc", 3, 0, 0},
    {"del_key_clears", {5, 6, 2}, "12.5", 2, "\x7f", 0, "", 0, 0, 0},
    // Overtype at the last character of each part overwrites it.
    {"whole_overtype_last_digit", {4, 4, 0}, "1234", 3, "9", 1, "1239", 4, 0, 0},
    {"decimal_overtype_last_decimal", {5, 6, 2}, "12.34", 4, "9", 1, "12.39", 5, 0, 0},
    // Overtype with the caret on the point inserts before it.
    {"decimal_overtype_at_point_inserts", {5, 6, 2}, "12.34", 2, "5", 1, "125.34", 3, 0, 0},
    // A colon typed over a digit of a minutes field: the seconds are the
    // digits after the one it replaces.
    {"minutes_colon_overtypes_digit", {6.2, 8, 0}, "1234", 1, ":", 1, "1:34", 2, 0, 0},
    {"minutes_colon_overtypes_digit_60_message", {6.2, 8, 0}, "1260", 1, ":", 1, "1260", 1, 0, 1},
    // A "/" left in the text counts as the colon when ":" is typed.
    {"minutes_slash_in_text_is_the_colon", {6.2, 8, 0}, "1/2", 1, ":", 0, "1/2", 2, 2, 0},
    {"minutes_point_at_the_colon_beeps", {6.2, 8, 1}, "1:23", 1, ".", 0, "1:23", 1, 2, 0},
    {"minutes_colon_after_the_point_beeps", {6.2, 8, 1}, "1.5", 2, ":", 0, "1.5", 2, 2, 0},
    {"minutes_colon_first_with_a_colon_message", {6.2, 8, 0}, "1:23", 0, ":", 0, "1:23", 0, 0, 1},
    // The colon's last place in an hours field: position d + 4.
    {"hms_colon_last_place", {7.2, 9, 0}, "12345", -1, ":", 0, "12345:", 6, 0, 0},
    {"hms_colon_past_last_place_message", {7.2, 9, 0}, "123456", -1, ":", 0, "123456", 6, 0, 1},
    {"hms1_colon_last_place", {7.1, 9, 0}, "1234", -1, ":", 0, "1234:", 5, 0, 0},
    {"hms1_colon_past_last_place_message", {7.1, 9, 0}, "12345", -1, ":", 0, "12345", 5, 0, 1},
    // The second colon: the hours at most 10^d - 1, the minutes before it
    // (its last digit aside) at most 59.
    {"hms1_second_colon_hours_9", {7.1, 9, 0}, "9:345", 4, ":", 0, "9:34:5", 5, 0, 0},
    {"hms1_second_colon_hours_10_message", {7.1, 9, 0}, "10:34", 4, ":", 0, "10:34", 4, 0, 1},
    {"hms_second_colon_minutes_59", {7.2, 9, 0}, "12:595", 5, ":", 0, "12:59:5", 6, 0, 0},
    {"hms_second_colon_minutes_60_message", {7.2, 9, 0}, "12:605", 5, ":", 0, "12:605", 5, 0, 1},
    // Next to the only colon, or at the first of two, a colon beeps.
    {"hms_colon_next_to_colon_beeps", {7.2, 9, 0}, "12:34", 3, ":", 0, "12:34", 3, 2, 0},
    // Right after the only colon at the end of the text: taken, the minutes left empty.
    {"hms_colon_after_colon_at_the_end", {7.2, 9, 0}, "12:", -1, ":", 0, "12::", 4, 0, 0},
    {"hms_colon_at_first_colon_insert_beeps", {7.2, 9, 0}, "12:34:56", 2, ":", 0, "12:34:56", 2, 2, 0},
    {"hms_colon_at_first_colon_overtype_silent", {7.2, 9, 0}, "12:34:56", 2, ":", 1, "12:34:56", 2, 0, 0},
    // A point at the first colon, or between two colons side by side, beeps.
    {"hms_point_at_first_colon_beeps", {7.2, 9, 1}, "12:34:56", 2, ".", 0, "12:34:56", 2, 2, 0},
    {"hms_point_between_joined_colons_beeps", {7.2, 9, 1}, "1::05", 2, ".", 0, "1::05", 2, 2, 0},
    // Letters in number and time fields beep.
    {"decimal_letter_beeps", {5, 6, 2}, "1", -1, "a", 0, "1", 1, 2, 0},
    {"minutes_letter_beeps", {6.2, 8, 0}, "1:2", -1, "x", 0, "1:2", 3, 2, 0},
    {"hm_letter_beeps", {8, 5, 0}, "1", -1, "h", 0, "1", 1, 2, 0},
    // Both sides of the hours of a clock field and of the seconds of a time of day.
    {"hm_hours_23", {8, 5, 0}, "", 0, "23", 0, "23", 2, 0, 0},
    {"hm_hours_24_message", {8, 5, 0}, "2", -1, "4", 0, "2", 1, 0, 1},
    {"hms_seconds_59", {7.2, 9, 0}, "1:05:5", -1, "9", 0, "1:05:59", 7, 0, 0},
    {"hms_seconds_60_message", {7.2, 9, 0}, "1:05:6", -1, "0", 0, "1:05:6", 6, 0, 1},
    // A third colon anywhere but on one of the two is a message, not beeps.
    {"hms_third_colon_in_the_minutes_message", {7.2, 9, 0}, "1:05:00", 3, ":", 0, "1:05:00", 3, 0, 1},
    {"hms_third_colon_after_the_second_message", {7.2, 9, 0}, "1:05:00", 5, ":", 0, "1:05:00", 5, 0, 1},
    {"hms_third_colon_first_place_message", {7.2, 9, 0}, "1:05:00", 0, ":", 0, "1:05:00", 0, 0, 1},
    // A dropped point steps past the point also when it is the first character.
    {"decimal_point_first_inserted_beeps_and_steps_past", {5, 6, 2}, ".5", 0, ".", 0, ".5", 1, 2, 0},
    {"decimal_point_first_overtyped_steps_past", {5, 6, 2}, ".5", 0, ".", 1, ".5", 1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Pictures, KeyFilterTest, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyFilterTest, BackspaceThatWouldJoinTooManyDigitsIsRefused) {
    // 123.45 with three integer digits: removing the point would make 12345.
    KeyPressOutcome o = FieldKeyPress({"123.45", 4, 0}, keys::Backspace, {5, 6, 2}, 0);
    EXPECT_EQ(o.field.text, "123.45");
    EXPECT_EQ(o.beeps, 2);
    EXPECT_EQ(o.keyAscii, 0);
    // 12.3 joins to 123, which fits.
    o = FieldKeyPress({"12.3", 3, 0}, keys::Backspace, {5, 6, 2}, 0);
    EXPECT_EQ(o.field.text, "123");
    EXPECT_EQ(o.beeps, 0);
    // Seconds of a time: 1:23.4 would become 1:234.
    o = FieldKeyPress({"1:23.4", 5, 0}, keys::Backspace, {6.2, 8, 1}, 0);
    EXPECT_EQ(o.field.text, "1:23.4");
    EXPECT_EQ(o.beeps, 2);
    // The seconds after the last colon keep their limit of 59, not the
    // field's width: 1:5.9 joins to 1:59, 1:6.0 would make 1:60.
    struct Case {
        FieldFormat format;
        const char* text;
        const char* after;
        int beeps;
    } seconds[] = {
        {{6.2, 8, 1}, "1:5.9", "1:59", 0},        {{6.2, 8, 1}, "1:6.0", "1:6.0", 2},
        {{6.2, 8, 1}, "12:5.9", "12:59", 0},      {{6.2, 8, 1}, "12:6.0", "12:6.0", 2},
        {{7.2, 11, 1}, "1:01:5.9", "1:01:59", 0}, {{7.2, 11, 1}, "1:01:6.0", "1:01:6.0", 2},
    };
    for (const auto& c : seconds) {
        const std::string text = c.text;
        const int afterPoint = static_cast<int>(text.find('.')) + 1;
        o = FieldKeyPress({text, afterPoint, 0}, keys::Backspace, c.format, 0);
        EXPECT_EQ(o.field.text, c.after) << c.text;
        EXPECT_EQ(o.beeps, c.beeps) << c.text;
    }
}

// Only the point's own Backspace can join two parts into a number too large:
// anywhere else in a full field Backspace deletes the character as usual.
TEST(KeyFilterTest, BackspaceAwayFromThePointDeletesInAFullField) {
    const struct {
        FieldFormat format;
        const char* text;
        int caret;
        const char* after;
    } cases[] = {
        {{5, 6, 2}, "123.45", 6, "123.4"},      {{5, 6, 2}, "123.45", 2, "13.45"},
        {{3, 6, 1}, "-999.9", 6, "-999."},      {{4, 4, 0}, "9999", 4, "999"},
        {{6.2, 8, 1}, "12:59.9", 7, "12:59."},  {{7.2, 11, 1}, "1:01:59.9", 9, "1:01:59."},
        {{8, 5, 0}, "23:59", 5, "23:5"},
    };
    for (const auto& c : cases) {
        KeyPressOutcome o = FieldKeyPress({c.text, c.caret, 0}, keys::Backspace, c.format, 0);
        EXPECT_EQ(o.field.text, c.after) << c.text << " at " << c.caret;
        EXPECT_EQ(o.beeps, 0) << c.text << " at " << c.caret;
    }
}

TEST(KeyFilterTest, EnterAndEscReportToTheForm) {
    struct Case {
        FieldFormat format;
        const char* text;
        int result;
        bool message;
    } cases[] = {
        {{5, 6, 2}, "999.99", 1, false},
        {{4, 4, 0}, "", 1, false},
        {{8, 5, 0}, "12:30", 1, false},
        {{8, 5, 0}, "25:00", 0, true},  // a default text beyond the format
        {{8, 5, 0}, "23:59", 1, false},
        {{8, 5, 0}, "24:00", 0, true},  // hours end at 23
        {{8, 5, 0}, "12:75", 0, true},
        {{5, 6, 2}, "1234.5", 0, true},
        {{6.2, 8, 2}, "1:05.50", 1, false},
        {{1, 10, 0}, "anything", 1, false},
        // Both sides of each limit: the integer part at most 10^W - 1 by
        // its absolute value, the fraction at most 10^decimals - 1.
        {{3, 6, 1}, "-9999.9", 1, false},
        {{3, 6, 1}, "-10000.0", 0, true},
        {{5, 6, 2}, "999.99", 1, false},
        {{5, 6, 2}, "1000", 0, true},
        {{5, 6, 2}, "1.99", 1, false},
        {{5, 6, 2}, "1.100", 0, true},
        {{8, 5, 0}, "12:59", 1, false},
        {{8, 5, 0}, "12:60", 0, true},
    };
    for (const auto& c : cases) {
        KeyPressOutcome o = FieldKeyPress({c.text, 0, 0}, keys::Enter, c.format, 0);
        EXPECT_EQ(o.result, c.result) << c.text;
        EXPECT_EQ(o.formatMessage, c.message) << c.text;
        EXPECT_EQ(o.field.text, c.text);
    }
    KeyPressOutcome esc = FieldKeyPress({"12", 2, 0}, keys::Esc, {4, 4, 0}, 0);
    EXPECT_EQ(esc.result, 2);
    EXPECT_EQ(esc.field.text, "12");
}

TEST(KeyFilterTest, TabAndUncheckedFieldsLeaveTheResultAlone) {
    KeyPressOutcome tab = FieldKeyPress({"12", 2, 0}, keys::Tab, {4, 4, 0}, 0);
    EXPECT_EQ(tab.result, -1);
    EXPECT_EQ(tab.keyAscii, keys::Tab);
    EXPECT_EQ(tab.field.text, "12");
    KeyPressOutcome enter = FieldKeyPress({"x", 1, 0}, keys::Enter, {-1, 4, 0}, 0);
    EXPECT_EQ(enter.result, -1);
}

TEST(KeyFilterTest, CharactersBeyondAsciiPassEvenAFullField) {
    KeyPressOutcome o = FieldKeyPress({"1234", 4, 0}, 0xE9, {4, 4, 0}, 0);
    EXPECT_EQ(o.field.text, "1234\xE9");
    EXPECT_EQ(o.beeps, 0);
}

TEST(KeyFilterTest, FormatMessageNamesThePicture) {
    Typed t = typeKeys({6.2, 8, 2}, "1:6", -1, "0");
    EXPECT_EQ(t.messages, 1);
    EXPECT_EQ(t.picture, "MM:SS.##");
    t = typeKeys({7.2, 8, 0}, "12:34:56", -1, ":");
    EXPECT_EQ(t.picture, "HH:MM:SS");
    t = typeKeys({8, 5, 0}, "", 0, "3");
    EXPECT_EQ(t.messages, 0);
    t = typeKeys({8, 5, 0}, "3", -1, "0");
    EXPECT_EQ(t.picture, "HH:MM");
}

TEST(DecodeFieldFormatTest, PicturesAndWidths) {
    struct Case {
        FieldFormat format;
        int kind;
        int width;
        const char* picture;
    } cases[] = {
        {{6.2, 8, 2}, 6, 4, "MM:SS.##"}, {{6.2, 8, 0}, 6, 4, "MM:SS"},
        {{6.1, 8, 0}, 6, 3, "M:SS"},     {{4, 4, 0}, 4, 4, "####"},
        {{5, 6, 2}, 5, 3, "###.##"},     {{7.2, 8, 0}, 7, 7, "HH:MM:SS"},
        {{7, 8, 0}, 7, 3, "::SS"},       {{8, 5, 0}, 8, 2, "HH:MM"},
        {{2.5, 3, 0}, 2, 3, "###"},  // a half goes to the even number
        {{3.5, 3, 0}, 4, 3, "###"},      {{12, 3, 0}, 9, 3, "###"},
        {{-1, 3, 0}, -1, 0, ""},
    };
    for (const auto& c : cases) {
        DecodedFormat f = decodeFieldFormat(c.format);
        EXPECT_EQ(f.kind, c.kind) << c.format.code;
        if (c.kind >= 0) {
            EXPECT_EQ(f.width, c.width) << c.format.code;
            EXPECT_EQ(f.picture, c.picture) << c.format.code;
        }
    }
}

TEST(FieldPasteTest, PastedTextIsFilteredLikeTyping) {
    struct Case {
        FieldFormat format;
        const char* start;
        const char* pasted;
        const char* text;
        int beeps;
    } cases[] = {
        {{4, 4, 0}, "", "12a34", "1234", 2},
        // Whatever part of a paste is left out, the operator hears it.
        {{4, 4, 0}, "", "987654", "9876", 2},
        {{6.2, 8, 0}, "", "75:60", "75:6", 2},
        {{6.2, 8, 2}, "", "1:23.456", "1:23.45", 2},
        {{8, 5, 0}, "", "12.30", "12:30", 0},
        {{8, 5, 0}, "", "25:00", "2:00", 2},
        {{0, 10, 0}, "", "ab\r\ncd", "ABCD", 0},
        {{5, 6, 2}, "", "-1.5", "1.5", 2},
    };
    for (const auto& c : cases) {
        KeyPressOutcome o = FieldPaste({c.start, 0, 0}, c.pasted, c.format, 0);
        EXPECT_EQ(o.field.text, c.text) << c.pasted;
        EXPECT_EQ(o.beeps, c.beeps) << c.pasted;
    }
}

TEST(FieldPasteTest, OvertypedPasteOfTheSameDigitsIsNoRefusal) {
    KeyPressOutcome o = FieldPaste({"1234", 0, 0}, "12", {4, 4, 0}, 1);
    EXPECT_EQ(o.field.text, "1234");
    EXPECT_EQ(o.field.selStart, 2);
    EXPECT_EQ(o.beeps, 0);
}

TEST(FieldPasteTest, PasteReplacesTheSelection) {
    KeyPressOutcome o = FieldPaste({"1299", 2, 2}, "34", {4, 4, 0}, 0);
    EXPECT_EQ(o.field.text, "1234");
    EXPECT_EQ(o.field.selStart, 4);
}

TEST(FieldKeyDownTest, DeleteBeforeThePointAndInsert) {
    // Delete right before the point of 123.45 (three integer digits) would make 12345.
    KeyDownOutcome d = FieldKeyDown({"123.45", 3, 0}, keys::DeleteKey, 0, {5, 6, 2}, 0, false);
    EXPECT_EQ(d.keyCode, 0);
    EXPECT_EQ(d.beeps, 2);
    EXPECT_EQ(d.field.text, "123.45");
    d = FieldKeyDown({"12.3", 2, 0}, keys::DeleteKey, 0, {5, 6, 2}, 0, false);
    EXPECT_EQ(d.keyCode, keys::DeleteKey);
    EXPECT_EQ(d.field.text, "123");
    d = FieldKeyDown({"1:23.4", 4, 0}, keys::DeleteKey, 0, {6.2, 8, 1}, 0, false);
    EXPECT_EQ(d.keyCode, 0);
    d = FieldKeyDown({"ab", 0, 0}, keys::DeleteKey, 0, {1, 5, 0}, 0, false);
    EXPECT_EQ(d.field.text, "b");

    KeyDownOutcome ins = FieldKeyDown({"", 0, 0}, keys::InsertKey, 0, {4, 4, 0}, 0, false);
    EXPECT_EQ(ins.overtypeMode, 1);
    EXPECT_TRUE(ins.recreateCaret);
    ins = FieldKeyDown({"", 0, 0}, keys::InsertKey, 0, {4, 4, 0}, 1, false);
    EXPECT_EQ(ins.overtypeMode, 0);
    // A form that sees keys first toggles the state itself; the caret is still made again.
    ins = FieldKeyDown({"", 0, 0}, keys::InsertKey, 0, {4, 4, 0}, 0, true);
    EXPECT_EQ(ins.overtypeMode, 0);
    EXPECT_TRUE(ins.recreateCaret);
}

TEST(FieldOverMaxTest, WouldBeTexts) {
    EXPECT_TRUE(FieldOverMax("6", 59, '0', 2, true));     // 60
    EXPECT_FALSE(FieldOverMax("5", 59, '9', 2, true));    // 59
    EXPECT_TRUE(FieldOverMax("2", 23, '5', 2, true));     // 25
    EXPECT_FALSE(FieldOverMax("25", 23, '1', 1, false));  // 15
    EXPECT_TRUE(FieldOverMax("", 0, '1', 1, false));
    EXPECT_FALSE(FieldOverMax("34", 59, '1', 2, false));  // 31
    EXPECT_FALSE(FieldOverMax("34", 59, '9', 3, false));  // 39, the last character overwritten
    EXPECT_TRUE(FieldOverMax("34", 59, '9', 3, true));    // 349
    EXPECT_FALSE(FieldOverMax("50", 59, '9', 2, false));  // 59
    EXPECT_TRUE(FieldOverMax("50", 59, '9', 2, true));    // 590
}

TEST(MapConsoleKeyTest, KeySequences) {
    struct Case {
        std::string key;
        int code;
        bool emptied;
    } cases[] = {
        {"", 7, false},
        {"  ", 7, false},
        {"\x1b", 99, true},
        {std::string("\0\x0F", 2), 1, true},
        {std::string("\0I", 2), 1, true},
        {std::string("\0Q", 2), 1, true},
        {"\t", 0, true},
        {"\r", 0, true},
        {"x", 0, false},
    };
    for (auto c : cases) {
        std::string key = c.key;
        EXPECT_EQ(MapConsoleKey(key, 7, 0, 1, 1, 1, 99), c.code);
        EXPECT_EQ(key.empty(), c.emptied || c.key.empty());
    }
    // Each key sequence gives its own code.
    const std::pair<std::string, int> own[] = {
        {"\t", 5}, {std::string("\0\x0F", 2), 2}, {std::string("\0I", 2), 3}, {std::string("\0Q", 2), 4}, {"\x1b", 99}};
    for (const auto& [sequence, code] : own) {
        std::string key = sequence;
        EXPECT_EQ(MapConsoleKey(key, 7, 5, 2, 3, 4, 99), code);
    }
}

}  // namespace
}  // namespace vexal
