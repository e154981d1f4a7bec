// GameServerMessages.cpp: message names and sizes, the checks of a message, and the server's send and receive.
#include "GameServerMessages.h"

#include <cstdio>

#include "EngDebug.h"
#include "GameClient.h"
#include "GameServer.h"

namespace {

// One row per message: its name in the log, its payload size and who may receive it. The moon choice goes
// both ways: the shooter's client sends it, and the server passes it on to every client.
typedef struct _GsMessageRow {
    // Null in row 0, which GameServer_GetMessageID never reads because it tests the id against
    // GS_MSG_FIRST first.
    const char* name;
    // Exact size in bytes: 0 for a message that is only its id, -1 for the empty row 0.
    int payload;
    // A bit mask of GS_MSG_TO_SERVER (1) and GS_MSG_TO_CLIENT (2); the moon choice has both bits,
    // 3.
    int receivers;
} GsMessageRow;

// The index is the message id itself, so the rows must keep the order of GameServerMsgId, and the
// empty row 0 fills the gap below GS_MSG_FIRST. A row out of place would give a message the size
// and direction of another. A new id needs its row here and a higher GS_MSG_LAST.
const GsMessageRow kMessages[GS_MSG_LAST + 1] = {
    {nullptr, -1, 0},
    {"CLIENT_NEEDS_SERVER_VARS", (int)sizeof(GsMsgClientClientNeedsServerVars), GS_MSG_TO_SERVER},
    {"SERVER_VARS", (int)sizeof(GameServerVars), GS_MSG_TO_CLIENT},
    {"SERVER_VARS_NEED", (int)sizeof(GameServerVars), GS_MSG_TO_CLIENT},
    {"CLIENT_DEALING_DONE", 0, GS_MSG_TO_SERVER},
    {"READY_FOR_PASSING", (int)sizeof(GsMsgReadyForPassing), GS_MSG_TO_CLIENT},
    {"CLIENT_CARDS_TO_PASS", (int)sizeof(GsMsgClientsCardsToPass), GS_MSG_TO_SERVER},
    {"CARDS_TO_PASS", (int)sizeof(GsMsgClientsCardsToPass), GS_MSG_TO_CLIENT},
    {"READY_TO_PLAY", (int)sizeof(GsMsgReadyToPlay), GS_MSG_TO_CLIENT},
    {"CLIENT_PLAY_CARD", (int)sizeof(GsMsgClientPlayCard), GS_MSG_TO_SERVER},
    {"CARD_PLAYED", (int)sizeof(GsMsgCardPlayed), GS_MSG_TO_CLIENT},
    {"CLIENT_TOOK_ALL_TRICKS", 0, GS_MSG_TO_SERVER},
    {"HAND_DONE", (int)sizeof(GameServerVars), GS_MSG_TO_CLIENT},
    {"CLIENT_SHOOT_TYPE", (int)sizeof(GsMsgClientShootType), GS_MSG_TO_SERVER | GS_MSG_TO_CLIENT},
    {"NEED_DEALING_DONE", 0, GS_MSG_TO_CLIENT},
    {"NEED_CARDS_PASSED", (int)sizeof(GsMsgNeedCardsPassed), GS_MSG_TO_CLIENT},
    {"CLIENT_NEED_CARDS_PASSED", 0, GS_MSG_TO_SERVER},
    {"CLIENT_NEED_READY_TO_PLAY", 0, GS_MSG_TO_SERVER},
    {"NEED_CARD_PLAYED", (int)sizeof(GsMsgNeedCardPlayed), GS_MSG_TO_CLIENT},
    {"NEED_TOOK_ALL_TRICKS", 0, GS_MSG_TO_CLIENT},
    {"NEED_SHOOT_TYPE", 0, GS_MSG_TO_CLIENT},
};

// What every message naming a seat must pass first: it exists, and its seat is one of the game's.
template <typename Msg>
char NamesASeat(const Msg* msg, int num_players, const char* signature) {
    // The signature is the caller's, so the log names the check that failed and not this helper.
    if (!msg) {
        DebugStandardError(signature, DEBUG_ERR_BAPA);
        return 0;
    }
    // Seats run from 0 to num_players - 1: in a game of four, seat 4 is refused. The seat number
    // indexes the per-seat arrays later on.
    if (msg->player < 0 || msg->player >= num_players) {
        DebugErrorAlt(signature, "Bad player num %d (%d).", msg->player, num_players);
        return 0;
    }
    return 1;
}

}  // namespace

const char* GameServer_GetMessageID(int id) {
    if (id >= GS_MSG_FIRST && id <= GS_MSG_LAST) {
        return kMessages[id].name;
    }
    // Static, so the text outlives the call, but the next unknown id overwrites it: use the result
    // before asking for another name.
    static char unknown[64];
    snprintf(unknown, sizeof(unknown), "(Unknown msg %d)", id);
    return unknown;
}

int GameServer_GetMessagePayloadSize(int id) {
    if (id < GS_MSG_FIRST || id > GS_MSG_LAST) {
        // Not 0, since 0 is the valid size of a message without a payload.
        return -1;
    }
    return kMessages[id].payload;
}

char GameServer_IsMessageFor(int id, int receiver) {
    if (id < GS_MSG_FIRST || id > GS_MSG_LAST) {
        return 0;
    }
    // The masked bit is turned into 1 or 0: for the moon choice, 3 & GS_MSG_TO_CLIENT gives 2,
    // which is returned as 1.
    return (kMessages[id].receivers & receiver) ? 1 : 0;
}

// Judges the message by itself only. Whether the cards are in the seat's hand is checked in
// IncomingPassCardsFromClient, and whether their number is the one this hand asks for in
// CheckPilesForPassing.
char GameServer_VerifyCardsToPassMessageOk(const GsMsgClientsCardsToPass* msg, int num_players) {
    if (!NamesASeat(msg, num_players, __PRETTY_FUNCTION__)) {
        return 0;
    }
    // Must come before the loop, which reads num entries of an array that holds GS_MAX_PASS.
    if (msg->num < 1 || msg->num > GS_MAX_PASS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num cards %d.", msg->num);
        return 0;
    }
    for (int i = 0; i < msg->num; i++) {
        if (!GameServerIsCardValid(&msg->cards[i])) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad cards %d (%d,%d).", i, msg->cards[i].suit, msg->cards[i].rank);
            return 0;
        }
        // Each card is compared with the ones before it, so card 2 is held against cards 0 and 1.
        // A card named twice would pass a plain search of the hand both times, yet could be taken
        // out of it only once.
        for (int j = 0; j < i; j++) {
            if (msg->cards[j].suit == msg->cards[i].suit && msg->cards[j].rank == msg->cards[i].rank) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Card %d named twice (%d,%d).", i, msg->cards[i].suit,
                              msg->cards[i].rank);
                return 0;
            }
        }
    }
    return 1;
}

char GameServer_VerifyPlayCardMessageOk(const GsMsgClientPlayCard* msg, int num_players) {
    if (!NamesASeat(msg, num_players, __PRETTY_FUNCTION__)) {
        return 0;
    }
    // This is only a range test: turn, possession and the rules of play are not looked at here.
    // The -1 that InitPlayingVars stores for "no card" fails it.
    if (msg->card.suit < 0 || msg->card.suit > 3 || msg->card.rank < 1 || msg->card.rank > 14) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad card (%d,%d) in cpc message from player %d.", msg->card.suit,
                      msg->card.rank, msg->player);
        return 0;
    }
    return 1;
}

char GameServer_VerifyShootTypeMessageOk(const GsMsgClientShootType* msg, int num_players) {
    if (!msg) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // InitPlayingVars starts a hand at round 0, so zero is a valid round and only negative numbers
    // are refused.
    if (msg->round < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad round num %d.", msg->round);
        return 0;
    }
    // The seat is in burner here, not in player, so NamesASeat does not fit and its two tests are
    // written out.
    if (msg->burner < 0 || msg->burner >= num_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad burner %d (%d).", msg->burner, num_players);
        return 0;
    }
    // The -1 that marks a choice not yet made in the play record is not an answer and is refused.
    if (msg->type < 0 || msg->type > 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad shoot type %d in message (burner %d).", msg->type, msg->burner);
        return 0;
    }
    return 1;
}

char GameServer_VerifyReadyForPassingMessageOk(const GsMsgReadyForPassing* msg, int num_players) {
    if (!msg) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // The server sends it as it moves to passing, and nothing else.
    if (msg->main_state != GS_STATE_PASSING) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad main state %d.", msg->main_state);
        return 0;
    }
    // The code is unsigned, so one upper bound is enough; GS_PASS_NONE itself is accepted.
    if (msg->pass_code > GS_PASS_NONE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad pass code %d.", msg->pass_code);
        return 0;
    }
    // The second bound keeps the index inside the message's own array whatever seat count the
    // caller gives. Entries beyond the game's seats are not looked at.
    for (int s = 0; s < num_players && s < GS_MAX_PLAYERS; s++) {
        if (!GameServerPassVarsCheck(&msg->pass[s], num_players, "READY_FOR_PASSING")) {
            return 0;
        }
    }
    return 1;
}

char GameServer_VerifyNeedCardsPassedMessageOk(const GsMsgNeedCardsPassed* msg, int num_players) {
    if (!NamesASeat(msg, num_players, __PRETTY_FUNCTION__)) {
        return 0;
    }
    // Each list is checked with the capacity of its own array in the message, as a reader will
    // trust the count to walk that array.
    if (!GameServerIsCardListValid(msg->hand, msg->hand_num, GS_MAX_HAND) ||
        !GameServerIsCardListValid(msg->pass, msg->pass_num, GS_MAX_PASS)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad cards in message (hand %d, passed %d).", msg->hand_num,
                      msg->pass_num);
        return 0;
    }
    return 1;
}

char GameServer_VerifyNeedCardPlayedMessageOk(const GsMsgNeedCardPlayed* msg, int num_players) {
    if (!NamesASeat(msg, num_players, __PRETTY_FUNCTION__)) {
        return 0;
    }
    // The upper limit is the capacity for tricks, not the number of tricks in the present hand,
    // and the limit itself is still accepted.
    if (msg->round < 0 || msg->round > GS_MAX_TRICKS ||
        !GameServerIsCardListValid(msg->hand, msg->hand_num, GS_MAX_HAND)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad message (round %d, hand %d).", msg->round, msg->hand_num);
        return 0;
    }
    return 1;
}

char GameServer::SendMessageToGameClient(int seat, int id, const void* data, int size) {
    const int np = m_vars.num_players;
    if (seat < 0 || seat >= np) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad client num %d (%d) for msg %s.", seat, np, GameServer_GetMessageID(id));
        return 0;
    }
    // A client object at this table is preferred and gets the message by a direct call, which has
    // run to its end when this returns. The 1 means handed over: what the client made of the
    // message is not known here. A link without this function counts as having no client.
    GameClient* client = m_table->get_game_client ? m_table->get_game_client(m_table->context, seat) : nullptr;
    if (client) {
        client->IncomingMessageFromGameServer(id, data, size, 0);
        return 1;
    }
    // Only a remote seat without a client object goes over the network, and the link's own result
    // is passed back.
    if (m_vars.players[seat].type == GS_PLAYER_REMOTE && m_table->send_message_to_mp_opp) {
        return m_table->send_message_to_mp_opp(m_table->context, seat, id, data, size);
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Bad player type %d or no client for P%d.", m_vars.players[seat].type, seat);
    return 0;
}

char GameServer::SendMessageToAllGameClients(int id, const void* data, int size) {
    char all = 1;
    for (int s = 0; s < m_vars.num_players; s++) {
        if (!SendMessageToGameClient(s, id, data, size)) {
            // One failed seat does not stop the loop, so the others still get the message; the
            // result is 1 only if every send succeeded.
            all = 0;
        }
    }
    return all;
}

char GameServer::SendGameServerVarsToClient(int seat, int request, char forced) {
    if (seat < 0 || seat >= m_vars.num_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad client num %d (%d).", seat, m_vars.num_players);
        return 0;
    }
    // An unforced request is answered only once the server has got as far as the client says it
    // is. A client that asks too early gets nothing, and that counts as success, not as an error.
    // The comparisons rely on the state numbers rising in the order of the game.
    if (!forced) {
        switch (request) {
            case GS_STATE_DEALING:
                if (m_vars.main_state <= GS_STATE_NOT_STARTED) return 1;
                break;
            case GS_STATE_PASSING:
                if (m_vars.main_state < GS_STATE_PASSING) return 1;
                break;
            case GS_STATE_PLAYING:
                if (m_vars.main_state < GS_STATE_PLAYING) return 1;
                break;
            // A take-over names no state to compare with, so the copy goes out whatever the server
            // is doing.
            case GS_NEED_VARS_TAKEN_OVER:
                DebugNote(0, "S> Sending server vars to taken over client (not verified correctly).");
                break;
            default:
                DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected for what in message from client %d.", seat);
                return 0;
        }
    }
    // Both ids carry the same state record; only the id tells the client whether it was asked for
    // or forced on it.
    return SendVarsCopy(seat, forced ? GS_MSG_SERVER_VARS_NEED : GS_MSG_SERVER_VARS);
}

char GameServer::IncomingMessageFromRemoteGameClient(int seat, int id, const void* data, int size) {
    const int np = m_vars.num_players;
    // The range has to be tested here already, although IncomingMessageFromGameClient tests it
    // again, because players[seat] is read next.
    if (seat < 0 || seat >= np) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad pnum %d (%d).", seat, np);
        return 0;
    }
    // The host's own person and the computer seats are run here: nobody else may speak for them.
    if (m_vars.players[seat].type != GS_PLAYER_REMOTE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad type for P%d (%d).", seat, m_vars.players[seat].type);
        return 0;
    }
    return IncomingMessageFromGameClient(seat, id, data, size);
}

char GameServer::IncomingMessageFromGameClient(int seat, int id, const void* data, int size) {
    const int np = m_vars.num_players;
    if (seat < 0 || seat >= np) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad client num %d (%d) for msg %s.", seat, np, GameServer_GetMessageID(id));
        return 0;
    }
    // Filtered out before the direction test, which would log each of them as an error.
    if (id >= GS_MSG_MP_FIRST && id <= GS_MSG_MP_LAST) {
        DebugNote(0, "Ignoring MpPmg message %d from client %d.", id, seat);
        return 0;
    }
    // This also stops ids outside the table, as GameServer_IsMessageFor gives 0 for them, so the
    // size looked up next is a real one and not -1.
    if (!GameServer_IsMessageFor(id, GS_MSG_TO_SERVER)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected message %s from client %d.", GameServer_GetMessageID(id), seat);
        return 0;
    }
    const int expected = GameServer_GetMessagePayloadSize(id);
    // The size must match exactly, which is what lets the cases below cast data to their record:
    // CLIENT_PLAY_CARD takes 4 bytes, not 3 or 5. Null data is fine only where the payload is 0.
    if (size != expected || (expected > 0 && !data)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Error in message %s of size %d from client %d.",
                      GameServer_GetMessageID(id), size, seat);
        return 0;
    }
    switch (id) {
        case GS_MSG_CLIENT_NEEDS_SERVER_VARS: {
            const GsMsgClientClientNeedsServerVars* msg = (const GsMsgClientClientNeedsServerVars*)data;
            // The result is dropped: 1 tells the caller that the message was taken, not that a
            // copy was sent.
            SendGameServerVarsToClient(seat, msg->what, 0);
            return 1;
        }
        case GS_MSG_CLIENT_DEALING_DONE: {
            EngMutexHold hold(&m_lock);
            GsPlayerVars* p = &m_vars.players[seat];
            // Only the step from 0 to 1 is made here. A repeat at 1 is just noted, and any other
            // value is logged and left as it is, so a late message cannot set a seat back.
            if (p->progress == 0) {
                p->progress = 1;
            } else if (p->progress == 1) {
                DebugNote(0, "S> Ignoring finished dealing message [p %d] as have already.", seat);
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Got dealing done from client %d when var is %d.", seat,
                              p->progress);
            }
            return 1;
        }
        case GS_MSG_CLIENT_CARDS_TO_PASS:
            // Here, as in the two requests below, the handler's verdict is dropped and 1 returned;
            // a card, a claim and a moon choice return their handler's own result.
            IncomingPassCardsFromClient(seat, (const GsMsgClientsCardsToPass*)data);
            return 1;
        case GS_MSG_CLIENT_PLAY_CARD:
            return IncomingClientPlayCardMsg(seat, (const GsMsgClientPlayCard*)data);
        case GS_MSG_CLIENT_TOOK_ALL_TRICKS:
            return PlayGotTookAllTricksMsg(seat);
        case GS_MSG_CLIENT_SHOOT_TYPE:
            return IncomingClientShootTypeMsg(seat, (const GsMsgClientShootType*)data);
        case GS_MSG_CLIENT_NEED_CARDS_PASSED:
            PlayClientNeedsCardsPassed(seat);
            return 1;
        case GS_MSG_CLIENT_NEED_READY_TO_PLAY:
            PlayClientNeedsReadyToPlay(seat);
            return 1;
        // Every id now marked GS_MSG_TO_SERVER has a case above, so this is reached only if a new
        // one gets a table row but no case.
        default:
            return 0;
    }
}
