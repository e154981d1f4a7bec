// WebAccountData.cpp: what accounts send and read besides the account script: the details and picture uploads,
// the picture files, the rating and game-list queries and the quitter report.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "WebAccounts.h"

namespace {

// Caps the rows of a game-list reply. Reports are read newest first, so a player with more games
// gets the 50 latest of those scanned.
const size_t kMaxListedGames = 50;
// How far back the queries look through a room's reports.
const int kScannedReports = 5000;

// One accepted picture extension with the content type AvatarFile hands back for it. Extensions
// are kept in lower case, so callers lower theirs before the lookup.
struct PictureKind {
    const char* ext;
    const char* content_type;
};
// UploadAvatar stores these extensions and AvatarFile serves them. A new entry also needs a branch
// in WebPictureMagicMatches, which answers false for an extension it does not know; the upload
// would then end in X BDPI.
const PictureKind kPictureKinds[] = {{"png", "image/png"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
                                     {"gif", "image/gif"}, {"bmp", "image/bmp"},  {"tga", "image/x-tga"}};

const PictureKind* KindOf(const std::string& ext) {
    for (const PictureKind& k : kPictureKinds) {
        if (ext == k.ext) return &k;
    }
    return nullptr;
}

// The count is that of the body as received, still coded: a body of 120 bytes is answered "Y 120".
std::string Accepted(const std::string& body) { return "Y " + std::to_string(body.size()); }

// The body of a coded upload, without the trailing NULs the client may send.
}  // namespace

// Checks that the content fits the extension it was sent under, so a GIF sent as png is refused.
// Only the leading bytes are looked at; the rest of the picture is not parsed.
bool WebPictureMagicMatches(const std::string& ext, const std::string& data) {
    // The size test comes first, so memcmp does not read past the end of a short upload.
    auto starts = [&](const char* magic, size_t n) { return data.size() >= n && memcmp(data.data(), magic, n) == 0; };
    if (ext == "png") return starts("\x89PNG\r\n\x1a\n", 8);
    if (ext == "jpg" || ext == "jpeg") return starts("\xFF\xD8\xFF", 3);
    if (ext == "gif") return starts("GIF87a", 6) || starts("GIF89a", 6);
    if (ext == "bmp") return starts("BM", 2);
    // TGA has no magic at its start, so the 18-byte header is judged: byte 2 is the image type (1
    // to 3 plain, 9 to 11 run-length coded), and bytes 12 to 15 hold width and height, low byte
    // first. Bytes 0x00 0x01 make a width of 256.
    if (ext == "tga") {
        if (data.size() < 18) return false;
        const unsigned char type = (unsigned char)data[2];
        const unsigned w = (unsigned char)data[12] | ((unsigned char)data[13] << 8);
        const unsigned h = (unsigned char)data[14] | ((unsigned char)data[15] << 8);
        return (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11) && w && h;
    }
    return false;
}


// Changes one field of an account, its country or its network id. The country needs a session of
// that account; the network id needs the provider's proof instead, and only then is new_session
// filled. It can stay empty on a Y reply, when the new session could not be stored.
std::string WebAccounts::UploadDetails(const std::string& body, const WebCaller& caller, std::string* new_session) {
    new_session->clear();
    std::string text, why;
    if (!WebDecodeCodedText(WebCodedBody(body), m_settings.details_key, &text, &why)) {
        DebugInfo("WEB> Details refused: %s.", why.c_str());
        return "X BDDA";
    }
    // "_UN_:<name>_CC_:<code>_#_", "_UN_:<name>_FB_:<id>_#_" or "_EM_:<address>_FB_:<id>_#_".
    const bool by_email = text.compare(0, 5, "_EM_:") == 0;
    // The shortest text let through is 13 bytes: two tags of 5 and the end mark of 3. This keeps
    // the offsets below inside the text.
    if ((!by_email && text.compare(0, 5, "_UN_:") != 0) || text.size() < 13 ||
        text.compare(text.size() - 3, 3, "_#_") != 0) {
        return "X BDDA";
    }
    // In "_UN_:Ann_CC_:de_#_" mid is 8, so who is the 3 characters from 5, "Ann", and value the 2
    // characters from 13, "de".
    size_t mid = text.rfind("_CC_:");
    const bool country = mid != std::string::npos && mid >= 5;
    if (!country) mid = text.rfind("_FB_:");
    // The e-mail form goes only with a network id; a country is set by user name.
    if (mid == std::string::npos || mid < 5 || (country && by_email)) return "X BDDA";
    const std::string who = text.substr(5, mid - 5);
    const std::string value = text.substr(mid + 5, text.size() - 3 - (mid + 5));
    AccountRow row;
    if (!FindAccount(by_email ? "em_key" : "un_key", who, &row)) return "X UNUN";
    const bool good = country ? value.size() == 2 && isalpha((unsigned char)value[0]) && isalpha((unsigned char)value[1])
                              : !value.empty() && value.size() <= 21;
    if (!good) return "X BDDA";
    // SessionAccount gives 0 for a missing or expired session. Registered ids start at 1, so 0
    // matches no account.
    if (country && SessionAccount(caller.session) != row.id) return "X AUTH";
    // A network id needs the provider's word that the caller holds it and that its e-mail is the account's.
    std::string provider_email;
    if (!country && (!WebProviderVerify(m_settings.providers, value, caller.bearer, &provider_email) ||
                     !WebSameEmail(provider_email, row.email))) {
        DebugInfo("WEB> Network id for account %lld refused: not proven.", row.id);
        return "X AUTH";
    }
    {
        // The lock ends with this block because NewSession below takes the same mutex, which a
        // thread must not lock twice.
        std::lock_guard<std::mutex> hold(*m_store_mutex);
        const char* sql = country ? "UPDATE accounts SET country = $1 WHERE id = $2"
                                  : "UPDATE accounts SET network_id = $1 WHERE id = $2";
        if (!m_store->Run(sql, {value, std::to_string(row.id)}, nullptr, &why)) return "X NODB";
    }
    if (!country) *new_session = NewSession(row.id);
    return Accepted(body);
}

// Decodes the upload, splits it, checks session and content, and only then touches the disk. The
// picture is written to a .part file and renamed into place, so a reader of the final path does
// not meet a half-written one. The store learns of it last.
std::string WebAccounts::UploadAvatar(const std::string& body, const WebCaller& caller) {
    // A coarse limit on the coded body before any decoding; the exact limit is applied to the
    // decoded picture further down.
    if (body.empty() || body.size() > (size_t)m_settings.max_avatar_bytes * 2) return "X SIZE";
    EngUInt32 size = 0;
    char* plain = EngZlibUncompressDataAndDecrpytIt(m_settings.picture_key.c_str(), body.data(), (EngUInt32)body.size(),
                                                    &size, (EngUInt32)m_settings.max_avatar_bytes + 200);
    if (!plain) {
        DebugInfo("WEB> Picture refused: it does not decode.");
        return "X BDDA";
    }
    // Copied with its size, as a picture holds zero bytes. The buffer is freed right after, so the
    // early returns below have nothing to release.
    const std::string msg(plain, size);
    EngFree(plain, 0, nullptr);
    // "UN:" name "_^_" extension "_#_" picture.
    const size_t ext_at = msg.find("_^_");
    // A missing first marker carries npos on, so one test covers both. In "UN:Ann_^_png_#_" ext_at
    // is 6, data_at is 12 and the picture starts at 15.
    const size_t data_at = ext_at == std::string::npos ? ext_at : msg.find("_#_", ext_at + 3);
    if (msg.compare(0, 3, "UN:") != 0 || data_at == std::string::npos) return "X BDDA";
    const std::string name = msg.substr(3, ext_at - 3);
    std::string ext = msg.substr(ext_at + 3, data_at - ext_at - 3);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    const std::string picture = msg.substr(data_at + 3);
    AccountRow row;
    if (!FindAccount("un_key", name, &row)) return "X UNUN";
    if (SessionAccount(caller.session) != row.id) return "X AUTH";
    // The extension becomes part of the file's path, and this check lets only one from the table
    // get that far.
    if (!KindOf(ext) || picture.empty() || picture.size() > (size_t)m_settings.max_avatar_bytes ||
        !WebPictureMagicMatches(ext, picture)) {
        DebugInfo("WEB> Picture of account %lld refused: not an allowed picture.", row.id);
        return "X BDPI";
    }
    // Stored under the account's number, never under a name from outside.
    mkdir(m_settings.avatars_dir.c_str(), 0755);
    const std::string base = m_settings.avatars_dir + "/" + std::to_string(row.id);
    const std::string path = base + "." + ext, temp = base + ".part";
    {
        // The block ends the stream's life, which closes the file before rename moves it.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(picture.data(), (std::streamsize)picture.size());
        if (!out.good()) return "X NODB";
    }
    // The extension is part of the file name, so a picture of another kind would not overwrite the
    // old one. Account 7 going from jpg to png loses 7.jpg.
    if (!row.picture_ext.empty() && row.picture_ext != ext) remove((base + "." + row.picture_ext).c_str());
    if (rename(temp.c_str(), path.c_str()) != 0) return "X NODB";
    std::string why;
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    if (!m_store->Run("UPDATE accounts SET picture_ext = $1 WHERE id = $2", {ext, std::to_string(row.id)}, nullptr,
                      &why)) {
        return "X NODB";
    }
    return Accepted(body);
}

// Serves a picture asked for as user name plus extension. The name is resolved to the account
// number the file is stored under, so it does not enter the path itself. On false both outputs are
// left as they were.
bool WebAccounts::AvatarFile(const std::string& file_name, std::string* bytes, std::string* content_type) {
    const size_t dot = file_name.rfind('.');
    // The last dot splits, since a user name may hold dots: "a.b.png" is the picture of "a.b".
    if (dot == std::string::npos || dot == 0) return false;
    std::string ext = file_name.substr(dot + 1);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    const PictureKind* kind = KindOf(ext);
    AccountRow row;
    if (!kind || !FindAccount("un_key", file_name.substr(0, dot), &row) || row.picture_ext != ext) return false;
    std::ifstream in(m_settings.avatars_dir + "/" + std::to_string(row.id) + "." + ext, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    *content_type = kind->content_type;
    return true;
}

// Answers two queries from the same stored reports: with ratings, one row of the user's totals and
// level; without, one row per game. Refusals are plain text, while the table goes back coded with
// the key the query came in.
std::string WebAccounts::DataQuery(bool ratings, const std::string& body) {
    const std::string& key = ratings ? m_settings.ratings_key : m_settings.games_key;
    std::string text, why;
    if (!WebDecodeCodedText(WebCodedBody(body), key, &text, &why)) return "X BDDA";
    // The false turns parser exceptions off: broken JSON comes back as a discarded value, which
    // is_object refuses.
    const nlohmann::json q = nlohmann::json::parse(text, nullptr, false);
    if (!q.is_object() || !q.contains("program") || !q["program"].is_string() || !q.contains("room_name") ||
        !q["room_name"].is_string() || !q.contains("game_type") || !q["game_type"].is_number_integer() ||
        !q.contains("user_name") || !q["user_name"].is_string()) {
        return "X BDDA";
    }
    const std::string program = q["program"], room = q["room_name"], user = q["user_name"];
    const long long type = q["game_type"];
    if (program.size() > 64 || room.size() > 64 || user.empty() || user.size() > 19 || type < 0 || type > 255) {
        return "X BDDA";
    }
    WebRows rows;
    {
        std::lock_guard<std::mutex> hold(*m_store_mutex);
        if (!m_store->Run("SELECT received, entries FROM game_reports WHERE program = $1 AND room = $2 AND"
                          " game_type = $3 ORDER BY received DESC LIMIT $4",
                          {program, room, std::to_string(type), std::to_string(kScannedReports)}, &rows, &why)) {
            DebugInfo("WEB> Data query failed: %s.", why.c_str());
            return "X NODB";
        }
    }
    unsigned played = 0, won = 0, lost = 0;
    nlohmann::json table_rows = nlohmann::json::array();
    for (const std::vector<std::string>& r : rows) {
        const nlohmann::json entries = nlohmann::json::parse(r[1], nullptr, false);
        if (!entries.is_array() || entries.empty()) continue;
        int at = -1;
        for (size_t i = 0; i < entries.size(); i++) {
            if (entries[i].value("u", "") == user) at = (int)i;
        }
        if (at < 0) continue;
        played++;
        // The report lists the best placed first.
        const int score = entries[at].value("s", 0);
        // Placing goes by score, so ties share it: with 30, 30, 10 the first two won and the last
        // lost. If all scores are equal everyone won, as the front is tested first. A score in
        // between counts as played only.
        if (score == entries.front().value("s", 0)) {
            won++;
        } else if (score == entries.back().value("s", 0)) {
            lost++;
        }
        if (ratings || table_rows.size() >= kMaxListedGames) continue;
        nlohmann::json row;
        // One bit per seat: seats 0 and 2 leaving early give 1 + 4 = 5. An entry without "c"
        // counts as having stayed.
        int flags = 0;
        // The client's table keeps no empty cells: a seat without a player has no cells at all.
        for (size_t j = 0; j < 4 && j < entries.size(); j++) {
            // Names go to _0 to _3 and scores to _4 to _7, so a game of two has no _2, _3, _6 or
            // _7.
            row["_" + std::to_string(j)] = entries[j].value("u", "");
            row["_" + std::to_string(4 + j)] = std::to_string(entries[j].value("s", 0));
            // A player who left before the end is flagged.
            if (entries[j].value("c", 1) != 1) flags |= 1 << j;
        }
        std::string when = r[0];
        for (char& c : when) {
            if (c == 'T') c = ' ';
        }
        row["_8"] = when;
        row["_9"] = "0";
        row["_10"] = std::to_string(flags);
        table_rows.push_back(row);
    }
    nlohmann::json table;
    if (ratings) {
        if (played == 0) {
            table = {{"rc", 0}};
        } else {
            int level = WEB_START_RATING;
            // NamedAccount locks the store mutex itself, so it must run before the lock below.
            // Without an account the start rating is shown.
            const long long account = NamedAccount(user);
            std::lock_guard<std::mutex> hold(*m_store_mutex);
            if (account) m_store->GetRating(account, (int)type, &level, &why);
            nlohmann::json row = {{"_0", user},
                                  {"_1", std::to_string(level)},
                                  {"_2", std::to_string(played)},
                                  {"_3", std::to_string(won)},
                                  {"_4", std::to_string(lost)}};
            table = {{"rc", 1}, {"num_cols", 5}, {"rows", nlohmann::json::array({row})}};
        }
    } else {
        table = {{"rc", table_rows.empty() ? 0 : 1}, {"num_cols", 11}, {"rows", table_rows}};
    }
    return WebCodedReply(table.dump(), key);
}

// The reporter must hold a session of the named account, and its stored user name is written, not
// the spelling sent. The quitter is checked for length but not looked up, so a name without an
// account is stored too.
std::string WebAccounts::ReportPlayer(const std::string& body, const WebCaller& caller) {
    std::string text, why;
    if (!WebDecodeCodedText(WebCodedBody(body), m_settings.quitter_key, &text, &why)) return "X BDDA";
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("program") || !j["program"].is_string() || !j.contains("reporter") ||
        !j["reporter"].is_string() || !j.contains("quitter") || !j["quitter"].is_string()) {
        return "X BDDA";
    }
    const std::string program = j["program"], reporter = j["reporter"], quitter = j["quitter"];
    if (program.size() > 64 || quitter.empty() || quitter.size() > 63) return "X BDDA";
    AccountRow row;
    if (!FindAccount("un_key", reporter, &row)) return "X UNUN";
    if (SessionAccount(caller.session) != row.id) return "X AUTH";
    std::lock_guard<std::mutex> hold(*m_store_mutex);
    if (!m_store->Run("INSERT INTO quitter_reports (received, program, reporter, quitter) VALUES ($1, $2, $3, $4)",
                      {std::to_string((long long)time(nullptr)), program, row.user_name, quitter}, nullptr, &why)) {
        return "X NODB";
    }
    return Accepted(body);
}
