// Updater.cpp: the program table, the version check's address and reply, the checking and out-of-date windows,
// and the weekly check.
#include "Updater.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngInternet.h"
#include "EngLanguages.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "SWin.h"
#include "UpdaterWindow.h"

namespace {

// Builds the address of a version check, reads the service's answer and takes the player through
// the result in one small window. Updater runs the steps in a fixed order: UpdaterSetupUrl fills
// up_url, UpdaterReadURL fills up_html, and UpdaterTakeReply cuts that text in place and files a
// link from it in up_link. When the answer reports a newer version and the player accepts, the
// download starts from that stored link. The buffers are shared by the whole module, so two checks
// must not overlap. UpdaterDoWeeklyVersionCheck puts a date test in front of the same path.
const char kCheckPath[] = "/cgi-bin/common/updater/CheckVersionV2.cgi";
const char kPlatform[] = "Linux";
const char kLinkMark[] = "#DL:";
const int kReadTimeout = 5;

// short_name goes into the request address, while the display names are only for the player;
// changing a short_name changes what the service is asked about.
struct ProgramRow {
    UpdaterProgramName id;
    const char* short_name;
    const char* display_name;
    // The name of program-type code 1, where the program has a second edition.
    const char* second_display_name;
};

// The maker's programs; 15 has no row.
const ProgramRow kPrograms[] = {
    {1, "Brisk", "Plondervik' Brisk", nullptr},
    {2, "Tarrok", "Plondervik' Tarrok", nullptr},
    {3, "Mendel", "Plondervik' Mendel Patience", nullptr},
    {4, "Quorra", "Plondervik' Quorra", nullptr},
    {5, "Skelby", "Plondervik' Skelby Bridge", nullptr},
    {6, "Wendle", "Plondervik' Wendle Dominoes", nullptr},
    {UPDATER_PROGRAM_DAVAVE, "Davave", "Plondervik' Davave", nullptr},
    {8, "Holloway", "Plondervik' Holloway Spades", nullptr},
    {9, "Ruffle", "Plondervik' Ruffle Euchre", nullptr},
    {10, "Pinnock", "Plondervik' Pinnock Pinochle", nullptr},
    {11, "Cribbet", "Plondervik' Cribbet", nullptr},
    {12, "Gallant", "Plondervik' Gallant Rummy", nullptr},
    {13, "Trestle", "Plondervik' Trestle Mahjong", nullptr},
    {14, "Marrow", "Plondervik' Marrow Backgammon", "Plondervik' Marrow Backgammon Lite"},
    {16, "Sable", "Plondervik' Sable Chess", nullptr},
};

char up_url[UPDATER_URL_SIZE];
char up_html[UPDATER_HTML_SIZE];
char up_link[UPDATER_LINK_SIZE];
// Starts on a program that has a row, so UpdaterGetProgramName gives a real name even before an
// address was built.
UpdaterProgramName up_program_name = UPDATER_PROGRAM_DAVAVE;
UpdaterProgramType up_program_type = 0;

const ProgramRow* FindProgram(UpdaterProgramName program) {
    for (const ProgramRow& row : kPrograms) {
        if (row.id == program) return &row;
    }
    return nullptr;
}

const char* Text(const char* token, const char* fallback) { return EngLanguagesGetStringIfExists(token, fallback); }

// Shows the closing text, lets it stand for its time counted from when it is on the screen (the window may be
// closed first), and closes the window.
void ShowFinalText(UpdaterWindow* window, const char* text) {
    window->ShowText(text);
    const double until = EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() + UPDATER_SHOW_SECONDS;
    while (window->Win()->ProcessAnyWindowsMessages() &&
           EngMainGetCurrentTimeWithoutUpdatingGlobalCurrentTime() < until) {
        EngMiscCallPlatformSleepFunc(0.02);
    }
    window->Close();
}

}  // namespace

const char* UpdaterGetProgramName() {
    const ProgramRow* row = FindProgram(up_program_name);
    if (!row) return "";
    // The second name needs both edition 1 and a row that has one: program 14 with edition 1 gives
    // the Lite name, program 2 with edition 1 still gives its ordinary one.
    return up_program_type == 1 && row->second_display_name ? row->second_display_name : row->display_name;
}

char UpdaterSetupUrl(UpdaterProgramName program, float version, UpdaterProgramType edition) {
    // The lookup comes before any state changes, so an unknown id leaves the earlier program,
    // edition and address as they were.
    const ProgramRow* row = FindProgram(program);
    if (!row) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown program name");
        return 0;
    }
    up_program_name = program;
    up_program_type = edition;
    // Every edition of this build sends the one word the service knows it by.
    const char* type_word = EngSettingsGetString(ENG_SETTING_UPDATER_PROGRAM_TYPE);
    // The word is percent-encoded because it lands inside a query string, where a blank or "&"
    // would break the parameters apart. The coded copy belongs to this function and is freed once
    // the address is written.
    char* type_coded = EngInternetURLEncodeString(type_word ? type_word : "");
    // The version is sent with three decimals, so 1.5 goes out as "1.500" and the rounding hides
    // float noise such as 2.0999999 for 2.1.
    snprintf(up_url, sizeof(up_url), "%s%s?platform=%s&program=%s&program_type=%s&version=%.3f",
             EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE), kCheckPath, kPlatform, row->short_name,
             type_coded ? type_coded : "", (double)version);
    EngFree(type_coded, 0, "UpdaterSetupUrl");
    return 1;
}

const char* UpdaterGetUrl() { return up_url; }

const char* UpdaterGetLink() { return up_link; }

// A null link empties the stored one; a longer text is cut to 255 characters.
void UpdaterSetLink(const char* link) { snprintf(up_link, sizeof(up_link), "%s", link ? link : ""); }

int UpdaterTakeReply(char* reply) {
    // An empty reply or one starting with " X" counts as an error, and the function returns before
    // it touches the text or the stored link.
    if (!reply[0] || (reply[0] == ' ' && reply[1] == 'X')) return UPDATER_REPLY_ERROR;
    char* mark = strstr(reply, kLinkMark);
    if (mark) {
        // The length counts from the marker to the end of the reply. Keeping it under
        // UPDATER_LINK_SIZE means that whatever stands between the brackets fits the local buffer
        // below.
        const size_t tail = strlen(mark);
        if (tail >= UPDATER_LINK_SIZE) {
            DebugInfo("Link too long <%.40s...>", mark);
        } else if (tail > 10) {
            const char* open = strchr(mark, '<');
            const char* close = open ? strchr(open, '>') : nullptr;
            // The closing bracket is searched for only after the opening one. A distance below 2
            // means "<>" with nothing inside; "<abc>" has distance 4 and yields the 3 characters
            // between.
            if (!open || !close || close - open < 2) {
                DebugInfo("No link in <%s>", mark);
            } else {
                char link[UPDATER_LINK_SIZE];
                snprintf(link, sizeof(link), "%.*s", (int)(close - open - 1), open + 1);
                // A link leads to a program the player will run: only a verified connection may bring it.
                if (strncmp(link, "https://", 8) != 0) {
                    DebugInfo("Download links must be https <%s>", link);
                } else {
                    UpdaterSetLink(link);
                }
            }
        }
        // The marker and what follows it are never shown.
        *mark = 0;
    }
    // The search runs after the cut, so the phrase counts only in the part the player will see,
    // not behind the marker.
    return strstr(reply, "is out of date.") ? UPDATER_REPLY_OUT_OF_DATE : UPDATER_REPLY_CURRENT;
}

char UpdaterReadURL(const char* url, char check_only) {
    // Emptied first, so that a failed read cannot leave the text of an earlier check behind.
    up_html[0] = 0;
    EngUInt32 received = 0;
    const char got = EngInternetConnectAndReadURL(url, up_html, sizeof(up_html), &received, nullptr, nullptr,
                                                  kReadTimeout, 0);
    if (got != 1 || received == 0) {
        DebugInfo("Could not read the version check (%d).", got);
        return 0;
    }
    // With check_only the content does not matter: even an error reply shows that the service
    // answered.
    if (check_only) return 1;
    if (!up_html[0] || (up_html[0] == ' ' && up_html[1] == 'X')) {
        DebugInfo("Got result <%s>", up_html);
        return 0;
    }
    return 1;
}

char Updater(UpdaterProgramName program, float version, UpdaterProgramType edition) {
    UpdaterWindow window;
    if (!window.OpenChecking()) return 0;
    window.ShowText(Text("Updater_CheckingForUpdates", "Checking for updates ..."));
    const char* failed = Text("Updater_CheckFailed", "Check Failed.");
    // The order matters: the address must exist before it is read, and without a connection no
    // request is made. The three failures end in the same closing text.
    if (!UpdaterSetupUrl(program, version, edition) || !EngInternetIsConnected() || !UpdaterReadURL(up_url, 0)) {
        ShowFinalText(&window, failed);
        return 0;
    }
    const int kind = UpdaterTakeReply(up_html);
    if (kind == UPDATER_REPLY_ERROR) {
        ShowFinalText(&window, failed);
        return 0;
    }
    if (kind == UPDATER_REPLY_CURRENT) {
        ShowFinalText(&window, Text("Updater_NoNewVersionExists", "No new version exists at this time."));
        return 0;
    }
    // The checking window is closed before the same object runs the out-of-date window, which
    // shows the reply already cut at the marker.
    window.Close();
    if (!window.RunOutOfDate(up_html)) return 0;
    // Null selects the link stored by UpdaterTakeReply. If none is stored, the empty text has no
    // "/" and the download is refused with 0.
    return UpdaterStartDownload(nullptr);
}

char UpdaterDoWeeklyVersionCheck(EngMiscDate* last_check, UpdaterProgramName program, float version,
                                 UpdaterProgramType edition) {
    if (!last_check) {
        return 0;
    }
    EngMiscDate today, week_ago;
    EngMiscGetTodaysDate(&today);
    week_ago = today;
    // Stepping back one day at a time leaves month and year ends to the date helper: from 3 March
    // in a common year, seven steps reach 24 February.
    for (int i = 0; i < 7; i++) {
        EngMiscGetPreviousDay(&week_ago);
    }
    // With today the 15th, week_ago is the 8th: a last check on the 9th is too recent, one on the
    // 8th is due again. Today's date is stored before the check runs, so a failed check also waits
    // for the next week.
    if (EngMiscDateIsDateLaterThanDate(*last_check, week_ago)) {
        return 0;
    }
    *last_check = today;
    return Updater(program, version, edition);
}
