// WebFbList.cpp: the Facebook online list's three scripts, held in memory.
#include "WebFbList.h"

#include <cstdlib>

namespace {

// Keeps a list of player ids in memory, each with two reported values and its place in the order
// of joining. Every request first passes Refused, which checks version and id, and then works on
// the shared map under m_mutex. Add creates or updates an entry; the two getters only read, and
// answer " Y X" for an id that was not added before. Nothing is saved, so the list starts empty
// with each new object.
const char kVersion[] = "100";
const size_t kMaxId = 20;
const size_t kMaxFriends = 300;
// Anyone may add an id: the list is bounded so that it cannot take all memory.
const size_t kMaxEntries = 100000;

std::string Param(const std::map<std::string, std::string>& q, const char* key) {
    const auto it = q.find(key);
    return it == q.end() ? std::string() : it->second;
}

bool IsId(const std::string& id) {
    if (id.empty() || id.size() > kMaxId) return false;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Text that is no number gives 0, and larger values are capped: "70000" becomes 65535.
unsigned Value(const std::string& text) {
    const unsigned long v = strtoul(text.c_str(), nullptr, 10);
    return v > 65535 ? 65535 : (unsigned)v;
}

}  // namespace

std::string WebFbList::Refused(const std::map<std::string, std::string>& q) {
    if (Param(q, "v") != kVersion) return std::string(" V ") + kVersion + " " + kVersion + "\n";
    if (!IsId(Param(q, "id"))) return " X BDPA\n";
    return "";
}

std::string WebFbList::GetUsersValues(const std::map<std::string, std::string>& q) {
    const std::string refused = Refused(q);
    if (!refused.empty()) return refused;
    std::lock_guard<std::mutex> hold(m_mutex);
    const auto it = m_entries.find(Param(q, "id"));
    if (it == m_entries.end()) return " Y X\n";
    return " Y V " + std::to_string(it->second.value1) + " " + std::to_string(it->second.value2) + "\n";
}

std::string WebFbList::Add(const std::map<std::string, std::string>& q) {
    const std::string refused = Refused(q);
    if (!refused.empty()) return refused;
    std::lock_guard<std::mutex> hold(m_mutex);
    const std::string id = Param(q, "id");
    const bool known = m_entries.count(id) != 0;
    // A full list still lets known ids update their values.
    if (!known && m_entries.size() >= kMaxEntries) return " X FULL\n";
    Entry& e = m_entries[id];
    e.value1 = Value(Param(q, "v1"));
    e.value2 = Value(Param(q, "v2"));
    // An update keeps the first joining number, so the order GetFriends compares stays fixed.
    if (!known) e.joined = ++m_joined;
    return known ? " Y U\n" : " Y A\n";
}

std::string WebFbList::GetFriends(const std::map<std::string, std::string>& q) {
    const std::string refused = Refused(q);
    if (!refused.empty()) return refused;
    std::lock_guard<std::mutex> hold(m_mutex);
    const auto self = m_entries.find(Param(q, "id"));
    if (self == m_entries.end()) return " Y X\n";
    std::string lines;
    size_t count = 0, asked = 0;
    const std::string fids = Param(q, "fids");
    // "12,34" gives pieces at 0 and 3, then stops at 6. Skipped and repeated pieces count towards
    // the 300 too, which bounds the work done under the lock.
    for (size_t at = 0; at <= fids.size() && asked < kMaxFriends; asked++) {
        size_t end = fids.find(',', at);
        if (end == std::string::npos) end = fids.size();
        const std::string id = fids.substr(at, end - at);
        at = end + 1;
        const auto it = m_entries.find(id);
        if (!IsId(id) || it == m_entries.end()) continue;
        // n: 1 when the friend joined after the person.
        lines += id + "," + (it->second.joined > self->second.joined ? "1" : "0") + "," +
                 std::to_string(it->second.value1) + "," + std::to_string(it->second.value2) + "\n";
        count++;
    }
    return " Y " + std::to_string(count) + "\n" + lines;
}
