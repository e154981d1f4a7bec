// Updater.h: the update check in its own small native window, and the weekly check around it.
#pragma once

#include "EngMiscDate.h"

// The programs and editions the maker's update service knows.
typedef int UpdaterProgramName;
typedef int UpdaterProgramType;
enum { UPDATER_PROGRAM_DAVAVE = 7 };

// Shows "Checking for updates ..." in a window titled by the "SWIN" text, asks the maker's update service, and
// shows its answer; an answer that cannot be had shows "Check Failed." for 2 s. 1 only when a download was
// started.
char Updater(UpdaterProgramName program, float version, UpdaterProgramType edition);
// At most once in 7 days: 0 with a null date or a date later than 7 days before today; otherwise stores today in
// it and gives the result of Updater.
char UpdaterDoWeeklyVersionCheck(EngMiscDate* last_check, UpdaterProgramName program, float version,
                                 UpdaterProgramType edition);
// The service's answer: 1 when it says no newer version exists, 0 when it could not be asked. Until the online
// services exist there is no service to ask.
char UpdaterAskService(UpdaterProgramName program, float version, UpdaterProgramType edition, char* text,
                       int size);
