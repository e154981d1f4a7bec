// Fuzz target: the lobby client's dispatch: any bytes as a message from the lobby server or from another player's
// connection (lists, details, games lists, join requests and results, PEER_JOIN_V6, external messages with game
// details), on a client logged in at an in-process lobby server on loopback. State carries over between inputs,
// so a fuzzed players or games list meets the messages that use it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "EngMemory.h"
#include "EngSettings.h"
#include "FreePorts.h"
#include "FuzzLobbyServer.h"
#include "MpBase.h"
#include "MpSystem.h"
#include "MpSystemAddressLink.h"

namespace {

void NoRefresh() {}
char LoopbackAddresses(char* external_public, char* local_public, char* lan) {
    if (external_public) external_public[0] = 0;
    if (local_public) local_public[0] = 0;
    if (lan) EngSafeStrcpy(lan, "127.0.0.1", 16);
    return 1;
}
char NoStun(EngUInt16) { return 0; }
char NoStunAddress(char* address, EngUInt16* port) {
    address[0] = 0;
    *port = 0;
    return 0;
}

struct Rig {
    LobbyServer* server = nullptr;
    std::thread server_thread;
    std::atomic<bool> stop{false};
    char server_address[16] = "127.0.0.1";
    MpSystemUserInfo info;
    MpSystem* client = nullptr;
    ENetHost* other = nullptr;
    ENetPeer* server_peer = nullptr;
    ENetPeer* other_peer = nullptr;

    Rig() {
        if (!MpBaseHasBeenInitialised() && !MpBaseInit(0)) abort();
        LobbyConfig config;
        config.bind = "127.0.0.1";
        config.check_account_sessions = false;
        config.max_messages_per_second = 1 << 30;
        server = FuzzOpenLobbyServer(config);
        if (!server) abort();
        const int port = config.port;
        std::string dir = std::filesystem::temp_directory_path().string() + "/davave-fuzzlobbycl-XXXXXX";
        if (!mkdtemp(dir.data())) abort();
        const std::string path = dir + "/Settings.json";
        FILE* f = fopen(path.c_str(), "w");
        if (!f) abort();
        fprintf(f, "{\"LobbyServerPort\": %d, \"LobbyServerAddress\": \"127.0.0.1\", "
                   "\"WebServiceBaseAddress\": \"http://127.0.0.1:9\"}", port);
        fclose(f);
        EngSettingsReset();
        if (!EngSettingsLoad(path.c_str())) abort();
        unlink(path.c_str());
        rmdir(dir.c_str());
        const MpSystemAddressLink link = {NoRefresh, LoopbackAddresses, NoStun, NoStunAddress};
        MpSystemSetAddressLink(&link);

        server_thread = std::thread([this] {
            double now = 1000;
            while (!stop) server->Tick(now += 0.002, 2);
        });

        memset(&info, 0, sizeof(info));
        info.game_type = 10;
        EngSafeStrcpy(info.game_id, "ZododoZ1", sizeof(info.game_id));
        info.version = 2.7f;
        EngSafeStrcpy(info.account_program, "Davave", sizeof(info.account_program));
        EngSafeStrcpy(info.room, "Room", sizeof(info.room));
        info.server_address = server_address;
        info.user_id = 7;
        EngSafeStrcpy(info.name, "Fuzz", sizeof(info.name));
        EngSafeStrcpy(info.country, "GB", sizeof(info.country));
        info.port = (EngUInt16)TestFreePorts();
        info.min_players = 2;
        info.max_players = 4;
        client = new MpSystem("Fuzz", 0, 0, 0, 0);
        client->SetAnswerWaitMs(1000);
        MpSystemUserInfo* p = &info;
        if (!client->ControlSetup(&p) || !client->ControlLoginUser()) abort();

        // A second connection into the client's game port stands for another player's machine.
        other = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress a;
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = info.port;
        enet_host_connect(other, &a, 2, 0);
        for (int i = 0; i < 500 && !FindPeers(); i++) {
            client->Tick();
            ENetEvent e;
            while (enet_host_service(other, &e, 1) > 0) {
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            }
        }
        if (!FindPeers()) abort();
    }

    ~Rig() {
        delete client;
        enet_host_destroy(other);
        stop = true;
        server_thread.join();
        delete server;
    }

    bool FindPeers() {
        ENetHost* host = client->GetHost();
        if (!host) return false;
        server_peer = other_peer = nullptr;
        for (size_t i = 0; i < host->peerCount; i++) {
            ENetPeer* p = &host->peers[i];
            if (p->state != ENET_PEER_STATE_CONNECTED) continue;
            const char* tag = MpBasePeerTag(p);
            if (tag && !strcmp(tag, "MPS_QVS_PEER")) {
                server_peer = p;
            } else if (p->address.port == other->address.port || !other_peer) {
                other_peer = p;
            }
        }
        return server_peer && other_peer && other_peer != server_peer;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig* rig = nullptr;
    // A message that ended the session or gave the game away gets a fresh client and server next time.
    if (!rig || !rig->client->IsUserLoggedIn() || rig->client->HasHandedOverGame() || !rig->FindPeers()) {
        delete rig;
        rig = new Rig();
    }
    if (size < 1) return 0;
    ENetEvent event;
    memset(&event, 0, sizeof(event));
    event.type = ENET_EVENT_TYPE_RECEIVE;
    event.peer = (data[0] & 1) ? rig->server_peer : rig->other_peer;
    event.packet = enet_packet_create(data + 1, size - 1, ENET_PACKET_FLAG_RELIABLE);
    rig->client->TickProcessEvent(&event, 0);
    if (event.packet) enet_packet_destroy(event.packet);
    // The tick carries out what the message started (join clients, forwards, details requests).
    rig->client->Tick();
    return 0;
}
