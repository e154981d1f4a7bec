// EngMiscDate.h: calendar dates and clock times: today, calendar arithmetic, comparison, parsing and display strings.
#pragma once

#include "EngTypes.h"

typedef int EngMiscYear;
typedef int EngMiscMonth;

typedef struct _EngMiscDate {
    int year;    // the full year, such as 2014
    char month;  // 1 to 12
    char day;    // 1 to 31
} EngMiscDate;

typedef struct _EngMiscTime {
    int hour;  // 0 to 23
    char minute;
    char second;
} EngMiscTime;

typedef struct _EngMiscDateAndTime {
    EngMiscDate date;
    int hour;
    char minute;
    char second;
} EngMiscDateAndTime;

// Today and now, in the local time zone.
char EngMiscGetTodaysDate(EngMiscDate* d);
int EngMiscGetTodaysDayOfYear();
void EngMiscGetCurrentTime(int* hour, int* minute, int* second);
void EngMiscGetCurrentTime(EngMiscTime* t);
void EngMiscGetCurrentDateAndTime(EngMiscDateAndTime* dt);

// Calendar arithmetic (Gregorian leap rule).
int EngMiscGetNumberOfDaysInMonth(EngMiscMonth month, EngMiscYear year);
int EngMiscGetNumberOfDaysInMonth(const EngMiscDate* d);
int EngMiscGetNumberOfDaysInThisMonth();
int EngMiscGetDayOfYearForDate(const EngMiscDate* d);
// Day of the year / 7 + 1, at most 52.
int EngMiscGetWeekNumberForDate(const EngMiscDate* d);
void EngMiscGetPreviousDay(EngMiscDate* d);
void EngMiscGetNextDay(EngMiscDate* d);
void EngMiscGetPreviousHour(EngMiscDateAndTime* dt);
void EngMiscGetNextHour(EngMiscDateAndTime* dt);

// Comparison and copying.
char EngMiscDateAreDatesTheSame(EngMiscDate a, EngMiscDate b);
char EngMiscDateIsDateEarlierThanDate(EngMiscDate a, EngMiscDate b);
char EngMiscDateIsDateLaterThanDate(EngMiscDate a, EngMiscDate b);
void EngMiscCopyDate(EngMiscDate* dst, EngMiscDate src);
// A number that grows with time (every year counted as 366 days), for ordering and differences within a year.
EngUInt32 EngMiscGetMinutesFromDateAndTime(EngMiscDateAndTime* dt);

// Parses "year-month-day hour:minute:second" (missing parts at the end count as 0).
char EngMiscSetDateAndTimeStructFromString(const char* s, EngMiscDateAndTime* dt);

// Display strings "day/month/year" and "hour:mm:ss", in one shared buffer overwritten by the next call.
const char* EngMiscGetCurrentDateAsString();
const char* EngMiscGetDateAsString(EngMiscDate* d);
const char* EngMiscGetCurrentDateAndTimeAsString(char with_seconds);
const char* EngMiscGetCurrentTimeAsString(char with_seconds);
