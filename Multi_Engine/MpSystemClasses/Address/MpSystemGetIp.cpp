// MpSystemGetIp.cpp: classifying addresses, the external address from the web service, and the full lookup with
// the run-wide stores, which every thread reads and writes under one lock.
#include "MpSystemGetIp.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

#include "EngDebug.h"
#include "EngInternet.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "EngThread.h"

namespace {

// Read and written without the stores' lock. The lookup methods copy it once at their start, so
// one lookup logs either all of its steps or none, even when another thread changes the level
// meanwhile.
std::atomic<char> ip_debug{0};
// Lookups running now: the getting-addresses flag of every caller, whichever thread it runs on.
std::atomic<int> lookups_running{0};

// The login's worker, the port-mapping thread and the main thread all use the stores.
std::mutex stores_mutex;
// Each store holds the last accepted value of its kind, and an empty text means unknown. A filled
// store short-cuts the next lookup of its kind, so a changed address is noticed only after the
// stores are emptied or set anew.
char store_external[MP_IP_ADDRESS_SIZE] = "";
char store_local_public[MP_IP_ADDRESS_SIZE] = "";
char store_lan[MP_IP_ADDRESS_SIZE] = "";
char store_name[MP_IP_NAME_SIZE] = "";

// Accepts null because the callers pass their optional outputs straight through.
void Empty(char* text) {
    if (text) {
        text[0] = '\0';
    }
}

bool Filled(const char* text) { return text && text[0]; }

// Copies the store into output when the store holds a value; 1 when it did.
char FromStore(char* output, const char* store, size_t size, const char* line) {
    // The lock covers both the test for a value and the copy, so a store emptied by another thread
    // in between cannot turn a reported hit into an empty output.
    std::lock_guard<std::mutex> lock(stores_mutex);
    if (!output || !store[0]) {
        return 0;
    }
    EngSafeStrcpy(output, store, size);
    if (ip_debug) {
        DebugInfo(line, output);
    }
    return 1;
}

// Locks for this one store alone. The mutex is not recursive, so this must not be called while
// stores_mutex is already held; the thread would block on itself.
void ToStore(char* store, const char* value, size_t size) {
    std::lock_guard<std::mutex> lock(stores_mutex);
    EngSafeStrcpy(store, value, size);
}

// Gives the refresh the signature that the thread call expects; the context is not used.
void RefreshWorker(void*) { MpSystemGetIpRefreshStores(); }

}  // namespace

int MpSystemIsIpOnLocalNetwork(const char* address, char report_loopback) {
    if (!address || !address[0]) {
        return 0;
    }
    // Comes before the range tests, so that loopback gets its own answer. With report_loopback 0
    // the result 0 therefore covers loopback as well as public addresses, and a caller that wants
    // public ones must pass 1.
    if (strcmp(address, "127.0.0.1") == 0 || strcmp(address, "127.0.1.1") == 0) {
        return report_loopback ? 2 : 0;
    }
    // The dot belongs to the prefix: without it an address starting with "100." would pass as
    // "10".
    if (strncmp(address, "10.", 3) == 0 || strncmp(address, "192.168.", 8) == 0) {
        return 1;
    }
    // 172.16.0.0 to 172.31.255.255: two digits from 16 to 31 between the dots.
    if (strncmp(address, "172.", 4) == 0 && isdigit((unsigned char)address[4]) &&
        isdigit((unsigned char)address[5]) && address[6] == '.') {
        // The dot at index 6 has already ruled out one-digit and three-digit octets. "172.20."
        // gives 2 * 10 + 0 = 20 and is private, "172.32." gives 32 and is not, and "172.160."
        // never gets here because index 6 holds '0'. The tests stop at the first mismatch, so a
        // short text is not read past its end.
        const int second = (address[4] - '0') * 10 + (address[5] - '0');
        if (second >= 16 && second <= 31) {
            return 1;
        }
    }
    return 0;
}

char MpSystemGetExternalPublicIPAddress(char* address, char* error_text) {
    if (!address) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // Emptied before the request, so each failure path below leaves an empty text that the caller
    // can test instead of the result.
    address[0] = '\0';
    const char log = ip_debug;
    std::string url = EngSettingsGetString(ENG_SETTING_WEB_SERVICE_BASE);
    url += MP_IP_EXTERNAL_PATH;
    char reply[MP_IP_EXTERNAL_REPLY_SIZE];
    reply[0] = '\0';
    EngUInt32 received = 0;
    const char result = EngInternetConnectAndReadURL(url.c_str(), reply, sizeof(reply), &received, error_text,
                                                     nullptr, MP_IP_EXTERNAL_TIMEOUT, 0);
    if (result != 1) {
        if (log) {
            DebugNote(0, "IP> (Web) Could not get external public IP.");
        }
        return 0;
    }
    // The address as plain text, perhaps with a line end; nothing but digits and dots is taken.
    size_t length = strnlen(reply, sizeof(reply));
    // Works back from the end and shortens the text in place. A reply of seven characters followed
    // by "\r\n" starts with length 9 and ends with 7.
    while (length > 0 && (reply[length - 1] == '\n' || reply[length - 1] == '\r' || reply[length - 1] == ' ')) {
        reply[--length] = '\0';
    }
    // strspn counts the leading characters from the set, so it equals length exactly when no other
    // character occurs. An HTML error page fails here.
    const bool digits_and_dots = strspn(reply, "0123456789.") == length;
    // Seven characters is the shortest dotted form, four single digits and three dots. The longest
    // has 15, which with the terminator just fills MP_IP_ADDRESS_SIZE.
    if (length < 7 || length >= MP_IP_ADDRESS_SIZE || !digits_and_dots) {
        if (log) {
            DebugNote(0, "IP> (Web) Got invalid external public IP [%s].", reply);
        }
        return 0;
    }
    EngSafeStrcpy(address, reply, MP_IP_ADDRESS_SIZE);
    if (log) {
        DebugInfo("IP> (Web) Got external public IP [%s].", address);
    }
    return 1;
}

char MpSystemGetIpAddresses(char* external_public, char* local_public, char* lan, char* computer_name,
                            char* error_text) {
    if (!external_public && !local_public && !lan && !computer_name) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const char log = ip_debug;
    // The outputs are emptied first because from here on an empty text stands for "not found": the
    // filters, the storing and the result all test the text.
    Empty(external_public);
    Empty(local_public);
    Empty(lan);
    Empty(computer_name);
    // Raised after the argument check, which returns early, and lowered once before the single
    // return below. A new return in between would leave the getting-addresses flag set for good.
    lookups_running++;
    const double start = EngMainGetMonotonicTime();

    // The web request runs only when the store has nothing. Its result can be ignored because a
    // failure leaves external_public empty.
    if (external_public && !FromStore(external_public, store_external, MP_IP_ADDRESS_SIZE,
                                      "IP> Using previous external public IP [%s].")) {
        MpSystemGetExternalPublicIPAddress(external_public, error_text);
    }
    const double external_done = EngMainGetMonotonicTime();

    // The kinds without a stored value are looked up together.
    char* want_public = local_public && !FromStore(local_public, store_local_public, MP_IP_ADDRESS_SIZE,
                                                   "IP> Using previous local public IP [%s].")
                            ? local_public
                            : nullptr;
    // A null want pointer means either that the caller did not ask for this kind or that the store
    // has already filled it. The socket lookup skips null outputs, so a stored value is not
    // overwritten.
    char* want_lan =
        lan && !FromStore(lan, store_lan, MP_IP_ADDRESS_SIZE, "IP> Using previous local lan IP [%s].") ? lan
                                                                                                        : nullptr;
    char* want_name = computer_name && !FromStore(computer_name, store_name, MP_IP_NAME_SIZE,
                                                  "IP> Using previous local comp name [%s].")
                          ? computer_name
                          : nullptr;
    if (want_public || want_lan || want_name) {
        MpSystemGetIpGetIpAddressUsingSockets(want_public, want_lan, want_name);
    }

    // Asking with report_loopback 1 makes both the private answer 1 and the loopback answer 2
    // count as non-zero, so either kind is dropped.
    if (Filled(external_public) && MpSystemIsIpOnLocalNetwork(external_public, 1) != 0) {
        if (log) {
            DebugInfo("IP> External public IP [%s] is on LAN - not using it.", external_public);
        }
        Empty(external_public);
    }
    if (Filled(local_public) && MpSystemIsIpOnLocalNetwork(local_public, 1) != 0) {
        if (log) {
            DebugInfo("IP> Local public IP [%s] is on LAN - not using it.", local_public);
        }
        Empty(local_public);
    }
    // The opposite test: only the answer 1 is kept, so a public address is dropped here, and so is
    // loopback, which gives 0 when it is not reported.
    if (Filled(lan) && MpSystemIsIpOnLocalNetwork(lan, 0) != 1) {
        if (log) {
            DebugInfo("IP> Local LAN IP [%s] is not on LAN - not using it.", lan);
        }
        Empty(lan);
    }
    // Must follow the filters above, so that an external address already rejected cannot knock out
    // the local one. A machine that holds its public address directly ends with the external
    // output alone.
    if (Filled(local_public) && Filled(external_public) && strcmp(local_public, external_public) == 0) {
        if (log) {
            DebugInfo("IP> External and local public IPs are the same [%s] - not using the local public IP.",
                      local_public);
        }
        Empty(local_public);
    }

    // Storing comes after all filters, so a rejected value never enters a store from here. Its
    // store stays as it was, and if that is empty the next call looks the kind up again.
    if (Filled(external_public)) {
        if (log) {
            DebugInfo("IP> Got external public IP [%s].", external_public);
        }
        ToStore(store_external, external_public, MP_IP_ADDRESS_SIZE);
    }
    if (Filled(local_public)) {
        if (log) {
            DebugInfo("IP> Got local public IP [%s].", local_public);
        }
        ToStore(store_local_public, local_public, MP_IP_ADDRESS_SIZE);
    }
    if (Filled(lan)) {
        if (log) {
            DebugInfo("IP> Got local lan IP [%s].", lan);
        }
        ToStore(store_lan, lan, MP_IP_ADDRESS_SIZE);
    }
    if (Filled(computer_name)) {
        if (log) {
            DebugInfo("IP> Got local comp name [%s].", computer_name);
        }
        ToStore(store_name, computer_name, MP_IP_NAME_SIZE);
    }
    if (log) {
        const double end = EngMainGetMonotonicTime();
        DebugInfo("IP> Time to get external: %.2f", external_done - start);
        DebugInfo("IP> Time to get ips: %.2f (Total: %.2f)", end - external_done, end - start);
    }
    lookups_running--;
    return Filled(external_public) || Filled(local_public) || Filled(lan) || Filled(computer_name);
}

void MpSystemGetIpRefreshStores() {
    {
        // The inner block releases the lock before the lookup starts. The lookup locks the same
        // mutex through FromStore and ToStore and would deadlock otherwise, and other threads
        // would wait out the web request. The computer name keeps its stored value.
        std::lock_guard<std::mutex> lock(stores_mutex);
        store_external[0] = '\0';
        store_local_public[0] = '\0';
        store_lan[0] = '\0';
    }
    // These buffers are needed although their contents are not used: a kind is looked up only when
    // its output is not null, and the results reach other code through the stores.
    char external_public[MP_IP_ADDRESS_SIZE];
    char local_public[MP_IP_ADDRESS_SIZE];
    char lan[MP_IP_ADDRESS_SIZE];
    MpSystemGetIpAddresses(external_public, local_public, lan, nullptr, nullptr);
}

void MpSystemGetIpRefreshStoresOnWorker() {
    // Raised here already, so that a caller polling the flag after a time-out sees the worker still busy.
    lookups_running++;
    // The worker's own lookup raises the counter a second time and lowers it when it ends, so
    // after a time-out the count stays above 0 until the worker is done.
    EngThreadCallFunctionWithTimeout(RefreshWorker, nullptr, 0, MP_IP_WORKER_TIMEOUT, "GetLocalIP", 0);
    lookups_running--;
}

char MpSystemGetIpGetStores(char* external_public, char* local_public, char* lan) {
    // One lock spans the three copies, so no store can change between them. An empty store also
    // empties its output, which lets the result be read from the outputs.
    std::lock_guard<std::mutex> lock(stores_mutex);
    if (external_public) {
        EngSafeStrcpy(external_public, store_external, MP_IP_ADDRESS_SIZE);
    }
    if (local_public) {
        EngSafeStrcpy(local_public, store_local_public, MP_IP_ADDRESS_SIZE);
    }
    if (lan) {
        EngSafeStrcpy(lan, store_lan, MP_IP_ADDRESS_SIZE);
    }
    return Filled(external_public) || Filled(local_public) || Filled(lan);
}

void MpSystemGetIpSetStores(const char* external_public, const char* local_public, const char* lan) {
    // The values are stored as given, without the LAN and loopback filters of the full lookup, and
    // replace what was there. A later full lookup takes them from the stores but still filters its
    // outputs.
    if (Filled(external_public)) {
        ToStore(store_external, external_public, MP_IP_ADDRESS_SIZE);
    }
    if (Filled(local_public)) {
        ToStore(store_local_public, local_public, MP_IP_ADDRESS_SIZE);
    }
    if (Filled(lan)) {
        ToStore(store_lan, lan, MP_IP_ADDRESS_SIZE);
    }
}

void MpSystemGetIpClearStores() {
    // Unlike the refresh, this also drops the computer name and starts no lookup; the next caller
    // that asks for a kind triggers it.
    std::lock_guard<std::mutex> lock(stores_mutex);
    store_external[0] = '\0';
    store_local_public[0] = '\0';
    store_lan[0] = '\0';
    store_name[0] = '\0';
}

// A count rather than a flag: when two lookups overlap, the first one to finish must not report
// that all are done.
char MpSystemGetIpIsGettingAddresses() { return lookups_running.load() > 0; }
void MpSystemGetIpSetDebugLevel(char level) { ip_debug = level; }
char MpSystemGetIpGetDebugLevel() { return ip_debug; }
