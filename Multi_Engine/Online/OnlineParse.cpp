// OnlineParse.cpp: the readers of the providers' addresses, pages and replies (no network, no state).
#include "OnlineParse.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "AccountService.h"
#include "EngDebug.h"
#include "EngJson.h"
#include "EngMemory.h"

namespace {

// Pulls tokens and profile fields out of the text that the sign-in providers send. The Facebook
// side works by plain text search: FacebookReadProfilePage cuts the page in two, reads the fields
// of the front part with IdAfter and QuotedAfter, and passes the rest to ReadFriends, first to
// count and then to fill. The Google side searches the token reply as text but parses the profile
// reply as JSON. Facebook values go through OnlineCopyUnicodeString to become 8-bit text. Results
// land in the caller's buffers, except the friends list, which is allocated here and must go back
// through FacebookFreeFriends.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Anything else is -1, so a bad digit can be told from the digit 0.
    return -1;
}

// Where needle first occurs in text at or after from, ignoring case; null without.
const char* FindNoCase(const char* text, const char* needle) {
    const size_t n = strlen(needle);
    for (const char* p = text; *p; p++) {
        // The comparison ends at the terminator of text, so a needle longer than what is left does
        // not read past it.
        if (strncasecmp(p, needle, n) == 0) return p;
    }
    return nullptr;
}

// An id after key: the text after the first double quote that follows it, to the next double quote, or the text
// of a link that follows. The end of what was read goes to end (for the friends' entries).
std::string IdAfter(const char* text, const char* key, const char** end) {
    *end = nullptr;
    const char* at = strstr(text, key);
    if (!at) return "";
    const char* start = strchr(at + strlen(key), '"');
    if (!start) return "";
    start++;
    // An id may be wrapped in a link: for "<a href="/1234">1234</a>" the text between the '>' and
    // the "</a>" is returned, here 1234. The plain quoted form is used when no link follows.
    if (FindNoCase(start, "<a href=")) {
        const char* open = strchr(start, '>');
        if (!open) return "";
        open++;
        const char* close = FindNoCase(open, "</a>");
        if (!close) return "";
        *end = close + 4;
        return std::string(open, (size_t)(close - open));
    }
    const char* stop = strchr(start, '"');
    if (!stop) return "";
    *end = stop + 1;
    return std::string(start, (size_t)(stop - start));
}

// The quoted value after key, and where it ended.
std::string QuotedAfter(const char* text, const char* key, const char** end) {
    *end = nullptr;
    // The keys passed in carry their opening quote and colon, which is why "name": does not match
    // inside "first_name": and the fields can be searched for in any order.
    const char* at = strstr(text, key);
    if (!at) return "";
    const char* open = strchr(at + strlen(key), '"');
    if (!open) return "";
    const char* close = strchr(open + 1, '"');
    if (!close) return "";
    *end = close + 1;
    return std::string(open + 1, (size_t)(close - open - 1));
}

// A missing value becomes an empty text here, because OnlineCopyUnicodeString logs an error for an
// empty source and leaves dest untouched.
void Unescaped(char* dest, const std::string& value, size_t size) {
    dest[0] = 0;
    if (!value.empty()) OnlineCopyUnicodeString(dest, value.c_str(), size);
}

// The caller owns the returned text, which is null when memory runs out. Both callers pass the
// value's own length as bound, and that is enough because unescaping never lengthens a text.
char* HeapUnescaped(const std::string& value, size_t bound) {
    char* text = (char*)EngMalloc(bound + 1, nullptr, 1);
    if (text) Unescaped(text, value, bound + 1);
    return text;
}

// The entries of the friends part, each the text between a '{' and the next '}'; fills when out is given.
int ReadFriends(const char* part, FbFriend* out, int capacity) {
    const char* data = strstr(part, "\"data\"");
    if (!data) return 0;
    const char* colon = strchr(data + 6, ':');
    if (!colon) return 0;
    const char* list = strchr(colon, '[');
    if (!list) return 0;
    int found = 0;
    // Entries are taken as flat brace pairs, so {"name":"Ann","id":"12"} is one entry. A '{' with
    // no '}' after it ends the scan.
    for (const char* open = strchr(list, '{'); open; open = strchr(open + 1, '{')) {
        const char* close = strchr(open, '}');
        if (!close) break;
        const std::string entry(open + 1, (size_t)(close - open - 1));
        const char* after_name = nullptr;
        const char* after_id = nullptr;
        const std::string name = QuotedAfter(entry.c_str(), "\"name\":", &after_name);
        // The id is searched for only past the end of the name, so an entry has to give its name
        // first to be counted.
        const std::string id = after_name ? IdAfter(after_name, "\"id\":", &after_id) : std::string();
        // Moving to the closing brace before the checks lets each continue below go straight on to
        // the next entry.
        open = close;
        if (name.empty() || id.empty()) continue;
        // Without out this is the counting pass: nothing is allocated, and it stops once capacity
        // is reached, which is FB_MAX_FRIENDS (300) for the call that sizes the list.
        if (!out) {
            if (++found >= capacity) break;
            continue;
        }
        if (found >= capacity) break;
        if (id.size() > FB_ID_SIZE || name.size() > FB_NAME_SIZE) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
            continue;
        }
        // Both texts are separate allocations that belong to the entry, so releasing the array
        // alone would leak them.
        out[found].name = HeapUnescaped(name, name.size());
        out[found].id = HeapUnescaped(id, id.size());
        found++;
    }
    return found;
}

}  // namespace

char OnlineStartsWith(const char* text, const char* prefix) {
    return text && prefix && prefix[0] && strncmp(text, prefix, strlen(prefix)) == 0;
}

char* OnlineCopyUnicodeString(char* dest, const char* source, size_t size) {
    if (!dest || !source || !source[0] || size == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    // Text without an escape needs no decoding and takes the short way.
    if (!strstr(source, "\\u")) {
        EngSafeStrcpy(dest, source, size);
        return dest;
    }
    const size_t len = strlen(source);
    size_t out = 0;
    // One byte stays reserved for the terminator: with size 4 at most three bytes are written.
    for (size_t i = 0; i < len && out + 1 < size;) {
        if (source[i] != '\\' || source[i + 1] != 'u') {
            dest[out++] = source[i++];
            continue;
        }
        if (i + 6 > len) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Problem in string [%d][%s]", (int)i, source);
            break;
        }
        int code = 0;
        for (int k = 0; k < 4 && code >= 0; k++) {
            const int digit = HexValue(source[i + 2 + k]);
            code = digit < 0 ? -1 : code * 16 + digit;
        }
        if (code < 32) {
            // Not a character we keep: the backslash goes, the rest is copied as it stands.
            DebugErrorAlt(__PRETTY_FUNCTION__, "Problem in string [%d][%s][%d][%s]", (int)i, source, code,
                          source + i);
            i++;
            continue;
        }
        char byte = (char)code;
        if (code > 255) {
            DebugWarning(__PRETTY_FUNCTION__, "Warning: Not supporting unicode character %d in string [%s].", code,
                         source);
            byte = '?';
        }
        DebugInfoAlt(__PRETTY_FUNCTION__, "[%.6s] [0x%x] [%d] [%c]", source + i, code, code, byte);
        dest[out++] = byte;
        i += 6;
    }
    dest[out] = 0;
    return dest;
}

int FacebookTokenFromAddress(const char* address, const char* success_page, char* out, size_t out_size) {
    // Cleared before the checks, so a caller that ignores the result finds an empty text and no
    // old token.
    if (out && out_size) out[0] = 0;
    if (!address || !address[0] || !success_page || !success_page[0] || !out || out_size == 0) return -1;
    const size_t page_len = strlen(success_page);
    if (strncmp(address, success_page, page_len) != 0) return -1;
    const char* start = address + page_len;
    // 14 is the length of "#access_token=", which leaves start on the first character of the
    // token.
    if (strncmp(start, "#access_token=", 14) == 0) {
        start += 14;
    } else if (strstr(start, "access_token=")) {
        start = strstr(start, "en=") + 3;
    }
    char token[FB_TOKEN_MAX + 1];
    EngSafeStrcpy(token, start, sizeof(token));
    // The '&' proves that the whole token has arrived. Until it is there the result is 0, and the
    // caller can look at the address again later.
    char* amp = strchr(token, '&');
    if (!amp) return 0;
    *amp = 0;
    EngSafeStrcpy(out, token, out_size);
    memset(token, 0, sizeof(token));
    // An empty token, as in "#access_token=&", also counts as not there yet.
    return out[0] ? 1 : 0;
}

int FacebookReadProfilePage(const char* page, OnlineProfile* profile, FbFriend** friends, int* count) {
    if (friends) *friends = nullptr;
    if (count) *count = 0;
    // The outputs for the friends are already cleared at this point, but profile is left as it
    // was, so an unfinished page does not wipe an earlier profile.
    if (!page || !profile || !strstr(page, "\"id\":")) return 0;
    std::string head = page;
    // Friends have "id": and "name": keys too. Cutting the page here keeps a friend's values from
    // being taken for a field that the person's own part lacks.
    const size_t cut = head.find("\"friends\":");
    const std::string tail = cut == std::string::npos ? std::string() : head.substr(cut);
    if (cut != std::string::npos) head.resize(cut);
    const char* end = nullptr;
    memset(profile, 0, sizeof(*profile));
    Unescaped(profile->id, IdAfter(head.c_str(), "\"id\":", &end), sizeof(profile->id));
    Unescaped(profile->name, QuotedAfter(head.c_str(), "\"name\":", &end), sizeof(profile->name));
    Unescaped(profile->first_name, QuotedAfter(head.c_str(), "\"first_name\":", &end), sizeof(profile->first_name));
    Unescaped(profile->last_name, QuotedAfter(head.c_str(), "\"last_name\":", &end), sizeof(profile->last_name));
    Unescaped(profile->email, QuotedAfter(head.c_str(), "\"email\":", &end), sizeof(profile->email));
    if (!friends || !count || tail.empty()) return 1;
    // The first pass only counts, so the array can be allocated in one piece. The second pass gets
    // that count as its capacity and cannot write past the array.
    const int found = ReadFriends(tail.c_str(), nullptr, FB_MAX_FRIENDS);
    if (found <= 0) return 1;
    FbFriend* list = (FbFriend*)EngMalloc((size_t)found * sizeof(FbFriend), nullptr, 1);
    // The profile is complete even here; -1 concerns the friends alone, and the list stays null
    // with a count of 0.
    if (!list) return -1;
    ReadFriends(tail.c_str(), list, found);
    *friends = list;
    *count = found;
    return 1;
}

// Takes the list and count as FacebookReadProfilePage gave them. The texts go before the array
// that holds their pointers. A null list is accepted.
void FacebookFreeFriends(FbFriend* friends, int count) {
    if (!friends) return;
    for (int i = 0; i < count; i++) {
        EngFree(friends[i].name, 0, nullptr);
        EngFree(friends[i].id, 0, nullptr);
    }
    EngFree(friends, 0, nullptr);
}

char GPlusReadTokens(const char* reply, char* access, size_t access_size, char* refresh, size_t refresh_size) {
    const char* keys[2] = {"\"access_token\"", "\"refresh_token\""};
    char* outs[2] = {access, refresh};
    const size_t sizes[2] = {access_size, refresh_size};
    char ok = 1;
    for (int k = 0; k < 2; k++) {
        if (!outs[k] || sizes[k] == 0) return 0;
        outs[k][0] = 0;
        const char* at = reply ? strstr(reply, keys[k]) : nullptr;
        const char* colon = at ? strchr(at + strlen(keys[k]), ':') : nullptr;
        const char* open = colon ? strchr(colon, '"') : nullptr;
        const char* close = open ? strchr(open + 1, '"') : nullptr;
        // A token that does not fit with its terminator is refused, since a shortened one would be
        // useless: a buffer of 8 takes up to 7 characters. The loop still goes on, so the other
        // token may be filled in although the result is 0.
        if (!close || close == open + 1 || (size_t)(close - open - 1) >= sizes[k]) {
            ok = 0;
            continue;
        }
        memcpy(outs[k], open + 1, (size_t)(close - open - 1));
        outs[k][close - open - 1] = 0;
    }
    return ok;
}

char GPlusReadProfile(const char* reply, OnlineProfile* profile, char* image_url, size_t image_url_size) {
    if (!profile || !image_url || image_url_size == 0) return 0;
    // Both outputs are emptied before parsing, so a reply that cannot be read leaves no values
    // from an earlier sign-in.
    memset(profile, 0, sizeof(*profile));
    image_url[0] = 0;
    json::Object obj;
    if (!reply || !EngJsonReadObjectFromString(&obj, reply)) return 0;
    try {
        EngJsonGetStringFromObjectElement(&obj, "id", profile->id, sizeof(profile->id), 0);
        EngJsonGetStringFromObjectElement(&obj, "displayName", profile->name, sizeof(profile->name), 0);
        const auto emails = obj.find("emails");
        if (emails != obj.end() && emails->is_array()) {
            for (const json::Value& entry : *emails) {
                if (!entry.is_object()) continue;
                EngJsonGetStringFromObjectElement(&entry, "value", profile->email, sizeof(profile->email), 0);
                if (profile->email[0] && Account_IsEmailAddressValid(profile->email)) break;
                // A rejected address is erased, otherwise the last invalid one would remain and
                // pass the final test for a non-empty e-mail.
                profile->email[0] = 0;
            }
        }
        const auto name = obj.find("name");
        if (name != obj.end() && name->is_object()) {
            const json::Value& n = *name;
            EngJsonGetStringFromObjectElement(&n, "familyName", profile->last_name, sizeof(profile->last_name), 0);
            EngJsonGetStringFromObjectElement(&n, "givenName", profile->first_name, sizeof(profile->first_name), 0);
        }
        const auto image = obj.find("image");
        if (image != obj.end() && image->is_object()) {
            const json::Value& i = *image;
            EngJsonGetStringFromObjectElement(&i, "url", image_url, image_url_size, 0);
            // The query is dropped because GPlus_DownloadUsersPictureToFile supplies its own size
            // argument: "photo.jpg?sz=50" is kept as "photo.jpg".
            char* query = strchr(image_url, '?');
            if (query) *query = 0;
        }
    } catch (const json::Exception& e) {
        // Fields read before the exception stay in place, and the test below decides whether they
        // suffice.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Exception <%s>", e.what());
    }
    return profile->id[0] && profile->name[0] && profile->email[0];
}
