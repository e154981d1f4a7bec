// Tours.cpp: the tournaments service: the list and create requests, the list reply and the shared checks.
#include "Tours.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AccountService.h"
#include "CurlInterface.h"
#include "EngBase32.h"
#include "EngDebug.h"
#include "EngIndexedList.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "MWin.h"

namespace {

// Talks to the tournament script on the server and keeps the tournaments it reports. Both requests
// build a query from coded strings and send it through Request; GetToursList passes the reply to
// ToursList::ReadReply, while CreateNewTour has ToursCreateReplyProblem turn it into a message or
// null. The program name ties them together: the Tours constructor sets it, and neither request is
// sent without it. The free functions at the end hold the rules for types, text and settings that
// the tournament screens share.
const char kScriptPath[] = "/networking/ToursMain.php";
// Punctuation allowed in names and descriptions besides letters, digits and blanks. The percent
// sign and the backslash are not in it, so text containing them is refused.
const char tour_ok_chars[] = "!@#$&*()-=_+/:;\"',.<>?";
// Indexed by the stored type, so type 1 is "League"; the length has to agree with the limit in
// ToursGetTypeAsString.
const char* const kTypes[4] = {"Cup", "League", "Knockout", "Ladder"};

bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A request to the tournament script; the reply (leading newlines skipped) or false.
bool Request(const char* client_name, const char* query, std::string* reply) {
    CurlInterface client(client_name, 0);
    // The query may carry a coded password: the address is never logged.
    if (!client.DownloadFromUrl(Account_ServiceUrl(kScriptPath), query, TOURS_MAX_REPLY, 1, TOURS_TIMEOUT, nullptr)) {
        return false;
    }
    const char* data = client.GetDownloadedData();
    // The length is limited by the downloaded size, so data without a terminator is not read past
    // its end, and a zero byte ends the text early. No data gives an empty reply, which still
    // counts as a finished request.
    reply->assign(data ? data : "", data ? strnlen(data, client.GetDownloadedDataSize()) : 0);
    return true;
}

// Lets the requests run without a window system: the message is dropped and the caller still gets
// its result.
void Popup(MWin* gui, const char* text) {
    if (gui) gui->PopupErrorMessage(text);
}

}  // namespace

// Codes a text with the key from the settings and keeps a copy of its own, because the coder is
// destroyed when the constructor ends. A null text is coded as an empty one. The result can be
// null, so users have to check GetText.
ToursCodedString::ToursCodedString(const char* text) : m_text(nullptr) {
    EngCodedData coded(EngSettingsGetString(ENG_SETTING_TOURNAMENTS_KEY), text ? text : "");
    if (coded.GetText()) m_text = EngMallocStringFromString(coded.GetText(), 0, "ToursCodedString");
}

ToursCodedString::~ToursCodedString() { EngFree(m_text, 0, "ToursCodedString"); }

ToursList::ToursList() : m_list(new EngIndexedList()) { m_program_name[0] = 0; }

ToursList::~ToursList() { delete m_list; }

// Accepts 3 to 16 ASCII letters and digits: "ab" is too short and "my game" fails at the blank. A
// refused name leaves the stored one as it was.
char ToursList::SetProgramName(const char* name) {
    if (!name || !name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No program name");
        return 0;
    }
    const size_t n = strlen(name);
    if (n < 3 || n > 16) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad program name");
        return 0;
    }
    for (size_t i = 0; i < n; i++) {
        if (!IsAsciiLetterOrDigit((unsigned char)name[i])) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid program name");
            return 0;
        }
    }
    snprintf(m_program_name, sizeof(m_program_name), "%s", name);
    return 1;
}

// Reports a missing name and returns null, which is how both requests find out that they cannot be
// sent.
const char* ToursList::GetProgramName() {
    if (!m_program_name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Program name not setup");
        return nullptr;
    }
    return m_program_name;
}

char ToursList::AddTour(int number, const char* name, EngInt8 type, int players, int games_played,
                        const char* settings) {
    TourInfo t;
    // Zeroes the fields the list reply does not supply, such as the password and the descriptions,
    // so entries hold no stray bytes.
    memset(&t, 0, sizeof(t));
    t.number = number;
    snprintf(t.name, sizeof(t.name), "%s", name ? name : "");
    t.type = type;
    t.players = players;
    t.games_played = games_played;
    snprintf(t.settings, sizeof(t.settings), "%s", settings ? settings : "");
    return m_list->AddEntry(&t, (int)sizeof(t)) >= 0;
}

int ToursList::GetNumTours() const { return m_list->GetNumEntriesQuick(); }

const TourInfo* ToursList::GetTour(int index) const {
    return index >= 0 && index < GetNumTours() ? (const TourInfo*)m_list->GetEntryData(index) : nullptr;
}

void ToursList::Clear() { m_list->RemoveAllEntries(); }

// Replaces the list with the contents of a reply of the form "Y " followed by a JSON object. The
// old entries go first, so a bad reply leaves the list empty. "Y {}" is a success with no
// tournaments, because a missing ToursList is not an error.
char ToursList::ReadReply(const char* reply, EngUInt32 size) {
    Clear();
    // The size test also protects the subtraction below: size is unsigned, so size - 2 would wrap
    // round to a huge number for 0 or 1.
    if (!reply || size <= 1 || strncmp(reply, "Y ", 2) != 0) {
        DebugInfo("Error returned from internet: <%.200s>", reply ? reply : "");
        return 0;
    }
    const std::string text(reply + 2, strnlen(reply + 2, size - 2));
    try {
        const json::Value j = json::Value::parse(text);
        if (!j.is_object()) {
            DebugInfo("json::Exception <not an object>");
            return 0;
        }
        auto list = j.find("ToursList");
        if (list == j.end() || !list->is_array()) return 1;
        for (const json::Value& e : *list) {
            // The numbers are read as strings too and converted below, where atoi turns text that
            // does not start with a number into 0.
            const std::string id = e.at("id").get<std::string>(), na = e.at("na").get<std::string>(),
                              ty = e.at("ty").get<std::string>(), np = e.at("np").get<std::string>(),
                              gp = e.at("gp").get<std::string>(), se = e.at("se").get<std::string>();
            AddTour(atoi(id.c_str()), na.c_str(), (EngInt8)atoi(ty.c_str()), atoi(np.c_str()), atoi(gp.c_str()),
                    se.c_str());
        }
        return 1;
    } catch (const json::Exception& e) {
        DebugInfo("json::Exception <%s>", e.what());
        // The exception may come after some entries were added, so these are removed and a
        // half-read list is not shown.
        Clear();
        return 0;
    }
}

// The result of SetProgramName is not passed on: with a refused name the object still exists, but
// both requests stop at GetProgramName. The zeroed new tournament starts with empty texts, type 0
// and open access.
Tours::Tours(Game* game, Account* account, const char* program_name) : m_game(game), m_account(account) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    DebugAssertAlt(account != nullptr, __PRETTY_FUNCTION__, "No account");
    memset(&m_new_tour, 0, sizeof(m_new_tour));
    m_list.SetProgramName(program_name);
}

Tours::~Tours() {}

// Empties the list before anything can fail, so a 0 result comes with no tournaments instead of
// outdated ones. The download finishes before the method returns.
char Tours::GetToursList() {
    m_list.Clear();
    const char* program = m_list.GetProgramName();
    if (!program) return 0;
    ToursCodedString pn(program);
    if (!pn.GetText()) return 0;
    char query[TOURS_QUERY_SIZE];
    snprintf(query, sizeof(query), "fn=2&pn=%s", pn.GetText());
    DebugInfo("<%s>", query);
    std::string reply;
    if (!Request("TousGTL", query, &reply)) return 0;
    return m_list.ReadReply(reply.c_str(), (EngUInt32)reply.size());
}

char Tours::BuildCreateQuery(const TourInfo* tour, char* out, int size) {
    const char* program = m_list.GetProgramName();
    if (!program || !tour) return 0;
    char name[TOUR_NAME_SIZE], password[TOUR_PASSWORD_SIZE], d1[TOUR_NAME_SIZE], d2[TOUR_NAME_SIZE],
        settings[TOUR_SETTINGS_SIZE];
    // The precision limits how much is read, so a field that fills its array without a terminator
    // is not read past its end.
    snprintf(name, sizeof(name), "%.*s", (int)sizeof(tour->name) - 1, tour->name);
    snprintf(password, sizeof(password), "%.*s", (int)sizeof(tour->password) - 1, tour->password);
    snprintf(d1, sizeof(d1), "%.*s", (int)sizeof(tour->description1) - 1, tour->description1);
    snprintf(d2, sizeof(d2), "%.*s", (int)sizeof(tour->description2) - 1, tour->description2);
    snprintf(settings, sizeof(settings), "%.*s", (int)sizeof(tour->settings) - 1, tour->settings);
    // These objects own the coded texts, so they have to live until the query has been formatted.
    const ToursCodedString pn(program), se(settings), tn(name), pa(password), c1(d1), c2(d2);
    if (!pn.GetText() || !se.GetText() || !tn.GetText() || !pa.GetText() || !c1.GetText() || !c2.GetText()) {
        DebugExitPopup("EngCodedData", "No memory");
        return 0;
    }
    // Type and access are sent counted from 1: a league, type 1, goes out as tt=2, and restricted
    // access, 1, as re=2.
    const int n = snprintf(out, (size_t)size, "fn=1&pn=%s&tt=%d&re=%d&se=%s&tn=%s&pa=%s&d1=%s&d2=%s", pn.GetText(),
                           tour->type + 1, tour->access + 1, se.GetText(), tn.GetText(), pa.GetText(), c1.GetText(),
                           c2.GetText());
    // snprintf returns the length the whole query needs, so a result of size or more means it was
    // cut off. Such a query is refused, since it would lack the end of its fields.
    return n > 0 && n < size;
}

// Checks the record, builds and sends the query and shows a popup for whatever goes wrong; 1 means
// that the server accepted the tournament. The settings must have been written beforehand.
char Tours::CreateNewTour(MWin* gui, const TourInfo* tour) {
    if (!m_list.GetProgramName()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Tours list not setup");
        Popup(gui, "Internal Error (NT1)");
        return 0;
    }
    // A tournament that is yet to be created can have no players or games, so a counter that is
    // not zero means the wrong record was passed.
    if (!tour || !tour->name[0] || tour->players || tour->counter2 || tour->games_played || tour->counter4 ||
        !tour->settings[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Tour info not ok");
        Popup(gui, "Internal Error (NT2)");
        return 0;
    }
    char query[TOURS_QUERY_SIZE];
    if (!BuildCreateQuery(tour, query, sizeof(query))) {
        Popup(gui, "Internal Error (NT2)");
        return 0;
    }
    // Logged without the password field.
    std::string shown = query;
    const size_t pa = shown.find("&pa=");
    // Skips the four characters of "&pa=" and erases up to the next '&'. For "&pa=XYZ&d1=" that
    // removes three characters and leaves "&pa=&d1=". This relies on another field following the
    // password in the query.
    if (pa != std::string::npos) shown.erase(pa + 4, shown.find('&', pa + 4) - pa - 4);
    DebugInfo("[%s]", shown.c_str());
    std::string reply;
    if (!Request("ToursCNT", query, &reply)) {
        Popup(gui, "Could not get data from the server.");
        return 0;
    }
    const char* problem = ToursCreateReplyProblem(reply.c_str());
    if (!problem) return 1;
    Popup(gui, problem);
    return 0;
}

// Returns null for success, which is any reply that begins with "Y ". The "X EXISTS" reply must
// match as a whole; other replies are logged, cut to 200 characters, and get the general message.
const char* ToursCreateReplyProblem(const char* reply) {
    if (!reply || !reply[0]) return "No data returned from the server.";
    if (strncmp(reply, "Y ", 2) == 0) return nullptr;
    if (strcmp(reply, "X EXISTS") == 0) return "A tournament with this name already exists.";
    DebugInfo("%lu : <%.200s>", (unsigned long)strlen(reply), reply);
    return "Un unexpected result was received from the server.";
}

// The two unused parameters give it the form that the Type choice expects of its callback; the
// tables pass null for them.
const char* ToursGetTypeAsString(int type, MWinButton*, void*) { return type >= 0 && type < 4 ? kTypes[type] : "Unknown"; }

char ToursIsStringValid(const char* text, char allow_empty, char allow_punctuation) {
    if (!text || (!text[0] && !allow_empty)) return 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        if (IsAsciiLetterOrDigit(*p) || *p == ' ') continue;
        // The loop ends before the terminator, so strchr is not asked for a zero byte, which it
        // would find at the end of the list.
        if (allow_punctuation && strchr(tour_ok_chars, *p)) continue;
        return 0;
    }
    return 1;
}

// Stores one setting as a digit and ends the string right after it, so settings have to be written
// in ascending order. Writing 2 at index 0 gives "2", then 0 at index 1 gives "20".
void TourSetSettingsChar(TourInfo* tour, int index, char value) {
    if (!tour) return;
    // The highest index, 30, puts the terminator at 31, so the settings array needs at least 32
    // characters.
    if (index < 0 || index > 30) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid index [%d]", index);
        return;
    }
    if (value < 0 || value > 9) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid val [%d] (func. can be updated)", (int)value);
        // A value that does not fit one digit is logged and stored as '0', so the string keeps its
        // length and later settings keep their places.
        value = 0;
    }
    tour->settings[index] = (char)('0' + value);
    tour->settings[index + 1] = 0;
}
