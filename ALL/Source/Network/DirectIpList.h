// DirectIpList.h: the manual connection's saved addresses: the player's "<name>_IPs.txt" read and written, the
// address check, the pasted-address filter and a row's text.
#pragma once

enum {
    DIRECT_IP_MAX_ENTRIES = 128,
    DIRECT_IP_ADDRESS_SIZE = 64,  // 63 characters
    DIRECT_IP_NAME_SIZE = 32,     // 31 characters
    DIRECT_IP_LINE_MAX = 111,
    DIRECT_IP_ROW_SIZE = 104,     // 103 characters
    DIRECT_IP_PASTE_MAX = 62,
    DIRECT_IP_LOWEST_PORT = 1024,
    DIRECT_IP_HIGHEST_PORT = 65535
};

struct DirectIpEntry {
    char ip[DIRECT_IP_ADDRESS_SIZE];
    char name[DIRECT_IP_NAME_SIZE];
    int port;
};

struct DirectIpList {
    char current_ip[DIRECT_IP_ADDRESS_SIZE];
    int port;
    int count;
    DirectIpEntry entries[DIRECT_IP_MAX_ENTRIES];
};

// The list file of a player: the main preference folder, "/", the name, "_IPs.txt". 0 (logged) for a name that
// could not be a file name.
char DirectIpListFilename(const char* player, char* out, int size);
// Empties the list, then reads the file; 0 when there is none (the list stays empty). A first line that is not an
// address (DirectIpIsValid) is logged and the current address stays empty. Lines longer than the line limit are
// cut; a saved line without its four marks, with an address that fails the check or a port outside
// 1..65535 is logged and skipped; at most DIRECT_IP_MAX_ENTRIES entries are read. The second line's port
// outside 1024..65535 (or no number) becomes 1024; without that line the port stays 0.
char DirectIpListRead(const char* path, DirectIpList* list);
// Writes the whole list; 0 after logging "Could not write to file <path>".
char DirectIpListWrite(const char* path, const DirectIpList* list);
// Appends an entry (the name cut to its field, "_ " in it made "- " so that the line reads back); 0 when full.
char DirectIpListAdd(DirectIpList* list, const char* ip, const char* name, int port);
// Removes an entry; the later ones move up. 0 for an index out of range.
char DirectIpListRemove(DirectIpList* list, int index);
// The index of an entry with this address and port, or -1.
int DirectIpListFind(const DirectIpList* list, const char* ip, int port);

// The address check: commas become full stops in place; then four numbers of 0..255 joined by full stops, and more
// than six characters.
char DirectIpIsValid(char* address);
// The digits and full stops of a pasted text, in order; 0 (out untouched) for a null, empty or over-long text.
char DirectIpFromPastedText(const char* text, char out[DIRECT_IP_ADDRESS_SIZE]);
// A row of the list: "name   [ ip : port ]", or "[ ip : port ]" without a name; "XXX" for a null entry.
void DirectIpRowText(const DirectIpEntry* entry, char out[DIRECT_IP_ROW_SIZE]);
