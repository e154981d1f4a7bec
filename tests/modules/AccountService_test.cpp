// The account's conversations with the web service: the coding and password checks on their own, then
// registration, sign-in, details, the picture, the rename, ratings, game lists and quitter reports against the real
// davave-web on loopback, and bad answers from a scripted server or none at all.
#include <gtest/gtest.h>

#include <lodepng.h>
#include <sys/stat.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Account.h"
#include "AccountPhoto.h"
#include "AccountService.h"
#include "CurlInterface.h"
#include "EngInternet.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "EngZlib.h"
#include "HttpTestServer.h"
#include "ProfileFixture.h"
#include "WebServiceProcess.h"

namespace {

class ClusterEnd : public ::testing::Environment {
public:
    void TearDown() override { WebServiceProcessEndCluster(); }
};
const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ClusterEnd());

std::string Text(char* owned) {
    std::string out = owned ? owned : "";
    EngFree(owned, 0, nullptr);
    return out;
}

TEST(AccountCodingTest, NamesAreCodedAndPasswordsHashedAsTheServiceReadsThem) {
    EXPECT_EQ(Text(EngZlibGetBase64StringForString("Raz Adu")), "UmF6IEFkdQ__");
    const std::string a = Text(Account_GetPasswordHashFromPassword("se/cret+"));
    const std::string b = Text(Account_GetPasswordHashFromPassword("se/cret+"));
    ASSERT_EQ(a.size(), 48u);
    EXPECT_EQ(a.find_first_of("/+="), std::string::npos);
    EXPECT_EQ(1, Account_IsPasswordCorrect("se/cret+", a.c_str()));
    EXPECT_EQ(1, Account_IsPasswordCorrect("se/cret+", b.c_str()));
    EXPECT_EQ(0, Account_IsPasswordCorrect("se/cret-", a.c_str()));
    // Only the letters differ between two hashes of one password.
    EXPECT_EQ(a.substr(3, 40), b.substr(3, 40));
    // A hash shorter than the full 36 bytes is never read past its end.
    for (const std::string& cut : {a.substr(0, 8), a.substr(0, 44), a + "AAAA"}) {
        EXPECT_EQ(0, Account_IsPasswordCorrect("se/cret+", cut.c_str())) << cut;
    }
    EXPECT_EQ(0, Account_IsPasswordCorrect("", a.c_str()));
    EXPECT_EQ(0, Account_IsPasswordCorrect("x", ""));
}

TEST(AccountCodingTest, InputChecks) {
    const struct {
        const char* text;
        char string_ok;
        char email_ok;
    } cases[] = {
        {"Ann Lee", 1, 0},  {" Ann", 0, 0},         {"Ann ", 0, 0},       {"Ann_Lee", 0, 0},      {"", 0, 0},
        {"a@b.c", 0, 1},    {"a@bc", 0, 0},         {"a@@b.c", 0, 0},     {"a@b@c.d", 0, 0},      {"@b.c", 0, 0},
        {"a b@c.d", 0, 0},  {"ann@example.org", 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.string_ok, Account_IsStringValid(c.text)) << c.text;
        EXPECT_EQ(c.email_ok, Account_IsEmailAddressValid(c.text)) << c.text;
    }
    EXPECT_EQ(0, Account_IsEmailAddressValid((std::string(95, 'e') + "@x.org").c_str()));
    EXPECT_EQ(1, Account_IsPasswordAcceptable("p!w~d"));
    EXPECT_EQ(0, Account_IsPasswordAcceptable("pass word"));
    EXPECT_EQ(0, Account_IsUserNameOk("../up"));
    EXPECT_EQ(0, Account_IsUserNameOk(std::string(20, 'n').c_str()));
    EXPECT_EQ(1, Account_IsUserNameOk("Zoe Q"));
}

// A 100 × 100 picture that fills its square, framed.
std::vector<unsigned char> Framed(int w, int h, unsigned char alpha) {
    std::vector<unsigned char> px((size_t)w * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;
        px[i + 1] = 100;
        px[i + 2] = 50;
        px[i + 3] = alpha;
    }
    return px;
}

TEST(AccountFrameTest, TheEdgeBandsAsTheFrameDrawsThem) {
    std::vector<unsigned char> px = Framed(100, 100, 255);
    ASSERT_EQ(1, Account_AddFrameToTexDataIfNeeded(px.data(), 100, 100, 4));
    auto at = [&](int x, int y) { return &px[((size_t)y * 100 + x) * 4]; };
    // Shadow: alpha 0 on the outermost columns and rows, 85 on columns 1 and 98; black.
    const struct {
        int x, y, alpha;
    } shadow[] = {{0, 50, 0}, {99, 50, 0}, {50, 0, 0}, {50, 99, 0}, {1, 50, 85}, {98, 50, 85}, {0, 0, 0}};
    for (const auto& s : shadow) {
        EXPECT_EQ(s.alpha, at(s.x, s.y)[3]) << s.x << "," << s.y;
        EXPECT_EQ(0, at(s.x, s.y)[0]);
    }
    // Bevel: the factor on columns 2 to 5 and 93 to 97 of a middle row (bx = 36, blue channel of K ≈ 0.4026).
    const int k_blue[][2] = {{2, 6}, {3, 6}, {4, 4}, {5, 2}, {93, 1}, {94, 3}, {95, 5}, {96, 7}, {97, 4}};
    for (const auto& c : k_blue) {
        EXPECT_EQ((int)(36 * c[1] * 0.40258f), at(c[0], 50)[2]) << "column " << c[0];
        EXPECT_EQ(255, at(c[0], 50)[3]);
    }
    // Rows 1 to 4 and 95 to 98 of a middle column (by = 42).
    const int rows[][2] = {{1, 4}, {2, 6}, {3, 4}, {4, 2}, {95, 2}, {96, 4}, {97, 6}, {98, 3}};
    for (const auto& r : rows) EXPECT_EQ((int)(42 * r[1] * 0.40258f), at(50, r[0])[2]) << "row " << r[0];
    // Inside, the picture stays.
    EXPECT_EQ(200, at(50, 50)[0]);
    EXPECT_EQ(50, at(6, 50)[2]);
}

TEST(AccountFrameTest, PicturesThatDoNotFillTheirEdgesStayUnchanged) {
    // A disc: fewer than half of the rows are opaque at the left and right edges.
    std::vector<unsigned char> disc = Framed(64, 64, 0);
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            if ((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) < 32 * 32) disc[((size_t)y * 64 + x) * 4 + 3] = 255;
        }
    }
    const std::vector<unsigned char> before = disc;
    EXPECT_EQ(0, Account_AddFrameToTexDataIfNeeded(disc.data(), 64, 64, 4));
    EXPECT_EQ(before, disc);
    std::vector<unsigned char> rgb(300);
    EXPECT_EQ(0, Account_AddFrameToTexDataIfNeeded(rgb.data(), 10, 10, 3));
    EXPECT_EQ(0, Account_AddFrameToTexDataIfNeeded(nullptr, 10, 10, 4));
    std::vector<unsigned char> thin = Framed(1, 5, 255);
    EXPECT_EQ(1, Account_AddFrameToTexDataIfNeeded(thin.data(), 1, 5, 4));
}

// The real service on SQLite, the program's settings pointing at it, the player "Zad" with an account object.
class AccountServiceTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_EQ(1, CurlInterface_InitCurl());
        std::string why;
        bool skipped = false;
        // Rated games are seeded straight into the service; the reports' session check is tested on its own.
        ASSERT_TRUE(web_.Start("sqlite",
                               {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}, {"reports_need_session", 0}},
                               &why, &skipped))
            << why;
        PointAt(web_.BaseAddress());
        MakePlayer("Zad");
        account_ = User()->GetAccount(0);
    }
    void TearDown() override {
        Account_ForgetSession();
        EngSettingsReset();
        web_.Stop();
        ProfileFixture::TearDown();
    }
    void PointAt(const std::string& base) {
        const std::string file = home_.Path() + "/settings.json";
        WriteWholeFile(file, nlohmann::json({{"WebServiceBaseAddress", base}}).dump());
        ASSERT_EQ(1, EngSettingsLoad(file.c_str()));
    }
    void RegisterAnn() {
        char in_use = 5;
        ASSERT_EQ(1, Account_RegisterNewUser(1, "Ann Lee", "pass!word", nullptr, nullptr, "ann@example.org", "NL",
                                             &in_use, nullptr, 0));
        EXPECT_EQ(0, in_use);
    }
    // Ann signed in as the sign-in screen leaves her: the record set up from the service's answer.
    void SignInAnn() {
        RegisterAnn();
        char verified = 7;
        ASSERT_EQ(1, Account_CheckUserAndPassword(nullptr, "ann@example.org", "pass!word", &verified, 0));
        EXPECT_EQ(0, verified);
        char* hash = Account_GetPasswordHashFromPassword("pass!word");
        ASSERT_EQ(1, account_->SetupFromNetworkAccount(1, "Ann Lee", hash, nullptr, "ann@example.org", "NL", 1));
        EngFree(hash, 0, nullptr);
    }
    std::string Submit(const std::string& json_text) {
        char* c = EngZlibEncryptCompressAndEncodeToBase64Data("KTR_WX_482", json_text.c_str(),
                                                              (EngUInt32)json_text.size() + 1, 0);
        auto r = web_.Client().Post("/cgi-bin/network/SubmitGameIG.cgi", Text(c), "text/plain");
        return r ? r->body : "";
    }

    WebServiceProcess web_;
    Account* account_ = nullptr;
};

TEST_F(AccountServiceTest, TheServiceOverHttpsIsReachedOnlyThroughItsVerifiedCertificate) {
    const std::string dir = home_.Path() + "/tls";
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    std::string cert, key, why;
    ASSERT_TRUE(MakeSelfSignedCertificate(dir, &cert, &key));
    WebServiceProcess secure;
    bool skipped = false;
    ASSERT_TRUE(secure.Start("sqlite", {{"scrypt_log_n", 4}, {"tls_certificate", cert}, {"tls_key", key}}, &why,
                             &skipped))
        << why;
    PointAt(secure.BaseAddress());
    // The system's authorities do not know the test certificate: the request fails and nothing is registered.
    EXPECT_EQ(-1, Account_IsUserNameAvaliable("Ann Lee"));
    EngInternetSetTestCaFile(cert.c_str());
    char in_use = 5;
    EXPECT_EQ(1, Account_RegisterNewUser(1, "Ann Lee", "pass!word", nullptr, nullptr, "ann@example.org", "NL", &in_use,
                                         nullptr, 0));
    EXPECT_EQ(0, Account_IsUserNameAvaliable("Ann Lee"));
    EngInternetSetTestCaFile(nullptr);
    EXPECT_EQ(-1, Account_IsUserNameAvaliable("Bob"));
}

TEST_F(AccountServiceTest, RegistersSignsInAndReadsDetails) {
    EXPECT_EQ(1, Account_IsUserNameAvaliable("Ann Lee"));
    EngUInt8 id[16];
    EXPECT_EQ(0, Account_GetSessionId(id));
    RegisterAnn();
    // The session the lobby login carries is the one the service knows for this account.
    ASSERT_EQ(1, Account_GetSessionId(id));
    std::string hex;
    for (EngUInt8 b : id) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    auto check = web_.Client().Get(("/cgi-bin/network/CheckSession.cgi?s=" + hex + "&un=" + Text(EngZlibGetBase64StringForString("Ann Lee"))).c_str());
    ASSERT_TRUE(check);
    EXPECT_EQ(check->body, "Y");
    EXPECT_EQ(0, Account_IsUserNameAvaliable("ann lee"));
    EXPECT_EQ(0, Account_IsEmailAvaliable("ann@example.org"));
    EXPECT_EQ(-1, Account_IsEmailAvaliable("not-an-address"));
    char in_use = 0;
    EXPECT_EQ(0, Account_RegisterNewUser(1, "Other", "pw", nullptr, nullptr, "ann@example.org", "NL", &in_use,
                                         nullptr, 0));
    EXPECT_EQ(1, in_use);
    // A blank inside a password is refused before anything is sent.
    EXPECT_EQ(0, Account_RegisterNewUser(1, "Spacey", "pass word", nullptr, nullptr, "s@example.org", "NL", &in_use,
                                         nullptr, 0));
    EXPECT_EQ(1, Account_IsUserNameAvaliable("Spacey"));
    char verified = 9;
    EXPECT_EQ(0, Account_CheckUserAndPassword(nullptr, "Ann Lee", "wrong", &verified, 0));
    EXPECT_EQ(9, verified);
    EXPECT_EQ(1, Account_CheckUserAndPassword(nullptr, "Ann Lee", "pass!word", &verified, 0));
    EXPECT_EQ(0, verified);
    char status = 5;
    EXPECT_EQ(1, Account_GetStatusOnServer("ann@example.org", &status));
    EXPECT_EQ(0, status);
    char name[20], email[100], cc[3], ext[5];
    ASSERT_EQ(1, Account_GetUserInfoFromServer("Ann Lee", name, email, cc, ext));
    EXPECT_STREQ(name, "Ann Lee");
    EXPECT_STREQ(email, "ann@example.org");
    EXPECT_STREQ(cc, "NL");
    EXPECT_STREQ(ext, "");
    EXPECT_EQ(0, Account_GetUserInfoFromServer("Nobody", name, email, cc, ext));
    EXPECT_EQ(1, Account_UpdateCountryCodeOnServer("Ann Lee", "FR"));
    ASSERT_EQ(1, Account_GetUserInfoFromServer("Ann Lee", nullptr, nullptr, cc, nullptr));
    EXPECT_STREQ(cc, "FR");
    // Another account's details cannot be changed from this session.
    EXPECT_EQ(0, Account_UpdateCountryCodeOnServer("Bob", "DE"));
    EXPECT_EQ(1, Account_UpdateUserNameOnServer(nullptr, "Ann Lee", "Anna"));
    EXPECT_EQ(0, Account_UpdateUserNameOnServer(nullptr, "Anna", "Annie"));
    EXPECT_EQ(0, Account_IsUserNameAvaliable("Anna"));
    // The password hash never reaches the log.
    EXPECT_FALSE(LogContains("ph="));
}

TEST_F(AccountServiceTest, ASessionIsOpenedAgainWithTheStoredHash) {
    SignInAnn();
    // The run forgets its cookie: the next change signs in with the stored hash first.
    EngInternetForgetCookies();
    Account_SessionRefused();
    EXPECT_EQ(1, account_->AddGameToNetUsersDbIfNeeded());
    EXPECT_EQ(1, account_->GetRecord()->program_added);
    EngInternetForgetCookies();
    // The client thinks its session lives; the service refuses it and the client signs in again once.
    EXPECT_EQ(1, Account_UpdateCountryCodeOnServer("Ann Lee", "BE"));
    EXPECT_EQ(1, account_->ReportQuitter("Quitter Q"));
    EXPECT_EQ(0, account_->ReportQuitter(""));
    EXPECT_EQ(1, account_->ReSendActivationEmail(nullptr, 0));
    EXPECT_NE(web_.TakeOutbox().find("ann@example.org"), std::string::npos);
}

TEST_F(AccountServiceTest, APictureGoesUpAsPngAndComesBackIntoUsers) {
    SignInAnn();
    std::vector<unsigned char> rgba((size_t)1024 * 768 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = (unsigned char)(i / 4 % 1024 / 4);
        rgba[i + 1] = (unsigned char)(i / 4 / 1024 / 3);
        rgba[i + 3] = 255;
    }
    const std::string picture = home_.Path() + "/photo.png";
    ASSERT_EQ(0u, lodepng_encode32_file(picture.c_str(), rgba.data(), 1024, 768));
    ASSERT_EQ(1, Account_UploadAvatarToServer("Ann Lee", picture.c_str()));
    auto served = web_.Client().Get("/network/avatars/Ann%20Lee.png");
    ASSERT_TRUE(served && served->status == 200);
    unsigned char* decoded = nullptr;
    unsigned w = 0, h = 0;
    ASSERT_EQ(0u, lodepng_decode32(&decoded, &w, &h, (const unsigned char*)served->body.data(), served->body.size()));
    free(decoded);
    EXPECT_EQ(256u, w);
    EXPECT_EQ(192u, h);
    EngUInt32 size = 0;
    void* png = Account_GetPngDataFromPhoto(picture.c_str(), &size);
    ASSERT_TRUE(png);
    EXPECT_EQ(served->body, std::string((const char*)png, size));
    EngFree(png, 0, nullptr);
    // The details refresh fetches the picture into "Users" and keeps the chosen blend type.
    account_->GetRecord()->avatar_blend_type = 4;
    ASSERT_EQ(1, account_->GetUserInfoFromServer());
    EXPECT_STREQ(account_->GetRecord()->picture_ext, "png");
    EXPECT_EQ(4, account_->GetRecord()->avatar_blend_type);
    EXPECT_EQ(1, account_->GetRecord()->set_up);
    EXPECT_EQ(served->body, ReadWholeFile(UsersDir() + "/Ann Lee.png"));
    // Another account's name in the message is refused.
    EXPECT_EQ(0, Account_UploadAvatarToServer("Bob", picture.c_str()));
}

TEST_F(AccountServiceTest, RatingsAndTheLatestFiftyGames) {
    SignInAnn();
    ASSERT_EQ(1, account_->SetCurrentRoomAndGameType("Lounge", 2));
    // No games yet: no rating, values 0, up to date, and the games list is read all the same.
    ASSERT_EQ(1, account_->UpdateCurrentRatingsFromServer());
    AccountRating* rating = account_->GetCurrentRating(1);
    EXPECT_EQ(0u, rating->games_played);
    EXPECT_EQ(0, rating->needs_update);
    EXPECT_EQ(0, rating->num_games);
    ASSERT_TRUE(web_.SeedAccounts({"Bob", "Cy", "Dee"}));
    for (int i = 0; i < 60; i++) {
        nlohmann::ordered_json j = {{"vr", 1.1}, {"pr", account_->GetProgramName()}, {"rn", "Lounge"}, {"gt", 2},
                                    {"ru", "r"}};
        const char* names[] = {"Bob", "Ann Lee", "Cy", "Dee"};
        const int scores[] = {10, 40, 55, 90};
        for (int k = 0; k < 4; k++) {
            j["u" + std::to_string(k + 1)] = names[k];
            j["s" + std::to_string(k + 1)] = scores[k];
            j["c" + std::to_string(k + 1)] = k == 3 ? 0 : 1;
        }
        ASSERT_EQ("Y", Submit(j.dump()).substr(0, 1));
    }
    ASSERT_EQ(1, account_->UpdateCurrentRatingsFromServer());
    EXPECT_EQ(60u, rating->games_played);
    EXPECT_EQ(0u, rating->games_won);
    EXPECT_EQ(0u, rating->games_lost);
    EXPECT_GT(rating->level, 1000);
    ASSERT_EQ(50, rating->num_games) << [] {
        std::string all;
        for (const std::string& m : LoggedMessages()) all += m + "\n";
        return all;
    }();
    for (int g = 0; g < 50; g++) {
        const AccountRatingGame& game = rating->games[g];
        ASSERT_EQ(4, game.num_players);
        EXPECT_EQ('-', game.date[4]) << game.date;
        // 90 left the game: the first score is 10, the last 55.
        EXPECT_EQ(1, game.players[3].flagged);
        EXPECT_EQ(1, game.players[0].has_first_score);
        EXPECT_EQ(1, game.players[2].has_last_score);
        EXPECT_EQ(0, game.players[3].has_last_score);
        EXPECT_EQ(1, game.players[1].is_own_player);
        EXPECT_EQ(0, game.players[0].is_own_player);
    }
    // The ratings file round-trips the list.
    const std::string acr = home_.Path() + "/ratings.acr";
    ASSERT_EQ(1, account_->SaveRatingsToFile(acr.c_str()));
    Account copy(game_, "Test");
    ASSERT_EQ(1, copy.LoadRatingsFromFile(acr.c_str()));
    int index = -1;
    AccountRating* read = copy.GetRatingForRoomNameAndGameType("Lounge", 2, &index, 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(0, memcmp(read, rating, sizeof(AccountRating)));
}

// Replies the service never gives, from a scripted server; and a service that is down.
TEST_F(AccountServiceTest, BadAnswersAndADownServiceFailCleanly) {
    HttpTestServer fake;
    std::string reply;
    fake.Server().Get("/cgi-bin/network/AccountsLogin.cgi", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(reply, "text/plain");
    });
    fake.Server().Post("/cgi-bin/network/GetRatings.cgi", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(reply, "text/plain");
    });
    ASSERT_TRUE(fake.Start());
    PointAt("http://127.0.0.1:" + std::to_string(fake.Port()));
    const struct {
        std::string reply;
        char free_result;
        char info_result;
        char sign_in_result;
    } cases[] = {
        {"Y", 1, 0, 0},
        {"\n\nY", 1, 0, 0},
        {"Y\n", -1, 0, 0},           // a proxy's newline after the reply is not "Y"
        {"y", -1, 0, 0},
        {"", -1, 0, 0},
        {"Y " + std::string(3000, '{'), -1, 0, 0},
        {"Y {\"un\":5,\"em\":[1],\"cc\":\"NLX\"}", -1, 1, 0},
        {"Y {broken", -1, 0, 0},
        {"Y x", -1, 0, 0},
        {"Y 1", -1, 0, 1},
    };
    for (const auto& c : cases) {
        reply = c.reply;
        EXPECT_EQ(c.free_result, Account_IsUserNameAvaliable("Ann")) << c.reply.substr(0, 20);
        char name[20] = "x", cc[3] = "x";
        EXPECT_EQ(c.info_result, Account_GetUserInfoFromServer("Ann", name, nullptr, cc, nullptr)) << c.reply.substr(0, 20);
        if (c.info_result) {
            EXPECT_STREQ(name, "");
            EXPECT_STREQ(cc, "NL");
        }
        char verified = 3;
        EXPECT_EQ(c.sign_in_result, Account_CheckUserAndPassword(nullptr, "Ann", "pw", &verified, 0))
            << c.reply.substr(0, 20);
    }
    reply = "Y not a coded table";
    EngUInt32 played = 7;
    EXPECT_EQ(0, Account_GetRatingsFromServer("Test", "Lounge", 2, "Ann", &played, nullptr, nullptr, nullptr));
    EXPECT_EQ(7u, played);
    // Nothing listens: every request fails as a failed transfer.
    PointAt(UnusedLoopbackUrl(""));
    EXPECT_EQ(-1, Account_IsUserNameAvaliable("Ann"));
    EXPECT_EQ(0, Account_CheckUserAndPassword(nullptr, "Ann", "pw", nullptr, 0));
    EXPECT_EQ(0, Account_UpdateCountryCodeOnServer("Ann", "NL"));
    EXPECT_EQ(0, Account_DownloadAvatarToFile("Ann.png", (home_.Path() + "/a.png").c_str()));
    EXPECT_FALSE(Exists(home_.Path() + "/a.png"));
}

}  // namespace
