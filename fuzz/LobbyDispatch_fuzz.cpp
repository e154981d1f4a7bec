// Fuzz target: the lobby server's message dispatch: any bytes from a connected peer, before and after a login,
// on a real server host with a real client on loopback.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <enet/enet.h>

#include "FuzzLobbyServer.h"

namespace {

struct Rig {
    LobbyServer* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* server_peer = nullptr;
    double now = 1000;

    Rig() {
        static const int init = enet_initialize();
        (void)init;
        LobbyConfig config;
        config.bind = "127.0.0.1";
        config.check_account_sessions = false;
        config.max_messages_per_second = 1 << 30;
        server = FuzzOpenLobbyServer(config);
        if (!server) abort();
        client = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress a;
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = (enet_uint16)config.port;
        enet_host_connect(client, &a, 1, 0);
        for (int i = 0; i < 2000 && !server->SessionCount(); i++) {
            Drain();
            server->Tick(now, 1);
        }
        ENetHost* host = server->Host();
        for (size_t i = 0; i < host->peerCount; i++) {
            if (host->peers[i].state == ENET_PEER_STATE_CONNECTED) server_peer = &host->peers[i];
        }
        if (!server_peer) abort();
    }

    ~Rig() {
        delete server;
        enet_host_destroy(client);
    }

    void Drain() {
        ENetEvent e;
        while (enet_host_service(client, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig* rig_ptr = nullptr;
    static unsigned runs = 0;
    // A logout or a drop ends the session: the next input gets a fresh server and client.
    if (!rig_ptr || !rig_ptr->server->SessionCount()) {
        delete rig_ptr;
        rig_ptr = new Rig();
    }
    Rig& rig = *rig_ptr;
    // Half the inputs start with a valid init and login, so that the logged-in handlers see the rest.
    if (size && (data[0] & 1)) {
        uint8_t init[MPL_INIT_SIZE];
        MpLobbyInitEncode(MPL_INIT_REQUEST, 7, init);
        rig.server->HandleMessage(rig.server_peer, init, sizeof(init), rig.now);
        MpLobbyLoginV6 m;
        memset(&m, 0, sizeof(m));
        strcpy(m.game_id, "ZododoZ1");
        strcpy(m.name, "Fuzz");
        m.user_id = 7;
        m.version_x1000 = 2700;
        m.game_type = 10;
        uint8_t login[MPL_LOGIN_V6_SIZE];
        MpLobbyLoginV6Encode(&m, login);
        rig.server->HandleMessage(rig.server_peer, login, sizeof(login), rig.now);
    }
    rig.server->HandleMessage(rig.server_peer, data, (uint32_t)size, rig.now);
    rig.now += 0.001;
    if (++runs % 256 == 0) rig.Drain();
    return 0;
}
