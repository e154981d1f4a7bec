// PreMpGameVarsWire.cpp: coding and checks of the network game's settings record.
#include "PreMpGameVarsWire.h"

#include <cstring>

#include "MpWireBytes.h"

// Codes the settings record field by field and checks a received one before handing it over.
// Encode and Decode must walk the fields in the same order, since the wire carries no tags: 1 + 20
// + 1 + 22 + 150 + 38 = 232 bytes. Decode fills a local record and copies it to the caller only
// after the last check.
void PreMpGameVarsEncode(const PreMpGameVars* v, uint8_t out[PRE_MP_GAME_VARS_SIZE]) {
    MpWireWriter w;
    MpWireWriterInit(&w, out, PRE_MP_GAME_VARS_SIZE);
    MpWirePutU8(&w, v->set_up);
    MpWirePutBytes(&w, v->host_name, PRE_MP_GAME_VARS_HOST_NAME);
    MpWirePutI8(&w, v->dealer);
    for (int i = 0; i < 11; i++) MpWirePutI16(&w, v->games_won[i]);
    MpWirePutBytes(&w, v->game_vars, PRE_MP_GAME_VARS_GAME_VARS);
    MpWirePutBytes(&w, v->players, PRE_MP_GAME_VARS_PLAYERS);
}

static char Refuse(const char** reason, const char* why) {
    if (reason) *reason = why;
    return 0;
}

char PreMpGameVarsDecode(const void* data, uint32_t length, PreMpGameVars* out, const char** reason) {
    // With the exact size settled here, the reads below cannot run out, so r.ok is not tested.
    if (!data || length != PRE_MP_GAME_VARS_SIZE) return Refuse(reason, "bad size");
    PreMpGameVars v;
    MpWireReader r;
    MpWireReaderInit(&r, data, length);
    v.set_up = MpWireGetU8(&r);
    MpWireGetBytes(&r, v.host_name, PRE_MP_GAME_VARS_HOST_NAME);
    v.dealer = MpWireGetI8(&r);
    for (int i = 0; i < 11; i++) v.games_won[i] = MpWireGetI16(&r);
    MpWireGetBytes(&r, v.game_vars, PRE_MP_GAME_VARS_GAME_VARS);
    MpWireGetBytes(&r, v.players, PRE_MP_GAME_VARS_PLAYERS);
    if (!memchr(v.host_name, 0, PRE_MP_GAME_VARS_HOST_NAME)) return Refuse(reason, "host name not terminated");
    // -1 passes as well as seats 0 to 3.
    if (v.dealer < -1 || v.dealer >= PRE_MP_TABLE_SEATS) return Refuse(reason, "dealer is not a seat");
    for (int humans = 0; humans < PRE_MP_COMP_COUNTS; humans++) {
        // The counts follow the 17 rule bytes, one per value of humans. Each may only fill the
        // seats left: at most 3 for index 1, and exactly 0 for index 4.
        const int8_t count = (int8_t)v.game_vars[PRE_MP_GAME_RULES_SIZE + humans];
        if (count < 0 || count > PRE_MP_TABLE_SEATS - humans) return Refuse(reason, "computer count out of range");
    }
    const int8_t seats = (int8_t)v.players[0];
    if (seats < 3 || seats > PRE_MP_TABLE_SEATS) return Refuse(reason, "number of seats out of range");
    for (int k = 0; k < PRE_MP_COMP_COUNTS; k++) {
        const int8_t person = (int8_t)v.players[1 + k];
        if (person < 0 || person >= PRE_MP_COMP_PERSONS) return Refuse(reason, "computer person out of range");
    }
    *out = v;
    return 1;
}
