// GameAds.cpp: the other-games catalogue: the table, moving between offered entries, pictures, and the links.
#include "GameAds.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "AccountService.h"
#include "EngDebug.h"
#include "EngInternet.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "EngSettings.h"
#include "EngTexture.h"
#include "MWin.h"
#include "Updater.h"
#include "Various.h"

// Holds a catalogue of other games and keeps track of the entry on show. A second table, matched
// by index, adds the kind, download and picture details, and stepping goes round the catalogue
// over entries marked include. The entries start out unmarked, so GameAdsSetupAdsToBeIncluded has
// to run before a current entry is chosen. The picture callback must be set before graphics are
// created, and the links path before a home page is opened. Page addresses are built in one shared
// buffer, which GameAdsGoOnline then opens.
GameAdRecord game_ads[GAME_ADS_NUM] = {
    {0,
     "BRISK",
     "Brisk",
     {"The quick card game of tricks and trumps for two to four players.",
      "Bid boldly, play fast, and",
      "race the clock in timed matches.",
      ""}},
    {0,
     "TARROK",
     "Tarrok",
     {"The old tarot trick-taking game with 78 cards,",
      "for three or four players.",
      "Kings, the fool and the pagat: learn them as you play.",
      ""}},
    {0,
     "MENDEL PATIENCE",
     "Mendel Patience",
     {"Forty patience games in one, from the quick",
      "to the fiendish.",
      "Unlimited undo, hints and statistics for every game.",
      ""}},
    {0,
     "QUORRA",
     "Quorra",
     {"A tile-laying puzzle of colours and shapes.",
      "Fill the board, chain the combinations,",
      "and climb the weekly tables.",
      ""}},
    {0,
     "SKELBY BRIDGE",
     "Skelby Bridge",
     {"Contract bridge with partners who think.",
      "Bidding systems you choose,",
      "deals to replay, and a teacher who explains each call.",
      ""}},
    {0,
     "WENDLE DOMINOES",
     "Wendle Dominoes",
     {"Draw, block and all-fives dominoes",
      "against clever opponents,",
      "on tables of wood, felt and slate.",
      ""}},
    {0,
     "HOLLOWAY SPADES",
     "Holloway Spades",
     {"Partnership spades with nil and blind nil bids.",
      "Play with a partner",
      "on the network or with the computer.",
      ""}},
    {0,
     "RUFFLE EUCHRE",
     "Ruffle Euchre",
     {"The classic euchre with bowers, going alone",
      "and stick the dealer.",
      "Quick games for the coffee break.",
      ""}},
    {0,
     "PINNOCK PINOCHLE",
     "Pinnock Pinochle",
     {"Double-deck pinochle for two, three or four.",
      "Melds counted for you,",
      "auctions explained, partners that remember.",
      ""}},
    {0,
     "CRIBBET",
     "Cribbet",
     {"Cribbage on a hand-made board.",
      "Pegging shown step by step,",
      "muggins if you like, and a coach for your discards.",
      ""}},
    {0,
     "GALLANT RUMMY",
     "Gallant Rummy",
     {"Gin, straight and Kalooki rummy",
      "in one game.",
      "Knock early or go for the big hand.",
      ""}},
    {0,
     "TRESTLE MAHJONG",
     "Trestle Mahjong",
     {"The tile-matching solitaire with hundreds of layouts.",
      "Relax with calm music, or race for the best time.",
      "",
      ""}},
    {0,
     "MARROW BACKGAMMON",
     "Marrow Backgammon",
     {"Backgammon with a doubling cube and a strong opponent.",
      "Analyses your moves",
      "and shows where the dice could have gone better.",
      ""}},
    {0,
     "SABLE CHESS",
     "Sable Chess",
     {"Chess from beginner to master, with 3D sets",
      "and a patient teacher.",
      "Openings explained as you play them.",
      ""}},
    {0,
     "BRISK POCKET",
     "Brisk Pocket",
     {"Brisk for your phone: a game in three minutes,",
      "anywhere you are.",
      "",
      ""}},
    {0,
     "MENDEL POCKET",
     "Mendel Pocket",
     {"Forty patience games on your phone.",
      "Swipe to deal, tap to move.",
      "",
      ""}},
    {0,
     "QUORRA POCKET",
     "Quorra Pocket",
     {"The colour puzzle in your pocket,",
      "with a new board every day.",
      "",
      ""}},
    {0,
     "SABLE TABLET",
     "Sable Tablet",
     {"Chess on a big screen: set the board between two players",
      "or play the computer.",
      "",
      ""}},
    {0,
     "TRESTLE TABLET",
     "Trestle Tablet",
     {"Mahjong solitaire for the tablet,",
      "tiles large enough for every finger.",
      "",
      ""}},
    {0,
     "WENDLE TO GO",
     "Wendle To Go",
     {"Dominoes for Android phones and tablets.",
      "Play on the train, finish at home.",
      "",
      ""}},
    {0,
     "THE PLONDERVIK CLUB",
     "The Plondervik Club",
     {"News, forums and tournaments",
      "for every Plondervik game.",
      "Meet the players you met at the table.",
      ""}},
};


// Indexes both game_ads and kExtra. Change it through Store so that the bound variables follow.
EngInt32 game_ads_cur_game_ad = 0;

namespace {

// Row n describes game_ads[n]. An entry added or moved in one table must be added or moved in the
// other, and kStandard must list its index to have it offered.
struct AdExtra {
    GameAdKind kind;
    // A 0 here also makes GameAdsDownloadCB return without doing anything.
    int program;           // the update check's program id, 0 without a download
    const char* page;      // the home page is m_<page>.html
    // Used as the file name in the download link and as the recommended game in the tell-a-friend
    // query.
    const char* short_name;
    // Null where there is no download; the link function refuses an entry that lacks either this
    // or a program id.
    const char* sha256;    // the installer's digest
    // With 1, asking GameAdsGetPicFilenameCB for picture 1 gives null and the second texture stays
    // empty.
    char pictures;         // 1 or 2
};

const AdExtra kExtra[GAME_ADS_NUM] = {
    {GAME_AD_DESKTOP, 1, "brisk", "Brisk", "93aead397f95b09fd8c4e52bfa99723bdf8217fde5030955c5f06850535addcd", 2},
    {GAME_AD_DESKTOP, 2, "tarrok", "Tarrok", "8dde080bff419b4679fff3001b35c05a5a02711203b12c535723ed7191cf9940", 2},
    {GAME_AD_DESKTOP, 3, "mendel", "Mendel", "57aafaf81e78690058d969fc06a394888b195af4c93c9713fedc8167117b9778", 2},
    {GAME_AD_DESKTOP, 4, "quorra", "Quorra", "2b9b85bab82a058244073b4fcd44f5df59e59434590736058c27393856850f77", 2},
    {GAME_AD_DESKTOP, 5, "skelby", "Skelby", "ff44966730d8e026e4bd73a9e64cbec81d7083af5639caa090639bbd81497aaf", 2},
    {GAME_AD_DESKTOP, 6, "wendle", "Wendle", "b96dc2c1125db61912522d47b73f1c05e74bffd407e6b80eba099a89efcbdfa0", 2},
    {GAME_AD_DESKTOP, 8, "holloway", "Holloway", "0cb512e4f901d498a61366f6fcbfa1e806a84d28461add7c44c91d2a7a461029",
     2},
    {GAME_AD_DESKTOP, 9, "ruffle", "Ruffle", "a794bbf47fe5cb0cefbfbb02e3c59ff60318a1bcf0692df6b8b9bcf5c57cfce8", 2},
    {GAME_AD_DESKTOP, 10, "pinnock", "Pinnock", "e8e06d02074d573b7e783eba09d047ab7be08878d3d0e286be72dcfbb6e8dfda", 2},
    {GAME_AD_DESKTOP, 11, "cribbet", "Cribbet", "726f1faf7f00f7f169405e74dbffc5d49913785712c42ac3ad7fdb3d691c78e8", 2},
    {GAME_AD_DESKTOP, 12, "gallant", "Gallant", "e77d32a1f185a67b44a5f868f776096abf6f4debe70202f6e7db310e66949fd4", 2},
    {GAME_AD_DESKTOP, 13, "trestle", "Trestle", "d196dbc6d7608ac5325fb3a84926a1ae2221e77ea9463c844ae879cb257a654c", 2},
    {GAME_AD_DESKTOP, 14, "marrow", "Marrow", "989cc2c9eb36e9ecbedf45aa24c304fcc4bb579b1ee65d49f87a461065e902b6", 2},
    {GAME_AD_DESKTOP, 16, "sable", "Sable", "369592603241740273870e735e507cded7d9f3d485a721669e9c07b85b772a5f", 2},
    {GAME_AD_IPHONE, 0, "briskpocket", "BriskPocket", nullptr, 2},
    {GAME_AD_IPHONE, 0, "mendelpocket", "MendelPocket", nullptr, 2},
    {GAME_AD_IPHONE, 0, "quorrapocket", "QuorraPocket", nullptr, 2},
    {GAME_AD_IPAD, 0, "sabletablet", "SableTablet", nullptr, 1},
    {GAME_AD_IPAD, 0, "trestletablet", "TrestleTablet", nullptr, 1},
    {GAME_AD_ANDROID, 0, "wendletogo", "WendleToGo", nullptr, 2},
    {GAME_AD_NONE, 0, "club", "Club", nullptr, 2},
};

// The desktop build offers every entry; a game leaves out what it chooses before each visit.
const int kStandard[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Points to the caller's own variable, which must stay alive until it is replaced or set to null.
EngInt16* game_ad_num16_var = nullptr;
EngInt32* game_ad_num_var = nullptr;
char game_ads_path[GAME_ADS_PATH_SIZE] = "";
// Goes into the tell-a-friend query until GameAdsSetInternetLinksPath supplies a valid name.
char game_ads_from_prog[GAME_ADS_FROM_PROG_SIZE] = "Unknown";
char game_ads_user_name[GAME_ADS_USER_NAME_SIZE] = "";
char game_ads_buffer[GAME_ADS_BUFFER_SIZE] = "";
// Kept apart from game_ads_buffer, so building a page address does not overwrite a download link
// still in use.
char game_ads_link[GAME_ADS_BUFFER_SIZE] = "";
GameAdsPicFilenameCB game_ads_get_pic_filename_cb = nullptr;
EngTexture game_ads_tex1, game_ads_tex2;

// Sets the current entry and its mirrors together. The callers in this file pass 0 to 20, which
// fits the 16-bit copy.
void Store(int entry) {
    game_ads_cur_game_ad = entry;
    if (game_ad_num_var) *game_ad_num_var = entry;
    if (game_ad_num16_var) *game_ad_num16_var = (EngInt16)entry;
}

// Steps one way until an offered entry or 21 steps.
void Step(int direction) {
    int n = game_ads_cur_game_ad;
    // After 21 steps n is back where it began, so with nothing offered the current entry stays as
    // it was.
    for (int i = 0; i < GAME_ADS_NUM; i++) {
        // Adding the table size keeps the left side from going negative, where % would give a
        // negative index: from 0 backwards, (0 - 1 + 21) % 21 = 20.
        n = (n + direction + GAME_ADS_NUM) % GAME_ADS_NUM;
        if (game_ads[n].include) break;
    }
    Store(n);
}

// Gives null for an index outside the table, so callers test the result before using it.
const AdExtra* Current() {
    const int n = game_ads_cur_game_ad;
    return n >= 0 && n < GAME_ADS_NUM ? &kExtra[n] : nullptr;
}

// A query value: the engine's encoder writes a blank as "+", which a query does not read back as one.
std::string Encoded(const char* text) {
    // Null text is encoded as an empty value. The text "My Game" comes back from the encoder as
    // "My+Game" and leaves here as "My%20Game".
    char* e = EngInternetURLEncodeString(text ? text : "");
    std::string out;
    for (const char* p = e ? e : ""; *p; p++) {
        if (*p == '+') {
            out += "%20";
        } else {
            out += *p;
        }
    }
    // The encoder's string is copied into out by now and has to be released here.
    EngFree(e, 0, "GameAdsEncoded");
    return out;
}

// The after-exit half of the download: the program has gone.
void DownloadAfterExit() {
    // The entry is looked up again at this point, so the download is for whatever entry is current
    // when the program exits.
    const AdExtra* extra = Current();
    const char* link = GameAdsGetDownloadLinkForCurrentAd();
    if (!extra || !link) return;
    UpdaterStartCustomDownload(link, extra->sha256);
}

}  // namespace

// Clears the marks before setting them, which discards earlier choices. A game that wants to leave
// entries out must therefore do so after this call.
void GameAdsSetupAdsToBeIncluded() {
    for (GameAdRecord& r : game_ads) r.include = 0;
    for (int n : kStandard) game_ads[n].include = 1;
}

// The pointer is stored before the value is used, so a corrected entry is written back: a variable
// holding 30 ends up with the entry actually chosen. Null detaches the variable.
void GameAdsSetGameAdInt16Variable(EngInt16* variable) {
    game_ad_num16_var = variable;
    if (variable) GameAdsSetCurGameAd(*variable);
}

void GameAdsSetCurGameAd(int entry) {
    if (entry < 0 || entry >= GAME_ADS_NUM) {
        DebugInfo("Invalid ad num %d", entry);
        entry = 0;
    }
    Store(entry);
    // One step back and one forward land on the entry itself if it is offered, otherwise on the
    // next one that is. With 4 and 6 offered, asking for 5 goes back to 4 and then on to 6, and
    // asking for 6 also ends on 6.
    GameAdsGoToPrevAdNum();
    GameAdsGoToNextAdNum();
}

void GameAdsGoToNextAdNum() { Step(1); }

void GameAdsGoToPrevAdNum() { Step(-1); }

int GameAdsGetCurGameAd() { return game_ads_cur_game_ad; }

void GameAdsSetGetPicFilenameCB(GameAdsPicFilenameCB cb) { game_ads_get_pic_filename_cb = cb; }

// Pictures count from 0 but file names from 1: entry 3, picture 0 gives "GameAd_03_1.jpg". The
// static buffer is overwritten by the next successful call, so copy the name to keep it.
const char* GameAdsGetPicFilenameCB(int entry, int picture) {
    static char name[64];
    if (entry < 0 || entry >= GAME_ADS_NUM || picture < 0 || picture >= kExtra[entry].pictures) {
        DebugInfo("Unsuppored ad/pic [%d:%d]", entry, picture);
        return nullptr;
    }
    snprintf(name, sizeof(name), "GameAd_%02d_%d.jpg", entry, picture + 1);
    return name;
}

char GameAdsCreateGraphics(char only_if_missing) {
    // Looks only at whether the first texture is loaded, not at which entry it shows; after a
    // change of entry, pass 0.
    if (only_if_missing && game_ads_tex1.IsOk()) return 1;
    // Runs before the checks, so a failure below leaves no pictures of the previous entry on show.
    GameAdsDestroyGraphics();
    if (!game_ads_get_pic_filename_cb) {
        DebugInfo("No pic filename callback specified");
        return 0;
    }
    const int n = game_ads_cur_game_ad;
    const char* first = game_ads_get_pic_filename_cb(n, 0);
    if (!first) {
        DebugInfo("No pic filename for pic %d:%d", n, 0);
        return 0;
    }
    // Loaded before the second name is requested, because a callback such as
    // GameAdsGetPicFilenameCB returns the same buffer for both.
    if (!game_ads_tex1.LoadFromFile(first, 0, 0, 0)) return 0;
    const char* second = game_ads_get_pic_filename_cb(n, 1);
    // The second picture is optional: neither a missing name nor a failed load changes the result.
    if (second) game_ads_tex2.LoadFromFile(second, 0, 0, 0);
    return 1;
}

void GameAdsDestroyGraphics() {
    game_ads_tex1.Destroy();
    game_ads_tex2.Destroy();
}

EngTexture* GameAdsGetAdTex1P() { return &game_ads_tex1; }

EngTexture* GameAdsGetAdTex2P() { return &game_ads_tex2; }

// Both required strings are checked before anything is stored, so a rejected call keeps the
// earlier values. A missing or overlong user name is replaced by an empty one rather than cut
// short.
void GameAdsSetInternetLinksPath(const char* path, const char* from_prog, const char* user_name) {
    const size_t pl = path ? strlen(path) : 0;
    // The final slash is required because GameAdsHomePageCB appends the page name directly: a path
    // ending in "games/" gives "games/m_brisk.html". The length test comes first, so pl - 1 is
    // never taken from zero.
    if (pl < 5 || pl > 400 || path[pl - 1] != '/') {
        DebugInfo("Invalid path");
        return;
    }
    const size_t fl = from_prog ? strlen(from_prog) : 0;
    if (fl < 5 || fl > 63) {
        DebugInfo("Invalid from prog");
        return;
    }
    snprintf(game_ads_path, sizeof(game_ads_path), "%s", path);
    snprintf(game_ads_from_prog, sizeof(game_ads_from_prog), "%s", from_prog);
    if (user_name && strlen(user_name) < GAME_ADS_USER_NAME_SIZE) {
        snprintf(game_ads_user_name, sizeof(game_ads_user_name), "%s", user_name);
    } else {
        game_ads_user_name[0] = 0;
    }
}

const char* GameAdsGetInternetLinksPath() { return game_ads_path; }

// GAME_AD_NONE stands both for an index outside the table and for the club entry.
GameAdKind GameAdsGetKind(int entry) { return entry >= 0 && entry < GAME_ADS_NUM ? kExtra[entry].kind : GAME_AD_NONE; }

// Null for an entry without a download. For entry 0 the web site setting is followed by
// "/downloads/Brisk.zip"; the text lives in a shared buffer that the next call rewrites.
const char* GameAdsGetDownloadLinkForCurrentAd() {
    const AdExtra* extra = Current();
    if (!extra || !extra->program || !extra->sha256) return nullptr;
    snprintf(game_ads_link, sizeof(game_ads_link), "%s/downloads/%s.zip", EngSettingsGetString(ENG_SETTING_WEB_SITE),
             extra->short_name);
    return game_ads_link;
}

char GameAdsIsCurrentAdAnIOSApp() { return GameAdsIsCurrentAdAnIPhoneApp() || GameAdsIsCurrentAdAnIPadApp(); }

char GameAdsIsCurrentAdAnIPhoneApp() { return GameAdsGetKind(game_ads_cur_game_ad) == GAME_AD_IPHONE; }

char GameAdsIsCurrentAdAnIPadApp() { return GameAdsGetKind(game_ads_cur_game_ad) == GAME_AD_IPAD; }

char GameAdsIsCurrentAdAnAndroidApp() { return GameAdsGetKind(game_ads_cur_game_ad) == GAME_AD_ANDROID; }

char GameAdsIsCurrentAdAnWindowsStoreApp() { return 0; }

// Returns null for desktop, Android and club entries, so the caller must test before showing the
// text.
const char* GameAdsWhereToFindText() {
    if (GameAdsIsCurrentAdAnIPhoneApp()) {
        return "Search the App Store on your iPhone for \"Plondervik\" to find the app.";
    }
    if (GameAdsIsCurrentAdAnIPadApp()) return "Search the App Store on your iPad for \"Plondervik\" to find the app.";
    return nullptr;
}

// The updater's address must be set up successfully first; if that fails, the program keeps
// running. Without a main program there is nothing to close, and the download starts at once.
void GameAdsDownloadCB() {
    const AdExtra* extra = Current();
    if (!extra || !extra->program || !UpdaterSetupUrl(extra->program, 0, 0)) return;
    if (!eng_main_program) {
        DownloadAfterExit();
        return;
    }
    // Registered before Exit is called, so that the download is in place to follow the shutdown.
    eng_main_program->SetAfterExitCB(DownloadAfterExit);
    eng_main_program->Exit(1);
}

void GameAdsHomePageCB(MWin* gui) {
    const AdExtra* extra = Current();
    if (!extra) return;
    snprintf(game_ads_buffer, sizeof(game_ads_buffer), "%sm_%s.html", game_ads_path, extra->page);
    GameAdsGoOnline(gui);
}

void GameAdsTellAFriendCB(MWin* gui) {
    // With no valid current entry the query recommends "All" instead of giving up, unlike the home
    // page, which needs a page name.
    const AdExtra* extra = Current();
    const std::string query = "from_prog=" + Encoded(game_ads_from_prog) + "&rec=" +
                              Encoded(extra ? extra->short_name : "All") + "&&user_name=" + Encoded(game_ads_user_name);
    snprintf(game_ads_buffer, sizeof(game_ads_buffer), "%s?%s",
             Account_ServiceUrl("/cgi-bin/common/friend/ShowTellAFriend.cgi"), query.c_str());
    GameAdsGoOnline(gui);
}

// Opens whatever game_ads_buffer holds, so the address must be written there first, as the two
// callbacks above do.
void GameAdsGoOnline(MWin* gui) { VariousGoOnline(gui, nullptr, game_ads_buffer, 0, 0, 1, 0); }
