// The store's schema steps over a store kept by the service before them, on SQLite and PostgreSQL: the ratings of
// names that are accounts pass to those accounts, the ratings of other names do not, and a tournament's password
// kept before stays readable.
#include <gtest/gtest.h>

#include <memory>

#include "EngEncryption.h"
#include "WebServiceProcess.h"
#include "WebStore.h"
#include "WebTours.h"

namespace {

// The steps this test takes back: ratings by account with the started games, sessions, tournament passwords,
// what each started game's report did, and the tries at passwords.
const int kStepsTakenBack = 5;

class WebStoreStepsTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        bool skipped = false;
        // The service makes a store of the current schema; the test then takes it back to before the steps.
        if (!web.Start(GetParam(), {}, &why, &skipped)) {
            if (skipped) GTEST_SKIP() << why;
            FAIL() << why;
        }
        const nlohmann::json& c = web.Config();
        target = c[GetParam() == "sqlite" ? "sqlite_path" : "postgresql"].get<std::string>();
    }
    std::unique_ptr<WebStore> OpenStore() {
        std::unique_ptr<WebStore> store = GetParam() == "sqlite" ? WebStoreMakeSqlite() : WebStoreMakePostgres();
        std::string why;
        EXPECT_TRUE(store->Open(target, &why)) << why;
        return store;
    }
    void Run(WebStore* store, const char* sql, const std::vector<std::string>& params = {}) {
        std::string why;
        EXPECT_TRUE(store->Run(sql, params, nullptr, &why)) << sql << ": " << why;
    }
    WebServiceProcess web;
    std::string target;
};

TEST_P(WebStoreStepsTest, RatingsPassToTheAccountsOfTheirNamesAndOldTournamentPasswordsStayReadable) {
    const std::string salt = "00112233445566778899aabbccddeeff", both = salt + "Secret";
    unsigned char digest[ENG_SHA256_SIZE];
    ASSERT_TRUE(EngEncryptionGetSha256(both.data(), (EngUInt32)both.size(), digest));
    char hex[2 * ENG_SHA256_SIZE + 1];
    for (int i = 0; i < ENG_SHA256_SIZE; i++) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    // The service stays up, idle, so that its folder stays.
    {
        std::unique_ptr<WebStore> store = OpenStore();
        Run(store.get(), "DROP TABLE account_ratings");
        Run(store.get(), "DROP TABLE rated_games");
        Run(store.get(), "DROP TABLE sessions");
        Run(store.get(), "DROP TABLE password_tries");
        for (const char* column : {"pw_n", "pw_r", "pw_p", "account_id"}) {
            Run(store.get(), (std::string("ALTER TABLE tournaments DROP COLUMN ") + column).c_str());
        }
        Run(store.get(), "UPDATE schema_version SET version = $1",
            {std::to_string(web_schema_version - kStepsTakenBack)});
        Run(store.get(),
            "INSERT INTO accounts (id, user_name, un_key, email, em_key, pw_hash, pw_salt, pw_n, pw_r, pw_p, network_id,"
            " country, picture_ext, verified, name_changed, activation, created) VALUES (7, 'Ann', 'ann',"
            " 'ann@example.org', 'ann@example.org', '', '', 16, 1, 1, '', 'NL', '', 1, 0, '', '')");
        Run(store.get(), "INSERT INTO ratings (name, game_type, rating, games, won, lost) VALUES"
                         " ('Ann', 2, 1600, 9, 4, 1), ('Ghost', 2, 1400, 3, 0, 3)");
        Run(store.get(),
            "INSERT INTO tournaments (id, program, name, name_key, type, access, pw_salt, pw_hash, description1,"
            " description2, settings, players, games, created) VALUES (1, 'Davave', 'Club', 'club', 1, 1, $1, $2,"
            " '', '', '111', 0, 0, '0')",
            {salt, hex});
    }
    std::unique_ptr<WebStore> store = OpenStore();
    WebRows rows;
    std::string why;
    ASSERT_TRUE(store->Run("SELECT account_id, game_type, rating, games, won, lost FROM account_ratings", {}, &rows,
                           &why))
        << why;
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"7", "2", "1600", "9", "4", "1"}), rows[0]);
    ASSERT_TRUE(store->Run("SELECT pw_salt, pw_hash, pw_n, pw_r, pw_p FROM tournaments", {}, &rows, &why)) << why;
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("0", rows[0][2]);
    EXPECT_TRUE(WebTourPasswordMatches("Secret", rows[0][0], rows[0][1], 0, 0, 0));
    EXPECT_FALSE(WebTourPasswordMatches("Other", rows[0][0], rows[0][1], 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Storage, WebStoreStepsTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
