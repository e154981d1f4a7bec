// UserGameLink.h: what the player profiles ask of the game that holds them: its option defaults, its hooks after a
// save, before a delete and after a load, its profile holder, the display settings' last player and its screens.
#pragma once

#include "EngTypes.h"

class Game;
class UserClass;
struct _UserInfo;

// The game installs one table at start-up; an entry left null does nothing (a null holder getter answers null).
typedef struct _UserGameLink {
    // Fills the options block of a new, reset or re-created record.
    void (*set_default_options)(Game* game, struct _UserInfo* info);
    // After a new player's first save; unless kept is set the game drops the statistics stored under the name.
    void (*new_user_just_saved)(Game* game, struct _UserInfo* info, char kept);
    // Before the named player's files go (reset set: only its record).
    void (*user_about_to_be_deleted)(Game* game, struct _UserInfo* info, const char* name, char reset);
    // The game's continuation after a creation or a full load (repairs, graphics, the main menu).
    void (*after_user_loaded)(Game* game, char created, char flag);
    // Ends the player's network play and saves and unloads the player.
    void (*user_is_being_unloaded)(Game* game);
    // Leaves network play when it exists (the account signing out).
    void (*leave_network_play)(Game* game);
    // The player's account object is about to be deleted: what the game borrowed of it (its picture) is forgotten.
    void (*account_going)(Game* game);
    // The game's profile holder.
    UserClass* (*get_user)(Game* game);
    // The display settings' last player: name, or empty to clear it; then the settings are saved.
    void (*set_last_player)(Game* game, const char* name);
    // The display settings' last player's name (empty when none); null answers none.
    const char* (*get_last_player)(Game* game);
    // Goes to a screen of the game's screen set with the argument for it; 0 when the game has no screens.
    char (*goto_screen)(Game* game, EngUInt32 screen_id, void* argument);
    // Empties the load-player screen's list once a player was created or loaded.
    void (*player_list_cleanup)(Game* game);
    // The start screen's language list made a language current: the display settings keep its English name.
    void (*language_chosen)(Game* game, const char* english_name);
    // The network facade's game type and room (room, 64 characters, may be null); -1 without network play.
    int (*network_game_type)(Game* game, char* room);
    // Shows a notice for some seconds (the one popup of the profiles).
    void (*show_notice)(Game* game, const char* title, const char* text, double seconds);
} UserGameLink;

// Copies the table; null removes it.
void UserSetGameLink(const UserGameLink* link);
const UserGameLink* UserGetGameLink();
