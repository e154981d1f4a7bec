// WebDecks.cpp: the three publishing paths: the version check, the deck upload held for its session, and the
// finalise that stores the deck's header and pictures.
#include "WebDecks.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngZlib.h"

namespace {

// Takes a published deck from a game client in three separate requests tied together by the
// caller's session. Check answers whether publishing may start and keeps no state; Upload inflates
// and parses the package and parks it in m_pending; Finalise takes it out again and StoreDeck
// writes its files and its database row. An upload must therefore come before its finalise, from
// the same account and within pending_seconds. m_mutex guards the pending map and the store mutex
// guards the database work, and the two are never held together here.
const char kGame[] = "Quillfern";
const size_t kSizesBytes = 4 * WEB_DECK_NUM_PARTS;
const size_t kExtBytes = 3;
// The file names of the picture slots; slot 0 (the shape) and 8 to 10 never carry one.
const char* const kSlotNames[WEB_DECK_NUM_PARTS] = {"", "Base", "Suits", "Ranks", "Aces", "Kings", "Queens", "Jacks",
                                                    "", "", ""};
const char* const kPictureExts[] = {"jpg", "png", "gif", "bmp", "tga"};

// Builds the value lowest byte first, whatever the host's byte order: bytes 05 01 00 00 give 261.
// The unsigned char casts keep bytes above 0x7F from spreading their sign into the higher bits.
// The caller must know that four bytes are there.
uint32_t U32(const std::string& d, size_t at) {
    return (uint32_t)(unsigned char)d[at] | ((uint32_t)(unsigned char)d[at + 1] << 8) |
           ((uint32_t)(unsigned char)d[at + 2] << 16) | ((uint32_t)(unsigned char)d[at + 3] << 24);
}

int32_t I32(const std::string& d, size_t at) { return (int32_t)U32(d, at); }

float F32(const std::string& d, size_t at) {
    const uint32_t bits = U32(d, at);
    float f;
    memcpy(&f, &bits, sizeof(f));
    return f;
}

// A NUL-terminated text inside its field, without control bytes; false when it runs to the field's end.
bool Text(const std::string& d, size_t at, size_t size, bool may_be_empty, std::string* out) {
    const size_t end = d.find('\0', at);
    // The search may find a NUL beyond the field, so its position is checked too: a 65-byte field
    // holds at most 64 characters.
    if (end == std::string::npos || end >= at + size) return false;
    out->assign(d, at, end - at);
    for (unsigned char c : *out) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return may_be_empty || !out->empty();
}

std::string Lower(std::string s) {
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// The extension later becomes part of a file name in StoreDeck, so only the listed ones pass; the
// caller lowers the case first.
bool IsPictureExt(const std::string& lower) {
    for (const char* e : kPictureExts) {
        if (lower == e) return true;
    }
    return false;
}

// Whether the settings ask for the deck's own picture in a slot (the element types lie at 308 in slot order).
bool SlotWanted(const std::string& d, int slot) {
    if (slot < 1 || slot > 7) return false;
    const int32_t type = I32(d, 308 + 4 * (slot - 1));
    // Slot 4 wants a picture for any positive type, the other slots for type 1 alone.
    return slot == 4 ? type > 0 : type == 1;
}

// Reads at fixed offsets without looking at the length, so the caller must have checked that the
// header is whole. The last float, at 372 + 200, ends exactly at byte 576.
bool SettingsInBounds(const std::string& d, std::string* why) {
    for (int i = 0; i < 7; i++) {
        const int32_t type = I32(d, 308 + 4 * i);
        if (type < 0 || type > 16) return (*why = "element type out of range", false);
    }
    for (int i = 7; i < 15; i++) {
        const int32_t index = I32(d, 308 + 4 * i);
        if (index < 0 || index > 1023) return (*why = "element index out of range", false);
    }
    const size_t gen = 372;
    const size_t floats[] = {0,   8,   12,  16,  20,  24,  28,  32,  40,  44,  48,  52,  80,  84,  88,  92,
                             96,  100, 104, 108, 112, 116, 120, 124, 136, 140, 144, 148, 160, 164, 168, 172,
                             176, 180, 188, 192, 196, 200};
    for (size_t at : floats) {
        const float f = F32(d, gen + at);
        // NaN compares false with both limits, so it needs the isfinite test to be refused.
        if (!std::isfinite(f) || f < -1000.0f || f > 1000.0f) return (*why = "setting out of range", false);
    }
    for (size_t at : {56, 132, 156, 184}) {
        const int32_t v = I32(d, gen + at);
        if (v < 0 || v > 16) return (*why = "setting out of range", false);
    }
    return true;
}

std::string NowText() {
    char text[32];
    const time_t t = time(nullptr);
    struct tm tm;
    gmtime_r(&t, &tm);
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}


std::string Param(const WebDecks::Query& q, const char* name) {
    const auto it = q.find(name);
    return it == q.end() ? std::string() : it->second;
}

// The length limit also keeps the std::stoi and std::stol calls that follow from overflowing, and
// an empty text from making them throw.
bool Digits(const std::string& s, size_t max) {
    if (s.empty() || s.size() > max) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The coded player name: groups of three characters, each a signed byte as "%03d" wrote it.
bool CodedName(const std::string& s) {
    // "%03d" prints values below -99 with four characters, such as -128, so the limit leaves room
    // for 64 coded bytes.
    if (s.empty() || s.size() > 4 * 64) return false;
    for (char c : s) {
        if ((c < '0' || c > '9') && c != '-') return false;
    }
    return true;
}

}  // namespace

// With the default limit of 4194304 bytes a picture this is 576 + 44 + 7 * 4194307 = 29360769
// bytes.
size_t WebDeckMaxPackage(size_t max_picture) { return WEB_DECK_HEADER_SIZE + kSizesBytes + 7 * (max_picture + kExtBytes); }

// Walks the eleven parts in slot order after the fixed header: each is a four-byte size, then,
// unless that is zero, three extension characters and the picture. The header is copied out only
// once everything has passed.
bool WebDeckParsePackage(const std::string& d, size_t max_picture, WebDeckPackage* out, std::string* why) {
    *out = WebDeckPackage();
    // This covers every fixed offset read below, up to the end of the header.
    if (d.size() < WEB_DECK_HEADER_SIZE + kSizesBytes) return (*why = "package too short", false);
    if (!Text(d, 0, 65, false, &out->publisher)) return (*why = "bad publisher", false);
    if (!Text(d, 144, 128, true, &out->country)) return (*why = "bad country", false);
    if (!Text(d, 272, 32, false, &out->deck_name)) return (*why = "bad deck name", false);
    if (d[304] != 1 || d[305] != 1 || d[306] != 1 || d[307] != 0) return (*why = "bad header flags", false);
    if (!SettingsInBounds(d, why)) return false;
    size_t at = WEB_DECK_HEADER_SIZE;
    for (int slot = 0; slot < WEB_DECK_NUM_PARTS; slot++) {
        // The position never passes the end of the data, so this unsigned subtraction cannot wrap.
        // The check is repeated for each slot because earlier pictures use up bytes.
        if (d.size() - at < 4) return (*why = "package ends inside the part sizes", false);
        const int32_t size = I32(d, at);
        at += 4;
        if (size < 0) return (*why = "negative part size", false);
        // Size and settings must agree both ways: a wanted picture may not be missing and an
        // unwanted one may not be sent.
        if ((size > 0) != SlotWanted(d, slot)) return (*why = "part " + std::to_string(slot) + " unexpected", false);
        if (size == 0) continue;
        // The size includes the extension, so 3 would mean an empty picture and is refused.
        // Negative sizes are gone by now, which makes the cast sound.
        if ((size_t)size <= kExtBytes || (size_t)size - kExtBytes > max_picture) {
            return (*why = "part " + std::to_string(slot) + " size out of range", false);
        }
        if (d.size() - at < (size_t)size) return (*why = "part " + std::to_string(slot) + " runs past the end", false);
        WebDeckPart& part = out->parts[slot];
        part.ext.assign(d, at, kExtBytes);
        part.bytes.assign(d, at + kExtBytes, (size_t)size - kExtBytes);
        at += (size_t)size;
        const std::string ext = Lower(part.ext);
        if (!IsPictureExt(ext) || !WebPictureMagicMatches(ext, part.bytes)) {
            *out = WebDeckPackage();
            return (*why = "part " + std::to_string(slot) + " is not a picture of its kind", false);
        }
    }
    if (at != d.size()) {
        *out = WebDeckPackage();
        return (*why = "bytes after the last part", false);
    }
    out->header.assign(d, 0, WEB_DECK_HEADER_SIZE);
    return true;
}

bool WebDeckReadUpload(const std::string& body, size_t max_picture, WebDeckPackage* out, std::string* why) {
    // The upper bound keeps the cast to a 32-bit length below from cutting the size short.
    if (body.empty() || body.size() > 0xFFFFFFF0u) return (*why = "no body", false);
    const size_t cap = WebDeckMaxPackage(max_picture);
    EngUInt32 size = 0;
    char* data = EngZlibInflateData(body.data(), (EngUInt32)body.size(), &size,
                                    (EngUInt32)(cap < 0xFFFFFFF0u ? cap : 0xFFFFFFF0u));
    if (!data) return (*why = "does not inflate within the limit", false);
    const std::string package(data, size);
    // The inflated buffer is ours to free; the parser works on the copy.
    EngFree(data, 0, __PRETTY_FUNCTION__);
    return WebDeckParsePackage(package, max_picture, out, why);
}

// The accounts, the store and its mutex are kept as plain pointers, so they must outlive this
// object. The steady clock keeps upload ages right when the system time is changed.
WebDecks::WebDecks(const WebDeckSettings& settings, WebAccounts* accounts, WebStore* store, std::mutex* store_mutex)
    : m_settings(settings), m_accounts(accounts), m_store(store), m_store_mutex(store_mutex) {
    m_clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

std::string WebDecks::Check(const Query& q, const WebCaller& caller) {
    if (Param(q, "game") != kGame) return " X 2";
    const std::string v = Param(q, "v");
    if (!Digits(v, 6)) return " X 3";
    if (std::stoi(v) != WEB_DECK_PUBLISH_VERSION) {
        return " V " + v + " " + std::to_string(WEB_DECK_PUBLISH_VERSION);
    }
    if (Param(q, "p").size() != 1) return " X 3";
    if (!m_accounts->SessionAccount(caller.session)) {
        return " N Please sign in to your account before you send a deck.";
    }
    return " Y";
}

std::string WebDecks::Upload(const std::string& body, const WebCaller& caller) {
    const long long account = m_accounts->SessionAccount(caller.session);
    if (!account) {
        DebugInfo("WEB> Deck upload without a session refused.");
        return "X AUTH";
    }
    Pending p;
    std::string why;
    // Inflating and parsing happen before the lock is taken, so a large upload does not hold up
    // other sessions.
    if (!WebDeckReadUpload(body, (size_t)m_settings.max_deck_picture_bytes, &p.package, &why)) {
        DebugInfo("WEB> Deck upload refused: %s.", why.c_str());
        return "X BDDK";
    }
    p.account = account;
    p.received = Now();
    std::lock_guard<std::mutex> hold(m_mutex);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // erase returns the next entry, which keeps the iterator valid while expired uploads are
        // dropped.
        it = Now() - it->second.received > m_settings.pending_seconds ? m_pending.erase(it) : std::next(it);
    }
    // A session that already has an upload waiting replaces it and needs no room. Otherwise a full
    // map of 32 loses its oldest entry, so the insert below brings it back to 32.
    while (m_pending.size() >= WEB_DECK_MAX_PENDING && !m_pending.count(caller.session)) {
        auto oldest = m_pending.begin();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->second.received < oldest->second.received) oldest = it;
        }
        m_pending.erase(oldest);
    }
    m_pending[caller.session] = std::move(p);
    return "Y " + std::to_string(body.size());
}

std::string WebDecks::Finalise(const Query& q, const WebCaller& caller) {
    // The tests run left to right: uid is known to be one to five digits before std::stol sees it,
    // and 99999 then fails the range test.
    if (Param(q, "game") != kGame || Param(q, "v") != std::to_string(WEB_DECK_PUBLISH_VERSION) ||
        Param(q, "p").size() != 1 || !CodedName(Param(q, "un")) || !Digits(Param(q, "uid"), 5) ||
        std::stol(Param(q, "uid")) > 65535) {
        return " X BDPA";
    }
    const long long account = m_accounts->SessionAccount(caller.session);
    if (!account) return " X AUTH";
    Pending pending;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        auto it = m_pending.find(caller.session);
        // The account is compared as well, since the session may belong to another account than
        // when the upload came. An entry that is expired or of another account is dropped.
        if (it == m_pending.end() || it->second.account != account ||
            Now() - it->second.received > m_settings.pending_seconds) {
            if (it != m_pending.end()) m_pending.erase(it);
            return " X NOUP";
        }
        // The upload leaves the map before it is stored, so a repeated finalise gets NOUP and
        // cannot store it twice. After a failed store the client has to upload again.
        pending = std::move(it->second);
        m_pending.erase(it);
    }
    long long id = 0;
    std::string why;
    // The pending lock is released by now, so slow disk and database work does not block other
    // uploads.
    if (!StoreDeck(pending, q, &id, &why)) {
        DebugInfo("WEB> Deck not stored: %s.", why.c_str());
        return " X NODB";
    }
    return " Y " + std::to_string(id);
}

bool WebDecks::StoreDeck(const Pending& p, const Query& q, long long* id, std::string* why) {
    // Held from choosing the number to inserting the row, so no other holder of this mutex can
    // take the same number in between. With an empty table the first number is 1.
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    WebRows rows;
    if (!m_store->Run("SELECT COALESCE(MAX(id), 0) + 1 FROM published_decks", {}, &rows, why) || rows.empty()) {
        return false;
    }
    *id = std::stoll(rows[0][0]);
    // The deck's folder is named by its number, never by a name from outside.
    mkdir(m_settings.decks_dir.c_str(), 0755);
    const std::string folder = m_settings.decks_dir + "/" + std::to_string(*id);
    // An existing folder counts as a failure, so the files of an earlier deck are never
    // overwritten.
    if (mkdir(folder.c_str(), 0755) != 0) return (*why = "cannot make " + folder, false);
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)bytes.size());
        return out.good();
    };
    bool ok = write("Deck.dat", p.package.header);
    for (int slot = 0; ok && slot < WEB_DECK_NUM_PARTS; slot++) {
        const WebDeckPart& part = p.package.parts[slot];
        // Gives names such as "Kings.png", also when "PNG" was sent. Slots without a name have no
        // bytes, because the parser refuses pictures there.
        if (!part.bytes.empty()) ok = write(std::string(kSlotNames[slot]) + "." + Lower(part.ext), part.bytes);
    }
    if (!ok) return (*why = "cannot write the deck's files", false);
    // The row goes in last, so a failure reported above leaves no row for the deck. Client texts
    // are passed as parameters, not built into the SQL.
    return m_store->Run("INSERT INTO published_decks (id, account_id, deck_name, publisher, country, coded_name,"
                        " player_id, platform, received) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                        {std::to_string(*id), std::to_string(p.account), WebLatin1ToUtf8(p.package.deck_name),
                         WebLatin1ToUtf8(p.package.publisher), WebLatin1ToUtf8(p.package.country), Param(q, "un"),
                         Param(q, "uid"), Param(q, "p"), NowText()},
                        nullptr, why);
}
