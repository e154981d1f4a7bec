// UPnPObject.h: the program's thin wrapper over miniupnpc: discovery, the gateway, and its port-mapping actions.
#pragma once

#include "EngTypes.h"

struct UPNPDev;
struct UPNPUrls;
struct IGDdatas;

enum {
    UPNP_DISCOVERY_DELAY_MS = 500,
    UPNP_ADDRESS_SIZE = 16,
    UPNP_PORT_TEXT_SIZE = 6,
    UPNP_PROTOCOL_SIZE = 4,
    UPNP_DESCRIPTION_SIZE = 80,
    UPNP_ENABLED_SIZE = 4,
    UPNP_REMOTE_HOST_SIZE = 64,
    UPNP_STATUS_SIZE = 64
};

// Where discovery looks: the device daemon's socket and the interface of the multicast search. Null for both is
// miniupnpc's own choice (its standard daemon socket, then a search on any interface); tests point both at
// loopback so that nothing leaves the machine.
void UPnPSetDiscoveryPlaces(const char* daemon_socket, const char* multicast_interface);

class UPnPObject {
public:
    explicit UPnPObject(char debug);
    ~UPnPObject();
    UPnPObject(const UPnPObject&) = delete;
    UPnPObject& operator=(const UPnPObject&) = delete;

    // A new discovery; the number of devices. no_devices is set when none answered without an error.
    int DiscoverDevices(char* no_devices);
    // Finds a connected gateway among the devices and the LAN address that reached it.
    char GetValidIGD();
    char IsSetUp() const { return m_urls != nullptr; }

    char AddPortMapping(EngUInt16 external_port, EngUInt16 internal_port, const char* internal_client,
                        const char* protocol, const char* description);
    char DeletePortMapping(EngUInt16 external_port, const char* protocol);
    // exists is 1 when the router has the mapping. 402, 501, 714 and an invalid answer mean that it has not.
    char DoesSpecificPortMappingEntryExist(EngUInt16 external_port, const char* protocol, char* exists);
    // internal_client 16, description 80 characters; enabled may be null.
    char GetSpecificPortMappingEntry(EngUInt16 external_port, const char* protocol, char* internal_client,
                                     EngUInt16* internal_port, char* description, char* enabled);
    // external and internal port 6, client 16, protocol 4, description 80, enabled 4, remote host 64 characters.
    char GetGenericPortMappingEntry(int index, char* external_port, char* internal_client, char* internal_port,
                                    char* protocol, char* description, char* enabled, char* remote_host);
    char GetListOfPortMappings(EngUInt16 first_port, EngUInt16 last_port, const char* protocol);
    unsigned int GetPortMappingNumberOfEntries();
    // status and last_error 64 characters.
    char GetStatusInfo(char* status, EngUInt32* uptime, char* last_error);
    char GetConnectionTypeInfo(char* type);
    char GetExternalIPAddress(char* address);
    EngUInt32 GetTotalBytesSent();
    EngUInt32 GetTotalBytesReceived();
    EngUInt32 GetTotalPacketsSent();
    EngUInt32 GetTotalPacketsReceived();

private:
    char SetUpOk(const char* signature) const;
    void FreeGateway();

    char m_debug;
    struct UPNPDev* m_devices;
    struct UPNPUrls* m_urls;
    struct IGDdatas* m_data;
    int m_delay;
    char m_lan_address[UPNP_ADDRESS_SIZE];
};
