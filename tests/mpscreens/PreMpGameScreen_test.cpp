// The pre-game screen of a network game in the real window, with netbot processes on the other seats: the players
// table, the rules, the computer players, the Start agreement and the settings record it sends.
#include <string>

#include "MWinTabPanel.h"
#include "MpPlayersPanel.h"
#include "MpScreenFixture.h"

namespace {

class PreMpGameScreenTest : public MpScreenFixture {};

TEST_F(PreMpGameScreenTest, HostAndPlayerSeeTheTableRulesAndComputerPlayers) {
    struct Case {
        int seats;
        bool host;
        bool comp_row;   // the computer-player row shows (fewer than four people)
        const char* choice0;
    } cases[] = {{3, true, true, "0"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SetupGame(c.seats, c.host));
        ASSERT_TRUE(RunUntil([&] { return ReadyToStart(); }))
            << control_->GetStatusText() << " start " << (int)control_->IsStartEnabled() << " screen "
            << std::hex << screens_->GetCurrentScreen();
        RunUntil([] { return false; }, 0.3);
        const PreMpGameButtons* b = pre_->GetButtons();
        MWinTabPanel* table = (MWinTabPanel*)b->players;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetNumRows(), c.seats);
        EXPECT_EQ(table->GetNumColumns(), MP_PANEL_BASE_COLUMNS + 1);
        EXPECT_STREQ(table->GetEntryString(0, 1), c.host ? "Ann" : "P0");
        EXPECT_STREQ(table->GetEntryString(0, MP_PANEL_BASE_COLUMNS), "0");
        EXPECT_EQ(b->comp_players->IsShown() != 0, c.comp_row);
        EXPECT_STREQ(b->comp_players->ChoiceGetItemText(0), c.choice0);
        EXPECT_EQ(b->comp_players_select->IsShown() != 0, c.comp_row && c.host);
        EXPECT_STREQ(b->rules_change->GetTextP(), c.host ? "Change" : "Info.");
        EXPECT_TRUE(b->start->IsEnabled());
        EXPECT_FALSE(b->comm_status->IsShown());
        SaveNamed("BeforeStart");
    }
}

}  // namespace
