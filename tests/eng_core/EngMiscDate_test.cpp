// Tests of calendar arithmetic, comparison, parsing and the date and time strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "EngDebug.h"
#include "EngMiscDate.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Checks the calendar functions, first against tables of fixed dates and then against the C
// library's view of the current moment. The tables concentrate on the places where a date rolls
// over: ends of months and years, leap days and midnight. Invalid input is expected to leave the
// caller's struct unchanged or to return 0, mostly with a logged message. D builds the dates and
// Str turns them into text, so that a failed comparison prints a readable date.
class MiscDateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
};

EngMiscDate D(int y, int m, int d) {
    // The casts are required because braces do not allow narrowing from int. No range is checked,
    // which lets tests build impossible dates such as month 14.
    EngMiscDate date = {y, (char)m, (char)d};
    return date;
}

std::string Str(EngMiscDate d) {
    char buf[32];
    // The fields are padded with zeros, so two dates are equal exactly when their texts are.
    snprintf(buf, sizeof(buf), "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

TEST_F(MiscDateTest, DaysInMonth) {
    // Years divisible by 100 are leap years only if 400 divides them too: 2000 has 29 days in
    // February, 1900 and 2100 have 28. Months outside 1 to 12 give 0 and a message.
    const struct {
        int month, year, days;
    } cases[] = {{2, 2000, 29}, {2, 2012, 29}, {2, 1900, 28}, {2, 2013, 28}, {2, 2100, 28},
                 {1, 2013, 31}, {4, 2013, 30}, {12, 2013, 31}, {13, 2013, 0},  {0, 2013, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.days, EngMiscGetNumberOfDaysInMonth(c.month, c.year)) << c.month << "/" << c.year;
    }
    EXPECT_TRUE(LogContains("Invalid month 13"));
    EngMiscDate feb = D(2012, 2, 10);
    EXPECT_EQ(29, EngMiscGetNumberOfDaysInMonth(&feb));
    EXPECT_EQ(0, EngMiscGetNumberOfDaysInMonth((const EngMiscDate*)nullptr));
    int this_month = EngMiscGetNumberOfDaysInThisMonth();
    // The answer depends on the day the test runs, so only its limits can be checked.
    EXPECT_GE(this_month, 28);
    EXPECT_LE(this_month, 31);
}

TEST_F(MiscDateTest, DayOfYearAndWeek) {
    // Weeks here ignore weekdays: the number is day / 7 + 1, held at 52. Day 6 is still in week 1
    // and day 7 starts week 2. Day 356 gives 50 + 1 = 51, and day 366 would give 53 and is held at
    // 52. The two 1 March rows differ by the leap day, 61 against 60.
    const struct {
        EngMiscDate d;
        int day_of_year, week;
    } cases[] = {
        {D(2013, 1, 1), 1, 1},      {D(2013, 1, 6), 6, 1},     {D(2013, 1, 7), 7, 2},   {D(2012, 12, 31), 366, 52},
        {D(2013, 12, 31), 365, 52}, {D(2013, 12, 23), 357, 52}, {D(2013, 12, 22), 356, 51}, {D(2012, 3, 1), 61, 9},
        {D(2013, 3, 1), 60, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.day_of_year, EngMiscGetDayOfYearForDate(&c.d)) << Str(c.d);
        EXPECT_EQ(c.week, EngMiscGetWeekNumberForDate(&c.d)) << Str(c.d);
    }
    EXPECT_EQ(0, EngMiscGetDayOfYearForDate(nullptr));
    EXPECT_TRUE(LogContains("No date."));
    EngMiscDate bad = D(2013, 14, 1);
    EXPECT_EQ(0, EngMiscGetDayOfYearForDate(&bad));
    EXPECT_TRUE(LogContains("Invalid month 14."));
}

TEST_F(MiscDateTest, DayBeforeAndAfter) {
    const struct {
        EngMiscDate from, next;
    } cases[] = {
        {D(2013, 12, 31), D(2014, 1, 1)}, {D(2014, 2, 28), D(2014, 3, 1)}, {D(2012, 2, 28), D(2012, 2, 29)},
        {D(2012, 2, 29), D(2012, 3, 1)},  {D(2100, 2, 28), D(2100, 3, 1)}, {D(2000, 2, 28), D(2000, 2, 29)},
        {D(2014, 4, 30), D(2014, 5, 1)},  {D(2014, 5, 30), D(2014, 5, 31)}, {D(2014, 3, 5), D(2014, 3, 6)},
    };
    for (const auto& c : cases) {
        // Each row is used both ways: the step forward must give the next date, and stepping back
        // from there must return to the start.
        EngMiscDate d = c.from;
        EngMiscGetNextDay(&d);
        EXPECT_EQ(Str(c.next), Str(d)) << "after " << Str(c.from);
        EngMiscGetPreviousDay(&d);
        EXPECT_EQ(Str(c.from), Str(d)) << "before " << Str(c.next);
    }
    // The day before 1 March 2100 is 28 February: 2100 is not a leap year.
    EngMiscDate d = D(2100, 3, 1);
    EngMiscGetPreviousDay(&d);
    EXPECT_EQ("2100-02-28", Str(d));

    EngMiscDate bad = D(2014, 0, 5);
    EngMiscGetNextDay(&bad);
    // An impossible date is logged and left as it is, not rolled into a valid one. The same holds
    // below for day 32 when going back.
    EXPECT_EQ("2014-00-05", Str(bad));
    EXPECT_TRUE(LogContains("Invalid date 2014:00:05"));
    bad = D(2014, 5, 32);
    EngMiscGetPreviousDay(&bad);
    EXPECT_EQ("2014-05-32", Str(bad));
}

TEST_F(MiscDateTest, HourBeforeAndAfter) {
    EngMiscDateAndTime dt = {D(2014, 1, 31), 23, 10, 5};
    EngMiscGetNextHour(&dt);
    // Hour 23 wraps to 0 and carries into the date, which here crosses the end of a month as well.
    // Going back undoes both.
    EXPECT_EQ("2014-02-01", Str(dt.date));
    EXPECT_EQ(0, dt.hour);
    EngMiscGetPreviousHour(&dt);
    EXPECT_EQ("2014-01-31", Str(dt.date));
    EXPECT_EQ(23, dt.hour);
    EngMiscGetPreviousHour(&dt);
    EXPECT_EQ(22, dt.hour);
    EngMiscGetNextHour(&dt);
    EXPECT_EQ(23, dt.hour);
    EXPECT_EQ(10, dt.minute) << "minutes are left alone";
    // Hour -1 is not counted up to hour 0 of the same day: the date is expected to move on to 2
    // January with the hour at 0.
    EngMiscDateAndTime neg = {D(2014, 1, 1), -1, 0, 0};
    EngMiscGetNextHour(&neg);
    EXPECT_EQ("2014-01-02", Str(neg.date));
    EXPECT_EQ(0, neg.hour);
}

TEST_F(MiscDateTest, Comparison) {
    // In each row exactly one of the three answers is 1. The rows around New Year fail if month or
    // day is compared before the year, since 31 December 2013 has the larger month but is earlier.
    const struct {
        EngMiscDate a, b;
        char same, earlier, later;
    } cases[] = {
        {D(2014, 3, 5), D(2014, 3, 6), 0, 1, 0},  {D(2014, 3, 5), D(2014, 3, 5), 1, 0, 0},
        {D(2014, 4, 1), D(2014, 3, 31), 0, 0, 1}, {D(2013, 12, 31), D(2014, 1, 1), 0, 1, 0},
        {D(2015, 1, 1), D(2014, 12, 31), 0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.same, EngMiscDateAreDatesTheSame(c.a, c.b)) << Str(c.a) << " " << Str(c.b);
        EXPECT_EQ(c.earlier, EngMiscDateIsDateEarlierThanDate(c.a, c.b)) << Str(c.a) << " " << Str(c.b);
        EXPECT_EQ(c.later, EngMiscDateIsDateLaterThanDate(c.a, c.b)) << Str(c.a) << " " << Str(c.b);
    }
    EngMiscDate copy = D(1, 1, 1);
    EngMiscCopyDate(&copy, D(2014, 3, 5));
    EXPECT_EQ("2014-03-05", Str(copy));
    EngMiscCopyDate(nullptr, copy);
    // The text is looked up by its error number, so rewording the message does not break the test.
    EXPECT_TRUE(LogContains(DebugGetStringFromErrorNumber(DEBUG_ERR_BAPA)));
}

TEST_F(MiscDateTest, MinutesGrowWithTime) {
    EngMiscDateAndTime a = {D(2014, 1, 1), 0, 0, 0};
    EngMiscDateAndTime b = {D(2014, 1, 1), 1, 30, 0};
    EngMiscDateAndTime c = {D(2014, 1, 2), 0, 0, 0};
    EngMiscDateAndTime d = {D(2015, 1, 1), 0, 0, 0};
    // A day counts 1440 minutes and every year 366 days, 366 * 1440 = 527040, leap year or not.
    // Days count from 1, so 1 January already adds 1440. The value for 2014 is about 1.06 billion
    // and fits into 32 bits unsigned.
    EXPECT_EQ(1440u + 527040u * 2014u, EngMiscGetMinutesFromDateAndTime(&a));
    EXPECT_EQ(90u, EngMiscGetMinutesFromDateAndTime(&b) - EngMiscGetMinutesFromDateAndTime(&a));
    EXPECT_EQ(1440u, EngMiscGetMinutesFromDateAndTime(&c) - EngMiscGetMinutesFromDateAndTime(&a));
    EXPECT_EQ(527040u, EngMiscGetMinutesFromDateAndTime(&d) - EngMiscGetMinutesFromDateAndTime(&a));
    EXPECT_EQ(0u, EngMiscGetMinutesFromDateAndTime(nullptr));
}

TEST_F(MiscDateTest, ParsingDateAndTime) {
    // Time parts may be missing and then become 0, but a full date is required. The failing rows
    // sit just outside a limit: 1899, month 13, day 32, hour 24, minute 60 and second 60.
    const struct {
        const char* s;
        char ok;
        int y, mo, d, h, mi, sec;
    } cases[] = {
        {"2014-3-5", 1, 2014, 3, 5, 0, 0, 0},          {"2014-03-05 13:45:09", 1, 2014, 3, 5, 13, 45, 9},
        {"2014-12-31 23", 1, 2014, 12, 31, 23, 0, 0},  {"1900-1-1 0:0:0", 1, 1900, 1, 1, 0, 0, 0},
        {"1899-12-31", 0, 0, 0, 0, 0, 0, 0},           {"2014-13-01", 0, 0, 0, 0, 0, 0, 0},
        {"2014-1-32", 0, 0, 0, 0, 0, 0, 0},            {"2014-1-1 24:00:00", 0, 0, 0, 0, 0, 0, 0},
        {"2014-1-1 1:60:00", 0, 0, 0, 0, 0, 0, 0},     {"2014-1-1 1:0:60", 0, 0, 0, 0, 0, 0, 0},
        {"garbage", 0, 0, 0, 0, 0, 0, 0},              {"2014", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Without a reset in each round, messages from earlier rows would still be in the log.
        ResetLogForTest();
        // The odd start values serve both outcomes: on success a missing time must overwrite the
        // 7s with 0, and on failure they must still be there.
        EngMiscDateAndTime dt = {D(1, 1, 1), 7, 7, 7};
        EXPECT_EQ(c.ok, EngMiscSetDateAndTimeStructFromString(c.s, &dt)) << c.s;
        if (c.ok) {
            EXPECT_EQ(c.y, dt.date.year) << c.s;
            EXPECT_EQ(c.mo, dt.date.month) << c.s;
            EXPECT_EQ(c.d, dt.date.day) << c.s;
            EXPECT_EQ(c.h, dt.hour) << c.s;
            EXPECT_EQ(c.mi, dt.minute) << c.s;
            EXPECT_EQ(c.sec, dt.second) << c.s;
        } else {
            EXPECT_EQ(1, dt.date.year) << "unchanged on failure: " << c.s;
            EXPECT_EQ(7, dt.hour);
            EXPECT_TRUE(LogContains(std::string("Invalid date in string: ") + c.s + ".")) << c.s;
        }
    }
    EngMiscDateAndTime dt;
    EXPECT_FALSE(EngMiscSetDateAndTimeStructFromString("", &dt));
    EXPECT_FALSE(EngMiscSetDateAndTimeStructFromString("2014-1-1", nullptr));
}

TEST_F(MiscDateTest, DisplayStrings) {
    // Day and month are printed without padding, but the year has at least four digits, so 999
    // becomes 0999.
    EngMiscDate d = D(2014, 3, 5);
    EXPECT_STREQ("5/3/2014", EngMiscGetDateAsString(&d));
    EngMiscDate early = D(999, 12, 25);
    EXPECT_STREQ("25/12/0999", EngMiscGetDateAsString(&early));
    EXPECT_STREQ("00/00/00", EngMiscGetDateAsString(nullptr));
}

// Sets the process's time zone for one test and puts the old one back, also when an assertion ends it early.
class TimeZoneForTest {
public:
    // tzset makes the C library read TZ again, so it has to follow the change of the variable.
    explicit TimeZoneForTest(const char* zone) : tz_(std::in_place, "TZ", zone) { tzset(); }
    ~TimeZoneForTest() {
        // The old value must be back before tzset runs. A plain member would be destroyed only
        // after this body, too late for that call, which is why the variable sits in an optional.
        tz_.reset();
        tzset();
    }

private:
    std::optional<ScopedEnv> tz_;
};

// Today and now against the C library's own local time. The reads are repeated until they all fall within one
// second of the clock, so that no tick of a minute, hour or day between them can make the comparison fail.
TEST_F(MiscDateTest, TodayAndNowAreLocalTime) {
    // A zone 14 hours east of UTC (POSIX writes the offset west), so that local and UTC hours differ.
    TimeZoneForTest zone("XST-14");
    EngMiscDate today;
    int day_of_year = 0;
    EngMiscDateAndTime now;
    std::string date_text, time_text, both_text;
    // Different start values, so that the loop runs at least once.
    time_t before = 0;
    time_t after = 1;
    for (int attempt = 0; attempt < 50 && before != after; attempt++) {
        before = time(nullptr);
        ASSERT_TRUE(EngMiscGetTodaysDate(&today));
        day_of_year = EngMiscGetTodaysDayOfYear();
        EngMiscGetCurrentDateAndTime(&now);
        // Copied into std::string at once, so that later calls cannot change the text already
        // read.
        date_text = EngMiscGetCurrentDateAsString();
        time_text = EngMiscGetCurrentTimeAsString(1);
        both_text = EngMiscGetCurrentDateAndTimeAsString(0);
        after = time(nullptr);
    }
    ASSERT_EQ(before, after) << "the clock kept moving between the reads";

    struct tm lt;
    localtime_r(&before, &lt);
    char date[32], hm[16], hms[16];
    // tm counts months from 0 and years from 1900, and tm_yday below starts at 0, while the
    // engine's values start at 1 and use the full year.
    snprintf(date, sizeof(date), "%d/%d/%04d", lt.tm_mday, lt.tm_mon + 1, lt.tm_year + 1900);
    snprintf(hm, sizeof(hm), "%d:%02d", lt.tm_hour, lt.tm_min);
    // The C library may report second 60 for a leap second, and the expected text stops at 59.
    snprintf(hms, sizeof(hms), "%d:%02d:%02d", lt.tm_hour, lt.tm_min, lt.tm_sec > 59 ? 59 : lt.tm_sec);
    EXPECT_EQ(lt.tm_year + 1900, today.year);
    EXPECT_EQ(lt.tm_mon + 1, today.month);
    EXPECT_EQ(lt.tm_mday, today.day);
    EXPECT_EQ(lt.tm_yday + 1, day_of_year);
    EXPECT_EQ(date, date_text);
    EXPECT_EQ(hms, time_text);
    // The argument 0 leaves out the seconds, while 1 in the time string above includes them.
    EXPECT_EQ(std::string(date) + " " + hm, both_text);
    EXPECT_EQ(today.year, now.date.year);
    EXPECT_EQ(lt.tm_hour, now.hour);
    EXPECT_EQ(lt.tm_min, now.minute);
    struct tm utc;
    gmtime_r(&before, &utc);
    // If UTC is 15:00, local time is (15 + 14) % 24 = 5 on the next day.
    EXPECT_EQ((utc.tm_hour + 14) % 24, now.hour) << "local time, not UTC";
    int h = -1, m = -1, s = -1;
    // This reads the clock again, after the compared second may have passed, so only ranges are
    // checked.
    EngMiscGetCurrentTime(&h, &m, &s);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 23);
    EXPECT_LE(s, 59);
    EngMiscGetCurrentTime(nullptr, nullptr, nullptr);
    EXPECT_FALSE(EngMiscGetTodaysDate(nullptr));
    int th, tm_, ts;
    EXPECT_EQ(3, sscanf(time_text.c_str(), "%d:%d:%d", &th, &tm_, &ts)) << time_text;
}

}  // namespace
