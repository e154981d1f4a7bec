// EngSettings.h: the program's settings (keys, passwords, hosts, ports), read once from Settings.json in the bundle.
#pragma once

#include <cstddef>

#include "EngTypes.h"

// Setting names; each has a built-in default in EngSettings.cpp, and Resources/Settings.json holds the same
// members with the same values.
#define ENG_SETTING_FILE_KEY "FileKey"
#define ENG_SETTING_WEB_SITE "WebSite"
// Network play: the lobby server, the web service and the keys of the reports sent to it.
#define ENG_SETTING_LOBBY_ADDRESS "LobbyServerAddress"
#define ENG_SETTING_LOBBY_PORT "LobbyServerPort"
// A new player's game port (network games use it and the next one).
#define ENG_SETTING_GAME_PORT "GamePort"
// The page that shows a player the Internet address it is seen from, and the caption of its button.
#define ENG_SETTING_IP_LOOKUP_PAGE "IpLookupPage"
#define ENG_SETTING_IP_LOOKUP_CAPTION "IpLookupCaption"
#define ENG_SETTING_WEB_SERVICE_BASE "WebServiceBaseAddress"
// The page a network game reads to learn whether this machine still reaches the Internet.
#define ENG_SETTING_CONNECTIVITY_PAGE "ConnectivityTestPage"
#define ENG_SETTING_GAME_REPORT_KEY "GameReportKey"
#define ENG_SETTING_CHAT_REPORT_KEY "ChatReportKey"
// The STUN servers ("host" or "host:port").
#define ENG_SETTING_STUN_PRIMARY "StunServerPrimary"
#define ENG_SETTING_STUN_SECONDARY "StunServerSecondary"
// Accounts: the keys of the details upload, the picture upload, the two data queries and the quitter report.
#define ENG_SETTING_ACCOUNT_DETAILS_KEY "AccountDetailsKey"
#define ENG_SETTING_ACCOUNT_PICTURE_KEY "AccountPictureKey"
#define ENG_SETTING_ACCOUNT_RATINGS_KEY "AccountRatingsKey"
#define ENG_SETTING_ACCOUNT_GAMES_KEY "AccountGamesKey"
#define ENG_SETTING_ACCOUNT_QUITTER_KEY "AccountQuitterKey"
#define ENG_SETTING_RANKINGS_KEY "RankingsKey"
#define ENG_SETTING_TOURNAMENTS_KEY "TournamentsKey"
// The outside sign-in: the providers' addresses (scheme and host), the application's ids, the client secret of
// the code exchange and the relay-mail domain whose addresses are not the person's own.
#define ENG_SETTING_FACEBOOK_APP_ID "FacebookAppId"
#define ENG_SETTING_FACEBOOK_GRAPH "FacebookGraphAddress"
#define ENG_SETTING_FACEBOOK_WEB "FacebookWebAddress"
#define ENG_SETTING_FACEBOOK_MOBILE "FacebookMobileAddress"
#define ENG_SETTING_FACEBOOK_PROXY_MAIL "FacebookProxyMailDomain"
#define ENG_SETTING_GOOGLE_ACCOUNTS "GoogleAccountsAddress"
#define ENG_SETTING_GOOGLE_API "GoogleApiAddress"
#define ENG_SETTING_GOOGLE_CLIENT_ID "GoogleClientId"
#define ENG_SETTING_GOOGLE_CLIENT_SECRET "GoogleClientSecret"
// The word the version check sends as the program type.
#define ENG_SETTING_UPDATER_PROGRAM_TYPE "UpdaterProgramType"

typedef enum _EngSettingType {
    ENG_SETTING_STRING = 0,
    ENG_SETTING_INT = 1
} EngSettingType;

// Reads the settings file once at start: null means Settings.json in the bundle's Resources folder. A missing
// file or member keeps the default; a member of the wrong type or an unknown member is logged and ignored.
// Returns 0 only when a file exists and cannot be used. Values are never logged.
char EngSettingsLoad(const char* path);
// Forgets what was read: every setting has its default again.
void EngSettingsReset();

// The value of a setting; an unknown name or the wrong type is logged and gives "" or 0.
const char* EngSettingsGetString(const char* name);
EngInt32 EngSettingsGetInt(const char* name);

// The known settings, for checks of the settings file.
int EngSettingsGetCount();
const char* EngSettingsGetName(int i);
EngSettingType EngSettingsGetType(int i);

// The path of Settings.json in the bundle's Resources folder.
char EngSettingsGetDefaultPath_LINUX(char* out, size_t size);
