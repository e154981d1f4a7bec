// MpSystemAddressLink.cpp: the table of address lookups the lobby login calls.
#include "MpSystemAddressLink.h"

#include <mutex>

namespace {

// Until the address discovery and STUN modules are part of the build, the built-in table knows no address: a
// run installs its own lookups, and the login reports that no local address could be found.
void NoRefresh() {}
char NoAddresses(char* external_public, char* local_public, char* lan) {
    for (char* p : {external_public, local_public, lan}) {
        if (p) p[0] = 0;
    }
    return 0;
}
char NoStunLookup(EngUInt16) { return 0; }
char NoStunAddress(char* address, EngUInt16* port) {
    if (address) address[0] = 0;
    if (port) *port = 0;
    return 0;
}

const MpSystemAddressLink kBuiltIn = {NoRefresh, NoAddresses, NoStunLookup, NoStunAddress};
MpSystemAddressLink g_link = kBuiltIn;
std::mutex g_link_lock;

}  // namespace

void MpSystemSetAddressLink(const MpSystemAddressLink* link) {
    std::lock_guard<std::mutex> hold(g_link_lock);
    g_link = link ? *link : kBuiltIn;
    if (!g_link.refresh_addresses) g_link.refresh_addresses = kBuiltIn.refresh_addresses;
    if (!g_link.get_addresses) g_link.get_addresses = kBuiltIn.get_addresses;
    if (!g_link.stun_lookup) g_link.stun_lookup = kBuiltIn.stun_lookup;
    if (!g_link.get_stun_address) g_link.get_stun_address = kBuiltIn.get_stun_address;
}

MpSystemAddressLink MpSystemGetAddressLink() {
    std::lock_guard<std::mutex> hold(g_link_lock);
    return g_link;
}
