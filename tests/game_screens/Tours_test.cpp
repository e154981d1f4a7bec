// The tournaments service against the real web service: creating a league, the list of every member as a JSON
// string, "X EXISTS" for a name taken in any case; and the field checks, the settings digits, the coded create
// query and the replies as tables.
#include "AccountScreensFixture.h"
#include "EngBase32.h"
#include "Tours.h"

namespace {

using account_screens::AccountScreensTest;

// Checks the tournaments client at two levels. The rules tests call its helpers directly with
// tables of input and expected result, needing no server, while the fixture test sends real
// requests to the web service and follows one tournament from its query to its place in the list.
// The helpers below take a create query apart and decode its fields with this key. The steps of
// the fixture test build on each other: the sign-in comes first, and the tournament created early
// on is what the later list and name checks rely on.
const char kKey[] = "PlonTourKeyQ";

// A refused decode comes back as "<bad>", so a failed check shows it plainly instead of leaving
// whatever the buffer held.
std::string Decoded(const std::string& coded) {
    char out[256];
    return EngDecodeCodedData(kKey, coded.c_str(), out, sizeof(out)) ? out : "<bad>";
}

// Splits at '&' and then at the first '=', so "fn=1&re=1" gives fn and re, both "1". Values stay
// coded. A name that occurs twice keeps its last value, and asking the map for a name that is not
// there yields an empty text.
std::map<std::string, std::string> Fields(const std::string& query) {
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        // The last pair has no '&' after it; it runs to the end, and end + 1 then lies past the
        // size and ends the loop.
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        out[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
        at = end + 1;
    }
    return out;
}

TEST(ToursRulesTest, NamesSettingsAndTypesFollowTheirRules) {
    struct Text {
        const char* text;
        char empty_ok, punctuation, valid;
    } texts[] = {{"Friday League 2", 0, 0, 1}, {"", 0, 0, 0},         {"", 1, 0, 1},        {nullptr, 1, 1, 0},
                 {"Cup #1", 0, 0, 0},          {"Cup #1", 0, 1, 1},   {"Caf\xe9", 0, 1, 0}, {"a|b", 0, 1, 0},
                 {"Tab\there", 0, 1, 0},       {"O'Neil \"Q\"?", 0, 1, 1}};
    for (const Text& t : texts) {
        EXPECT_EQ(t.valid, ToursIsStringValid(t.text, t.empty_ok, t.punctuation)) << (t.text ? t.text : "null");
    }
    // The rows share one TourInfo and run in order, so each expected text builds on the row
    // before. Digits at 0, 1 and 2 give "1", "10" and "102"; then 12 at index 1 must leave "10",
    // the later digit gone. Indexes 31 and -1 must change nothing.
    struct Setting {
        int index;
        char value;
        const char* settings;
    } settings[] = {{0, 1, "1"}, {1, 0, "10"}, {2, 2, "102"}, {1, 12, "10"}, {31, 1, "10"}, {-1, 1, "10"}};
    TourInfo tour;
    memset(&tour, 0, sizeof(tour));
    for (const Setting& s : settings) {
        TourSetSettingsChar(&tour, s.index, s.value);
        EXPECT_STREQ(s.settings, tour.settings) << s.index << " " << (int)s.value;
    }
    // Nothing is compared here: the call passes by returning from a null tournament without a
    // crash.
    TourSetSettingsChar(nullptr, 0, 1);
    const char* types[] = {"Cup", "League", "Knockout", "Ladder", "Unknown"};
    // 0 to 3 have names of their own; 4 is the first past them and must read "Unknown", as -1 does
    // below.
    for (int t = 0; t < 5; t++) EXPECT_STREQ(types[t], ToursGetTypeAsString(t, nullptr, nullptr));
    EXPECT_STREQ("Unknown", ToursGetTypeAsString(-1, nullptr, nullptr));
}

TEST(ToursRulesTest, RepliesAreJudgedAsTheServiceMeantThem) {
    // A null problem stands for success. The match on "X EXISTS" is exact: with a newline after
    // it, the reply gets the general message instead.
    struct Create {
        const char* reply;
        const char* problem;
    } creates[] = {{"Y 7", nullptr},
                   {"", "No data returned from the server."},
                   {"X EXISTS", "A tournament with this name already exists."},
                   {"X EXISTS\n", "Un unexpected result was received from the server."},
                   {"X BDDA", "Un unexpected result was received from the server."}};
    for (const Create& c : creates) {
        const char* p = ToursCreateReplyProblem(c.reply);
        // Null is turned into the text "(null)" on both sides, so a missing message and an
        // unexpected one both show up as a readable difference.
        EXPECT_STREQ(c.problem ? c.problem : "(null)", p ? p : "(null)") << c.reply;
    }
    // A missing ToursList, or one that is no array, counts as an empty list and is accepted.
    // Inside the array the reading is strict: np as the number 4 instead of "4", a missing se or
    // an entry that is no object refuses the whole reply and leaves no tournaments.
    struct List {
        std::string reply;
        char ok;
        int tours;
    } lists[] = {
        {"Y {}", 1, 0},
        {R"(Y {"ToursList":[]})", 1, 0},
        {R"(Y {"ToursList":"none"})", 1, 0},
        {R"(Y {"ToursList":[{"id":"3","na":"Friday","ty":"1","np":"4","gp":"9","se":"111"}]})", 1, 1},
        {R"(Y {"ToursList":[{"id":"3","na":"Friday","ty":"1","np":4,"gp":"9","se":"111"}]})", 0, 0},
        {R"(Y {"ToursList":[{"id":"3","na":"Friday","ty":"1","np":"4","gp":"9"}]})", 0, 0},
        {R"(Y {"ToursList":[7]})", 0, 0},
        {"Y [1,2]", 0, 0},
        {"Y {", 0, 0},
        {"X BDDA", 0, 0},
        {"Y", 0, 0},
    };
    for (const List& l : lists) {
        ToursList list;
        EXPECT_EQ(l.ok, list.ReadReply(l.reply.c_str(), (EngUInt32)l.reply.size())) << l.reply;
        EXPECT_EQ(l.tours, list.GetNumTours()) << l.reply;
    }
    ToursList list;
    const std::string one = R"(Y {"ToursList":[{"id":"12","na":"Friday","ty":"3","np":"4","gp":"9","se":"212"}]})";
    // An ASSERT, since GetTour(0) is dereferenced right after and needs an entry to be there.
    ASSERT_EQ(1, list.ReadReply(one.c_str(), (EngUInt32)one.size()));
    const TourInfo* t = list.GetTour(0);
    EXPECT_EQ(12, t->number);
    EXPECT_EQ(3, t->type);
    EXPECT_EQ(4, t->players);
    EXPECT_EQ(9, t->games_played);
    EXPECT_STREQ("212", t->settings);
    // The refused names are too short at two letters, hold a space, are too long at 17 letters, or
    // are empty.
    struct Name {
        const char* name;
        char ok;
    } names[] = {{"Davave", 1}, {"Dv", 0}, {"D4v4v3", 1}, {"Davave Two", 0}, {"ABCDEFGHIJKLMNOPQ", 0}, {"", 0}};
    for (const Name& n : names) EXPECT_EQ(n.ok, list.SetProgramName(n.name)) << n.name;
    // "D4v4v3" was the last name accepted; the three refused after it must not have replaced it.
    EXPECT_STREQ("D4v4v3", list.GetProgramName());
}

class ToursTest : public AccountScreensTest {};

TEST_F(ToursTest, ALeagueIsCreatedListedAndItsNameCannotBeTakenAgain) {
    // Tournaments are created in a signed-in player's session.
    RegisterAnn(nullptr);
    char verified = 0;
    ASSERT_EQ(1, Account_CheckUserAndPassword(nullptr, "Ann Lee", "Secret42", &verified, 0));
    Account account(game_, "Davave");
    Tours tours(game_, &account, "Davave");
    // The same TourInfo serves all three create attempts below, so each later one changes just the
    // fields its case is about.
    TourInfo* tour = tours.GetNewTour();
    snprintf(tour->name, sizeof(tour->name), "Friday Night");
    snprintf(tour->description1, sizeof(tour->description1), "Two rounds, long games");
    tour->type = TOUR_LEAGUE;
    tour->access = 0;
    // A password typed before the access went back to open still travels.
    snprintf(tour->password, sizeof(tour->password), "Secret");
    // Written in index order 0, 1, 2, which makes the "211" expected in the query and again in the
    // list.
    TourSetSettingsChar(tour, 0, 2);
    TourSetSettingsChar(tour, 1, 1);
    TourSetSettingsChar(tour, 2, 1);

    char query[TOURS_QUERY_SIZE];
    ASSERT_EQ(1, tours.BuildCreateQuery(tour, query, sizeof(query)));
    std::map<std::string, std::string> f = Fields(query);
    EXPECT_EQ("1", f["fn"]);
    EXPECT_EQ("2", f["tt"]);
    EXPECT_EQ("1", f["re"]);
    EXPECT_EQ("Davave", Decoded(f["pn"]));
    EXPECT_EQ("211", Decoded(f["se"]));
    EXPECT_EQ("Friday Night", Decoded(f["tn"]));
    EXPECT_EQ("Secret", Decoded(f["pa"]));
    EXPECT_EQ("Two rounds, long games", Decoded(f["d1"]));
    EXPECT_EQ("", Decoded(f["d2"]));
    // Only the program's letters and digits and the separators travel.
    for (char c : std::string(query)) EXPECT_TRUE(isalnum((unsigned char)c) || c == '&' || c == '=') << c;

    ASSERT_EQ(1, tours.CreateNewTour(mwin_, tour));
    ASSERT_EQ(1, tours.GetToursList());
    ASSERT_EQ(1, tours.GetList()->GetNumTours());
    EXPECT_STREQ("Friday Night", tours.GetList()->GetTour(0)->name);
    EXPECT_EQ(TOUR_LEAGUE, tours.GetList()->GetTour(0)->type);
    EXPECT_STREQ("211", tours.GetList()->GetTour(0)->settings);
    // Every member of the list is a string, numbers too.
    ToursCodedString pn("Davave");
    auto r = web_.Client().Get(("/networking/ToursMain.php?fn=2&pn=" + std::string(pn.GetText())).c_str());
    ASSERT_TRUE(r);
    // Drops the "Y " in front, leaving the JSON alone.
    const nlohmann::json j = nlohmann::json::parse(r->body.substr(2));
    for (auto& m : j["ToursList"][0].items()) EXPECT_TRUE(m.value().is_string()) << m.key();

    // Differs from the stored "Friday Night" in case only, so it must count as taken.
    snprintf(tour->name, sizeof(tour->name), "FRIDAY night");
    EXPECT_EQ(0, tours.CreateNewTour(mwin_, tour));
    EXPECT_EQ("A tournament with this name already exists.", PopupText());
    mwin_->PopupTurnOff();
    // A restricted tournament needs its password; a plain-text field is refused.
    tour->access = 1;
    tour->password[0] = 0;
    // A name not used before, so that the refusal can't come from the name check.
    snprintf(tour->name, sizeof(tour->name), "Closed Club");
    EXPECT_EQ(0, tours.CreateNewTour(mwin_, tour));
    EXPECT_EQ("Un unexpected result was received from the server.", PopupText());
    mwin_->PopupTurnOff();
    auto plain = web_.Client().Get("/networking/ToursMain.php?fn=2&pn=Davave");
    ASSERT_TRUE(plain);
    EXPECT_EQ("X BDDA", plain->body);
    // The other program has none.
    Tours other(game_, &account, "Mendel");
    ASSERT_EQ(1, other.GetToursList());
    EXPECT_EQ(0, other.GetList()->GetNumTours());
    // The query with its coded password never reaches the service's log.
    EXPECT_EQ(std::string::npos, web_.Output().find(f["pa"]));
}

}  // namespace
