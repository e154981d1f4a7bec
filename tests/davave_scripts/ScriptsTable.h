// ScriptsTable.h: a table for the bridge's tests: a real server's state after a seeded deal, the card groups
// and answer records a test can arrange, and script files written into a folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "EngMainClock.h"
#include "GameServer.h"
#include "LogCapture.h"
#include "Scripts.h"
#include "ScriptsLua.h"
#include "TempHome.h"

// Cards written as "Ah Qs 2c": rank letter, suit letter.
inline std::vector<CardBasic> Cards(const char* text) {
    std::vector<CardBasic> out;
    // A letter's index in its string is its number, so "Qs" becomes suit 1, rank 12; the two
    // question marks fill indices 0 and 1 so that '2' lands on rank 2.
    const std::string ranks = "??23456789TJQKA", suits = "hsdc";
    // A space advances one character and a card two, so extra spaces do no harm; empty text gives
    // no cards, and a lone last character is ignored.
    for (const char* p = text; p[0] && p[1]; p += (p[0] == ' ' ? 1 : 2)) {
        if (p[0] != ' ') out.push_back({(EngInt8)suits.find(p[1]), (EngInt8)ranks.find(p[0])});
    }
    return out;
}

// The link's callbacks read this fixture's members at each call, so a test can change vars, groups
// or no_vars after SetUp and the scripts see the change at their next question.
class ScriptsTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        s_now = 100.0;
        EngMainSetClockHook([]() -> double { return s_now; });
        EngMainUpdateCurrentTime();
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        m_old_dir = cwd;
        m_dir = MakeTempDir("scripts");
        // Relative file names now resolve in the folder WriteScript writes to.
        ASSERT_EQ(0, chdir(m_dir.c_str()));
        DealWithRealServer(4);
        memset(&link, 0, sizeof(link));
        link.context = this;
        link.get_vars = [](void* ctx) -> const GameServerVars* {
            // The callbacks are plain function pointers and capture nothing, so the fixture
            // reaches them through the context.
            ScriptsTableTest* t = (ScriptsTableTest*)ctx;
            return t->no_vars ? nullptr : &t->vars;
        };
        link.get_group_num_cards = [](void* ctx, int type, int seat) {
            ScriptsTableTest* t = (ScriptsTableTest*)ctx;
            return (int)t->Group(type, seat).size();
        };
        link.get_group_card = [](void* ctx, int type, int seat, int index, CardBasic* out) -> char {
            const std::vector<CardBasic>& g = ((ScriptsTableTest*)ctx)->Group(type, seat);
            // An index out of range answers 0 and leaves *out untouched.
            if (index < 0 || index >= (int)g.size()) return 0;
            *out = g[index];
            return 1;
        };
        // The three choice callbacks hand out pointers into the test's own arrays, so an answer
        // written through them can be read there directly, as in play[seat].
        link.get_pass_choice = [](void* ctx, int seat) -> CardBasic* { return ((ScriptsTableTest*)ctx)->pass[seat]; };
        link.get_play_choice = [](void* ctx, int seat) -> CardBasic* { return &((ScriptsTableTest*)ctx)->play[seat]; };
        link.get_moon_choice = [](void* ctx, int seat) -> EngInt8* { return &((ScriptsTableTest*)ctx)->moon[seat]; };
        // Filling every byte with ones makes each signed field -1, which is no real suit or rank,
        // so an unanswered choice stands out.
        memset(pass, -1, sizeof(pass));
        memset(play, -1, sizeof(play));
        memset(moon, -1, sizeof(moon));
        ASSERT_EQ(1, ScriptsSetupLua());
        scripts = std::make_unique<Scripts>(&rules, &link);
    }

    void TearDown() override {
        // The reverse of SetUp: the Scripts object goes before the Lua state it was made after.
        scripts.reset();
        ScriptsExitLua();
        ScriptsSetRunTimeLimit(10.0);
        EngMainSetClockHook(nullptr);
        // The working directory must leave the temporary folder before that is removed; a failure
        // is only recorded, so the removal still runs.
        if (chdir(m_old_dir.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << m_old_dir;
        RemoveTree(m_dir);
    }

    static GameRules DefaultRules() {
        GameRules r;
        RulesSetDefaultRules(&r);
        return r;
    }

    // A real server deals a seeded hand to computer seats; the table takes its state and hands.
    void DealWithRealServer(int players) {
        GameTableLink server_link;
        memset(&server_link, 0, sizeof(server_link));
        GameServer server(&rules, &server_link);
        ASSERT_EQ(1, server.Setup((EngInt8)players, 0));
        for (int s = 0; s < players; s++) ASSERT_EQ(1, server.SetupPlayer((EngInt8)s, 0, nullptr, (EngUInt16)s, 0));
        // This seed and the C library's are both fixed, so that a test meets the same hand on each
        // run.
        server.SetDealSeed(1, 77);
        srand(77);
        ASSERT_EQ(1, server.NewGame());
        for (int s = 0; s < players; s++) {
            ASSERT_EQ(1, server.IncomingMessageFromGameClient(s, GS_MSG_CLIENT_DEALING_DONE, nullptr, 0));
        }
        ASSERT_EQ(1, server.Tick());
        // The state is copied because the server is a local that ends with this method.
        vars = *server.GetVars();
        ASSERT_EQ(GS_STATE_PASSING, vars.main_state);
        // A second deal may seat fewer players: after SetUp's four, a deal for three would
        // otherwise leave the old hand at seat 3.
        for (auto& type : groups) {
            for (auto& g : type) g.clear();
        }
        for (int s = 0; s < players; s++) {
            groups[SCRIPTS_GROUP_HAND][s].assign(vars.piles[s].hand, vars.piles[s].hand + vars.piles[s].hand_num);
        }
        // The deck gets three fixed cards, whatever the server dealt.
        groups[SCRIPTS_GROUP_DECK][0] = Cards("2c 3c 4c");
    }

    const std::vector<CardBasic>& Group(int type, int seat) {
        // The deck belongs to no seat, so its cards are always kept at index 0.
        return groups[type][type == SCRIPTS_GROUP_DECK ? 0 : seat];
    }

    void WriteScript(const char* file, const std::string& text) { WriteWholeFile(m_dir + "/" + file, text); }

    // Runs Lua text in the state outside any decision.
    void RunLua(const std::string& text) {
        lua_State* lua = ScriptsGetLua();
        // On failure Lua leaves its error message on top of the stack, which is what gets printed.
        ASSERT_EQ(0, luaL_dostring(lua, text.c_str())) << lua_tostring(lua, -1);
    }

    // A global the scripts left, as text ("nil" when unset).
    std::string Global(const char* name) {
        lua_State* lua = ScriptsGetLua();
        lua_getglobal(lua, name);
        // lua_tostring gives null for anything but strings and numbers, so a table or boolean
        // reads "?"; the text is copied before the pop, after which its pointer may no longer
        // hold.
        std::string out = lua_isnil(lua, -1) ? "nil" : (lua_tostring(lua, -1) ? lua_tostring(lua, -1) : "?");
        lua_pop(lua, 1);
        return out;
    }

    // A script for the play decision that records what an expression gives: RESULT = its values joined by spaces.
    void PlayScriptRecording(const std::string& expression) {
        // table.maxn counts past a nil in the middle, so "1, nil, 3" records "1 nil 3"; a nil at
        // the end is dropped. Global("RESULT") reads it back.
        WriteScript("GCPL_I.csb", "local r = { " + expression +
                                      " }\nlocal t = {}\nfor i = 1, table.maxn(r) do t[i] = tostring(r[i]) end\n"
                                      "RESULT = table.concat(t, ' ')\n");
    }

    // Moves the injected clock.
    void Advance(double seconds) {
        s_now += seconds;
        EngMainUpdateCurrentTime();
    }

    // Static because the clock hook takes no context; SetUp puts it back to 100 so that no test
    // inherits another's time.
    static inline double s_now = 0;
    GameRules rules = DefaultRules();
    GameServerVars vars;
    bool no_vars = false;
    std::vector<CardBasic> groups[SCRIPTS_NUM_GROUP_TYPES][GS_MAX_PLAYERS];
    CardBasic pass[GS_MAX_PLAYERS][GS_MAX_PASS];
    CardBasic play[GS_MAX_PLAYERS];
    EngInt8 moon[GS_MAX_PLAYERS];
    ScriptsTableLink link;
    // Held by pointer so that it can be made after the Lua state is set up and destroyed before
    // that ends.
    std::unique_ptr<Scripts> scripts;

private:
    std::string m_dir;
    std::string m_old_dir;
};
