// ServerRig.h: a game server with a recording table for tests: remote seats' messages are kept, local
// seats have real clients.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EngMain.h"
#include "Game.h"
#include "GameClient.h"
#include "GameServer.h"
#include "UserClass.h"

// Cards written as "Ah Qs 2c": rank letter, suit letter.
inline std::vector<CardBasic> ParseCards(const char* text) {
    std::vector<CardBasic> out;
    const std::string ranks = "??23456789TJQKA";
    const std::string suits = "hsdc";
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            p++;
            continue;
        }
        out.push_back({(EngInt8)suits.find(p[1]), (EngInt8)ranks.find(p[0])});
        p += 2;
    }
    return out;
}

struct RigMessage {
    int seat;
    int id;
    std::vector<EngUInt8> data;
};

class ServerRig {
public:
    // Seat 0 is the person here; the others are people at other machines (remote) or computers.
    ServerRig(int num_players, bool remote_others) : m_num_players(num_players), m_remote(remote_others) {
        // A player with the new player's options sits at the table, as in the game.
        game.GetUser()->CreateNewUser("Tester", "GB", 0);
        memset(&m_link, 0, sizeof(m_link));
        m_link.context = this;
        m_link.get_ai_player_for_player = [](void* ctx, int seat, const GameServerVars* vars) -> const AiPlayer* {
            ServerRig* rig = (ServerRig*)ctx;
            const int slot = vars->players[seat].comp_index;
            if (slot < 0 || slot > 4) return nullptr;
            return PlayersGetAiPlayer(rig->game.GetUserOptions()->players.comp_persons[slot]);
        };
        m_link.get_game_client = [](void* ctx, int seat) -> GameClient* {
            return ((ServerRig*)ctx)->clients[seat].get();
        };
        m_link.send_message_to_mp_opp = [](void* ctx, int seat, int id, const void* data, int size) -> char {
            RigMessage m{seat, id, std::vector<EngUInt8>((const EngUInt8*)data, (const EngUInt8*)data + size)};
            ((ServerRig*)ctx)->sent.push_back(m);
            return 1;
        };
        m_link.get_game_server = [](void* ctx) -> GameServer* { return ((ServerRig*)ctx)->server.get(); };
        m_link.get_local_player_number = [](void*) -> int { return 0; };
        m_link.get_client_state = [](void* ctx) -> int { return ((ServerRig*)ctx)->client_state; };
        m_link.should_be_getting_card_played_msg = [](void*, int) -> char { return 1; };
        server = std::make_unique<GameServer>(&game.GetUserOptions()->rules, &m_link);
    }

    // Seats everybody and, with start, begins the game.
    void Seat(bool start, EngUInt32 seed = 42) {
        ASSERT_EQ(1, server->Setup((EngInt8)m_num_players, 0));
        for (int s = 0; s < m_num_players; s++) {
            if (s == 0 || !m_remote) {
                clients[s] = std::make_unique<GameClient>(&game.GetUserOptions()->rules, game.GetName(), &m_link, (EngInt8)s);
            }
            const std::string name = "P" + std::to_string(s);
            ASSERT_EQ(1, server->SetupPlayer((EngInt8)s, m_remote ? 1 : 0, s == 0 || m_remote ? name.c_str() : nullptr,
                                             (EngUInt16)(100 + s), 0));
        }
        server->SetDealSeed(1, seed);
        if (start) {
            srand(seed);
            ASSERT_EQ(1, server->NewGame());
        }
    }

    int Count(int seat, int id) const {
        int n = 0;
        for (const RigMessage& m : sent) {
            if ((seat < 0 || m.seat == seat) && m.id == id) n++;
        }
        return n;
    }

    // Every seat reports the deal watched, and the server moves on to passing.
    void FinishDeal() {
        for (int s = 0; s < m_num_players; s++) {
            ASSERT_EQ(1, server->IncomingMessageFromGameClient(s, GS_MSG_CLIENT_DEALING_DONE, nullptr, 0));
        }
        ASSERT_EQ(1, server->Tick());
    }

    GameServerVars* Vars() { return server->GetVarsForTest(); }
    const GameTableLink* Link() const { return &m_link; }

    Game game{"Test"};
    std::unique_ptr<GameServer> server;
    std::unique_ptr<GameClient> clients[5];
    std::vector<RigMessage> sent;
    int client_state = 0;

private:
    int m_num_players;
    bool m_remote;
    GameTableLink m_link;
};
