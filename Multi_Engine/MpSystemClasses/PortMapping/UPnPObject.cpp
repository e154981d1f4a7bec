// UPnPObject.cpp: discovery, the gateway and the mapping actions the port mapping uses, over miniupnpc.
#include "UPnPObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

// Guards the three values below, since discovery may run on the port-mapping thread while another
// thread sets the places.
std::mutex places_mutex;
std::string daemon_socket_place;
std::string multicast_place;
bool places_set = false;

// The buffer holds six characters: five digits for the largest port, 65535, and the terminator.
// miniupnpc takes ports as text.
void PortText(EngUInt16 port, char* out) { snprintf(out, UPNP_PORT_TEXT_SIZE, "%hu", port); }

}  // namespace

void UPnPSetDiscoveryPlaces(const char* daemon_socket, const char* multicast_interface) {
    std::lock_guard<std::mutex> lock(places_mutex);
    // Two nulls clear the flag and so bring back the library's own choice after an earlier call
    // had set places.
    places_set = daemon_socket || multicast_interface;
    daemon_socket_place = daemon_socket ? daemon_socket : "";
    multicast_place = multicast_interface ? multicast_interface : "";
}

// Contacts nothing yet. DiscoverDevices has to come first, then GetValidIGD, and only after both
// have succeeded do the mapping actions work.
UPnPObject::UPnPObject(char debug)
    : m_debug(debug), m_devices(nullptr), m_urls(nullptr), m_data(nullptr), m_delay(UPNP_DISCOVERY_DELAY_MS) {
    m_lan_address[0] = '\0';
}

UPnPObject::~UPnPObject() {
    if (m_devices) {
        freeUPNPDevlist(m_devices);
        m_devices = nullptr;
    }
    FreeGateway();
}

// The memory has two owners: miniupnpc allocated the strings inside m_urls, while the two blocks
// come from EngMalloc, so the strings must go before the block that points to them. The null
// pointers make a repeated call harmless and make SetUpOk fail.
void UPnPObject::FreeGateway() {
    if (m_urls) {
        FreeUPNPUrls(m_urls);
        EngFree(m_urls, 0, __PRETTY_FUNCTION__);
        m_urls = nullptr;
    }
    if (m_data) {
        EngFree(m_data, 0, __PRETTY_FUNCTION__);
        m_data = nullptr;
    }
}

// The mapping actions call this before they use the gateway pointers. The signature is the
// caller's, so the log names the action that came too early.
char UPnPObject::SetUpOk(const char* signature) const {
    if (!m_urls || !m_data) {
        DebugErrorAlt(signature, "Not setup ok");
        return 0;
    }
    return 1;
}

// Gives 0 both when no device answered and when the search failed; only no_devices tells the two
// apart. The caller uses that to decide whether another try makes sense.
int UPnPObject::DiscoverDevices(char* no_devices) {
    if (no_devices) {
        *no_devices = 0;
    }
    // The previous list belongs to this object and would be lost when the pointer is replaced.
    if (m_devices) {
        freeUPNPDevlist(m_devices);
        m_devices = nullptr;
    }
    // The places are copied so that the lock is not held during the search, which waits for
    // answers. The copies also keep the text passed to miniupnpc alive if the places are changed
    // meanwhile.
    std::string daemon_socket, multicast;
    bool places;
    {
        std::lock_guard<std::mutex> lock(places_mutex);
        places = places_set;
        daemon_socket = daemon_socket_place;
        multicast = multicast_place;
    }
    int error = 0;
    // The 0 after the local port selects IPv4, and the 2 is the time to live of the search
    // packets. An empty multicast place becomes null, which leaves the interface to the library.
    m_devices = upnpDiscover(m_delay, places && !multicast.empty() ? multicast.c_str() : nullptr,
                             places ? daemon_socket.c_str() : nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    if (!m_devices) {
        // A null list with a success code means that the search worked and nothing answered.
        if (error == UPNPDISCOVER_SUCCESS) {
            if (no_devices) {
                *no_devices = 1;
            }
            if (m_debug) {
                DebugInfo("UPnP> No devices found.");
            }
        } else {
            DebugNoteAlt(0, __PRETTY_FUNCTION__, "No devices found [error:%d]", error);
        }
        return 0;
    }
    int count = 0;
    for (struct UPNPDev* d = m_devices; d; d = d->pNext) {
        count++;
    }
    if (m_debug) {
        DebugInfo("UPnP> %d device(s) found.", count);
    }
    return count;
}

// Chooses from the list of the last DiscoverDevices call. The earlier gateway is dropped first, so
// a failure leaves the object not set up instead of holding an old gateway.
char UPnPObject::GetValidIGD() {
    FreeGateway();
    if (!m_devices) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "No devices in list.");
        return 0;
    }
    m_urls = (struct UPNPUrls*)EngMalloc(sizeof(struct UPNPUrls), __PRETTY_FUNCTION__, 1);
    m_data = (struct IGDdatas*)EngMalloc(sizeof(struct IGDdatas), __PRETTY_FUNCTION__, 1);
    if (!m_urls || !m_data) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        FreeGateway();
        return 0;
    }
    // Any pointer the library does not fill in is then null and not a random value when the URLs
    // are freed.
    memset(m_urls, 0, sizeof(*m_urls));
    memset(m_data, 0, sizeof(*m_data));
    m_lan_address[0] = '\0';
    const int found = UPNP_GetValidIGD(m_devices, m_urls, m_data, m_lan_address, sizeof(m_lan_address));
    // 1 is a connected gateway; 2 and 3 leave URLs to free but no gateway to use.
    if (found != 1) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "No UPnP device discovered");
        if (m_debug) {
            DebugInfo("UPnP> Gateway search gave %d.", found);
        }
        if (found != 0) {
            FreeUPNPUrls(m_urls);
        }
        // Not done through FreeGateway, which would free the URLs in every case, while here that
        // depends on the result.
        EngFree(m_urls, 0, __PRETTY_FUNCTION__);
        EngFree(m_data, 0, __PRETTY_FUNCTION__);
        m_urls = nullptr;
        m_data = nullptr;
        return 0;
    }
    return 1;
}

// Gives 1 when the router accepts the request. That is not proof of a mapping, so DoOpenLocalPort
// reads the entry back afterwards.
char UPnPObject::AddPortMapping(EngUInt16 external_port, EngUInt16 internal_port, const char* internal_client,
                                const char* protocol, const char* description) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!internal_client || strlen(internal_client) < 3 || !protocol || !protocol[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    char external[UPNP_PORT_TEXT_SIZE], internal[UPNP_PORT_TEXT_SIZE];
    PortText(external_port, external);
    PortText(internal_port, internal);
    // The null remote host admits any sender, and the lease \"0\" asks for a mapping without a
    // time limit. It therefore stays after the program ends unless it is removed.
    const int r = UPNP_AddPortMapping(m_urls->controlURL, m_data->first.servicetype, external, internal,
                                      internal_client, description, protocol, nullptr, "0");
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    if (m_debug) {
        if (description) {
            DebugInfo("UPnP> Added port mapping [%s,%s,%s,%s,\"%s\"].", external, internal, internal_client,
                      protocol, description);
        } else {
            DebugInfo("UPnP> Added port mapping [%s,%s,%s,%s].", external, internal, internal_client, protocol);
        }
    }
    return 1;
}

// Does not look at whose mapping it is. A caller has to compare the client first if another
// machine's mapping is to be left alone.
char UPnPObject::DeletePortMapping(EngUInt16 external_port, const char* protocol) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!protocol || !protocol[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    char external[UPNP_PORT_TEXT_SIZE];
    PortText(external_port, external);
    const int r = UPNP_DeletePortMapping(m_urls->controlURL, m_data->first.servicetype, external, protocol, nullptr);
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    if (m_debug) {
        DebugInfo("UPnP> Removed port mapping [%d,%s].", (int)external_port, protocol);
    }
    return 1;
}

// The return value says whether the question was answered, and exists holds the answer. A missing
// mapping gives 1 with exists 0; a 0 leaves it unknown.
char UPnPObject::DoesSpecificPortMappingEntryExist(EngUInt16 external_port, const char* protocol, char* exists) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (external_port == 0 || !protocol || !protocol[0] || !exists) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    *exists = 0;
    char external[UPNP_PORT_TEXT_SIZE];
    PortText(external_port, external);
    // miniupnpc is not told the buffer sizes and writes up to its fixed ones: 16 for the client, 6
    // for the port, 80 for the description, 4 for enabled and 16 for the lease. Smaller buffers
    // could be overrun.
    char client[UPNP_ADDRESS_SIZE] = "", port[UPNP_PORT_TEXT_SIZE] = "", description[UPNP_DESCRIPTION_SIZE] = "";
    char enabled[UPNP_ENABLED_SIZE] = "", lease[16] = "";
    const int r = UPNP_GetSpecificPortMappingEntry(m_urls->controlURL, m_data->first.servicetype, external, protocol,
                                                   nullptr, client, port, description, enabled, lease);
    switch (r) {
        case UPNPCOMMAND_SUCCESS:
            if (!client[0]) {
                DebugNoteAlt(0, __PRETTY_FUNCTION__, "Did not get client");
                return 0;
            }
            *exists = 1;
            return 1;
        // Invalid args, not implemented, no such entry, or an answer without the entry: not mapped.
        case 402:
        case 501:
        case 714:
        case UPNPCOMMAND_INVALID_RESPONSE:
            return 1;
        // Other codes, such as a failed connection, say nothing about the mapping, so they must
        // not be reported as its absence.
        default:
            DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
            return 0;
    }
}

// Unlike the existence check, this gives 0 for a port without a mapping, as the router's error is
// passed on as a failure. A 1 can still come with an empty client, so callers have to look at
// internal_client too.
char UPnPObject::GetSpecificPortMappingEntry(EngUInt16 external_port, const char* protocol, char* internal_client,
                                             EngUInt16* internal_port, char* description, char* enabled) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!protocol || !protocol[0] || !internal_client || !internal_port || !description) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    char external[UPNP_PORT_TEXT_SIZE];
    PortText(external_port, external);
    char client[UPNP_ADDRESS_SIZE] = "", port[UPNP_PORT_TEXT_SIZE] = "", desc[UPNP_DESCRIPTION_SIZE] = "";
    char on[UPNP_ENABLED_SIZE] = "", lease[16] = "";
    const int r = UPNP_GetSpecificPortMappingEntry(m_urls->controlURL, m_data->first.servicetype, external, protocol,
                                                   nullptr, client, port, desc, on, lease);
    // Cleared before the result is examined, so a failed request does not leave values from an
    // earlier call. The returns above this point do not touch the outputs.
    internal_client[0] = '\0';
    description[0] = '\0';
    *internal_port = 0;
    if (enabled) {
        *enabled = 0;
    }
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    if (!client[0]) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Not found");
        return 1;
    }
    EngSafeStrcpy(internal_client, client, UPNP_ADDRESS_SIZE);
    EngSafeStrcpy(description, desc, UPNP_DESCRIPTION_SIZE);
    // Text that is no valid port gives 0: \"5000\" becomes 5000, while \"70000\" and an empty text
    // become 0. Without the range test the cast would turn 70000 into 4464.
    const long number = strtol(port, nullptr, 10);
    *internal_port = number > 0 && number <= 65535 ? (EngUInt16)number : 0;
    if (enabled) {
        *enabled = (char)atoi(on);
    }
    if (m_debug) {
        DebugInfo("UPnP> Entry: [%s,%s,%s,%s].", external, client, port, desc);
    }
    return 1;
}
