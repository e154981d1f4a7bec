// WebRatedGames.h: the rated games the lobby server started, as it tells the service server to server: each takes
// one game report, from one of its players, naming exactly its accounts.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class WebStore;

struct WebRatedStart {
    std::string gid;                  // 1 to 64 of [0-9A-Za-z-]
    std::vector<long long> accounts;  // 2 to WEB_MAX_ENTRIES distinct account ids
};

// Whether the sent server key is the configured one (compared in constant time); an empty key matches nothing.
bool WebServerKeyMatches(const std::string& configured, const std::string& sent);
// The form body "gid=<game id>&acc=<id>,<id>,..."; false with the reason.
bool WebDecodeRatedStart(const std::string& body, WebRatedStart* out, std::string* why);
// Stores a started game at now (seconds since 1970) when its accounts all exist, and forgets games started
// keep_seconds before; "Y" or "N <reason>".
std::string WebRatedGameStart(WebStore* store, std::mutex* store_mutex, const WebRatedStart& start, long long now,
                              long long keep_seconds);
// The id of the earliest game not yet reported, started since then, whose accounts are exactly these; false when
// there is none.
bool WebRatedGameOpen(WebStore* store, std::mutex* store_mutex, const std::vector<long long>& accounts, long long since,
                      std::string* gid);
