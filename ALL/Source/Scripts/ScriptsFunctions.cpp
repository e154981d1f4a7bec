// ScriptsFunctions.cpp: the functions registered in the Lua state, through which a script reads the game and
// hands back its answer. Seats, suits, trick numbers and group types are 1-based on the Lua side.
#include <lua.hpp>

#include "EngDebug.h"
#include "Rules.h"
#include "Scripts.h"
#include "ScriptsLua.h"

namespace {

// The running decision and the state it reads; null (logged) when a script calls outside a decision.
Scripts* Running(const char* name, const GameServerVars** vars) {
    // Lua hands a registered function only its state, so the object comes from the decision owner
    // that ScriptsSetClass stored. Callers return no results on null, and the script then sees nil
    // rather than a Lua error and runs on.
    Scripts* scripts = ScriptsGetClass();
    if (!scripts) {
        DebugError(name, "Class not set");
        return nullptr;
    }
    *vars = scripts->GetVars();
    // The owner can be set while the table has no copy of the state yet. The check here lets the
    // callers read through vars without testing it again.
    if (!*vars) {
        DebugError(name, "No vars.");
        return nullptr;
    }
    return scripts;
}

// lua_tonumber gives 0 for a missing or non-numeric argument. After the callers subtract 1 from a
// 1-based number that becomes -1, which their range checks refuse. Fractions are cut toward zero.
int ArgInt(lua_State* lua, int index) { return (int)lua_tonumber(lua, index); }

// Pushes in array order and returns the count, which a Lua C function must return to say how many
// results it left. Lua guarantees 20 free stack slots on entry to a C function, so the longest
// list here, 16 values, needs no lua_checkstack.
int PushInts(lua_State* lua, const int* values, int num) {
    for (int i = 0; i < num; i++) lua_pushnumber(lua, values[i]);
    return num;
}

// Takes the suit already shifted to 0-based but the rank as the script gave it: Lua suit 4 with
// rank 14 arrives as 3 and 14 and passes.
bool IsCardValueOk(int suit, int rank) { return suit >= 0 && suit <= 3 && rank >= 2 && rank <= 14; }

// Both already 0-based. 1 with the group's card count when the group exists.
char GroupFromTypeAndNum(const char* name, Scripts* scripts, const GameServerVars* vars, int type, int seat, int* num) {
    if (type < 0 || type >= SCRIPTS_NUM_GROUP_TYPES) {
        DebugError(name, "Invalid group type %d", type);
        return 0;
    }
    // The deck belongs to no seat, so its seat number is not checked. For the other types it goes
    // on to the table's callbacks and has to be a seat in play.
    if (type > SCRIPTS_GROUP_DECK && (seat < 0 || seat >= vars->num_players)) {
        DebugError(name, "Invalid group num %d", seat);
        return 0;
    }
    const ScriptsTableLink* table = scripts->GetTable();
    *num = table->get_group_num_cards ? table->get_group_num_cards(table->context, type, seat) : -1;
    // A table without the callback and a table without the group both end here as -1. A count of 0
    // is valid and means an empty group.
    if (*num < 0) {
        DebugError(name, "Invalid group type %d", type);
        return 0;
    }
    return 1;
}

// Compares the 0-based suit and the plain rank with the hand the table shows at this moment, so
// both must be shifted the way GetHand's cards are.
bool SeatHoldsCard(Scripts* scripts, int seat, int suit, int rank) {
    CardBasic hand[GS_MAX_HAND];
    const int num = scripts->GetHand(seat, hand);
    for (int i = 0; i < num; i++) {
        if (hand[i].suit == suit && hand[i].rank == rank) return true;
    }
    return false;
}

// The number of the logged trick (1-based on the Lua side) as an index into the log, or -1.
int LoggedTrick(const char* name, const GameServerVars* vars, int trick) {
    // Trick numbers start at 1 and the newest logged trick equals num_logged. The message prints
    // the 0-based number: asking for trick 5 when 4 are logged reports 4 (max: 4).
    if (trick < 1 || trick > vars->play.num_logged || trick > GS_MAX_TRICKS) {
        DebugError(name, "Invalid trick num %d (max: %d)", trick - 1, vars->play.num_logged);
        return -1;
    }
    return trick - 1;
}

// The script receives these values by position, so a new one belongs at the end; inserting it
// earlier would shift the values after it.
int GetGameVars(lua_State* lua) {
    const char* const name = "ScriptsGetGameVars";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    const GameRules* rules = scripts->GetRules();
    // After the fifteen: how many seats on this hand's passed cards go (0 without a pass), so that a player
    // knows where its own cards went.
    const int target = GameServerVarsPassTarget(vars->pass_code, 0, vars->num_players);
    // Flags are pushed as numbers, and 0 counts as true in Lua, so a script has to compare them
    // with 0. Asking for the pass target of seat 0 makes the target seat itself the distance:
    // target 3 means three seats on. A negative target becomes 0.
    const int values[16] = {vars->num_players,
                            (int)vars->players[0].total,
                            (int)vars->players[1].total,
                            (int)vars->players[2].total,
                            (int)vars->players[3].total,
                            vars->play.leader + 1,
                            vars->play.cur_player + 1,
                            vars->cards_to_pass,
                            RulesGameLength(rules),
                            rules->pip_values,
                            rules->must_break_hearts,
                            rules->qs_breaks_hearts,
                            rules->points_in_first_trick,
                            rules->bonus_card,
                            rules->first_leader == 0,
                            target > 0 ? target : 0};
    return PushInts(lua, values, 16);
}

// The number of results does not depend on the number of players: with three at the table, the
// seats from the fourth on give 0.
int GetGameScores(lua_State* lua) {
    const char* const name = "ScriptsGetGameScores";
    const GameServerVars* vars;
    if (!Running(name, &vars)) return 0;
    int values[GS_MAX_PLAYERS];
    for (int s = 0; s < GS_MAX_PLAYERS; s++) values[s] = s < vars->num_players ? (int)vars->players[s].total : 0;
    return PushInts(lua, values, GS_MAX_PLAYERS);
}

int GetCardGroupNumCards(lua_State* lua) {
    const char* const name = "ScriptsGetCardGroupNumCards";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    // Both arguments are required even for the deck, where the second is ignored.
    if (lua_gettop(lua) != 2) {
        DebugError(name, "No group specified or group num specified");
        return 0;
    }
    int num;
    if (!GroupFromTypeAndNum(name, scripts, vars, ArgInt(lua, 1) - 1, ArgInt(lua, 2) - 1, &num)) return 0;
    lua_pushnumber(lua, num);
    return 1;
}

int GetCardGroupCard(lua_State* lua) {
    const char* const name = "ScriptsGetCardGroupCard";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    if (lua_gettop(lua) != 3) {
        DebugError(name, "No group or group num or card num specified");
        return 0;
    }
    const int type = ArgInt(lua, 1) - 1, seat = ArgInt(lua, 2) - 1, index = ArgInt(lua, 3) - 1;
    int num;
    if (!GroupFromTypeAndNum(name, scripts, vars, type, seat, &num)) return 0;
    const ScriptsTableLink* table = scripts->GetTable();
    CardBasic card;
    // The index is tested against the count just read before the table is asked. With 13 cards,
    // Lua indexes 1 to 13 pass, while 14 becomes 13 and is refused.
    if (index < 0 || index >= num || !table->get_group_card(table->context, type, seat, index, &card)) {
        DebugError(name, "Invalid card [%d] specified", index);
        return 0;
    }
    // The suit goes back to 1-based and the rank stays as it is, the form in which the answer
    // functions take a card, so a script can hand the pair back unchanged.
    const int values[2] = {card.suit + 1, card.rank};
    return PushInts(lua, values, 2);
}

// The seat an answer is for (1-based argument, 0-based result), after the count of arguments; -1 (logged) when
// the call is refused.
int AnswerSeat(lua_State* lua, const GameServerVars* vars, const char* name, int expected_args) {
    // The count must match exactly, the seat included. An answer with too few or too many cards is
    // refused before anything is stored.
    const int args = lua_gettop(lua);
    if (args != expected_args) {
        DebugError(name, "Got %d args not %d", args, expected_args);
        return -1;
    }
    const int seat = ArgInt(lua, 1) - 1;
    if (seat < 0 || seat >= vars->num_players) {
        DebugError(name, "Invalid hand [%d] specified", seat);
        return -1;
    }
    return seat;
}

// Writes the cards straight into the seat's pass records at the table and returns nothing to the
// script. Problems are only logged, so the script is not told that its answer was wrong.
int GotCardsToPass(lua_State* lua) {
    const char* const name = "ScriptsGotCardsToPass";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    int to_pass = vars->cards_to_pass;
    // Limits the loop below to the GS_MAX_PASS records the table keeps for a seat, whatever the
    // state says.
    if (to_pass < 0 || to_pass > GS_MAX_PASS) to_pass = GS_MAX_PASS;
    // One seat plus a suit and rank per card: three cards to pass need 1 + 2 * 3 = 7 arguments.
    const int seat = AnswerSeat(lua, vars, name, 1 + 2 * to_pass);
    const ScriptsTableLink* table = scripts->GetTable();
    CardBasic* chosen = seat >= 0 && table->get_pass_choice ? table->get_pass_choice(table->context, seat) : nullptr;
    if (!chosen) return 0;
    for (int i = 0; i < to_pass; i++) {
        // Card i sits at arguments 2 + 2i and 3 + 2i: the first card at 2 and 3, the third at 6
        // and 7.
        const int suit = ArgInt(lua, 2 + 2 * i) - 1, rank = ArgInt(lua, 3 + 2 * i);
        // Stored even when wrong: the answer check after the run refuses it.
        chosen[i].suit = (EngInt8)suit;
        chosen[i].rank = (EngInt8)rank;
        if (!IsCardValueOk(suit, rank)) {
            DebugError(name, "Invalid card %d [%d %d] specified", i, suit, rank);
        } else if (!SeatHoldsCard(scripts, seat, suit, rank)) {
            DebugError(name, "Card %d [%d %d] not in hand", i, suit, rank);
        }
    }
    return 0;
}

// Stores the card before checking it, as the pass answer does, but also raises a flag on the
// Scripts object when the card is good. The record alone cannot show whether a usable answer came.
int GotCardToPlay(lua_State* lua) {
    const char* const name = "ScriptsGotCardToPlay";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    const int seat = AnswerSeat(lua, vars, name, 3);
    const ScriptsTableLink* table = scripts->GetTable();
    CardBasic* chosen = seat >= 0 && table->get_play_choice ? table->get_play_choice(table->context, seat) : nullptr;
    if (!chosen) return 0;
    const int suit = ArgInt(lua, 2) - 1, rank = ArgInt(lua, 3);
    chosen->suit = (EngInt8)suit;
    chosen->rank = (EngInt8)rank;
    if (!IsCardValueOk(suit, rank)) {
        DebugError(name, "Invalid card [%d %d] specified", suit, rank);
    } else if (SeatHoldsCard(scripts, seat, suit, rank)) {
        // Set only for a valid card that the seat holds. Whether the rules allow the card on this
        // trick is not judged here.
        scripts->SetGotPlayCard();
    } else {
        DebugError(name, "Card [%d %d] not in hand", suit, rank);
    }
    return 0;
}

int GotShootType(lua_State* lua) {
    const char* const name = "ScriptsGotShootType";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    const int seat = AnswerSeat(lua, vars, name, 2);
    const ScriptsTableLink* table = scripts->GetTable();
    EngInt8* choice = seat >= 0 && table->get_moon_choice ? table->get_moon_choice(table->context, seat) : nullptr;
    if (!choice) return 0;
    // The script answers 1 for the old moon or 2 for the new moon, stored as 0 or 1. Anything else
    // puts the record back to -1, unset, so no earlier choice stays behind.
    const int value = ArgInt(lua, 2) - 1;
    if (value != 0 && value != 1) {
        DebugError(name, "Invalid return %d specified", value);
        *choice = -1;
        return 0;
    }
    *choice = (EngInt8)value;
    return 0;
}

// The deciding seat's styles, in every decision (also while passing, when no seat is to play).
int GetCurPlayersPlayingStyle(lua_State* lua) {
    const char* const name = "ScriptsGetCurPlayersPlayingStyle";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    int seat = scripts->GetDecisionSeat();
    // Without a usable deciding seat the seat to play is taken, and failing that seat 0, so the
    // index below stays inside the players array.
    if (seat < 0 || seat >= vars->num_players) seat = vars->play.cur_player;
    if (seat < 0 || seat >= GS_MAX_PLAYERS) seat = 0;
    int values[5];
    for (int i = 0; i < 5; i++) values[i] = vars->players[seat].styles[i];
    return PushInts(lua, values, 5);
}

int WhatAreWeWorkingOn(lua_State* lua) {
    const char* const name = "ScriptsWhatAreWeWorkingOn";
    const GameServerVars* vars;
    Scripts* scripts = Running(name, &vars);
    if (!scripts) return 0;
    // The decision keeps its SCRIPTS_DECISION number while the seat becomes 1-based: a play
    // decision for seat 2 gives 0, 2, 3, 0, 0. The zeros hold their positions in the result list.
    const int values[5] = {0, scripts->GetDecision(), scripts->GetDecisionSeat() + 1, 0, 0};
    return PushInts(lua, values, 5);
}

int GetNumTricksPlayed(lua_State* lua) {
    const char* const name = "ScriptsGetNumTricksPlayed";
    const GameServerVars* vars;
    if (!Running(name, &vars)) return 0;
    // As logged tricks are numbered from 1, this count is also the number of the newest one, so a
    // script can loop from 1 up to it.
    lua_pushnumber(lua, vars->play.num_logged);
    return 1;
}

int GetPrevTrickLeaderAndWinner(lua_State* lua) {
    const char* const name = "ScriptsGetPrevTrickLeaderAndWinner";
    const GameServerVars* vars;
    if (!Running(name, &vars)) return 0;
    if (lua_gettop(lua) != 1) {
        DebugError(name, "No prev trick num specified");
        return 0;
    }
    // The trick number is passed as the script gave it, because LoggedTrick does the shift to
    // 0-based itself; subtracting 1 here as well would read the trick before.
    const int t = LoggedTrick(name, vars, ArgInt(lua, 1));
    if (t < 0) return 0;
    const int values[2] = {vars->play.log[t].leader + 1, vars->play.log[t].winner + 1};
    return PushInts(lua, values, 2);
}

int GetPrevTrickCard(lua_State* lua) {
    const char* const name = "ScriptsGetPrevTrickCard";
    const GameServerVars* vars;
    if (!Running(name, &vars)) return 0;
    if (lua_gettop(lua) != 2) {
        DebugError(name, "Incorrect parameters");
        return 0;
    }
    const int t = LoggedTrick(name, vars, ArgInt(lua, 1));
    if (t < 0) return 0;
    const int seat = ArgInt(lua, 2) - 1;
    if (seat < 0 || seat >= vars->num_players) {
        DebugError(name, "Invalid card num %d", seat);
        return 0;
    }
    // Cards are logged by seat, not in the order they were played. A script that needs the order
    // starts from the leader given by ScriptsGetPrevTrickLeaderAndWinner.
    const CardBasic card = vars->play.log[t].cards[seat];
    const int values[2] = {card.suit + 1, card.rank};
    return PushInts(lua, values, 2);
}

}  // namespace

// The strings are the global names the scripts call, so renaming one breaks the scripts that use
// it. ScriptsSetupLua calls this after opening the libraries and before it publishes the state.
void ScriptsRegisterFunctions(lua_State* lua) {
    const struct {
        const char* name;
        lua_CFunction function;
    } functions[] = {
        {"ScriptsGetGameVars", GetGameVars},
        {"ScriptsGetGameScores", GetGameScores},
        {"ScriptsGetCardGroupNumCards", GetCardGroupNumCards},
        {"ScriptsGetCardGroupCard", GetCardGroupCard},
        {"ScriptsGotCardsToPass", GotCardsToPass},
        {"ScriptsGotCardToPlay", GotCardToPlay},
        {"ScriptsGotShootType", GotShootType},
        {"ScriptsGetCurPlayersPlayingStyle", GetCurPlayersPlayingStyle},
        {"ScriptsWhatAreWeWorkingOn", WhatAreWeWorkingOn},
        {"ScriptsGetNumTricksPlayed", GetNumTricksPlayed},
        {"ScriptsGetPrevTrickLeaderAndWinner", GetPrevTrickLeaderAndWinner},
        {"ScriptsGetPrevTrickCard", GetPrevTrickCard},
    };
    for (const auto& f : functions) {
        lua_pushcclosure(lua, f.function, 0);
        // Writes the global through the Lua 5.1 pseudo-index, and pops the closure, so the stack
        // is level again after each entry.
        lua_setfield(lua, LUA_GLOBALSINDEX, f.name);
    }
}
