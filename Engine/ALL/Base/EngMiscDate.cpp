// EngMiscDate.cpp: dates and times from the system clock in the local time zone, and calendar arithmetic.
#include "EngMiscDate.h"

#include <cstdio>
#include <ctime>

#include "EngDebug.h"

namespace {

// Indexed by month - 1. February is held as 28, and EngMiscGetNumberOfDaysInMonth supplies the
// leap day.
const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Shared by the functions that return display strings: two of their results used in one print call
// would show the same text, so copy the first before asking for the second.
char emd_string[64];

// Century years are leap only when divisible by 400: 2012 and 2000 are, 1900 and 2100 are not.
char IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

struct tm LocalNow() {
    time_t now = time(nullptr);
    struct tm local = {};
    // localtime_r fills our own struct, unlike localtime, which returns shared storage.
    localtime_r(&now, &local);
    return local;
}

// A date the day before and after can start from: a month of 1 to 12 and a day of 1 to 31.
char CanStepDate(const char* signature, const EngMiscDate* d) {
    if (!d) {
        // A null date is turned down silently, while fields out of range are reported under the
        // caller's signature.
        return 0;
    }
    if (d->month < 1 || d->month > 12 || d->day < 1 || d->day > 31) {
        DebugErrorAlt(signature, "Invalid date %04d:%02d:%02d", d->year, d->month, d->day);
        return 0;
    }
    return 1;
}

}  // namespace

char EngMiscGetTodaysDate(EngMiscDate* d) {
    if (!d) {
        return 0;
    }
    struct tm local = LocalNow();
    // The C library counts years from 1900 and months from 0, so tm_year 114 with tm_mon 0 is
    // January 2014.
    d->year = local.tm_year + 1900;
    d->month = (char)(local.tm_mon + 1);
    d->day = (char)local.tm_mday;
    return 1;
}

int EngMiscGetTodaysDayOfYear() {
    // tm_yday starts at 0; adding 1 makes 1 January day 1, as in EngMiscGetDayOfYearForDate.
    return LocalNow().tm_yday + 1;
}

// Each output is optional; a null pointer skips that part.
void EngMiscGetCurrentTime(int* hour, int* minute, int* second) {
    struct tm local = LocalNow();
    if (hour) {
        *hour = local.tm_hour;
    }
    if (minute) {
        *minute = local.tm_min;
    }
    if (second) {
        // A leap second reads as 59.
        *second = local.tm_sec > 59 ? 59 : local.tm_sec;
    }
}

void EngMiscGetCurrentTime(EngMiscTime* t) {
    if (!t) {
        return;
    }
    int h, m, s;
    EngMiscGetCurrentTime(&h, &m, &s);
    t->hour = h;
    t->minute = (char)m;
    t->second = (char)s;
}

void EngMiscGetCurrentDateAndTime(EngMiscDateAndTime* dt) {
    if (!dt) {
        return;
    }
    // One read of the clock, so that midnight cannot fall between the date and the time.
    struct tm local = LocalNow();
    dt->date.year = local.tm_year + 1900;
    dt->date.month = (char)(local.tm_mon + 1);
    dt->date.day = (char)local.tm_mday;
    dt->hour = local.tm_hour;
    dt->minute = (char)local.tm_min;
    dt->second = (char)(local.tm_sec > 59 ? 59 : local.tm_sec);
}

// An invalid month is reported and gives 0, which is not a real month length, so callers can test
// for it.
int EngMiscGetNumberOfDaysInMonth(EngMiscMonth month, EngMiscYear year) {
    if (month < 1 || month > 12) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid month %d", month);
        return 0;
    }
    if (month == 2 && IsLeapYear(year)) {
        return 29;
    }
    return kMonthLengths[month - 1];
}

int EngMiscGetNumberOfDaysInMonth(const EngMiscDate* d) {
    if (!d) {
        return 0;
    }
    return EngMiscGetNumberOfDaysInMonth(d->month, d->year);
}

int EngMiscGetNumberOfDaysInThisMonth() {
    EngMiscDate today;
    EngMiscGetTodaysDate(&today);
    return EngMiscGetNumberOfDaysInMonth(&today);
}

int EngMiscGetDayOfYearForDate(const EngMiscDate* d) {
    if (!d) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No date.");
        return 0;
    }
    if (d->month < 1 || d->month > 12) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid month %d.", d->month);
        return 0;
    }
    // Starts from the day and adds the lengths of the full months before it: 1 March is 1 + 31 +
    // 28 = 60 in 2014 and 61 in 2012.
    int days = d->day;
    for (int m = 1; m < d->month; m++) {
        days += EngMiscGetNumberOfDaysInMonth(m, d->year);
    }
    return days;
}

int EngMiscGetWeekNumberForDate(const EngMiscDate* d) {
    if (!d) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No date.");
        return 0;
    }
    int week = EngMiscGetDayOfYearForDate(d) / 7 + 1;
    // The cap folds the last days of the year into week 52: day 364 gives 364 / 7 + 1 = 53, which
    // becomes 52.
    return week > 52 ? 52 : week;
}

void EngMiscGetPreviousDay(EngMiscDate* d) {
    if (!CanStepDate(__PRETTY_FUNCTION__, d)) {
        return;
    }
    if (d->day >= 2) {
        d->day--;
        return;
    }
    // 1 January is handled apart because the year changes too; December always ends on the 31st.
    if (d->month == 1) {
        d->year--;
        d->month = 12;
        d->day = 31;
        return;
    }
    // The full leap rule, so that the day before 1 March 2100 is 28 February.
    d->month--;
    // The month has already been stepped back, so this is the length of the earlier month.
    d->day = (char)EngMiscGetNumberOfDaysInMonth(d->month, d->year);
}

void EngMiscGetNextDay(EngMiscDate* d) {
    if (!CanStepDate(__PRETTY_FUNCTION__, d)) {
        return;
    }
    // The month length decides between a step and a roll over: 28 February goes to the 29th in
    // 2012 but to 1 March in 2014.
    if (d->day < EngMiscGetNumberOfDaysInMonth(d->month, d->year)) {
        d->day++;
        return;
    }
    d->day = 1;
    if (d->month == 12) {
        d->month = 1;
        d->year++;
    } else {
        d->month++;
    }
}

void EngMiscGetPreviousHour(EngMiscDateAndTime* dt) {
    if (!dt) {
        return;
    }
    // Midnight steps the date back first: 00:30 on 1 March 2014 becomes 23:30 on 28 February.
    // Minutes and seconds are kept.
    if (dt->hour <= 0) {
        EngMiscGetPreviousDay(&dt->date);
        dt->hour = 23;
    } else {
        dt->hour--;
    }
}

void EngMiscGetNextHour(EngMiscDateAndTime* dt) {
    if (!dt) {
        return;
    }
    // Hour 23, or one outside the day, moves to hour 0 of the next day.
    if (dt->hour > 22 || dt->hour < 0) {
        EngMiscGetNextDay(&dt->date);
        dt->hour = 0;
    } else {
        dt->hour++;
    }
}

char EngMiscDateAreDatesTheSame(EngMiscDate a, EngMiscDate b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

char EngMiscDateIsDateEarlierThanDate(EngMiscDate a, EngMiscDate b) {
    // Compares from the largest unit down, so month and day count only when the years match. Equal
    // dates are neither earlier nor later.
    if (a.year != b.year) {
        return (unsigned)a.year < (unsigned)b.year;
    }
    if (a.month != b.month) {
        return a.month < b.month;
    }
    return a.day < b.day;
}

char EngMiscDateIsDateLaterThanDate(EngMiscDate a, EngMiscDate b) {
    return EngMiscDateIsDateEarlierThanDate(b, a);
}

void EngMiscCopyDate(EngMiscDate* dst, EngMiscDate src) {
    if (!dst) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    *dst = src;
}

EngUInt32 EngMiscGetMinutesFromDateAndTime(EngMiscDateAndTime* dt) {
    if (!dt) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    EngUInt32 day = (EngUInt32)EngMiscGetDayOfYearForDate(&dt->date);
    // A day has 1440 minutes and a year is given 366 * 1440 = 527040, so a later year always
    // outranks day 366 of the one before. After a year of 365 days the numbers jump: 23:59 on 31
    // December to 00:00 on 1 January differs by 1441, not 1.
    return (EngUInt32)dt->minute + 60u * (EngUInt32)dt->hour + 1440u * day + 527040u * (EngUInt32)dt->date.year;
}

char EngMiscSetDateAndTimeStructFromString(const char* s, EngMiscDateAndTime* dt) {
    if (!s || !s[0] || !dt) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Parts that are not read keep their 0. A missing time therefore means midnight, but "2014-03"
    // is refused below because its day is 0.
    sscanf(s, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid date in string: %s.", s);
        return 0;
    }
    // Written only after every part passed its check, so a refused string leaves dt as it was.
    dt->date.year = year;
    dt->date.month = (char)month;
    dt->date.day = (char)day;
    dt->hour = hour;
    dt->minute = (char)minute;
    dt->second = (char)second;
    return 1;
}

const char* EngMiscGetCurrentDateAsString() {
    EngMiscDate today;
    EngMiscGetTodaysDate(&today);
    return EngMiscGetDateAsString(&today);
}

const char* EngMiscGetDateAsString(EngMiscDate* d) {
    if (!d) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        // Null still yields printable text, so the result can go straight into a format call.
        snprintf(emd_string, sizeof(emd_string), "00/00/00");
        return emd_string;
    }
    // Only the year is padded: 5 March 2014 reads "5/3/2014".
    snprintf(emd_string, sizeof(emd_string), "%d/%d/%04d", d->day, d->month, d->year);
    return emd_string;
}

const char* EngMiscGetCurrentDateAndTimeAsString(char with_seconds) {
    EngMiscDateAndTime now;
    // Takes date and time from a single clock read, so the string cannot mix two days.
    EngMiscGetCurrentDateAndTime(&now);
    if (with_seconds) {
        snprintf(emd_string, sizeof(emd_string), "%d/%d/%04d %d:%02d:%02d", now.date.day, now.date.month,
                 now.date.year, now.hour, now.minute, now.second);
    } else {
        snprintf(emd_string, sizeof(emd_string), "%d/%d/%04d %d:%02d", now.date.day, now.date.month, now.date.year,
                 now.hour, now.minute);
    }
    return emd_string;
}

const char* EngMiscGetCurrentTimeAsString(char with_seconds) {
    int h, m, s;
    EngMiscGetCurrentTime(&h, &m, &s);
    if (with_seconds) {
        snprintf(emd_string, sizeof(emd_string), "%d:%02d:%02d", h, m, s);
    } else {
        snprintf(emd_string, sizeof(emd_string), "%d:%02d", h, m);
    }
    return emd_string;
}
