// DavaveMpLink.h: what the table's network front asks of the table, the menus and the pre-game screen. The game
// fills the table link; the pre-game screen installs its own link when it starts play.
#pragma once

#include "EngTypes.h"

class GameClient;
class GameServer;
class MpPreGameControl;
struct PreMpGameVars;

typedef struct _DavaveMpTableLink {
    void* context;
    // The game's name for the log lines.
    const char* game_name;
    // The network game's control of the facade, or null.
    MpPreGameControl* (*get_control)(void* context);
    // A seat's client message arrived at the host: to the table's game server.
    char (*incoming_for_server)(void* context, int seat, int id, const void* data, int size);
    // The host's message arrived: to the local seat's game client.
    char (*incoming_for_local_client)(void* context, int id, const void* data, int size);
    // Deals the table's network game (the main menu's start of a network game).
    char (*start_table_game)(void* context);
    char (*is_game_over)(void* context);
    // The in-game menu's one road back: a finished network game goes back to the pre-game screen.
    void (*return_to_main_menu)(void* context);
    // The game server at this machine, or null.
    GameServer* (*get_server)(void* context);
    // The local seat's game client, or null.
    GameClient* (*get_local_client)(void* context);
    // The host has gone and this machine runs the game server from now on (DavaveMp::TakeOverServer helps).
    char (*take_over_server_role)(void* context, int departed);
} DavaveMpTableLink;

// The pre-game screen's side: the end of play is told to it, and its settings are copied when play starts.
typedef struct _DavaveMpPreGameLink {
    void* context;
    void (*game_is_over)(void* context);
    void (*game_finished)(void* context, int value);
    // The screen's settings record in force (rules, computer counts, seats), or null.
    const PreMpGameVars* (*get_pre_game_vars)(void* context);
} DavaveMpPreGameLink;
