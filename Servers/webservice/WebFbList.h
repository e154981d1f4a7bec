// WebFbList.h: the online list of players who signed in with Facebook: each with the two values its game
// reports, the order in which they joined, and the friends of a player who are in it.
#pragma once

#include <map>
#include <mutex>
#include <string>

class WebFbList {
public:
    // The three scripts' replies (each at least five bytes, ending in a newline) for their query parameters.
    std::string GetUsersValues(const std::map<std::string, std::string>& q);
    std::string Add(const std::map<std::string, std::string>& q);
    std::string GetFriends(const std::map<std::string, std::string>& q);

private:
    struct Entry {
        unsigned value1 = 0;
        unsigned value2 = 0;
        unsigned long long joined = 0;
    };
    // The reply to a query of another version or without a usable id; empty when the query is good.
    static std::string Refused(const std::map<std::string, std::string>& q);

    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    unsigned long long m_joined = 0;
};
