// UPnPObjectQueries.cpp: the gateway's other answers: mapping lists, status, connection type, address, counters.
#include <cstdio>
#include <cstring>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/portlistingparse.h>
#include <miniupnpc/upnpcommands.h>

#include "EngDebug.h"
#include "EngMemory.h"
#include "UPnPObject.h"

// Puts single questions to the gateway through miniupnpc and turns each answer into a plain return
// value. Each method passes SetUpOk before it touches m_urls or m_data, since both supply the
// control URL and service type of the request. Mapping, status and address questions go to the
// connection service, the traffic counters to the common interface service. Text answers are
// written straight into the caller's buffers, and a refused or failed question gives 0, with
// miniupnpc's error code logged where the library returns one. No answer is kept between calls.
char UPnPObject::GetGenericPortMappingEntry(int index, char* external_port, char* internal_client,
                                            char* internal_port, char* protocol, char* description, char* enabled,
                                            char* remote_host) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    // enabled is missing from this test because it may be null; the other outputs are required.
    if (index < 0 || !external_port || !internal_client || !internal_port || !protocol || !description ||
        !remote_host) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    // Twelve bytes hold the longest 32-bit int with its terminator: "-2147483648" is eleven
    // characters.
    char index_text[12];
    snprintf(index_text, sizeof(index_text), "%d", index);
    char on[UPNP_ENABLED_SIZE] = "", duration[16] = "";
    // Emptied before the request, so a failed one leaves readable empty strings and not stale
    // text.
    external_port[0] = internal_client[0] = internal_port[0] = protocol[0] = description[0] = remote_host[0] = '\0';
    const int r = UPNP_GetGenericPortMappingEntry(m_urls->controlURL, m_data->first.servicetype, index_text,
                                                  external_port, internal_client, internal_port, protocol,
                                                  description, on, remote_host, duration);
    // Copied before the result is tested, so the caller's text is set on failure too. The buffer
    // must have room for UPNP_ENABLED_SIZE bytes.
    if (enabled) {
        EngSafeStrcpy(enabled, on, UPNP_ENABLED_SIZE);
    }
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    return 1;
}

// The return value says only whether the gateway answered with success. The range includes both
// ends, so first_port equal to last_port asks about one port.
char UPnPObject::GetListOfPortMappings(EngUInt16 first_port, EngUInt16 last_port, const char* protocol) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!protocol || !protocol[0] || first_port > last_port) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    char first[UPNP_PORT_TEXT_SIZE], last[UPNP_PORT_TEXT_SIZE];
    snprintf(first, sizeof(first), "%hu", first_port);
    snprintf(last, sizeof(last), "%hu", last_port);
    struct PortMappingParserData list;
    // Zeroed because a request that fails early may add nothing, and FreePortListing below must
    // then find an empty list.
    memset(&list, 0, sizeof(list));
    const int r = UPNP_GetListOfPortMappings(m_urls->controlURL, m_data->first.servicetype, first, last, protocol,
                                             "1000", &list);
    // Freed before the result is tested, so both ways out release the entries.
    FreePortListing(&list);
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    return 1;
}

// 0 means either that there are no mappings or that the question failed; only the log tells them
// apart.
unsigned int UPnPObject::GetPortMappingNumberOfEntries() {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    unsigned int count = 0;
    const int r = UPNP_GetPortMappingNumberOfEntries(m_urls->controlURL, m_data->first.servicetype, &count);
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    return count;
}

char UPnPObject::GetStatusInfo(char* status, EngUInt32* uptime, char* last_error) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!status || !uptime || !last_error) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error");
        return 0;
    }
    // miniupnpc wants an unsigned int here, so a local takes the answer and is then copied to the
    // caller's type. Starting at 0, it gives uptime a defined value even when the request fails.
    unsigned int up = 0;
    const int r = UPNP_GetStatusInfo(m_urls->controlURL, m_data->first.servicetype, status, &up, last_error);
    *uptime = up;
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    return 1;
}

char UPnPObject::GetConnectionTypeInfo(char* type) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!type) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error");
        return 0;
    }
    // No buffer size goes with type, so the caller must provide enough room for the library's
    // text.
    const int r = UPNP_GetConnectionTypeInfo(m_urls->controlURL, m_data->first.servicetype, type);
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    return 1;
}

char UPnPObject::GetExternalIPAddress(char* address) {
    if (!SetUpOk(__PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!address) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters Error");
        return 0;
    }
    const int r = UPNP_GetExternalIPAddress(m_urls->controlURL, m_data->first.servicetype, address);
    if (r != UPNPCOMMAND_SUCCESS) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Error: %d", r);
        return 0;
    }
    return 1;
}

// The counters come from the common interface configuration service; 0 when it does not answer.
EngUInt32 UPnPObject::GetTotalBytesSent() {
    // The CIF control URL and the CIF service type belong together; the pair used by the methods
    // above addresses another service.
    return SetUpOk(__PRETTY_FUNCTION__) ? (EngUInt32)UPNP_GetTotalBytesSent(m_urls->controlURL_CIF, m_data->CIF.servicetype) : 0;
}

EngUInt32 UPnPObject::GetTotalBytesReceived() {
    return SetUpOk(__PRETTY_FUNCTION__) ? (EngUInt32)UPNP_GetTotalBytesReceived(m_urls->controlURL_CIF, m_data->CIF.servicetype) : 0;
}

EngUInt32 UPnPObject::GetTotalPacketsSent() {
    return SetUpOk(__PRETTY_FUNCTION__) ? (EngUInt32)UPNP_GetTotalPacketsSent(m_urls->controlURL_CIF, m_data->CIF.servicetype) : 0;
}

EngUInt32 UPnPObject::GetTotalPacketsReceived() {
    return SetUpOk(__PRETTY_FUNCTION__) ? (EngUInt32)UPNP_GetTotalPacketsReceived(m_urls->controlURL_CIF, m_data->CIF.servicetype) : 0;
}
