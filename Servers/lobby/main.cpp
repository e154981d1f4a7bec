// davave-lobby: the lobby server. Usage: davave-lobby --config FILE
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "EngDebug.h"
#include "LobbyServer.h"

namespace {
volatile sig_atomic_t g_stop = 0;
void OnSignal(int signal_number) { g_stop = signal_number; }
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || strcmp(argv[1], "--config") != 0) {
        fprintf(stderr, "usage: davave-lobby --config FILE\n");
        return 2;
    }
    // A server runs for days without the game's clock: its log lines carry the date and time.
    DebugStampWithDateAndTime(1);
    LobbyConfig config;
    std::string why;
    if (!LobbyConfigRead(argv[2], &config, &why)) {
        fprintf(stderr, "davave-lobby: configuration: %s\n", why.c_str());
        return 2;
    }
    if (enet_initialize() != 0) return 3;
    // Before the port is open: a stop that comes as soon as the port answers ends the server cleanly.
    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    int status = 0;
    {
        LobbyServer server(config);
        if (!server.Open(&why)) {
            fprintf(stderr, "davave-lobby: %s\n", why.c_str());
            status = 4;
        } else {
            fprintf(stderr, "davave-lobby: serving on %s:%d\n", config.bind.c_str(), config.port);
            DebugInfo("LOBBY> Serving on port %d.", config.port);
            while (!g_stop) server.Tick(Now(), 5);
            DebugInfo("LOBBY> Stopped by signal %d (%s).", (int)g_stop, strsignal(g_stop));
        }
    }
    enet_deinitialize();
    return status;
}
