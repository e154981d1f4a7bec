// Updater.h: the update check in its own small native window, the weekly check around it, and the download of a
// new version (or of another game's installer) onto the Desktop.
#pragma once

#include "EngMiscDate.h"

class SWin;

// The programs and editions the maker's update service knows.
typedef int UpdaterProgramName;
typedef int UpdaterProgramType;
enum {
    UPDATER_PROGRAM_DAVAVE = 7,
    UPDATER_URL_SIZE = 512,
    UPDATER_HTML_SIZE = 2048,
    UPDATER_LINK_SIZE = 256,
    // Seconds a short answer stands on the screen, from when it is drawn, before the window closes.
    UPDATER_SHOW_SECONDS = 2
};

// Asks the service whether a newer version exists and shows its answer; after "is out of date." the player may
// download it. 1 only when a download was started.
char Updater(UpdaterProgramName program, float version, UpdaterProgramType edition);
// At most once in 7 days: 0 with a null date or a date later than 7 days before today; otherwise stores today in
// it and gives the result of Updater.
char UpdaterDoWeeklyVersionCheck(EngMiscDate* last_check, UpdaterProgramName program, float version,
                                 UpdaterProgramType edition);

// The version-check address of a program; 0 ("Unknown program name") for an id outside the table.
char UpdaterSetupUrl(UpdaterProgramName program, float version, UpdaterProgramType edition);
const char* UpdaterGetUrl();
// Reads the service's answer into the module's reply; 1 when one was read and is not an error (with check_only,
// as soon as anything was read).
char UpdaterReadURL(const char* url, char check_only);
// The display name of the program of the last address built.
const char* UpdaterGetProgramName();

// Takes a reply in place: cuts it at "#DL:" and stores a link found there (https only, 11 to 255 characters from
// the marker on). 1 error reply, 2 newer version, 3 no newer version.
enum { UPDATER_REPLY_ERROR = 1, UPDATER_REPLY_OUT_OF_DATE = 2, UPDATER_REPLY_CURRENT = 3 };
int UpdaterTakeReply(char* reply);
// The stored download link (empty when none).
const char* UpdaterGetLink();
void UpdaterSetLink(const char* link);
// The file name a link is saved under: the last segment of its path, percent-decoded; a name that could leave the
// folder or hold control characters gives "Plondervik Download" instead. 1 when the link's own name was usable.
char UpdaterLinkFileName(const char* link, char* out, int size);

// Downloads the stored link (null) as the game's own update, or a given link as another game's installer whose
// file must have the SHA-256 (64 hex digits) given; an installer ".zip" is unpacked into a folder on the Desktop
// and deleted. 0 for a link without "/"; 1 once tried and its result shown.
char UpdaterStartDownload(const char* link);
char UpdaterStartCustomDownload(const char* link, const char* sha256_hex);
// The partial file of a running download.
const char* UpdaterGetPartialPath();
// The folder another game's archive was unpacked into by the last download (empty when none).
const char* UpdaterGetUnpackedFolder();

// The window of the check or download while one is open (null otherwise), for tests that press its buttons.
SWin* UpdaterGetWindow();
// Index of the window's text control, -1 when none.
int UpdaterGetTextButton();
