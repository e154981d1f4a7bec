// Tests of the country table: lookups by number, code and name with their misses and old names, the country of the
// locale from the environment, and the flag cells of the atlas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "Countries.h"
#include "EngTypes.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

// Checks the country table itself and the lookups built on it, in both directions and for misses.
// Rows are named by fixed numbers, so adding or moving a country means changing the numbers here
// as well. The log is cleared before each test because several checks depend on a message being
// there or being absent. The locale test replaces the environment variables for the length of one
// scope, so the machine's own locale has no say.
class CountriesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
};

// The locale's variables for one test, put back afterwards.
class LocaleEnv {
public:
    // Takes all three variables together, so that none left over from the machine can decide a
    // result. The object must be a named local: a temporary would put the variables back at once.
    LocaleEnv(const char* lc_all, const char* lc_messages, const char* lang)
        : lc_all_("LC_ALL", lc_all), lc_messages_("LC_MESSAGES", lc_messages), lang_("LANG", lang) {}

private:
    ScopedEnv lc_all_;
    ScopedEnv lc_messages_;
    ScopedEnv lang_;
};

}  // namespace

TEST_F(CountriesTest, TableIsWhole) {
    // The count is fixed, so valid rows run from 0 to 221; the other tests use 222 as the first
    // number past the end.
    ASSERT_EQ(222, CountryGetNumCountries());
    std::set<std::string> codes;
    for (int i = 0; i < COUNTRY_NUM_COUNTRIES; i++) {
        const CountryInfo& c = country_infos[i];
        EXPECT_EQ(2u, strlen(c.code)) << i;
        // The two letters and their end take indexes 0 to 2, so strlen says nothing about the byte
        // at index 3.
        EXPECT_EQ(0, c.code[3]) << i;
        // insert reports false for a code that is already in the set. Two rows with one code would
        // leave a lookup by code unable to reach both.
        EXPECT_TRUE(codes.insert(c.code).second) << "code twice: " << c.code;
        // Every row uses its own cell except New Caledonia, which shows France's flag.
        EXPECT_EQ(i == 142 ? 67 : i, c.flag_cell) << c.name;
    }
    // UK is accepted by the lookups as another way to write GB, so it must not have a row of its
    // own.
    EXPECT_EQ(0u, codes.count("UK"));
}

TEST_F(CountriesTest, LookupsByNumberCodeAndName) {
    // The rows include the first and the last of the table, and the parts of the United Kingdom,
    // which have separate rows: England holds GB and the others use G2, G3 and G4.
    const struct {
        const char* code;
        int num;
        const char* name;
    } cases[] = {
        {"AF", 0, "Afghanistan"},
        {"GB", 60, "England"},
        {"FR", 67, "France"},
        {"NC", 142, "New Caledonia"},
        {"G2", 147, "Northern Ireland"},
        {"G3", 173, "Scotland"},
        {"US", 208, "United States"},
        {"G4", 217, "Wales"},
        {"ZW", 221, "Zimbabwe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.num, CountryGetCountryNumFromCode(c.code)) << c.code;
        EXPECT_EQ(c.num, CountryGetCountryNumFromName(c.name)) << c.name;
        EXPECT_STREQ(c.code, CountryGetCountryCode(c.num));
        EXPECT_STREQ(c.name, CountryGetCountryName(c.num, nullptr, nullptr));
        EXPECT_STREQ(c.code, CountryGetCountryCodeFromName(c.name));
        EXPECT_STREQ(c.name, CountryGetCountryNameFromCode(c.code));
    }
}

TEST_F(CountriesTest, OldNamesOfEngland) {
    EXPECT_EQ(60, CountryGetCountryNumFromCode("UK"));
    EXPECT_STREQ("England", CountryGetCountryNameFromCode("UK"));
    EXPECT_EQ(60, CountryGetCountryNumFromName("United Kingdom"));
    // The old names work one way only: they lead to row 60, whose own code and name come back as
    // GB and England.
    EXPECT_STREQ("GB", CountryGetCountryCodeFromName("United Kingdom"));
    // An old name is resolved without a note of a miss in the log.
    EXPECT_FALSE(LogContains("not found"));
}

TEST_F(CountriesTest, MissesAndBadArguments) {
    // Codes are matched whole and with their case, so "us" and "G" are misses. Null and empty text
    // are bad parameters instead and get another message.
    const struct {
        const char* text;
        const char* note;  // null: a bad parameter, logged as such and without a note
    } codes[] = {
        {"us", "Code [us] not found."}, {"XX", "Code [XX] not found."}, {"G", "Code [G] not found."},
        {"", nullptr},                  {nullptr, nullptr},
    };
    for (const auto& c : codes) {
        ResetLogForTest();
        EXPECT_EQ(-1, CountryGetCountryNumFromCode(c.text));
        EXPECT_STREQ("(Unknown Country)", CountryGetCountryNameFromCode(c.text));
        if (c.note) {
            EXPECT_TRUE(LogContains(c.note)) << c.note;
        } else {
            EXPECT_TRUE(LogContains("Bad parameters."));
            EXPECT_FALSE(LogContains("not found"));
        }
    }
    ResetLogForTest();
    EXPECT_EQ(-1, CountryGetCountryNumFromName("england"));
    EXPECT_STREQ("??", CountryGetCountryCodeFromName("Atlantis"));
    EXPECT_TRUE(LogContains("Name [Atlantis] not found."));
    // 222 is the first number past the table. 223 is no country either, although it does have a
    // flag cell.
    for (int num : {-1, 222, 223, 1000}) {
        EXPECT_STREQ("(Unknown Country)", CountryGetCountryName(num, nullptr, nullptr)) << num;
        EXPECT_STREQ("??", CountryGetCountryCode(num)) << num;
    }
}

TEST_F(CountriesTest, LocaleIdentifiers) {
    // The country is the two capitals after the first underscore, and a dot, an at sign or another
    // underscore may follow: "de_DE@euro" gives DE, row 71. In "zh_Hans_CN" a longer part stands
    // in that place, so no country is found.
    const struct {
        const char* identifier;
        int row;
    } cases[] = {
        {"en_US", 208},      {"en_GB.UTF-8", 60}, {"en_GB_EURO", 60}, {"de_DE@euro", 71},
        {"pt_BR.utf8", 28},  {"de", -1},          {"C", -1},          {"zh_Hans_CN", -1},
        {"en_gb", -1},       {"", -1},            {nullptr, -1},      {"en_", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.row, CountryGetCountryPosFromLocaleIdentifier(c.identifier))
            << (c.identifier ? c.identifier : "(null)");
    }
}

TEST_F(CountriesTest, LocaleFromTheEnvironmentInItsOrder) {
    // The first three rows each set one variable more: LANG alone gives GB, LC_MESSAGES goes
    // before it and gives FR, and LC_ALL goes before both and gives NL.
    const struct {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* code;
    } cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", "GB"},
        {nullptr, "fr_FR.UTF-8", "en_GB.UTF-8", "FR"},
        {"nl_NL.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "NL"},
        // An empty variable counts as unset.
        {"", "", "sv_SE.UTF-8", "SE"},
        {nullptr, nullptr, "C.UTF-8", "??"},
        {nullptr, nullptr, nullptr, "??"},
    };
    for (const auto& c : cases) {
        LocaleEnv env(c.lc_all, c.lc_messages, c.lang);
        ResetLogForTest();
        EXPECT_STREQ(c.code, CountryGetLocalCountryCode()) << (c.lang ? c.lang : "");
        // The note has to appear exactly when no country was found, so both its presence and its
        // absence are checked.
        EXPECT_EQ(strcmp(c.code, "??") == 0, LogContains("Could not get local country pos"));
        // A locale without a country is the machine's, not a fault.
        EXPECT_FALSE(LogContains("<ERROR>")) << (c.lang ? c.lang : "");
    }
    LocaleEnv env(nullptr, nullptr, "en_US.UTF-8");
    EXPECT_EQ(208, CountryGetLocalCountryPos());
    EXPECT_STREQ("United States", CountryGetLocalCountryName());
}

TEST_F(CountriesTest, FlagCells) {
    // The atlas has 16 cells a side, each 1/16 = 0.0625 wide. Number 17 is column 1 of row 1.
    // Number 142 uses cell 67, which is 4 * 16 + 3, so left is 0.1875 and top 0.25. 223 is a valid
    // cell past the last country, while its neighbours 222 and 224 are refused.
    const struct {
        int num;
        char ok;
        TexCoords tc;
    } cases[] = {
        {0, 1, {0, 0, 0.0625f, 0.0625f}},
        {17, 1, {0.0625f, 0.0625f, 0.125f, 0.125f}},
        {142, 1, {0.1875f, 0.25f, 0.25f, 0.3125f}},
        {221, 1, {0.8125f, 0.8125f, 0.875f, 0.875f}},
        {223, 1, {0.9375f, 0.8125f, 1.0f, 0.875f}},
        {222, 0, {}},
        {224, 0, {}},
        {-1, 0, {}},
    };
    for (const auto& c : cases) {
        // No valid coordinate is negative, so a -1 still there afterwards shows that a refused
        // call wrote nothing.
        TexCoords tc = {-1, -1, -1, -1};
        EXPECT_EQ(c.ok, CountryGetFlagTextureCoordinates(c.num, &tc)) << c.num;
        if (c.ok) {
            EXPECT_FLOAT_EQ(c.tc.left_u, tc.left_u) << c.num;
            EXPECT_FLOAT_EQ(c.tc.top_v, tc.top_v) << c.num;
            EXPECT_FLOAT_EQ(c.tc.right_u, tc.right_u) << c.num;
            EXPECT_FLOAT_EQ(c.tc.bottom_v, tc.bottom_v) << c.num;
        } else {
            EXPECT_EQ(-1, tc.left_u) << "nothing written for " << c.num;
        }
    }
    EXPECT_EQ(0, CountryGetFlagTextureCoordinates(5, nullptr));
}
