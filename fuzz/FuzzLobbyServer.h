// FuzzLobbyServer.h: a lobby server for the fuzz targets, opened on a free loopback port, keeping no notices file.
#pragma once

#include <string>

#include "FreePorts.h"
#include "LobbyServer.h"

// A free port may be taken by someone else before the server binds it: another is tried. Null after 20 tries;
// config.port holds the port of the open server.
inline LobbyServer* FuzzOpenLobbyServer(LobbyConfig& config) {
    // No notices file (nor its lock) in the working folder, which the targets running side by side share.
    config.notices_file.clear();
    for (int attempt = 0; attempt < 20; attempt++) {
        config.port = TestFreePorts();
        LobbyServer* server = new LobbyServer(config);
        std::string why;
        if (server->Open(&why)) return server;
        delete server;
    }
    return nullptr;
}
