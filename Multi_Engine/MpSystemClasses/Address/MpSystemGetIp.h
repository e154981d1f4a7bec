// MpSystemGetIp.h: address discovery: classifying addresses, the machine's LAN and public addresses, the external
// address the web service sees, and the run-wide stores of the last good result of each kind.
#pragma once

#include "EngTypes.h"

enum {
    MP_IP_ADDRESS_SIZE = 16,
    MP_IP_NAME_SIZE = 256,
    MP_IP_ERROR_SIZE = 128,
    // The external address request: its time-out and reply buffer.
    MP_IP_EXTERNAL_TIMEOUT = 10,
    MP_IP_EXTERNAL_REPLY_SIZE = 64
};

#define MP_IP_EXTERNAL_PATH "/cgi-bin/common/GetIPAddress.cgi"
// The login's worker that looks every address up afresh.
#define MP_IP_WORKER_TIMEOUT 5.0

// 1 when the address is private (10/8, 172.16/12, 192.168/16), 2 when it is "127.0.0.1" or "127.0.1.1" and
// report_loopback is set, else 0 (also for a null or empty text).
int MpSystemIsIpOnLocalNetwork(const char* address, char report_loopback);

// An address no other machine can reach us by: the loopback range, link-local and 0.0.0.0. The interface and
// name methods never take one.
char MpSystemIsIpUnusable(const char* address);

// The external address from the web service (address 16 characters; error_text 128 characters or null).
char MpSystemGetExternalPublicIPAddress(char* address, char* error_text);

// One IPv4 interface address as the interface method sees it.
typedef struct _MpSystemGetIpInterface {
    char name[32];
    char address[MP_IP_ADDRESS_SIZE];
    char up;
    char loopback;
} MpSystemGetIpInterface;

// Chooses the public and LAN addresses (each 16 characters or null) among the interfaces: every interface that is
// up, not loopback and has a usable address counts; the one that holds the default route (default_interface, may
// be null) wins, otherwise the first in the list. 1 when either output was filled.
char MpSystemGetIpChooseInterfaceAddresses(const MpSystemGetIpInterface* list, int count,
                                           const char* default_interface, char* public_address,
                                           char* lan_address, char log);

// The interface method over the machine's interfaces (getifaddrs) and its default route.
char MpSystemGetIpGetLocalIpAddressAltMethod(char* public_address, char* lan_address);
// The first address of the computer's own name.
char MpSystemGetIpGetLocalIpAddressUsingSockets(char* address);
// Both methods combined; each output may be null (name: 256 characters).
char MpSystemGetIpGetIpAddressUsingSockets(char* public_address, char* lan_address, char* computer_name);

// The full lookup with the stores: outputs may be null but not all four. A kind whose store holds a value takes
// it; the others are looked up, filtered and stored. 1 when any output holds a value.
char MpSystemGetIpAddresses(char* external_public, char* local_public, char* lan, char* computer_name,
                            char* error_text);

// The login's lookup: empties the three address stores and looks them all up again.
void MpSystemGetIpRefreshStores();
// The same on the "GetLocalIP" worker, waited for at most MP_IP_WORKER_TIMEOUT; the worker may outlive it.
void MpSystemGetIpRefreshStoresOnWorker();
// Copies of the stores (each output 16 characters or null); 1 when any was filled.
char MpSystemGetIpGetStores(char* external_public, char* local_public, char* lan);
// Puts addresses known otherwise into the stores; a null or empty value leaves its store as it is.
void MpSystemGetIpSetStores(const char* external_public, const char* local_public, const char* lan);
// Empties the stores and the name, as at the start of a run.
void MpSystemGetIpClearStores();
// 1 while a lookup runs on any thread.
char MpSystemGetIpIsGettingAddresses();

void MpSystemGetIpSetDebugLevel(char level);
char MpSystemGetIpGetDebugLevel();

// The system's name look-up: the first IPv4 address of the host name (host order). 1 when found.
char gethostbyname_updated_mpsys(const char* name, EngUInt32* address);
