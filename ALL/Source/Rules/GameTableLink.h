// GameTableLink.h: what the game server and the game clients ask of the table controller that owns them.
#pragma once

#include "GameServerMessages.h"
#include "Players.h"

class GameClient;
class GameServer;

// The table controller fills this record with its services and hands it to the server and clients it
// creates; a null entry is a service the table does not offer (its answer counts as "no").
typedef struct _GameTableLink {
    void* context;

    // Asked by the server.
    // The built-in person that plays a computer seat, or null.
    const AiPlayer* (*get_ai_player_for_player)(void* context, int seat, const GameServerVars* vars);
    // A new hand has been dealt out in the server's state.
    void (*ready_to_start_dealing)(void* context);
    // The client this machine runs for a seat, or null.
    GameClient* (*get_game_client)(void* context, int seat);
    // Creates the local client of a departed person's seat and sets the seat up again as a computer seat.
    char (*setup_game_client_for_computer_player_replacing_mp_opp)(void* context, int seat);
    // Carries a server message to the machine of a seat of type 2.
    char (*send_message_to_mp_opp)(void* context, int seat, int id, const void* data, int size);
    // The last hand has been scored and the game is over.
    void (*game_is_over)(void* context);

    // Asked by the clients.
    // The server running at this machine, or null.
    GameServer* (*get_game_server)(void* context);
    // Carries a client message to the server at another machine.
    char (*send_message_from_game_client_to_game_server)(void* context, int seat, int id, const void* data,
                                                         int size);
    int (*get_local_player_number)(void* context);
    // 0 none, 1 waiting to deal, 2 dealing, 3 passing, 4 waiting to play, 5 playing, 6 game over.
    int (*get_client_state)(void* context);
    // Set to 2 when a received state carries another network version.
    void (*set_versions_incompatible)(void* context, char value);
    char (*server_vars_about_to_be_updated)(void* context);
    char (*update_state_from_server_vars)(void* context, char forced);

    // The passing and playing phases.
    void (*incoming_need_cards_passed)(void* context, const GsMsgNeedCardsPassed* msg);
    void (*incoming_need_card_played)(void* context, const GsMsgNeedCardPlayed* msg);
    void (*incoming_need_shoot_type)(void* context, int seat);
    char (*should_be_getting_card_played_msg)(void* context, int seat);
    // While playing: the playing phase has reached the end of the hand.
    char (*is_playing_at_end)(void* context);
} GameTableLink;

// Client states of the table.
enum {
    TABLE_CLIENT_UNSET = 0,
    TABLE_CLIENT_WAITING_TO_DEAL = 1,
    TABLE_CLIENT_DEALING = 2,
    TABLE_CLIENT_PASSING = 3,
    TABLE_CLIENT_WAITING_TO_PLAY = 4,
    TABLE_CLIENT_PLAYING = 5,
    TABLE_CLIENT_GAME_OVER = 6
};
