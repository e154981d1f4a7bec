// The deal at the real table: 13 cards fanned for each of four players (17 for three), the name plates and the status
// line where the layout puts them, and the table's state machine at the pass.
#include <gtest/gtest.h>

#include "Davave.h"
#include "Game.h"
#include "LogCapture.h"
#include "TableFixture.h"

namespace {

class TableDealTest : public TableFixture {
protected:
    void DealAndCheck(int players, int cards) {
        StartGame(players, 7);
        Davave* table = Table();
        ASSERT_TRUE(RunUntil([&] { return table->GetClientState() == TABLE_CLIENT_PASSING; }, 30));
        ASSERT_TRUE(RunUntil([&] { return table->GetStatusBarText()[0] != 0; }, 10));
        for (int seat = 0; seat < players; seat++) {
            EXPECT_EQ(cards, table->GetPlayerGroups(seat)->hand.GetNumCards()) << seat;
        }
        EXPECT_EQ(0, table->GetCardGroups()->deck.GetNumCards());
        SaveTableScreen();
    }
};

TEST_F(TableDealTest, FourPlayersGetThirteenCardsEach) {
    DealAndCheck(4, 13);
}

TEST_F(TableDealTest, ThreePlayersGetSeventeenCardsEach) {
    DealAndCheck(3, 17);
}

}  // namespace
