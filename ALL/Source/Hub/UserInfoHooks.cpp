// UserInfoHooks.cpp: a new player's option defaults in their order, the statistics of a new player, and the table
// of the game's hooks for the player profiles.
#include "UserInfoHooks.h"

#include <cstring>

#include "Decks.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "DavaveScreens.h"
#include "Game.h"
#include "MWin.h"
#include "Mp.h"
#include "Players.h"
#include "Rules.h"
#include "UserClass.h"
#include "UserGameLink.h"
#include "UserLoadControl.h"
#include "UserScreens.h"

// Connects the player profiles to the game: it fills in a new player's options, clears old
// statistics, and builds the table of functions through which profile code reaches the game.
// UserInfoInstallGameLink hands that table over; afterwards control comes back through its
// entries, each given the Game to act on. The entries that use the game don't test it for null, so
// callers must pass a real one.
void UserInfoSetDefaultOptionsCB(Game*, UserInfo* info) {
    if (!info) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    UserOptions* o = &info->options;
    // Clears the whole block first, so an option added later without a default here starts as 0.
    memset(o, 0, sizeof(*o));
    o->card_texture_quality = 3;
    o->card_sounds = 1;
    o->card_sounds_volume = 0.5f;
    o->game_sounds = 1;
    o->game_sounds_volume = 0.5f;
    o->effects = 0;
    o->anim_speed = UserInfoGetDefaultAnimSpeed();
    o->reserved_8832 = 1.0f;
    o->corner_alpha = 0.5f;
    // The blocks, in the order their owners expect; the current camera follows the presets.
    DeckGenSetDefaultOptions(&o->deck_gen);
    LightsSetDefaultOptions(&o->lights);
    DecksSetDefaultOptions(&o->decks, 1);
    CamerasSetDefaultOptions(&o->cameras, -1);
    o->current_camera = 1;
    SetsSetDefaultOptions(&o->sets);
    o->game_ads_counter = 0;
    strcpy(o->game_ads_seen, ".");
    o->always_load = 0;
    o->battery_mode = 0;
    o->battery_position = 0;
    o->battery_flash_percent = 15;
    o->battery_alpha_percent = 30;
    o->player_pictures = 1;
    o->reserved_9920 = 0;
    o->reserved_9922 = 50;
    o->reserved_9923 = 80;
    o->reserved_9924 = 0;
    PrintCardsSetDefaultOptions(&o->print_cards);
    // The same two default functions are used again below for the next network game, so both kinds
    // of game start from equal rules and seats.
    PlayersSetDefaultSettings(&o->players);
    RulesSetDefaultRules(&o->rules);
    // The next network game lies inside the network options: its own values are written last.
    MpOptionsSetDefaultOptions(&o->mp_options);
    RulesSetDefaultRules(&o->mp_options.game_vars.rules);
    PlayersSetDefaultSettings(&o->mp_options.game_vars.players);
    PlayersSetDefaultNumComputerPlayersForMpGames(&o->mp_options.game_vars);
    // Play time and load count lie outside the options, so the memset above doesn't reach them.
    info->game_seconds = 0;
    info->times_loaded = 0;
}

void UserInfoNewUserJustSavedCB(Game*, UserInfo* info, char kept) {
    // A nonzero kept leaves the statistics file alone.
    if (kept || !info) return;
    // The statistics file joins with its module; a file left under the name goes now.
    char path[USER_FILENAME_SIZE];
    // Without this a new player could take over the statistics of an earlier one with the same
    // name.
    if (UserGetUserFileName(info->name, path, ".sta") && path[0]) EngFileDeleteIfExists(path, 0);
}

// Does nothing, but fills its place in the table. The player's extra files are removed by
// Program_DeleteExtraUserFilesCB.
void UserInfoUserAboutToBeDeletedCB(Game*, UserInfo*, const char*, char) {}

float UserInfoGetDefaultAnimSpeed() {
    return IS_MOBILE() ? 7.5f : 4.0f;
}

void UserInfoInstallGameLink() {
    UserGameLink link;
    // Entries not set below stay null.
    memset(&link, 0, sizeof(link));
    link.set_default_options = UserInfoSetDefaultOptionsCB;
    link.new_user_just_saved = UserInfoNewUserJustSavedCB;
    link.user_about_to_be_deleted = UserInfoUserAboutToBeDeletedCB;
    // The lambdas capture nothing, which is what lets them convert to plain function pointers;
    // whatever they need must come in as an argument.
    link.after_user_loaded = [](Game* game, char created, char flag) { game->AfterUserLoaded(created, flag); };
    link.user_is_being_unloaded = [](Game* game) { game->UserIsBeingUnloaded(); };
    link.account_going = [](Game* game) { game->ForgetAccountPicture(); };
    link.get_user = [](Game* game) { return game->GetUser(); };
    link.set_last_player = [](Game* game, const char* name) { game->SetLastPlayerName(name); };
    link.get_last_player = [](Game* game) { return game->GetLastPlayerName(); };
    link.language_chosen = [](Game* game, const char* english_name) { game->SetLanguageChosen(english_name); };
    link.goto_screen = [](Game* game, EngUInt32 id, void* argument) {
        // Answers 0 without moving when there is no window or its screens are off. The casts give
        // both returns the type char, as a lambda with a deduced return type requires.
        if (!game->GetMWin() || !game->GetMWin()->AreScreensOn()) return (char)0;
        game->GetMWin()->GotoScreen(id, argument);
        return (char)1;
    };
    link.player_list_cleanup = [](Game* game) {
        DavaveScreens* screens = game->GetScreens();
        UserScreens* users = screens ? screens->GetUserScreens() : nullptr;
        // Each step may still be null, for example before the screens exist; then there is no list
        // to clean up.
        if (users && users->GetUserLoadCC()) users->GetUserLoadCC()->Cleanup();
    };
    link.network_game_type = [](Game* game, char* room) {
        const Mp* mp = game->GetMp();
        // Emptied before the test for a network game, so the caller gets a valid string even when
        // the answer is -1.
        if (room) room[0] = 0;
        if (!mp) return -1;
        // A caller's room buffer must hold 64 bytes: up to 63 characters and the closing zero.
        // Longer names are cut.
        if (room) snprintf(room, 64, "%s", mp->Details()->room);
        return (int)mp->Details()->game_type;
    };
    link.show_notice = [](Game* game, const char* title, const char* text, double seconds) {
        if (game->GetMWin()) {
            game->GetMWin()->PopupNoticeForTime(title, text, (float)seconds, 1);
        } else {
            // With no window to show it, the notice goes to the log. Null texts become empty ones,
            // since %s needs a real string.
            DebugErrorAlt("UserInfoInstallGameLink", "%s: %s", title ? title : "", text ? text : "");
        }
    };
    UserSetGameLink(&link);
}
