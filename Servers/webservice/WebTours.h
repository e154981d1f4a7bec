// WebTours.h: the tournament script: the list of a program's tournaments and the creation of one, every text
// field coded (Blowfish under the tournament key, then Base32); "X EXISTS" for a name the program has already.
#pragma once

#include <map>
#include <mutex>
#include <string>

class WebAccounts;
class WebSlidingLimit;
class WebStore;
struct WebCaller;

struct WebTourFields {
    std::string program, settings, name, password, description1, description2;
    int type = 0;    // 1 Cup .. 4 Ladder, as the query numbers them
    int access = 0;  // 1 open, 2 restricted
};

typedef std::map<std::string, std::string> WebTourQuery;

// A coded field of at most max characters once decoded; false when it does not decode or is longer.
bool WebDecodeTourField(const std::string& coded, const std::string& key, size_t max, std::string* out);
// The create query's fields decoded and checked; false with the reason.
bool WebDecodeTourCreate(const WebTourQuery& query, const std::string& key, WebTourFields* out, std::string* why);
// The script's answer: fn=2 "Y " and the list, fn=1 "Y <number>" or "X EXISTS"; "X " and a code otherwise. A
// tournament is created only in a live session ("X AUTH"), within the account's allowance ("X LIMIT"), and its
// password is kept as the accounts' are.
std::string WebToursAnswer(WebStore* store, std::mutex* store_mutex, WebAccounts* accounts, WebSlidingLimit* creations,
                           const WebTourQuery& query, const WebCaller& caller, const std::string& key);
// Whether a password is the stored one: scrypt under the row's costs, or for rows kept before (costs 0) one
// SHA-256 of salt and password.
bool WebTourPasswordMatches(const std::string& password, const std::string& salt, const std::string& hash,
                            long long n, int r, int p);
