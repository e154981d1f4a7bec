// MpSystemAddressLink.cpp: the table of address lookups the lobby login calls: by default the run's address
// discovery and STUN lookup.
#include "MpSystemAddressLink.h"

#include <mutex>

#include "MpSystemGetIp.h"
#include "MpSystemStun.h"

namespace {

// The run's address discovery and STUN lookup.
const MpSystemAddressLink kBuiltIn = {MpSystemGetIpRefreshStoresOnWorker, MpSystemGetIpGetStores,
                                      MpSystemStunLookupAtLogin, MpSystemGetStunAddress};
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
