// The variant from the program's name and the alarm's rules, with exact values.
#include <gtest/gtest.h>

#include "clock_rules.h"

TEST(FaceVariant, IsTheCharacterBeforeAThreeLetterExtension) {
    const struct {
        const wchar_t* path;
        int variant;
    } cases[] = {
        {L"C:\\clocks\\hourhand.exe", 0}, {L"C:\\clocks\\hourhand2.exe", 1}, {L"C:\\clocks\\hourhand3.exe", 2},
        {L"x12.exe", 1},  // only the last character before the dot counts
        {L"x13.exe", 2},  {L"3.exe", 2},   {L"a3.scr", 2}, {L"hourhand4.exe", 0},
        {L"2.ex", 0},     // a path of four characters has no character five from its end
        {L"", 0},         {L"3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(face_variant_of_path(c.path), c.variant) << "path " << c.path;
    EXPECT_EQ(face_variant_of_path(nullptr), 0);
}

TEST(AlarmProposal, IsOneMinuteAfterTheClockUnlessArmed) {
    AlarmFields alarm;
    const struct {
        int hour, minute, want_hour, want_minute;
    } cases[] = {{23, 59, 0, 0}, {10, 5, 10, 6}, {10, 59, 11, 0}, {0, 0, 0, 1}, {12, 58, 12, 59}};
    for (const auto& c : cases) {
        AlarmTime t = alarm_proposal(alarm, c.hour, c.minute);
        EXPECT_EQ(t.hour, c.want_hour) << c.hour << ":" << c.minute;
        EXPECT_EQ(t.minute, c.want_minute) << c.hour << ":" << c.minute;
    }
    alarm_store(alarm, true, {7, 30});
    AlarmTime armed = alarm_proposal(alarm, 23, 59);
    EXPECT_EQ(armed.hour, 7);
    EXPECT_EQ(armed.minute, 30);
}

TEST(AlarmCheck, RingsOnceOnTheFirstTickOfItsMinute) {
    AlarmFields alarm;
    alarm_store(alarm, true, {10, 5});  // set to the current minute
    EXPECT_FALSE(alarm_check(alarm, 10, 4));
    EXPECT_TRUE(alarm.alarmArmed);
    EXPECT_TRUE(alarm_check(alarm, 10, 5));
    EXPECT_FALSE(alarm.alarmArmed);
    EXPECT_FALSE(alarm_check(alarm, 10, 5)) << "rings only once";
}

TEST(AlarmCheck, AMinuteWithoutATickLetsItPassStillArmed) {
    AlarmFields alarm;
    alarm_store(alarm, true, {6, 0});
    EXPECT_FALSE(alarm_check(alarm, 5, 59));
    EXPECT_FALSE(alarm_check(alarm, 6, 1));  // the machine slept through 6:00
    EXPECT_TRUE(alarm.alarmArmed);
    EXPECT_TRUE(alarm_check(alarm, 6, 0));  // the next day
}

TEST(AlarmStore, ClearDisarmsAndTheNextProposalComesFromTheClock) {
    AlarmFields alarm;
    alarm_store(alarm, true, {8, 15});
    alarm_store(alarm, false, {8, 15});  // "clear" with the armed time in the edits
    EXPECT_FALSE(alarm.alarmArmed);
    EXPECT_EQ(alarm.alarmHour, 8);
    AlarmTime t = alarm_proposal(alarm, 13, 20);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 21);
    reset_alarm(alarm);
    EXPECT_FALSE(alarm.alarmArmed);
    EXPECT_EQ(alarm.alarmHour, 0);
    EXPECT_EQ(alarm.alarmMinute, 0);
    EXPECT_EQ(alarm.countdownMs, 0);
}

TEST(AlarmText, EmptyAndPastedJunkCountAsZero) {
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {{L"", 0},  {L"0", 0},    {L"7", 7},   {L"07", 7},         {L"23", 23},
                 {L"99", 99}, {L"ab", 0}, {L"1a", 0}, {L"99999999999", 0}, {L"-5", -5}};
    for (const auto& c : cases) EXPECT_EQ(alarm_text_value(c.text), c.value) << "text '" << c.text << "'";
    EXPECT_EQ(alarm_text_value(nullptr), 0);
}

TEST(AlarmText, EditsCutAnOutOfRangeSecondDigitAndPutBackANegativeNumber) {
    using V = EditVerdict;
    const struct {
        const wchar_t* text;
        int maximum;
        EditVerdict verdict;
    } cases[] = {
        {L"27", ALARM_MAX_HOUR, V::CutToFirst}, {L"24", ALARM_MAX_HOUR, V::CutToFirst},
        {L"99", ALARM_MAX_HOUR, V::CutToFirst}, {L"23", ALARM_MAX_HOUR, V::Stands},
        {L"2", ALARM_MAX_HOUR, V::Stands},      {L"", ALARM_MAX_HOUR, V::Stands},
        {L"60", ALARM_MAX_MINUTE, V::CutToFirst}, {L"59", ALARM_MAX_MINUTE, V::Stands},
        {L"x9", ALARM_MAX_MINUTE, V::Stands},   // junk reads 0
        {L"7a", ALARM_MAX_MINUTE, V::Stands},
        {L"-1", ALARM_MAX_MINUTE, V::PutBack},  // a minute that never comes
        {L"-9", ALARM_MAX_HOUR, V::PutBack},
        {L"-", ALARM_MAX_HOUR, V::Stands},      // a lone sign is no number: 0
        {L"-0", ALARM_MAX_HOUR, V::Stands},     // reads 0, not negative
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(alarm_edit_verdict(c.text, c.maximum)), static_cast<int>(c.verdict))
            << "text '" << c.text << "', maximum " << c.maximum;
    EXPECT_EQ(alarm_hour_text(0), L"0");
    EXPECT_EQ(alarm_hour_text(10), L"10");
    EXPECT_EQ(alarm_minute_text(0), L"00");
    EXPECT_EQ(alarm_minute_text(7), L"07");
    EXPECT_EQ(alarm_minute_text(9), L"09");
    EXPECT_EQ(alarm_minute_text(10), L"10");
}

TEST(AlarmCountdown, HundredthsExactTheLastDigitNoise) {
    // One hour ahead at a whole second.
    EXPECT_EQ(alarm_countdown(9, 0, 0, 0, 10, 0, 4), 3600004);
    // Hundredths truncate: 1 ms short of a minute is 59.99 s.
    EXPECT_EQ(alarm_countdown(9, 59, 0, 1, 10, 0, 0), 59990);
    // An alarm earlier in the day lies tomorrow.
    EXPECT_EQ(alarm_countdown(10, 0, 0, 0, 9, 0, 0), 23 * 3600 * 1000);
    // Below 20 ms it reads 0.
    EXPECT_EQ(alarm_countdown(9, 59, 59, 990, 10, 0, 9), 0);
    EXPECT_EQ(alarm_countdown(9, 59, 59, 980, 10, 0, 0), 20);
    EXPECT_EQ(countdown_noise_digit(0x7FFF), (0x7FFF >> 8) % 10);
}

TEST(FaceArea, GrowsToHoldWhatItIsGiven) {
    FaceArea a;
    EXPECT_TRUE(a.empty());
    a.add(face_area(254, 174, 27, 50));
    EXPECT_EQ(a, (FaceArea{254, 174, 281, 224}));
    a.add(FaceArea());  // nothing adds nothing
    a.add(face_area(10, 10, 0, 5));
    EXPECT_EQ(a, (FaceArea{254, 174, 281, 224}));
    a.add(face_area(34, 57, 12, 18));
    EXPECT_EQ(a, (FaceArea{34, 57, 281, 224}));
}

// The calendar waits for midnight while today is not on screen: never longer than a second, and the
// last second of the day ends on midnight itself.
TEST(WaitToMidnight, IsTheTimeLeftInTheDayUpToOneSecond) {
    const struct {
        int h, m, s, ms, wait;
    } cases[] = {
        {23, 59, 59, 500, 500}, {23, 59, 59, 999, 1}, {23, 59, 59, 0, 1000}, {23, 59, 58, 999, 1000},
        {0, 0, 0, 0, 1000},     {12, 0, 0, 0, 1000},  {0, 0, 0, 1, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms_to_midnight_of(c.h, c.m, c.s, c.ms), c.wait) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
}
