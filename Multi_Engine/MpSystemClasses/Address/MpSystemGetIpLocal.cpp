// MpSystemGetIpLocal.cpp: the machine's own addresses, from its network interfaces and from its name.
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "EngDebug.h"
#include "EngMemory.h"
#include "MpSystemGetIp.h"

namespace {

// The interface that carries the default IPv4 route, from the kernel's route table of this thread's network.
char DefaultRouteInterface(char* out, size_t size) {
    // The empty text doubles as "no default route found", which the result at the end tests.
    out[0] = '\0';
    // The thread's own entry comes first because threads of one process can be in different
    // network namespaces. The older path serves kernels that lack the entry.
    FILE* f = fopen("/proc/thread-self/net/route", "r");
    if (!f) {
        f = fopen("/proc/net/route", "r");
    }
    if (!f) {
        return 0;
    }
    char line[256];
    // -1 means no route accepted yet; 0 cannot serve for that, since it is a valid metric and the
    // best one.
    int best_metric = -1;
    // The first line names the columns.
    if (fgets(line, sizeof(line), f)) {
        while (fgets(line, sizeof(line), f)) {
            char name[32];
            unsigned destination = 0, gateway = 0, flags = 0, refs = 0, use = 0, mask = 0;
            int metric = 0;
            // The fields follow the columns of the kernel's table: addresses, flags and mask in
            // hexadecimal, counters and metric in decimal. The width 31 leaves room for the
            // terminator in name, and a line that does not give all eight fields is skipped.
            if (sscanf(line, "%31s %x %x %x %u %u %d %x", name, &destination, &gateway, &flags, &refs, &use,
                       &metric, &mask) != 8) {
                continue;
            }
            // RTF_UP; a default route has destination and mask 0.
            if (destination != 0 || mask != 0 || !(flags & 0x1)) {
                continue;
            }
            // The lowest metric wins, as in the kernel's own choice. With default routes of metric
            // 600 and then 100, the second replaces the first; on a tie the earlier line stays.
            if (best_metric < 0 || metric < best_metric) {
                best_metric = metric;
                EngSafeStrcpy(out, name, size);
            }
        }
    }
    fclose(f);
    return out[0] != '\0';
}

// Takes address into output by its rank: the default route's interface replaces, any other only fills.
void Take(char* output, const char* address, char preferred) {
    if (output && (preferred || !output[0])) {
        EngSafeStrcpy(output, address, MP_IP_ADDRESS_SIZE);
    }
}

}  // namespace

char MpSystemIsIpUnusable(const char* address) {
    struct in_addr a;
    // inet_pton takes only a complete dotted IPv4 address, so null, empty and malformed texts all
    // count as unusable.
    if (!address || inet_pton(AF_INET, address, &a) != 1) {
        return 1;
    }
    // In host order the first octet is the top byte, which lets the shifts below compare leading
    // octets on any machine.
    const EngUInt32 v = ntohl(a.s_addr);
    // Shifting by 24 leaves the first octet, so all of 127.x.x.x matches, not just the two texts
    // that MpSystemIsIpOnLocalNetwork knows. Shifting by 16 leaves two octets: 169 is 0xA9 and 254
    // is 0xFE, the link-local range.
    return v == 0 || (v >> 24) == 127 || (v >> 16) == 0xA9FE;
}

char MpSystemGetIpChooseInterfaceAddresses(const MpSystemGetIpInterface* list, int count,
                                           const char* default_interface, char* public_address,
                                           char* lan_address, char log) {
    if (public_address) {
        public_address[0] = '\0';
    }
    if (lan_address) {
        lan_address[0] = '\0';
    }
    // Set once an output holds the address of the default route's interface; from then on no later
    // interface can replace it.
    char public_preferred = 0;
    char lan_preferred = 0;
    for (int i = 0; list && i < count; i++) {
        const MpSystemGetIpInterface& it = list[i];
        const char is_private = MpSystemIsIpOnLocalNetwork(it.address, 0) == 1;
        // Asked with 1, so that the loopback texts give 2 and do not pass as public. Other
        // addresses of the loopback range still give 0 here and are dropped by the unusable test
        // below.
        const char is_public = MpSystemIsIpOnLocalNetwork(it.address, 1) == 0;
        if (log) {
            DebugInfo("IP> Alt> Interface: [ %s, AF_INET, %s, private %d, public %d ]", it.name, it.address,
                      is_private, is_public);
        }
        if (!it.up || it.loopback || MpSystemIsIpUnusable(it.address)) {
            if (log) {
                DebugInfo("IP> Alt> Ignoring [%s]", it.address);
            }
            continue;
        }
        const char on_default = default_interface && strcmp(it.name, default_interface) == 0;
        char taken = 0;
        // The first candidate fills the empty output, and later the default route's interface may
        // replace it once. With LAN addresses on eth0 and then wlan0 and the default route on
        // wlan0, the LAN branch below takes eth0 first, replaces it by wlan0 and then ignores the
        // rest. Without a known default route eth0 stays.
        if (is_public && public_address && !public_preferred && (on_default || !public_address[0])) {
            // The condition above has already settled the rank, so the address is passed as
            // preferred and simply replaces.
            Take(public_address, it.address, 1);
            public_preferred = on_default;
            taken = 1;
            if (log) {
                DebugInfo("IP> Alt> Found public [%s].", it.address);
            }
        }
        // Decided apart from the public address, so the two outputs may come from different
        // interfaces.
        if (is_private && lan_address && !lan_preferred && (on_default || !lan_address[0])) {
            Take(lan_address, it.address, 1);
            lan_preferred = on_default;
            taken = 1;
            if (log) {
                DebugInfo("IP> Alt> Found LAN [%s].", it.address);
            }
        }
        if (!taken && log) {
            DebugInfo("IP> Alt> Ignoring [%s]", it.address);
        }
    }
    return (public_address && public_address[0]) || (lan_address && lan_address[0]);
}

char MpSystemGetIpGetLocalIpAddressAltMethod(char* public_address, char* lan_address) {
    if (public_address) {
        public_address[0] = '\0';
    }
    if (lan_address) {
        lan_address[0] = '\0';
    }
    struct ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        DebugNote(0, "getifaddrs() failed.");
        return 0;
    }
    std::vector<MpSystemGetIpInterface> list;
    for (struct ifaddrs* ifa = all; ifa; ifa = ifa->ifa_next) {
        // getifaddrs gives one entry per address and also lists interfaces without any, whose
        // ifa_addr is null. That test must come before the family is read.
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || !ifa->ifa_name) {
            continue;
        }
        MpSystemGetIpInterface it;
        memset(&it, 0, sizeof(it));
        // The name is copied because the system's list is freed before the choice is made. The
        // default route's name is cut to the same 32 characters, so the two compare equal.
        EngSafeStrcpy(it.name, ifa->ifa_name, sizeof(it.name));
        const struct in_addr* a = &((const struct sockaddr_in*)ifa->ifa_addr)->sin_addr;
        if (!inet_ntop(AF_INET, a, it.address, sizeof(it.address))) {
            continue;
        }
        it.up = (ifa->ifa_flags & IFF_UP) != 0;
        it.loopback = (ifa->ifa_flags & IFF_LOOPBACK) != 0;
        list.push_back(it);
    }
    freeifaddrs(all);
    char default_interface[32];
    DefaultRouteInterface(default_interface, sizeof(default_interface));
    // With no usable entries the count is 0 and the chooser returns 0 with empty outputs. A
    // missing default route is passed as null, which makes the first suitable interface win.
    return MpSystemGetIpChooseInterfaceAddresses(list.data(), (int)list.size(),
                                                 default_interface[0] ? default_interface : nullptr,
                                                 public_address, lan_address, MpSystemGetIpGetDebugLevel());
}

char gethostbyname_updated_mpsys(const char* name, EngUInt32* address) {
    if (!name || !name[0] || !address) {
        return 0;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    // Restricting the answer to IPv4 is what makes the cast to sockaddr_in below valid. Naming one
    // socket type keeps the resolver from listing the same address once per type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    struct addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) {
        return 0;
    }
    *address = ntohl(((const struct sockaddr_in*)found->ai_addr)->sin_addr.s_addr);
    // The address has been copied out above; the list must not be read after this.
    freeaddrinfo(found);
    return 1;
}

char MpSystemGetIpGetLocalIpAddressUsingSockets(char* address) {
    if (!address) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    address[0] = '\0';
    char name[MP_IP_NAME_SIZE + 1];
    if (gethostname(name, MP_IP_NAME_SIZE) != 0) {
        DebugNote(0, "gethostname() failed.");
        return 0;
    }
    // gethostname need not terminate a name that it had to cut, so the extra byte of the buffer is
    // set by hand.
    name[MP_IP_NAME_SIZE] = '\0';
    EngUInt32 found = 0;
    if (!gethostbyname_updated_mpsys(name, &found)) {
        DebugNote(0, "gethostbyname() failed [%s].", name);
        return 0;
    }
    struct in_addr a;
    // Back to network order, which inet_ntop expects, since the look-up returns host order.
    a.s_addr = htonl(found);
    char text[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &a, text, sizeof(text)) || strlen(text) >= MP_IP_ADDRESS_SIZE) {
        DebugNote(0, "len too long");
        return 0;
    }
    EngSafeStrcpy(address, text, MP_IP_ADDRESS_SIZE);
    if (MpSystemGetIpGetDebugLevel()) {
        DebugInfo("IP> Sockets> Got a local ip address: [%s]", address);
    }
    return 1;
}

char MpSystemGetIpGetIpAddressUsingSockets(char* public_address, char* lan_address, char* computer_name) {
    const char log = MpSystemGetIpGetDebugLevel();
    if (public_address) {
        public_address[0] = '\0';
    }
    if (lan_address) {
        lan_address[0] = '\0';
    }
    if (computer_name) {
        computer_name[0] = '\0';
        if (gethostname(computer_name, MP_IP_NAME_SIZE) != 0) {
            DebugNote(0, "gethostname() failed.");
            computer_name[0] = '\0';
        }
        // Ends a cut name here as well; this buffer has no spare byte, so the last of the 256
        // characters is given up.
        computer_name[MP_IP_NAME_SIZE - 1] = '\0';
    }
    // A call for the name alone ends here and avoids both the interface walk and the resolver,
    // which may have to wait for a name server.
    if (!public_address && !lan_address) {
        return computer_name != nullptr;
    }
    // Both methods write to local buffers first, so that their answers can be compared below and
    // kinds the caller did not ask for need no null tests.
    char alt_public[MP_IP_ADDRESS_SIZE] = "";
    char alt_lan[MP_IP_ADDRESS_SIZE] = "";
    if (MpSystemGetIpGetLocalIpAddressAltMethod(alt_public, alt_lan)) {
        if (log) {
            DebugInfo("IP> Got local ip addresses via alt method: [%s,%s]", alt_public, alt_lan);
        }
    } else if (log) {
        DebugInfo("IP> Did not get ips addresses via alt method");
    }
    char name_public[MP_IP_ADDRESS_SIZE] = "";
    char name_lan[MP_IP_ADDRESS_SIZE] = "";
    char by_name[MP_IP_ADDRESS_SIZE] = "";
    // The name often resolves to 127.0.1.1 on this platform: a loopback-range answer says nothing.
    if (MpSystemGetIpGetLocalIpAddressUsingSockets(by_name) && !MpSystemIsIpUnusable(by_name)) {
        // The name gives a single address, so at most one of name_public and name_lan is filled.
        // Asked with 1, the answer 0 means neither private nor loopback.
        if (MpSystemIsIpOnLocalNetwork(by_name, 1) == 0) {
            EngSafeStrcpy(name_public, by_name, sizeof(name_public));
            if (log) {
                DebugInfo("IP> Got local public ip addresses via sockets: [%s]", name_public);
            }
        } else if (MpSystemIsIpOnLocalNetwork(by_name, 0) == 1) {
            EngSafeStrcpy(name_lan, by_name, sizeof(name_lan));
            if (log) {
                DebugInfo("IP> Got local lan ip addresses via sockets: [%s]", name_lan);
            }
        }
    }
    if (public_address) {
        // When both methods found an address, the one behind the computer's name wins over the
        // interface choice, even over the default route's interface. The comparison serves the log
        // alone.
        if (alt_public[0] && name_public[0]) {
            if (log) {
                if (strcmp(alt_public, name_public) != 0) {
                    DebugInfo("IP> Got two local public ips: [%s] & [%s]. Preferring the second one.", alt_public,
                              name_public);
                } else {
                    DebugInfo("IP> Got the same public ips twice: [%s].", name_public);
                }
            }
            EngSafeStrcpy(public_address, name_public, MP_IP_ADDRESS_SIZE);
        } else if (alt_public[0] || name_public[0]) {
            // Exactly one of the two is filled here. The log marks the interface method as "a" and
            // the name method as "b".
            EngSafeStrcpy(public_address, alt_public[0] ? alt_public : name_public, MP_IP_ADDRESS_SIZE);
            if (log) {
                DebugInfo("IP> Got a local public ip (%s): [%s].", alt_public[0] ? "a" : "b", public_address);
            }
        }
    }
    if (lan_address) {
        // The same preference as for the public address. If the interfaces gave one LAN address
        // and the name resolves to another, the name's address is returned.
        if (alt_lan[0] && name_lan[0]) {
            if (log) {
                if (strcmp(alt_lan, name_lan) != 0) {
                    DebugInfo("IP> Got two local lan ips: [%s] & [%s]. Preferring the second one.", alt_lan,
                              name_lan);
                } else {
                    DebugInfo("IP> Got the same lan ips twice: [%s].", name_lan);
                }
            }
            EngSafeStrcpy(lan_address, name_lan, MP_IP_ADDRESS_SIZE);
        } else if (alt_lan[0] || name_lan[0]) {
            EngSafeStrcpy(lan_address, alt_lan[0] ? alt_lan : name_lan, MP_IP_ADDRESS_SIZE);
            if (log) {
                DebugInfo("IP> Got a local lan ip (%s): [%s].", alt_lan[0] ? "a" : "b", lan_address);
            }
        } else {
            DebugNote(0, "IP> Could not get a local lan ip");
        }
    }
    return computer_name != nullptr || (public_address && public_address[0]) || (lan_address && lan_address[0]);
}
