// LobbyTestNetwork.h: what a test of the game's lobby stands on: the settings that lead the lobby client to a real
// lobby server on loopback (rated rooms there ask a web service that is not running, so their logins are refused),
// address discovery's stand-in, and a fake gateway on loopback for the port mapping, which finds this machine at a
// LAN address of its own. Header-only: its users link the lobby and port-mapping libraries already.
#pragma once

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakeGateway.h"
#include "FreePorts.h"
#include "HttpTestServer.h"
#include "MpLobbyDriver.h"
#include "NetbotProcess.h"
#include "MpSystemGetIp.h"
#include "PortMapping.h"
#include "UPnPObject.h"

// The lobby server's configuration with rated rooms that refuse every login.
inline std::string LobbyTestRefusingRatedRooms() {
    return "{\"check_account_sessions\": true, \"web_service_address\": \"" + UnusedLoopbackUrl("") + "\"}";
}

// Points the client at the server on lobby_port and port mapping at the gateway (started here); false on failure.
inline bool LobbyTestNetworkSetUp(const std::string& dir, int lobby_port, FakeGateway* gateway) {
    if (!MpLobbyTestLoadSettings(dir, lobby_port, "127.0.0.1", UnusedLoopbackUrl(""))) return false;
    MpLobbyTestSetAddresses("127.0.0.1", "", "");
    MpSystemGetIpClearStores();
    MpSystemGetIpSetStores(nullptr, nullptr, "10.0.0.5");
    if (!gateway->Start()) return false;
    UPnPSetDiscoveryPlaces(gateway->DaemonSocket().c_str(), "127.0.0.1");
    return true;
}

// Stops the port-mapping thread and forgets the discovery places and the addresses.
inline void LobbyTestNetworkTearDown() {
    PortMappingThreadedExit();
    PortMappingThreadedFinalExit(0);
    UPnPSetDiscoveryPlaces(nullptr, nullptr);
    MpSystemGetIpClearStores();
}

// A netbot "Bot" (user id 222) for two seats meeting the test's player in the lobby on lobby_port, with its home
// under home; null when it could not be started. The program lies beside the test's.
inline std::unique_ptr<Netbot> LobbyTestStartBot(const std::string& home, int lobby_port,
                                                 const std::vector<std::string>& extra) {
    char here[4096], exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0 || !getcwd(here, sizeof(here))) return nullptr;
    exe[n] = 0;
    *strrchr(exe, '/') = 0;
    if (chdir(exe) != 0) return nullptr;
    std::vector<std::string> args = {"--lobby", std::to_string(lobby_port), "--port", std::to_string(TestFreePorts()),
                                     "--seats", "2", "--timeout", "40", "--name", "Bot", "--user-id", "222"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::unique_ptr<Netbot> bot(new Netbot(home, 1, args));
    if (chdir(here) != 0) return nullptr;
    return bot;
}
