// WebRankings.h: the online rankings path: the coded request read and checked, the table of one game type in
// rating order, and the coded reply with the leaders and the stretch around the player.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class WebStore;

struct WebRankingsRequest {
    std::string program;
    std::string room;
    int game_type = 0;
    std::string user_name;
};

struct WebRankingsRow {
    std::string name;
    long long rating = 0, played = 0, won = 0, lost = 0;
};

enum { WEB_RANKINGS_TOP = 10, WEB_RANKINGS_ABOVE = 25, WEB_RANKINGS_BELOW = 24 };

// Decodes and checks a request body under the key; false with the reason.
bool WebDecodeRankingsRequest(const std::string& body, const std::string& key, WebRankingsRequest* out,
                              std::string* why);
// The reply's JSON text for a table in rating order: "range" [first, last, own position] (own -1 when the player
// has no row; [0, -1, -1] for an empty table), "top" and "values" as rows [name, rating, played, won, lost].
std::string WebRankingsTable(const std::vector<WebRankingsRow>& table, const std::string& user_name);
// The path's answer: "Y " and the coded table, or "X " and a code.
std::string WebRankingsReply(WebStore* store, std::mutex* store_mutex, const std::string& body, const std::string& key);
