// EngLaunch.h: opening a file in an application the player chose.
#pragma once

// Opens a file in a chosen application: a ".desktop" entry (started through "gio launch") or an executable, with
// the file as its one argument (no shell). The launch hook of EngMain.h sees executables too.
char EngMiscOpenWithApplication(const char* application, const char* path);
