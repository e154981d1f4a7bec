// The saved game at the real table: a game against the computer left while passing, through the menu key or by
// ending the program, the program started again and the game resumed as it was; a file that no longer fits is
// removed and a new game dealt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Cards.h"
#include "Davave.h"
#include "EngFile.h"
#include "Game.h"
#include "GameServer.h"
#include "Passing.h"
#include "Playing.h"
#include "SavedGame.h"
#include "TableFixture.h"

namespace {

enum {
    KEY_ESCAPE = 27,
    // Where a stored group keeps its counts (maximum, number), its alignment and its cards; where a stored card
    // keeps its suit, rank, deck and face, and its number with the hidden, chosen and turning flags.
    kGroupCounts = 92,
    kGroupAlign = 116,
    kGroupCards = 228,
    kCardIdentity = 24,
    kCardFlags = 152
};

typedef std::vector<EngUInt8> Bytes;

// Everything a saved game holds, in its stored forms.
struct Snapshot {
    Bytes state, vars, groups;
};

class TableSavesTest : public TableFixture {
protected:
    int Local() { return Table()->GetLocalPlayer(); }
    bool Idle() { return !TheGame()->GetCards()->AnimIsOn(); }

    Snapshot Take() {
        Snapshot s;
        s.state.resize(SAVED_GAME_STATE_BYTES);
        DavaveTableStateToBytes(Table()->GetTableState(), s.state.data());
        s.vars.resize(GS_VARS_BYTES);
        GameServerVarsToBytes(Table()->GetGameServer()->GetVars(), s.vars.data());
        s.groups.resize((size_t)SAVED_GAME_NUM_GROUPS * CARD_GROUP_BYTES);
        for (int i = 0; i < SAVED_GAME_NUM_GROUPS; i++) {
            DavaveCardGroupsGet(Table()->GetCardGroups(), i)->WriteBytes(s.groups.data() + (size_t)i * CARD_GROUP_BYTES);
        }
        return s;
    }

    std::string SavedPath() {
        const char* path = Table()->GetCurrentSavedGameFilename();
        return path ? path : "";
    }

    // Ends the program as the window's close would, and starts it again with the same player.
    void Restart() {
        TearDown();
        SetUp();
    }
};

struct LeaveCase {
    const char* what;
    bool in_trick;     // else while the person chooses the cards to pass
    bool by_escape;    // else the program simply ends at the table
};

TEST_F(TableSavesTest, AGameLeftAndResumedAfterARestartIsTheSame) {
    const LeaveCase cases[] = {
        {"passing, left through the menu key", false, true},
        {"passing, the program ended at the table", false, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartGame(4, 11);
        ASSERT_TRUE(RunUntil(
            [&] {
                if (!Idle() || Table()->GetClientState() == TABLE_CLIENT_DEALING) return false;
                if (!c.in_trick) return Table()->GetClientState() == TABLE_CLIENT_PASSING;
                const PlayingState* p = &Table()->GetTableState()->playing;
                if (Table()->GetClientState() == TABLE_CLIENT_PASSING) {
                    // The person passes the hand's first cards; the computer seats pass on their own.
                    const PassingState* pass = &Table()->GetTableState()->passing;
                    if (pass->phase == PASS_PHASE_CHOOSING &&
                        Table()->GetPlayerGroups(Local())->pass.GetNumCards() < Table()->GetVars()->cards_to_pass) {
                        int x = 0, y = 0;
                        if (CardOnScreen(&Table()->GetPlayerGroups(Local())->hand, 0, &x, &y)) Click(x, y);
                    } else if (pass->phase == PASS_PHASE_PASSING) {
                        int x = 0, y = 0;
                        if (OnScreen(0, 4, 0, &x, &y)) Click(x, y);
                    }
                    return false;
                }
                if (Table()->GetClientState() != TABLE_CLIENT_PLAYING || p->state != PLAY_STATE_DOING_ROUND) {
                    return false;
                }
                int on_table = 0;
                for (int s = 0; s < Table()->GetVars()->num_players; s++) {
                    on_table += Table()->GetPlayerGroups(s)->play.GetNumCards();
                }
                if (p->cur_player != Local()) return on_table > 0;
                // The person leads or follows with the first card the rules allow.
                if (p->round_state == PLAY_ROUND_WAITING_FOR_CARD_TO_BE_SELECTED) {
                    CardGroup* hand = &Table()->GetPlayerGroups(Local())->hand;
                    for (int i = 0; i < hand->GetNumCards(); i++) {
                        if (Table()->GetPlaying()->CanPlayCard(i, 0, Local())) {
                            ClickHandCard(i);
                            break;
                        }
                    }
                }
                return false;
            },
            600));
        // Taken at the table once the table has caught up with the server, as a save does first: the cards' places
        // and turns follow the table's camera.
        Table()->StopAllAnimations();
        const Snapshot before = Take();
        if (c.by_escape) {
            PressKey(KEY_ESCAPE);
            ASSERT_EQ(GAME_MODE_MENUS, TheGame()->GetMode());
        }
        const std::string path = SavedPath();
        Restart();
        ASSERT_FALSE(HasFatalFailure());
        // The restarted program found the saved game and resumed it instead of dealing a new one.
        ASSERT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
        ASSERT_TRUE(EngFileExists(path.c_str()));
        EXPECT_EQ((EngUInt32)SAVED_GAME_FILE_BYTES, EngFileGetFileSize(path.c_str(), 0));
        const Snapshot after = Take();
        EXPECT_TRUE(before.state == after.state);
        EXPECT_TRUE(before.vars == after.vars);
        // Every group holds the same cards, face up or down, hidden or chosen, in the same order; where they lie
        // follows the window and camera of the program that shows them and is laid out again.
        for (int g = 0; g < SAVED_GAME_NUM_GROUPS; g++) {
            SCOPED_TRACE(g);
            const EngUInt8* b = before.groups.data() + (size_t)g * CARD_GROUP_BYTES;
            const EngUInt8* a = after.groups.data() + (size_t)g * CARD_GROUP_BYTES;
            EXPECT_EQ(0, memcmp(b + kGroupCounts, a + kGroupCounts, 8));
            EXPECT_EQ(0, memcmp(b + kGroupAlign, a + kGroupAlign, 4));
            for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
                const EngUInt8* bc = b + kGroupCards + i * CARD_BYTES;
                const EngUInt8* ac = a + kGroupCards + i * CARD_BYTES;
                EXPECT_EQ(0, memcmp(bc + kCardIdentity, ac + kCardIdentity, 11)) << "card " << i;
                EXPECT_EQ(0, memcmp(bc + kCardFlags, ac + kCardFlags, 5)) << "card " << i;
            }
        }
        // The resumed game goes on at the table.
        Frames(30);
        EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
        EXPECT_NE(nullptr, Table()->GetGameServer());
        SaveTableScreen(c.in_trick ? "Trick" : "Passing");
        Table()->RemoveSavedGameForCurrentGame();
        Restart();
        ASSERT_FALSE(HasFatalFailure());
    }
}

TEST_F(TableSavesTest, AFileThatDoesNotFitIsRemovedAndANewGameDealt) {
    StartGame(3, 5);
    ASSERT_TRUE(RunUntil([&] { return Idle() && Table()->GetClientState() == TABLE_CLIENT_PASSING; }, 600));
    PressKey(KEY_ESCAPE);
    const std::string path = SavedPath();
    ASSERT_TRUE(EngFileExists(path.c_str()));
    // Another number of seats makes the saved game unusable.
    TheGame()->GetUserOptions()->players.num_players = 4;
    TheGame()->SaveUser(1);
    Restart();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(GAME_MODE_TABLE, TheGame()->GetMode());
    EXPECT_FALSE(EngFileExists(path.c_str()));
    EXPECT_EQ(4, Table()->GetVars()->num_players);
}

}  // namespace
