// The table's state block as a saved game stores it: 1,048 bytes with every record at its place, read back into the
// same state, and a block with a value out of its range refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DavaveState.h"
#include "GameTableLink.h"
#include "LogCapture.h"

namespace {

// Starts from the cleared state and fills one seat in each group (seat 2 of seats, seat 1 of the
// passing, seat 3 of the playing), so a wrong record size or start shows as a misplaced byte. The
// tests below repeat these values as literals, so a change here needs the same change there.
DavaveTableState SampleState() {
    DavaveTableState s;
    DavaveTableStateClear(&s);
    s.game_type = 1;
    s.seats[2] = {2, 5};
    s.client_state = TABLE_CLIENT_PLAYING;
    s.dealing_stage = 255;
    strcpy(s.status, "Pass 3 cards to Emma");
    PassingPlayerState* p = &s.passing.players[1];
    p->travel_step = 4;
    p->sort_step = 2;
    p->cards_passed = 2;
    p->chosen[0] = {0, 12};
    p->chosen[1] = {1, 12};
    // The third slot stays at -1, in step with cards_passed being 2.
    p->chosen[2] = {-1, -1};
    p->subject = 3;
    p->sorted[0] = {3, 2};
    p->choosing_step = 5;
    p->send_time = 1234.5;
    p->undo = 2;
    p->mirror_step = 1;
    s.passing.phase = PASS_PHASE_SORTING;
    s.passing.lifted = 7;
    // These fractions, like 1234.5 above, are exact in binary, so the tests can compare them with
    // plain equality.
    s.passing.lifted_rest = {1.5f, -17.25f, 0.25f};
    PlayingPlayerState* q = &s.playing.players[3];
    strcpy(q->name, "Declan");
    q->type = 1;
    q->card = {2, 11};
    q->claim = 0;
    q->moon = 1;
    q->think_share = 3;
    s.playing.num_players = 4;
    s.playing.round = 6;
    s.playing.cur_player = 3;
    s.playing.leader = 1;
    s.playing.winner = 2;
    s.playing.state = 3;
    s.playing.round_state = 12;
    s.playing.end_round_state = 9;
    return s;
}

TEST(TableStateTest, EveryRecordLiesAtItsPlaceInTheBlock) {
    const DavaveTableState s = SampleState();
    std::vector<EngUInt8> b(DAVAVE_STATE_BYTES);
    DavaveTableStateToBytes(&s, b.data());
    EXPECT_EQ(1, b[0]);
    // The seats are pairs of bytes from offset 1, so seat 2 has bytes 5 and 6.
    EXPECT_EQ(2, b[1 + 2 * 2]);
    EXPECT_EQ(5, b[2 + 2 * 2]);
    EXPECT_EQ(TABLE_CLIENT_PLAYING, b[13]);
    EXPECT_EQ(255, b[14]);
    // The text has 20 characters; the 21st byte compared is its terminating zero.
    EXPECT_EQ(0, memcmp(&b[15], "Pass 3 cards to Emma", 21));
    // The pass seat record of seat 1: its send time, a double at an odd place of the block.
    const int seat1 = 292 + 112;
    EXPECT_EQ(2, b[seat1 + 2]);
    EXPECT_EQ(12, b[seat1 + 4]);
    double send = 0;
    // Offset 404 + 48 = 452 is not a multiple of 8, so the double is copied out rather than read
    // through a pointer.
    memcpy(&send, &b[seat1 + 48], sizeof(send));
    EXPECT_EQ(1234.5, send);
    EXPECT_EQ(2, b[seat1 + 56]);
    // Five pass records of 112 bytes fill the first 560 bytes of the passing part, which itself
    // begins at 292.
    EXPECT_EQ(PASS_PHASE_SORTING, b[292 + 560]);
    EXPECT_EQ(7, b[292 + 600]);
    float rest_y = 0;
    memcpy(&rest_y, &b[292 + 608], sizeof(rest_y));
    EXPECT_EQ(-17.25f, rest_y);
    // The trick's bytes at 1038 to 1045, and seat 3's play record.
    const EngUInt8 trick[8] = {4, 6, 3, 1, 2, 3, 12, 9};
    EXPECT_EQ(0, memcmp(&b[1038], trick, sizeof(trick)));
    // Play records are 26 bytes each from 908, so seat 3 begins at 986; the fifth record would end
    // at 1038, where the trick's bytes begin.
    EXPECT_EQ(0, memcmp(&b[908 + 3 * 26], "Declan", 7));
    EXPECT_EQ(11, b[908 + 3 * 26 + 22]);
    EXPECT_EQ(1, b[908 + 3 * 26 + 24]);
}

TEST(TableStateTest, TheBlockReadsBackIntoTheSameState) {
    const DavaveTableState s = SampleState();
    std::vector<EngUInt8> a(DAVAVE_STATE_BYTES), b(DAVAVE_STATE_BYTES);
    DavaveTableStateToBytes(&s, a.data());
    DavaveTableState read;
    ASSERT_EQ(1, DavaveTableStateFromBytes(&read, a.data()));
    DavaveTableStateToBytes(&read, b.data());
    // Bytes are compared because padding makes a memcmp of the structs unreliable. A field that
    // the writer left out would still pass here, which is why some fields are also checked
    // directly.
    EXPECT_EQ(a, b);
    EXPECT_EQ(1234.5, read.passing.players[1].send_time);
    EXPECT_STREQ("Declan", read.playing.players[3].name);
    // SampleState leaves seat 0 as cleared, so this shows that a negative value survives its
    // single byte.
    EXPECT_EQ(-1, read.seats[0].draw_split);
}

TEST(TableStateTest, ABlockWithAValueOutOfItsRangeIsRefusedWhole) {
    // Each case spoils one byte at an absolute offset. The current player at 1040 gets 4, one past
    // the last seat, since the sample has four players numbered 0 to 3.
    const struct {
        const char* name;
        int at;
        EngUInt8 value;
    } cases[] = {
        {"client state", 13, 9},
        {"game type", 0, 7},
        {"pass phase", 292 + 560, 6},
        {"lifted card", 292 + 600, 40},
        {"cards passed", 292 + 112 + 2, 4},
        {"travel step", 292 + 112 + 0, 11},
        {"draw split", 2, 30},
        {"chosen card's suit", 292 + 112 + 3, 9},
        {"trick's current player", 1040, 4},
        {"number of players", 1038, 6},
    };
    const DavaveTableState s = SampleState();
    std::vector<EngUInt8> good(DAVAVE_STATE_BYTES);
    DavaveTableStateToBytes(&s, good.data());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the message logged for an earlier case would satisfy the log check of a
        // later one.
        ResetLogForTest();
        std::vector<EngUInt8> bad = good;
        bad[c.at] = c.value;
        DavaveTableState target;
        DavaveTableStateClear(&target);
        // Differs from the sample's game type 1, so a reader that filled the target before
        // refusing the block would be noticed.
        target.game_type = 2;
        EXPECT_EQ(0, DavaveTableStateFromBytes(&target, bad.data()));
        EXPECT_TRUE(LogContains("Bad table state"));
        EXPECT_EQ(2, target.game_type);
    }
}

}  // namespace
