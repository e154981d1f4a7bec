// Golden bytes of the network game's settings record and the checks made before a player uses it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "PreMpGameVarsWire.h"

namespace {

// Sample builds a record that passes the decoder's checks, and the tests encode it, compare it
// with fixed bytes and decode it again. The refusal test damages one field of a fresh sample at a
// time, so the sample must stay valid or those refusals would prove nothing. It is zeroed first
// because the round trip compares whole structs with memcmp.
PreMpGameVars Sample() {
    PreMpGameVars v;
    memset(&v, 0, sizeof(v));
    v.set_up = 1;
    strcpy(v.host_name, "Host");
    v.dealer = 2;
    v.games_won[0] = 0x0102;
    v.games_won[10] = -2;
    v.game_vars[0] = 2;                      // rules: game length
    const uint8_t counts[5] = {3, 2, 1, 0, 0};
    memcpy(v.game_vars + 17, counts, 5);
    v.players[0] = 4;
    // 16 is the highest person the decoder accepts; the refusal table tries 17.
    const uint8_t persons[5] = {4, 1, 3, 8, 16};
    memcpy(v.players + 1, persons, 5);
    return v;
}

TEST(PreMpGameVarsWireTest, GoldenBytesAndRoundTrip) {
    const PreMpGameVars v = Sample();
    uint8_t out[PRE_MP_GAME_VARS_SIZE];
    PreMpGameVarsEncode(&v, out);
    std::vector<uint8_t> want(PRE_MP_GAME_VARS_SIZE, 0);
    want[0] = 1;
    memcpy(&want[1], "Host", 4);
    want[21] = 2;
    want[22] = 1;  // games won are big-endian
    want[23] = 2;
    // Entry 10 of the games won lies at 22 + 2 * 10 = 42, and -2 is 0xFFFE.
    want[42] = 0xFF;
    want[43] = 0xFE;
    want[44] = 2;
    // The game variables start at 44, so index 17 lands at 61.
    want[61] = 3; want[62] = 2; want[63] = 1;
    want[194] = 4;
    want[195] = 4; want[196] = 1; want[197] = 3; want[198] = 8; want[199] = 16;
    EXPECT_EQ(std::vector<uint8_t>(out, out + PRE_MP_GAME_VARS_SIZE), want);
    PreMpGameVars back;
    const char* reason = nullptr;
    ASSERT_TRUE(PreMpGameVarsDecode(out, sizeof(out), &back, &reason)) << reason;
    EXPECT_EQ(memcmp(&back, &v, sizeof(v)), 0);
}

TEST(PreMpGameVarsWireTest, RefusesRecordsThatWouldIndexOutsideTheirTables) {
    struct Case {
        const char* what;
        std::function<void(PreMpGameVars*)> spoil;
    } cases[] = {
        {"host name without end", [](PreMpGameVars* v) { memset(v->host_name, 'h', sizeof(v->host_name)); }},
        {"dealer beyond the table", [](PreMpGameVars* v) { v->dealer = 4; }},
        {"dealer below none", [](PreMpGameVars* v) { v->dealer = -2; }},
        {"computer person 17", [](PreMpGameVars* v) { v->players[1] = 17; }},
        {"computer person negative", [](PreMpGameVars* v) { v->players[5] = 0xFF; }},
        {"five seats", [](PreMpGameVars* v) { v->players[0] = 5; }},
        {"two seats", [](PreMpGameVars* v) { v->players[0] = 2; }},
        {"too many computers for one human", [](PreMpGameVars* v) { v->game_vars[18] = 4; }},
        {"negative computer count", [](PreMpGameVars* v) { v->game_vars[17] = 0xFF; }},
    };
    for (const Case& c : cases) {
        PreMpGameVars v = Sample();
        c.spoil(&v);
        uint8_t out[PRE_MP_GAME_VARS_SIZE];
        // The encoder writes the damaged values without complaint; checking them is the decoder's
        // work.
        PreMpGameVarsEncode(&v, out);
        PreMpGameVars got;
        // The fill value differs from the sample's set_up of 1, so a decoder that wrote its output
        // before finishing the checks would be noticed.
        memset(&got, 0x5A, sizeof(got));
        const char* reason = nullptr;
        EXPECT_FALSE(PreMpGameVarsDecode(out, sizeof(out), &got, &reason)) << c.what;
        EXPECT_NE(reason, nullptr) << c.what;
        EXPECT_EQ(got.set_up, 0x5A) << c.what;  // untouched
    }
    uint8_t out[PRE_MP_GAME_VARS_SIZE] = {};
    PreMpGameVars got;
    // The reason pointer may be null, so the decoder must test it before storing a text.
    EXPECT_FALSE(PreMpGameVarsDecode(out, 231, &got, nullptr));
}

}  // namespace
