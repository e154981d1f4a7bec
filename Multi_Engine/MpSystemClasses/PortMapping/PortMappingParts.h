// PortMappingParts.h: the steps both forms of the port mapping share (inside this library only).
#pragma once

#include "EngTypes.h"

class UPnPObject;

// Discovery and the gateway; no_devices (optional) is set when discovery found no device without an error.
char PortMappingFindGateway(UPnPObject* upnp, char* no_devices);
// This machine's LAN address (16 characters) from address discovery, logged under the tag.
char PortMappingLearnLanAddress(char* lan, const char* tag, char debug);
// Removes the mapping when it names lan as its client, in up to five tries. 1 when it is gone or belongs to
// another machine; count_entries logs the router's number of mappings each try.
char PortMappingRemoveOwnMapping(EngUInt16 port, const char* protocol, const char* lan, const char* tag, char debug,
                                 char count_entries);
// Reads the mapping of port for protocol: 1 with the client and internal port when it exists, 0 when it does not
// or cannot be read.
char PortMappingReadEntry(UPnPObject* upnp, EngUInt16 port, const char* protocol, char* client,
                          EngUInt16* internal_port);
