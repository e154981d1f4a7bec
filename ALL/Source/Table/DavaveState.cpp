// DavaveState.cpp: the table's state block and its 1,048-byte stored form, written and checked field by field.
#include "DavaveState.h"

#include <cstring>

#include "EngDebug.h"
#include "GameClient.h"

namespace {

// Places inside the stored block.
enum {
    // The offsets below are the stored format itself, so changing one makes existing blocks
    // unreadable. The five seats' two-byte marks fill 1 to 10, which is why the game-over flag
    // sits at 11.
    AT_GAME_TYPE = 0,
    AT_SEATS = 1,
    AT_GAME_OVER = 11,
    AT_RECORDED = 12,
    AT_CLIENT_STATE = 13,
    AT_DEALING_STAGE = 14,
    // The status text takes 256 bytes, 15 to 270. Bytes 271 to 291 belong to no field and are
    // stored as zero.
    AT_STATUS = 15,
    // Inside a pass seat record.
    PS_TRAVEL = 0,
    PS_SORT = 1,
    PS_PASSED = 2,
    // Three cards at two bytes each fill 3 to 8, so the subject comes at 9. In the same way 17
    // sorted cards fill 10 to 43, just before the choosing step at 44.
    PS_CHOSEN = 3,
    PS_SUBJECT = 9,
    PS_SORTED = 10,
    PS_CHOOSING = 44,
    // The double takes 48 to 55. In the whole block the first seat's lies at 292 + 48 = 340, which
    // is not a multiple of 8, so it is only moved with memcpy.
    PS_SEND_TIME = 48,
    PS_UNDO = 56,
    PS_MIRROR = 57,
    // Inside the pass record.
    PA_PHASE = 560,
    PA_LIFTED = 600,
    PA_LIFTED_REST = 604,
    // Inside a play seat record.
    PL_NAME = 0,
    PL_TYPE = 20,
    PL_CARD = 21,
    PL_CLAIM = 23,
    PL_MOON = 24,
    PL_THINK = 25,
    // Inside the play record.
    PY_NUM_PLAYERS = 130
};

// The sum is 292 + 616 = 908. The casts to int are there because the constants come from different
// enums.
static_assert((int)DAVAVE_STATE_PASSING_AT + (int)DAVAVE_STATE_PASSING_BYTES == (int)DAVAVE_STATE_PLAYING_AT,
              "the playing record follows the passing record");
// 908 + 138 = 1046, so two bytes at the end of the block stay zero.
static_assert((int)DAVAVE_STATE_PLAYING_AT + (int)DAVAVE_STATE_PLAYING_BYTES <= (int)DAVAVE_STATE_BYTES,
              "the block holds both");
static_assert((int)PA_LIFTED_REST + 12 == (int)DAVAVE_STATE_PASSING_BYTES, "the lifted card's place ends the pass record");
static_assert((int)PY_NUM_PLAYERS + 8 == (int)DAVAVE_STATE_PLAYING_BYTES, "the trick's bytes end the play record");
static_assert((int)PS_MIRROR < (int)DAVAVE_STATE_PASSING_SEAT_BYTES, "a pass seat record holds its fields");

// The number of bytes written follows from the type of the value passed, so changing a field's
// type changes the stored layout. Bytes are in the machine's own order, and memcpy lets the place
// be unaligned.
template <typename T>
void Put(EngUInt8* out, int at, T value) {
    memcpy(out + at, &value, sizeof(value));
}

// The caller must name the type, and it has to match the one Put wrote at that place: double for
// the send time, float for the rest position.
template <typename T>
T Get(const EngUInt8* in, int at) {
    T value;
    memcpy(&value, in + at, sizeof(value));
    return value;
}

// Each card takes two bytes, suit first and then rank. A rank of -1 is stored as 255.
void PutCards(EngUInt8* out, int at, const CardBasic* cards, int num) {
    for (int i = 0; i < num; i++) {
        out[at + 2 * i] = (EngUInt8)cards[i].suit;
        out[at + 2 * i + 1] = (EngUInt8)cards[i].rank;
    }
}

void GetCards(const EngUInt8* in, int at, CardBasic* cards, int num) {
    for (int i = 0; i < num; i++) {
        // The cast through EngInt8 brings the sign back, so a stored 255 becomes -1 again and
        // CardsOk can recognise an empty slot.
        cards[i].suit = (EngInt8)in[at + 2 * i];
        cards[i].rank = (EngInt8)in[at + 2 * i + 1];
    }
}

// A card slot of the state: empty (rank -1, or a slot never written) or a real card.
char CardsOk(const CardBasic* cards, int num) {
    for (int i = 0; i < num; i++) {
        // Suit 0 with rank 0 counts as empty because DavaveTableStateClear zeroes the slots and
        // does not set their ranks to -1. Without this a freshly cleared state could fail its own
        // check when read back.
        const char empty = cards[i].rank == -1 || (cards[i].suit == 0 && cards[i].rank == 0);
        if (!empty && !GameServerIsCardValid(&cards[i])) return 0;
    }
    return 1;
}

// Both ends are included.
char InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

void DavaveTableStateClear(DavaveTableState* state) {
    memset(state, 0, sizeof(*state));
    // Zero is a usable card index, so "none" has to be set to -1 after the memset, here and for
    // the lifted card.
    for (DavaveSeatMarks& seat : state->seats) seat.draw_split = -1;
    state->passing.lifted = -1;
}

// The caller must supply at least DAVAVE_STATE_BYTES of room, and neither pointer is checked.
// Values are written as they stand; ranges are tested only in DavaveTableStateFromBytes, which
// must read each field from the same place.
void DavaveTableStateToBytes(const DavaveTableState* s, EngUInt8* out) {
    // Clearing first gives the gaps between the records a fixed value instead of whatever the
    // buffer held.
    memset(out, 0, DAVAVE_STATE_BYTES);
    out[AT_GAME_TYPE] = s->game_type;
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        out[AT_SEATS + 2 * i] = s->seats[i].highlight;
        out[AT_SEATS + 2 * i + 1] = (EngUInt8)s->seats[i].draw_split;
    }
    out[AT_GAME_OVER] = s->game_over;
    out[AT_RECORDED] = s->recorded_in_stats;
    out[AT_CLIENT_STATE] = (EngUInt8)s->client_state;
    out[AT_DEALING_STAGE] = s->dealing_stage;
    memcpy(out + AT_STATUS, s->status, DAVAVE_STATUS_SIZE);
    // The copy takes all 256 bytes, so a text without a terminator loses its last character here
    // rather than running into the next field.
    out[AT_STATUS + DAVAVE_STATUS_SIZE - 1] = 0;

    EngUInt8* pass = out + DAVAVE_STATE_PASSING_AT;
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        const PassingPlayerState* p = &s->passing.players[i];
        EngUInt8* r = pass + i * DAVAVE_STATE_PASSING_SEAT_BYTES;
        r[PS_TRAVEL] = (EngUInt8)p->travel_step;
        r[PS_SORT] = (EngUInt8)p->sort_step;
        r[PS_PASSED] = (EngUInt8)p->cards_passed;
        PutCards(r, PS_CHOSEN, p->chosen, GS_MAX_PASS);
        r[PS_SUBJECT] = (EngUInt8)p->subject;
        PutCards(r, PS_SORTED, p->sorted, GS_MAX_HAND);
        r[PS_CHOOSING] = (EngUInt8)p->choosing_step;
        Put(r, PS_SEND_TIME, p->send_time);
        r[PS_UNDO] = (EngUInt8)p->undo;
        r[PS_MIRROR] = (EngUInt8)p->mirror_step;
    }
    pass[PA_PHASE] = (EngUInt8)s->passing.phase;
    pass[PA_LIFTED] = (EngUInt8)s->passing.lifted;
    // The three floats lie at 604, 608 and 612 and end at 616, the size of the pass record.
    Put(pass, PA_LIFTED_REST, s->passing.lifted_rest.x);
    Put(pass, PA_LIFTED_REST + 4, s->passing.lifted_rest.y);
    Put(pass, PA_LIFTED_REST + 8, s->passing.lifted_rest.z);

    EngUInt8* play = out + DAVAVE_STATE_PLAYING_AT;
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        const PlayingPlayerState* p = &s->playing.players[i];
        EngUInt8* r = play + i * DAVAVE_STATE_PLAYING_SEAT_BYTES;
        memcpy(r + PL_NAME, p->name, GS_NAME_SIZE);
        r[PL_NAME + GS_NAME_SIZE - 1] = 0;
        r[PL_TYPE] = (EngUInt8)p->type;
        PutCards(r, PL_CARD, &p->card, 1);
        r[PL_CLAIM] = (EngUInt8)p->claim;
        r[PL_MOON] = (EngUInt8)p->moon;
        r[PL_THINK] = (EngUInt8)p->think_share;
    }
    const PlayingState* g = &s->playing;
    // The order of this list is the stored order. DavaveTableStateFromBytes takes the values back
    // by index, so both must change together.
    const EngInt8 trick[8] = {g->num_players, g->round, g->cur_player, g->leader, g->winner,
                              g->state, g->round_state, g->end_round_state};
    memcpy(play + PY_NUM_PLAYERS, trick, sizeof(trick));
}

// Decodes into a local state, checks it, and copies it to the caller's only at the end, so a
// refusal leaves the caller's state as it was. No length is passed, so the input must hold the
// whole block.
char DavaveTableStateFromBytes(DavaveTableState* state, const EngUInt8* in) {
    if (!state || !in) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    DavaveTableState s;
    // Gives the local state defined contents, padding included, before the fields are filled in.
    DavaveTableStateClear(&s);
    s.game_type = in[AT_GAME_TYPE];
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        s.seats[i].highlight = in[AT_SEATS + 2 * i];
        s.seats[i].draw_split = (EngInt8)in[AT_SEATS + 2 * i + 1];
    }
    s.game_over = in[AT_GAME_OVER];
    s.recorded_in_stats = in[AT_RECORDED];
    s.client_state = (EngInt8)in[AT_CLIENT_STATE];
    s.dealing_stage = in[AT_DEALING_STAGE];
    memcpy(s.status, in + AT_STATUS, DAVAVE_STATUS_SIZE);
    // The terminator is forced on reading too, since the stored bytes may lack one. The names
    // below get the same treatment.
    s.status[DAVAVE_STATUS_SIZE - 1] = 0;

    const EngUInt8* pass = in + DAVAVE_STATE_PASSING_AT;
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        PassingPlayerState* p = &s.passing.players[i];
        const EngUInt8* r = pass + i * DAVAVE_STATE_PASSING_SEAT_BYTES;
        p->travel_step = (EngInt8)r[PS_TRAVEL];
        p->sort_step = (EngInt8)r[PS_SORT];
        p->cards_passed = (EngInt8)r[PS_PASSED];
        GetCards(r, PS_CHOSEN, p->chosen, GS_MAX_PASS);
        p->subject = (EngInt8)r[PS_SUBJECT];
        GetCards(r, PS_SORTED, p->sorted, GS_MAX_HAND);
        p->choosing_step = (EngInt8)r[PS_CHOOSING];
        p->send_time = Get<double>(r, PS_SEND_TIME);
        p->undo = (EngInt8)r[PS_UNDO];
        p->mirror_step = (EngInt8)r[PS_MIRROR];
    }
    s.passing.phase = (EngInt8)pass[PA_PHASE];
    s.passing.lifted = (EngInt8)pass[PA_LIFTED];
    s.passing.lifted_rest.x = Get<float>(pass, PA_LIFTED_REST);
    s.passing.lifted_rest.y = Get<float>(pass, PA_LIFTED_REST + 4);
    s.passing.lifted_rest.z = Get<float>(pass, PA_LIFTED_REST + 8);

    const EngUInt8* play = in + DAVAVE_STATE_PLAYING_AT;
    for (int i = 0; i < DAVAVE_MAX_SEATS; i++) {
        PlayingPlayerState* p = &s.playing.players[i];
        const EngUInt8* r = play + i * DAVAVE_STATE_PLAYING_SEAT_BYTES;
        memcpy(p->name, r + PL_NAME, GS_NAME_SIZE);
        p->name[GS_NAME_SIZE - 1] = 0;
        p->type = (EngInt8)r[PL_TYPE];
        GetCards(r, PL_CARD, &p->card, 1);
        p->claim = (EngInt8)r[PL_CLAIM];
        p->moon = (EngInt8)r[PL_MOON];
        p->think_share = (EngInt8)r[PL_THINK];
    }
    PlayingState* g = &s.playing;
    // Viewing the bytes as signed turns a stored 255 into -1, which the seat fields use for "no
    // seat".
    const EngInt8* trick = (const EngInt8*)(play + PY_NUM_PLAYERS);
    g->num_players = trick[0];
    g->round = trick[1];
    g->cur_player = trick[2];
    g->leader = trick[3];
    g->winner = trick[4];
    g->state = trick[5];
    g->round_state = trick[6];
    g->end_round_state = trick[7];

    // Everything later code indexes with must lie within its room.
    const char* fault = nullptr;
    if (!InRange(s.client_state, TABLE_CLIENT_UNSET, TABLE_CLIENT_GAME_OVER)) fault = "client state";
    // The type is unsigned, so only the upper end needs a test.
    if (s.game_type > 2) fault = "game type";
    if (!InRange(s.passing.phase, PASS_PHASE_NONE, PASS_PHASE_DONE)) fault = "pass phase";
    if (!InRange(s.passing.lifted, -1, GS_MAX_HAND - 1)) fault = "lifted card";
    if (!InRange(g->num_players, 0, DAVAVE_MAX_SEATS)) fault = "number of players";
    // A count of 0 means no players are set yet, so seats are then measured against the full
    // table. With 4 players n is 4: seats -1 to 3 pass and 4 is refused.
    const int n = g->num_players > 0 ? (int)g->num_players : (int)DAVAVE_MAX_SEATS;
    if (!InRange(g->cur_player, -1, n - 1) || !InRange(g->leader, -1, n - 1) || !InRange(g->winner, -1, n - 1)) {
        fault = "trick seats";
    }
    // The upper end is GS_MAX_TRICKS itself, so code that indexes by round must allow for that
    // value.
    if (!InRange(g->round, 0, GS_MAX_TRICKS)) fault = "trick number";
    // Covers the full set of seats whatever the number of players, and is skipped once a fault is
    // known.
    for (int i = 0; i < DAVAVE_MAX_SEATS && !fault; i++) {
        const PassingPlayerState* p = &s.passing.players[i];
        // Bytes were read as signed, so large ones fail at the low end: a draw split stored as 200
        // becomes -56 and is refused, while 255 becomes -1 and passes.
        if (!InRange(p->cards_passed, 0, GS_MAX_PASS) || !InRange(p->subject, -1, DAVAVE_MAX_SEATS - 1) ||
            !InRange(p->travel_step, 0, 10) || !InRange(p->sort_step, 0, 4) || !InRange(p->undo, 0, 2) ||
            !InRange(s.seats[i].draw_split, -1, GS_MAX_HAND - 1)) {
            fault = "pass seat record";
        } else if (!CardsOk(p->chosen, GS_MAX_PASS) || !CardsOk(p->sorted, GS_MAX_HAND) ||
                   !CardsOk(&s.playing.players[i].card, 1)) {
            fault = "card";
        }
    }
    if (fault) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad table state (%s).", fault);
        return 0;
    }
    *state = s;
    return 1;
}
