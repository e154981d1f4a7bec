// The pre-game screen of a network game in the real window, with netbot processes on the other seats: the players
// table, the rules and the host's changes to them, the computer players, the Start agreement, the tally after a
// game, the paused screen and the overlay over a stopped machine.
#include <cstring>
#include <memory>
#include <string>

#include "GameServerVars.h"
#include "MWin.h"
#include "MWinScrollbar.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "MpPlayersPanel.h"
#include "MpScreenFixture.h"
#include "PrefFolder.h"
#include "RulesOfGame.h"
#include "ScreenLayoutCheck.h"
#include "UserOptions.h"

namespace {

class PreMpGameScreenTest : public MpScreenFixture {
protected:
    // Whether the chat holds the line: other lines (a player ready to start) may come in after it.
    bool ChatHolds(const char* line) {
        MpChat* c = chat_->GetChat();
        for (int i = 0; i < c->GetNumLines(); i++) {
            if (strcmp(c->GetChatEntryText(i), line) == 0) return true;
        }
        return false;
    }
    // The players table once every seat's details have come round: a row per seat, the first with its name.
    bool TableFilled(int seats, const char* first_name) {
        MWinTabPanel* table = (MWinTabPanel*)pre_->GetButtons()->players;
        if (!table || table->GetNumRows() != seats) return false;
        for (int seat = 0; seat < seats; seat++) {
            const char* level = table->GetEntryString(seat, 2);
            if (!level || strcmp(level, "") == 0) return false;
        }
        const char* first = table->GetEntryString(0, 1);
        return first && strcmp(first, first_name) == 0;
    }
    // Whether the other seat's netbot said a line ending so.
    bool Said(const std::string& end) {
        const std::string all = bots_[0]->Said();
        for (size_t at = all.find("netbot: settings record"); at != std::string::npos;
             at = all.find("netbot: settings record", at + 1)) {
            const size_t line_end = all.find('\n', at);
            if (line_end != std::string::npos && line_end >= end.size() &&
                all.compare(line_end - end.size(), end.size(), end) == 0) {
                return true;
            }
        }
        return false;
    }
    void ExpectScreen(int seats, bool host, const char* first_name) {
        const PreMpGameButtons* b = pre_->GetButtons();
        MWinTabPanel* table = (MWinTabPanel*)b->players;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetNumRows(), seats);
        EXPECT_EQ(table->GetNumColumns(), MP_PANEL_BASE_COLUMNS + 1);
        EXPECT_STREQ(table->GetEntryString(0, 1), first_name);
        EXPECT_STREQ(table->GetEntryString(0, 2), "1000");
        EXPECT_STREQ(table->GetEntryString(0, MP_PANEL_BASE_COLUMNS), "0");
        EXPECT_STREQ(table->GetEntryString(-1, MP_PANEL_BASE_COLUMNS), "Wins");
        // Fewer than four people: the computer-player row, with the counts that make a table of 3 or 4.
        const char* choices[5][2] = {{}, {}, {"1", "2"}, {"0", "1"}, {"", ""}};
        EXPECT_EQ(b->comp_players->IsShown() != 0, seats < 4);
        if (seats < 4) {
            EXPECT_STREQ(b->comp_players->ChoiceGetItemText(0), choices[seats][0]);
            EXPECT_STREQ(b->comp_players->ChoiceGetItemText(1), choices[seats][1]);
            EXPECT_EQ(b->comp_players->IsEnabled() != 0, host);
        } else {
            // The table reaches down over the hidden row.
            EXPECT_FLOAT_EQ(table->GetOrigArea()->y + table->GetOrigArea()->height,
                            b->comp_players->GetOrigArea()->y + b->comp_players->GetOrigArea()->height);
        }
        EXPECT_EQ(b->comp_players_select->IsShown() != 0, seats < 4 && host);
        EXPECT_STREQ(b->rules_change->GetTextP(), host ? "Change" : "Info.");
        EXPECT_TRUE(b->start->IsEnabled());
        EXPECT_FALSE(b->comm_status->IsShown());
        EXPECT_EQ(pre_->GetServerVars()->set_up, 1);
        EXPECT_STREQ(pre_->GetServerVars()->host_name, host ? "Ann" : "P0");
    }
};

TEST_F(PreMpGameScreenTest, HostStartsAndTalliesTheWinnerAfterTheGame) {
    ASSERT_TRUE(SetupGame(3, true, {"--until", "totals"}));
    ASSERT_TRUE(RunUntil([&] { return ReadyToStart(); }, 30.0)) << control_->GetStatusText();
    ExpectScreen(3, true, "Ann");
    ExpectScreenLaidOut(ScreenShownControls(mwin_, "PreMpGame"), 640, 480);
    std::string names[3], levels[3];
    for (int seat = 0; seat < 3; seat++) {
        names[seat] = ((MWinTabPanel*)pre_->GetButtons()->players)->GetEntryString(seat, 1);
        levels[seat] = ((MWinTabPanel*)pre_->GetButtons()->players)->GetEntryString(seat, 2);
        EXPECT_FALSE(names[seat].empty()) << seat;
    }
    // A line typed here reaches the other machines through the host and comes back.
    Key(' ');
    Type("good luck all");
    Key(ENG_KEY_RETURN);
    ASSERT_TRUE(RunUntil([&] { return ChatHolds("good luck all"); }));
    SaveNamed("BeforeStart");

    Press(pre_->GetButtons()->start);
    ASSERT_TRUE(RunUntil([&] { return started_; }));
    EXPECT_EQ(game_->GetMode(), GAME_MODE_TABLE);

    // The table sees seat 2 win: the host counts it, moves the dealer on and tells everyone.
    const int dealer = pre_->GetServerVars()->dealer;
    std::unique_ptr<GameServerVars> vars(new GameServerVars());
    memset(vars.get(), 0, sizeof(GameServerVars));
    vars->num_winners = 1;
    vars->winners[0] = 2;
    snprintf(vars->players[2].name, sizeof(vars->players[2].name), "P2");
    pre_->GameFinished(vars.get());
    EXPECT_EQ(pre_->GetServerVars()->games_won[2], 1);
    EXPECT_EQ(pre_->GetServerVars()->dealer, (dealer + 1) % 3);
    pre_->ReturnToPreGameScreen(1);
    // Back on the screen the details are asked for again; meanwhile the rows show the players as they were.
    {
        MWinTabPanel* table = (MWinTabPanel*)pre_->GetButtons()->players;
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetNumRows(), 3);
        for (int seat = 0; seat < 3; seat++) {
            EXPECT_LT(control_->GetPlayerDetails((char)seat)->status, MPPG_STATUS_READY) << seat;
            EXPECT_EQ(names[seat], table->GetEntryString(seat, 1)) << seat;
            EXPECT_EQ(levels[seat], table->GetEntryString(seat, 2)) << seat;
        }
        SaveNamed("Returned");
    }
    ASSERT_TRUE(RunUntil(
        [&] { return screens_->GetCurrentScreen() == PRE_MP_GAME_SCREEN_ID && ChatHolds("P2 has won the game."); }));
    EXPECT_FALSE(started_);
    // The players table is filled again once the players' details have come round after the reset.
    MWinTabPanel* table = (MWinTabPanel*)pre_->GetButtons()->players;
    EXPECT_TRUE(RunUntil([&] {
        const char* wins = table->GetNumRows() > 2 ? table->GetEntryString(2, MP_PANEL_BASE_COLUMNS) : nullptr;
        return wins && strcmp(wins, "1") == 0;
    }));
    SaveNamed("AfterGame");
}

TEST_F(PreMpGameScreenTest, APlayerSeesTheHostsRulesAndCannotChangeThem) {
    ASSERT_TRUE(SetupGame(2, false));
    ASSERT_TRUE(RunUntil([&] { return ReadyToStart(); }, 30.0)) << control_->GetStatusText();
    ASSERT_TRUE(RunUntil([&] { return TableFilled(2, "P0"); })) << "the players' details never came round";
    ExpectScreen(2, false, "P0");
    Press(pre_->GetButtons()->rules_change);
    EXPECT_TRUE(mwin_->PopupIsOn());
    EXPECT_EQ(screens_->GetCurrentScreen(), PRE_MP_GAME_SCREEN_ID);
}

// A group of its own, so that each group's cases stay within the time-out of a test.
class PreMpGameHostTest : public PreMpGameScreenTest {};

// The host's "Change" opens the rules screen; a shorter game chosen there and Back send the new rules to the other
// seat, and the host's own rules and record keep them.
TEST_F(PreMpGameHostTest, TheHostsRuleChangeReachesTheOtherSeat) {
    // The other seat waits through the visit to the rules screen however long it takes.
    ASSERT_TRUE(SetupGame(2, true, {"--timeout", "150"}));
    ASSERT_TRUE(RunUntil([&] { return ReadyToStart(); }, 30.0)) << control_->GetStatusText();
    ASSERT_TRUE(RunUntil([&] { return TableFilled(2, "Ann"); })) << "the players' details never came round";
    const GameRules* record = (const GameRules*)pre_->GetServerVars()->game_vars;
    ASSERT_EQ(2, record->game_length);
    ASSERT_TRUE(RunUntil([&] { return Said(", game length 2"); })) << bots_[0]->Tail();
    Press(pre_->GetButtons()->rules_change);
    ASSERT_EQ(RULES_SCREEN_ID, screens_->GetCurrentScreen());
    // The game length's first box: "50".
    MWinButton* length = Control("Rules", "GameLength");
    ASSERT_NE(nullptr, length);
    const _Dimension* a = length->GetActualArea();
    Click(a->x + a->width / 6, a->y + a->height / 2);
    Frame();
    ASSERT_EQ(0, RulesGetGameRules(game_)->game_length);
    SaveNamed("Rules");
    Press(mwin_->GetWindowFromIDs("Rules", "MainWin", 1)->GetHideButton());
    ASSERT_EQ(PRE_MP_GAME_SCREEN_ID, screens_->GetCurrentScreen());
    EXPECT_EQ(0, RulesGetGameRules(game_)->game_length);
    EXPECT_EQ(0, record->game_length);
    // The other seat says each record it takes.
    EXPECT_TRUE(RunUntil([&] { return Said(", game length 0"); })) << bots_[0]->Tail();
    SaveNamed("Back");
}

// The computer going to sleep on the pre-game screen: the notice reaches the other seat before the program's sleep
// notice returns (no frame runs after it), as the machine may sleep at once.
TEST_F(PreMpGameHostTest, TheSleepNoticeIsOutBeforeTheMachineSleeps) {
    ASSERT_TRUE(SetupGame(2, true));
    ASSERT_TRUE(RunUntil([&] { return ReadyToStart(); }, 30.0)) << control_->GetStatusText();
    game_->ComputerSleepingCB(1);
    EXPECT_TRUE(control_->IsGameSuspended());
    EXPECT_TRUE(bots_[0]->WaitToSay("MPPG> Player suspended (p:0, s:1, m:1).", 10)) << bots_[0]->Tail();
    game_->ComputerSleepingCB(0);
}

TEST_F(PreMpGameScreenTest, FourPeoplePausedScreenAndAStoppedMachine) {
    ASSERT_TRUE(SetupGame(4, true, {"--until", "totals"}));
    ASSERT_TRUE(RunUntil([&] { return ReadyToStart(); }, 30.0)) << control_->GetStatusText();
    ASSERT_TRUE(RunUntil([&] { return TableFilled(4, "Ann"); })) << "the players' details never came round";
    ExpectScreen(4, true, "Ann");
    ExpectScreenLaidOut(ScreenShownControls(mwin_, "PreMpGame"), 640, 480);
    SaveNamed("Ready");
    Press(pre_->GetButtons()->start);
    ASSERT_TRUE(RunUntil([&] { return started_; }));

    // Leaving the table of the running game: the paused screen, whose sliders set the chat's look.
    pre_->PauseGame();
    Frame();
    ASSERT_EQ(screens_->GetCurrentScreen(), PAUSED_MP_GAME_SCREEN_ID);
    ExpectScreenLaidOut(ScreenShownControls(mwin_, "PausedMpGame"), 640, 480);
    const PausedMpGameButtons* pb = paused_->GetButtons();
    EXPECT_TRUE(pb->quit_game->IsEnabled());
    MpOptions* options = &game_->GetUser()->GetOptions()->mp_options;
    ((MWinScrollbar*)pb->chat_size)->SetPos(1, 1);
    paused_->UpdateChatTextsCB();
    EXPECT_EQ(options->chat_size_percent, 1);
    EXPECT_NEAR(chat_->GetChat()->GetSize(), 0.407f, 1e-3);
    ((MWinScrollbar*)pb->chat_size)->SetPos(75, 1);
    paused_->UpdateChatTextsCB();
    Press(pb->quit_game);
    ASSERT_TRUE(mwin_->PopupIsOn());
    SaveNamed("EndLeaveQuit");
    // End: a game-end vote starts, the popup closes and play resumes.
    MWinButton* end = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "OK", 1);
    Press(end);
    EXPECT_FALSE(mwin_->PopupIsOn());
    EXPECT_TRUE(control_->IsEndVoteActive());
    EXPECT_FALSE(screens_->AreScreensOn());

    // Seat 2's machine stops answering: the overlay names it over the table.
    bots_[1]->Pause(true);
    ASSERT_TRUE(RunUntil([&] { return control_->IsPlayerDisconnected(2); }, 15.0));
    char line1[MP_OVERLAY_LINE_SIZE], line2[MP_OVERLAY_LINE_SIZE], light = 0;
    EXPECT_EQ(MpOverlayTexts(control_.get(), line1, line2, &light), 2);
    EXPECT_STREQ(line1, "Connection to P2 lost.");
    EXPECT_STREQ(line2, "Trying to reconnect...");
    // The overlay over the paused screen is the test's picture.
    pre_->PauseGame();
    Frame();
    bots_[1]->Pause(false);
}

// The screens' set-up and tear-down leave the process's data folder as they found it: a test after them runs the
// program, which reads its display settings from there (without them its start-up dialog waits for a click).
TEST(MpScreenFixtureTest, TheDataFolderItFoundComesBack) {
    struct Screens : MpScreenFixture {
        void TestBody() override {}
        void SetUpAndTearDown() {
            SetUp();
            TearDown();
        }
    };
    const std::string before = PrefFolderGetFolderName();
    PrefFolderSetup("Davave Other", 0, nullptr, 1);
    {
        Screens screens;
        screens.SetUpAndTearDown();
    }
    EXPECT_STREQ("Davave Other", PrefFolderGetFolderName());
    PrefFolderSetup(before.c_str(), 0, nullptr, 1);
}

}  // namespace
