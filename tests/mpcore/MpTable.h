// MpTable.h: every seat of a network game in one process over real enet connections on loopback, ticked frame
// by frame on the engine's injected clock, with a temporary HOME for the avatar files.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngMainClock.h"
#include "FreePorts.h"
#include "MpBase.h"
#include "MpTestGame.h"
#include "MpTestSeat.h"
#include "PrefFolder.h"
#include "TempHome.h"

// Reaches into a control to make its machine vanish.
struct MpPgTestAccess {
    static void DropHost(MpPreGameControl* c) {
        if (c->net_host) enet_host_destroy(c->net_host);
        c->net_host = nullptr;
        c->host_peer = nullptr;
    }
    // Puts the machine into play with the game's message callback, as the table does when the game starts.
    static void ForceInGame(MpPreGameControl* c, MpPgUserMessageCB cb, void* ctx) {
        c->start_state = MPPG_START_STARTED;
        c->SetupUserMessageCallbacks(cb, nullptr, ctx);
    }
    static int StartPressed(const MpPreGameControl* c, int seat) { return c->start_pressed[seat]; }
    static ENetHost* Host(const MpPreGameControl* c) { return c->net_host; }
    static ENetPeer* HostPeer(const MpPreGameControl* c) { return c->host_peer; }
    static const MpPgAvatar& Avatar(const MpPreGameControl* c, int seat) { return c->avatars[seat]; }
};

class MpTable {
public:
    static std::atomic<double> s_now;

    explicit MpTable(int seats, int game_type = MPPG_GAME_PRIVATE,
                     const std::function<void(int, MpTestSeat*)>& prepare = nullptr, bool own_home = true,
                     const std::vector<std::string>& names = {}) {
        if (own_home) home.reset(new TempHome());
        MpBaseInit(0);
        PrefFolderSetup("DavaveNetTest", 0, nullptr, 1);
        s_now = 1000.0;
        EngMainSetClockHook([]() -> double { return s_now; });
        EngMainSetSleepHook([](double seconds) { s_now = s_now + seconds; });
        EngMainUpdateCurrentTime();
        port = TestFreePorts();
        records.resize(seats);
        ready = MpTestLoopbackGame(port, seats, records.data(), 5.0);
        for (int s = 0; s < seats && ready; s++) {
            seat.emplace_back(new MpTestSeat(("P" + std::to_string(s)).c_str()));
            if (prepare) prepare(s, seat.back().get());
        }
        for (size_t s = 0; s < names.size() && s < records.size(); s++) {
            snprintf(records[s].name, sizeof(records[s].name), "%s", names[s].c_str());
        }
        for (int s = 0; s < seats && ready; s++) ready = seat[s]->Setup(&records[s], game_type);
        gone.assign(seats, false);
    }

    // Each seat closes on its own thread, which services its own enet host, so that the others' disconnections
    // are answered at once instead of running into their waits.
    ~MpTable() {
        std::vector<std::thread> closing;
        for (auto& s : seat) closing.emplace_back([&s] { s.reset(); });
        for (auto& t : closing) t.join();
        seat.clear();
        EngMainSetClockHook(nullptr);
        EngMainSetSleepHook(nullptr);
    }

    // Ticks every seat frame by frame (0.05 s each) until done() holds; false when it did not within frames.
    bool RunUntil(const std::function<bool()>& done, int frames = 4000) {
        for (int f = 0; f < frames; f++) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    void Frame() {
        s_now = s_now + 0.05;
        EngMainUpdateCurrentTime();
        for (size_t i = 0; i < seat.size(); i++) {
            if (i >= gone.size() || !gone[i]) seat[i]->Tick();
        }
    }

    // The seat's machine vanishes: its enet host is gone at once, as when a program ends.
    void Vanish(int s) {
        MpPgTestAccess::DropHost(&seat[s]->control);
        gone[s] = true;
    }

    // Sends raw bytes (a network-game header and payload) as seat from's machine would, bypassing its control:
    // a player's machine to the host, or the host to seat to.
    void SendRaw(int from, int to, EngUInt8 id, const std::vector<EngUInt8>& payload, EngUInt8 compressed = 0) {
        EngUInt8 header[MPPG_HEADER_SIZE];
        MpPgHeaderEncode(id, from == 0 ? MPPG_DIR_TO_PLAYERS : MPPG_DIR_TO_HOST, compressed, header);
        std::vector<EngUInt8> bytes(header, header + MPPG_HEADER_SIZE);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        ENetPeer* peer = nullptr;
        if (from == 0) {
            ENetHost* host = MpPgTestAccess::Host(&seat[0]->control);
            for (size_t i = 0; i < host->peerCount && !peer; i++) {
                const char* tag = MpBasePeerTag(&host->peers[i]);
                if (tag && tag[0] == '#' && tag[1] == 'A' + to) peer = &host->peers[i];
            }
        } else {
            peer = MpPgTestAccess::HostPeer(&seat[from]->control);
        }
        ASSERT_NE(peer, nullptr);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(peer, 0, packet), 0);
        enet_host_flush(peer->host);
    }

    bool AllStarted() const {
        for (auto& s : seat) {
            if (!s->started) return false;
        }
        return true;
    }

    // Every seat brought to the Start agreement, Start pressed everywhere and the game started on every machine.
    bool StartAll() {
        if (!ready || !RunUntil([&] { return AllReadyToStart(); })) return false;
        for (auto& s : seat) s->PressStart();
        return RunUntil([&] { return AllStarted(); });
    }

    static bool ChatHas(const MpTestSeat& s, const std::string& line) {
        for (const std::string& c : s.chat) {
            if (c.find(line) != std::string::npos) return true;
        }
        return false;
    }

    // Every seat shows Start as the next step: details, variables, settings and avatars are all there.
    bool AllReadyToStart() const {
        for (auto& s : seat) {
            if (!s->control.IsStartEnabled() || strcmp(s->control.GetStatusText(), kPressStart) != 0) return false;
        }
        return true;
    }

    static constexpr const char* kPressStart = "Press the \"Start\" button to play.";

    std::unique_ptr<TempHome> home;
    int port = 0;
    bool ready = false;
    std::vector<MpSystemConnectedGame> records;
    std::vector<std::unique_ptr<MpTestSeat>> seat;
    std::vector<bool> gone;
};
