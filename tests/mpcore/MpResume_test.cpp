// The resume check before a group's first game, over real enet connections on loopback on the injected clock:
// without saved-game callbacks every machine ends in OFF with the normal Start; with test callbacks a saved game
// is offered, agreed or refused, fetched, checked, handed round and started on every machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EngMemory.h"
#include "LogCapture.h"
#include "MpTable.h"

namespace {

// What one machine's game does with saved games, and what it was shown.
struct SavedGames {
    std::string saved;         // the local saved game; empty: none
    bool resume_own = true;    // the answer to "continue a previous game?"
    bool agree = true;         // the answer to another player's resume
    bool accept = true;        // whether a received saved game is accepted
    int pending = -1;          // a question shown and not yet answered: 0 own, 1 another's
    std::vector<std::string> popups, notices;
    std::string started;       // the saved game the start was given
    int declined = 0;

    static void* Get(MpPreGameControl*, EngUInt32* length, char, void* ctx) {
        SavedGames* g = (SavedGames*)ctx;
        if (g->saved.empty()) return nullptr;
        void* out = EngMalloc((EngUInt32)g->saved.size(), __PRETTY_FUNCTION__, 0);
        memcpy(out, g->saved.data(), g->saved.size());
        *length = (EngUInt32)g->saved.size();
        return out;
    }
    static char Check(MpPreGameControl*, const void*, EngUInt32, char, void* ctx) { return ((SavedGames*)ctx)->accept; }
    static char Start(MpPreGameControl*, const void* data, EngUInt32 length, char, void* ctx) {
        ((SavedGames*)ctx)->started.assign((const char*)data, length);
        return 1;
    }
    static void Declined(MpPreGameControl*, void* ctx) { ((SavedGames*)ctx)->declined++; }
    static char Show(MpPreGameControl*, const char* text, char request, void* ctx) {
        SavedGames* g = (SavedGames*)ctx;
        g->popups.push_back(text);
        g->pending = request;
        return 1;
    }
    static void Close(MpPreGameControl*, void* ctx) { ((SavedGames*)ctx)->pending = -1; }
    static void Notice(MpPreGameControl*, const char* text, void* ctx) { ((SavedGames*)ctx)->notices.push_back(text); }
};

void Register(MpTestSeat* seat, SavedGames* g) {
    const MpPgSavedGameCallbacks cbs = {&SavedGames::Get,      &SavedGames::Check, &SavedGames::Start,
                                        &SavedGames::Declined, &SavedGames::Show,  &SavedGames::Close,
                                        &SavedGames::Notice};
    seat->control.SetupSavedGameCallbacks(&cbs, g);
}

// Answers the questions the machines show, as their players would on the next frame.
void Answer(MpTable& table, std::vector<SavedGames>& games) {
    for (size_t s = 0; s < games.size(); s++) {
        SavedGames& g = games[s];
        if (g.pending < 0) continue;
        const int request = g.pending;
        g.pending = -1;
        if (request) {
            table.seat[s]->control.AfterSaveGameRequestPopupCB(g.agree);
        } else {
            table.seat[s]->control.AfterSaveGameResumePopupCB(g.resume_own);
        }
    }
}

bool AllInState(MpTable& table, int state) {
    for (auto& s : table.seat) {
        if (s->control.GetResumeGameState() != state) return false;
    }
    return true;
}

TEST(MpResumeTest, WithoutSavedGamesEveryMachineEndsInOffAndShowsStart) {
    for (int seats : {2, 4}) {
        MpTable table(seats);
        ASSERT_TRUE(table.ready);
        // A new group checks; with nothing to resume every machine ends in OFF and the Start agreement follows.
        EXPECT_TRUE(AllInState(table, MPPG_RESUME_NOT_CHECKED));
        ASSERT_TRUE(table.RunUntil([&] { return table.AllReadyToStart(); })) << seats;
        EXPECT_TRUE(AllInState(table, MPPG_RESUME_OFF));
        for (auto& s : table.seat) EXPECT_STREQ(s->control.GetResumeGameStateString(), "OFF");
    }
}

TEST(MpResumeTest, ASavedGameIsOfferedAgreedFetchedAndStartedOrStopped) {
    const std::string saved(3000, 'x');
    const struct Case {
        const char* what;
        bool owner_resumes;
        int refuser;   // a seat that does not agree, or -1
        int rejecter;  // a seat whose game rejects the received saved game, or -1
        bool resumes;
        const char* notice;  // what the others are shown, or null
    } cases[] = {
        {"everyone agrees", true, -1, -1, true, nullptr},
        {"the owner declines", false, -1, -1, false, nullptr},
        {"seat 2 refuses", true, 2, -1, false, "P2 does not want to resume the game."},
        {"seat 0's game rejects it", true, -1, 0, false, "An error (P0:1) occurred while trying to resume the game."},
    };
    for (const Case& c : cases) {
        std::vector<SavedGames> games(3);
        // Seat 1 owns the saved game; seat 2 has one too but is asked for agreement only.
        games[1].saved = saved;
        games[2].saved = "other";
        games[1].resume_own = c.owner_resumes;
        if (c.refuser >= 0) games[c.refuser].agree = false;
        if (c.rejecter >= 0) games[c.rejecter].accept = false;
        MpTable table(3, MPPG_GAME_PRIVATE, [&](int s, MpTestSeat* seat) { Register(seat, &games[s]); });
        ASSERT_TRUE(table.ready);
        const int final_state = c.resumes ? MPPG_RESUME_READY_TO_RESUME : MPPG_RESUME_OFF;
        ASSERT_TRUE(table.RunUntil([&] {
            Answer(table, games);
            return AllInState(table, final_state) && (c.resumes || table.AllReadyToStart());
        }, 2000)) << c.what;
        EXPECT_EQ(games[1].popups, std::vector<std::string>{"Do you wish to continue a previous game you were playing?"})
            << c.what;
        if (c.owner_resumes) {
            for (int s : {0, 2}) {
                ASSERT_EQ(games[s].popups.size(), 1u) << c.what << " seat " << s;
                EXPECT_EQ(games[s].popups[0], "P1 wishes to resume a previous game.\n\nDo you want to resume it?");
            }
        } else {
            EXPECT_EQ(games[1].declined, 1) << c.what;
            EXPECT_TRUE(games[0].popups.empty() && games[2].popups.empty()) << c.what;
        }
        for (int s = 0; s < 3; s++) {
            if (c.notice && s != c.refuser && s != c.rejecter) {
                EXPECT_EQ(games[s].notices, std::vector<std::string>{c.notice}) << c.what << " seat " << s;
            }
        }
        if (c.rejecter >= 0) {
            EXPECT_EQ(games[c.rejecter].notices,
                      std::vector<std::string>{"There was a problem receiving the saved game"});
        }
        if (!c.resumes) continue;
        for (auto& s : table.seat) s->PressStart();
        ASSERT_TRUE(table.RunUntil([&] {
            for (const SavedGames& g : games) {
                if (g.started.empty()) return false;
            }
            return true;
        })) << c.what;
        for (int s = 0; s < 3; s++) {
            EXPECT_EQ(games[s].started, saved) << s;
            EXPECT_FALSE(table.seat[s]->started) << s;
            EXPECT_EQ(table.seat[s]->control.GetResumeGameState(), MPPG_RESUME_OFF) << s;
        }
    }
}

// The status line says what the check is doing, never the Start texts while it runs; a saved game agreed by all
// asks for Resume.
TEST(MpResumeTest, TheStatusLineFollowsTheCheckAndAsksForResume) {
    std::vector<SavedGames> games(3);
    games[1].saved = std::string(3000, 'x');
    MpTable table(3, MPPG_GAME_PRIVATE, [&](int s, MpTestSeat* seat) { Register(seat, &games[s]); });
    ASSERT_TRUE(table.ready);
    const std::vector<std::string> checking = {"Initializing...",
                                               "Checking...",
                                               "Waiting for other players...",
                                               "Checking if a previous game exists...",
                                               "Communicating...",
                                               "",
                                               "Waiting to resume game..."};
    std::vector<std::string> seen;
    ASSERT_TRUE(table.RunUntil([&] {
        Answer(table, games);
        for (auto& s : table.seat) {
            const int state = s->control.GetResumeGameState();
            if (state == MPPG_RESUME_READY_TO_RESUME || state == MPPG_RESUME_OFF) continue;
            const std::string text = s->control.GetStatusText();
            // The details, the host's variables and the avatars come first on the line.
            if (text.find("avatars") != std::string::npos || text.rfind("Communicating with ", 0) == 0) continue;
            if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
            EXPECT_FALSE(s->control.IsStartEnabled()) << text;
        }
        return AllInState(table, MPPG_RESUME_READY_TO_RESUME);
    }, 2000));
    ASSERT_FALSE(seen.empty());
    for (const std::string& text : seen) {
        EXPECT_NE(std::find(checking.begin(), checking.end(), text), checking.end()) << "[" << text << "]";
    }
    table.RunUntil([] { return false; }, 20);
    for (auto& s : table.seat) EXPECT_STREQ(s->control.GetStatusText(), "Press the \"Resume\" button to resume the game.");
    table.seat[0]->PressStart();
    ASSERT_TRUE(table.RunUntil(
        [&] { return !strcmp(table.seat[0]->control.GetStatusText(), "Waiting for other players to resume..."); }));
}

}  // namespace
