// NetbotHandOver.h: the lobby's hand-over record of a network game made from real enet connections, with netbot
// processes on every other seat: this process hosts (seat 0) or sits at the last seat.
#pragma once

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FreePorts.h"
#include "MpTestGame.h"
#include "NetbotProcess.h"

// Starts the netbots (each in its own folder under dir, with --port, --seats, --timeout 40 and the extra
// arguments; seat 0 hosts) and fills the record of this process's seat. On failure the bots' logs are in `why`.
// A player only knocks once the host listens. The waits are bounded only against hangs: a bot that starts under
// AddressSanitizer on a busy machine may take many seconds.
inline bool NetbotHandOver(const std::string& dir, int seats, bool host, const char* name,
                           const std::vector<std::string>& extra, MpSystemConnectedGame* record,
                           std::vector<std::unique_ptr<Netbot>>* bots, std::string* why) {
    const double kHangSeconds = 40.0;
    const int port = TestFreePorts();
    const std::string p = std::to_string(port);
    const int local = host ? 0 : seats - 1;
    // The bots are started from the test programs' folder, whatever folder the program made current.
    auto start_bots = [&] {
        char here[4096], exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (n <= 0 || !getcwd(here, sizeof(here))) return;
        exe[n] = 0;
        *strrchr(exe, '/') = 0;
        if (chdir(exe) != 0) return;
        for (int s = 0; s < seats; s++) {
            if (s == local) continue;
            std::vector<std::string> args = {"--port", p, "--seats", std::to_string(seats), "--timeout", "40"};
            if (s == 0) args.push_back("--host");
            args.insert(args.end(), extra.begin(), extra.end());
            bots->emplace_back(new Netbot(dir, s, args));
            if (s == 0 && !bots->back()->WaitToListen(p, kHangSeconds)) {
                *why += "the hosting netbot is not listening; ";
                break;
            }
        }
        if (chdir(here) != 0) *why += "lost the working folder; ";
    };
    memset(record, 0, sizeof(*record));
    if (!host) start_bots();
    const bool ok = host ? MpTestHostGame(port, seats, name, record, kHangSeconds, start_bots)
                         : why->empty() && MpTestJoinGame("127.0.0.1", port, local, name, record, kHangSeconds);
    if (!ok) {
        *why += "no connection; ";
        for (auto& b : *bots) *why += "a netbot says: " + b->Tail() + "\n";
    }
    return ok;
}
