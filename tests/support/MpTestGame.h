// MpTestGame.h: hand-over records of a network game made from real enet connections on loopback, as the lobby
// would hand them over, for tests and the test program only; and a free loopback port.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MpSystemConnectedGame.h"

// Fills a player's identity in a record: pid 1001 + seat, user id 100 + seat, name "P<seat>".
void MpTestFillIdentity(MpSystemConnectedGame* record, int seat, const char* name);

// The host's side: listens on the port (64 peers, 89 channels) and waits, servicing in real time up to
// seconds, until seats - 1 players have connected, each naming its seat in its connect data.
// listening, when given, runs once the port listens (to start the other seats' processes without their first
// connection attempts going unanswered).
bool MpTestHostGame(int port, int seats, const char* name, MpSystemConnectedGame* out, double seconds,
                    const std::function<void()>& listening = nullptr);
// A player's side: connects to the host's port with its seat as connect data and waits for the connection.
bool MpTestJoinGame(const char* address, int port, int seat, const char* name, MpSystemConnectedGame* out,
                    double seconds);
// Every seat in one process: records[0] hosts, 1..seats-1 join; the hosts are serviced in turn.
bool MpTestLoopbackGame(int port, int seats, MpSystemConnectedGame* records, double seconds);

// Every file below a folder (not following links), with its path: where received files landed.
void MpTestListFiles(const std::string& dir, std::vector<std::string>* out);
