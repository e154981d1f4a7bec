// GameAds.h: the other-games catalogue: the built-in table of the maker's other games, which of them are offered
// and which is current, their pictures, and their actions (download the installer, open the home page, tell a
// friend).
#pragma once

#include <cstddef>

#include "EngTypes.h"

class EngTexture;
class MWin;

enum {
    GAME_ADS_NUM = 21,
    GAME_AD_TITLE_SIZE = 64,
    GAME_AD_DESC_SIZE = 128,
    GAME_AD_NUM_DESC = 4,
    GAME_ADS_PATH_SIZE = 401,
    GAME_ADS_FROM_PROG_SIZE = 64,
    GAME_ADS_USER_NAME_SIZE = 80,
    GAME_ADS_BUFFER_SIZE = 512
};

// One catalogue entry as built into the program.
typedef struct _GameAdRecord {
    EngUInt8 include;
    char title_caps[GAME_AD_TITLE_SIZE];
    char title[GAME_AD_TITLE_SIZE];
    char desc[GAME_AD_NUM_DESC][GAME_AD_DESC_SIZE];
} GameAdRecord;
static_assert(sizeof(GameAdRecord) == 641, "a catalogue entry is 641 bytes");
static_assert(offsetof(GameAdRecord, title) == 65, "mixed-case title at 65");
static_assert(offsetof(GameAdRecord, desc) == 129, "descriptions at 129");

typedef enum _GameAdKind {
    GAME_AD_NONE = 0,
    GAME_AD_DESKTOP = 1,
    GAME_AD_IPHONE = 2,
    GAME_AD_IPAD = 3,
    GAME_AD_ANDROID = 4
} GameAdKind;

// Picture file name of an entry (picture 0 or 1), or null.
typedef const char* (*GameAdsPicFilenameCB)(int entry, int picture);

extern GameAdRecord game_ads[GAME_ADS_NUM];
extern EngInt32 game_ads_cur_game_ad;

void GameAdsSetupAdsToBeIncluded();
// Binds the caller's int16 (a null address unbinds) and makes its value the current entry.
void GameAdsSetGameAdInt16Variable(EngInt16* variable);
// The entry itself when offered, else the next offered one after it (a number outside 0..20 is taken as 0).
void GameAdsSetCurGameAd(int entry);
void GameAdsGoToNextAdNum();
void GameAdsGoToPrevAdNum();
int GameAdsGetCurGameAd();

void GameAdsSetGetPicFilenameCB(GameAdsPicFilenameCB cb);
const char* GameAdsGetPicFilenameCB(int entry, int picture);
// Loads the current entry's pictures (with only_if_missing, nothing when the first is loaded).
char GameAdsCreateGraphics(char only_if_missing);
void GameAdsDestroyGraphics();
EngTexture* GameAdsGetAdTex1P();
EngTexture* GameAdsGetAdTex2P();

// The links path (5..400 characters ending in "/"), this program's name (5..63) and the player's (under 80, else
// empty); a bad path or program name is logged and changes nothing.
void GameAdsSetInternetLinksPath(const char* path, const char* from_prog, const char* user_name);
const char* GameAdsGetInternetLinksPath();

GameAdKind GameAdsGetKind(int entry);
// The current entry's installer link (https, under the web site's "/downloads/"), or null.
const char* GameAdsGetDownloadLinkForCurrentAd();
char GameAdsIsCurrentAdAnIOSApp();
char GameAdsIsCurrentAdAnIPhoneApp();
char GameAdsIsCurrentAdAnIPadApp();
char GameAdsIsCurrentAdAnAndroidApp();
char GameAdsIsCurrentAdAnWindowsStoreApp();
// Where to find an iPhone or iPad game, or null for any other entry.
const char* GameAdsWhereToFindText();

// Shuts the program down and then downloads the current entry's installer; its archive is opened only when its
// SHA-256 matches the catalogue's.
void GameAdsDownloadCB();
void GameAdsHomePageCB(MWin* gui);
void GameAdsTellAFriendCB(MWin* gui);
// Opens the prepared link: a full-screen game ends first, a windowed one keeps running.
void GameAdsGoOnline(MWin* gui);
