// Publishing a deck made from the bundle's template: against the real davave-web in a signed-in account's
// session (what the service stores equals the deck's files), against a scripted server for the replies' popups,
// and nothing sent when a picture the deck claims is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AccountService.h"
#include "Cards.h"
#include "CurlInterface.h"
#include "DeckGen.h"
#include "DeckPackage.h"
#include "DeckPublish.h"
#include "Decks.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "HttpTestServer.h"
#include "LoadCards.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "Screens.h"
#include "TempHome.h"
#include "WebServiceProcess.h"

namespace {

// Sends a generated deck to a web service and checks what comes out of it, once against the real
// service process and otherwise against scripted HTTP servers. The fixture builds the deck on disk
// in a temporary home, and each test points the service address at its own server before it calls
// Send. The outcome is read from the return code, the popup and the recorded status tokens. The
// game object is nothing but the address of one char, so code reached from here must not use it as
// a real Game.
Game* NoGame() {
    static char game;
    return reinterpret_cast<Game*>(&game);
}

char FourColours(void*) { return 1; }

// The user pointer is the fixture's status_ vector, handed over in input_. A null token is stored
// as "-", so that it keeps its place in the sequence and no std::string is built from null.
void RecordStatus(void* user, const char* token) {
    ((std::vector<std::string>*)user)->push_back(token ? token : "-");
}

class DeckPublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        home_ = std::make_unique<TempHome>();
        PrefFolderSetup("Davave Publish Test", 0, nullptr, 1);
        ASSERT_NE(nullptr, getcwd(cwd_, sizeof(cwd_)));
        // The bundle's files are looked up relative to the working directory, so the old one is
        // saved first and TearDown goes back to it.
        ASSERT_EQ(0, chdir((TestProgramFolder() + "/Resources").c_str()));
        ASSERT_EQ(1, CurlInterface_InitCurl());
        DecksSetDefaultOptions(&options_, 1);
        cards_ = std::make_unique<Cards>(NoGame());
        const LoadCardsGameLink link = {&options_, &card_loading_, &quality_, &vars_, nullptr, nullptr, nullptr};
        loader_ = std::make_unique<LoadCards>(NoGame(), cards_.get(), &link);
        loader_->Setup(FourColours, nullptr, 0);
        // The deck "Test" from the template, with its own base and queens.
        ASSERT_EQ(DECK_GEN_CREATED, DeckGenCreateNewDeck(loader_.get(), "Test"));
        // The search has to follow the creation, because the deck's number is looked up by name
        // among the decks found. The settings are loaded after cur_deck is set, since that picks
        // the deck they belong to.
        DeckGenSearchForDecks(loader_.get());
        options_.cur_deck = (EngInt16)DeckGenGetDeckNumFromName(loader_.get(), "Test");
        DeckGenLoadSettings(loader_.get());
        // These two types are what make the deck claim a base and a queens picture of its own.
        // Saving them puts the deck's files in line with the settings in memory.
        cards_->DecksGetCurrentDeckSettings()->base_type = 1;
        cards_->DecksGetCurrentDeckSettings()->queens_type = 1;
        ASSERT_EQ(1, DeckGenSaveSettings(loader_.get()));
        folder_ = cards_->DecksGetUserDecksDirectory("Test", 0, CARDS_DECK_KIND_COMMON);
        // The name and the 7 come back in the finalise request, as its un and uid parameters.
        input_ = {"Ann's Decks", "Netherlands", "Ann Lee", 7, RecordStatus, &status_};
    }
    void TearDown() override {
        // The session and the loaded settings belong to the process, not the fixture, so they
        // would leak into the next test. The loader goes before the cards it was built on.
        Account_ForgetSession();
        EngSettingsReset();
        loader_.reset();
        cards_.reset();
        // EXPECT and not ASSERT, so that a failure here still lets the temporary home be removed.
        EXPECT_EQ(0, chdir(cwd_));
        home_.reset();
    }
    // Overwrites one settings file and loads it again, so a test may call this several times with
    // a different server each time.
    void PointAt(const std::string& base) {
        const std::string file = home_->Path() + "/settings.json";
        WriteWholeFile(file, nlohmann::json({{"WebServiceBaseAddress", base}}).dump());
        ASSERT_EQ(1, EngSettingsLoad(file.c_str()));
    }
    int Send() { return DeckPublishSendTheDeck(loader_.get(), &input_, &popup_); }

    std::unique_ptr<TempHome> home_;
    char cwd_[1024];
    DeckOptionsNew options_;
    EngUInt8 card_loading_ = 1, quality_ = 0;
    DecksVars vars_;
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<LoadCards> loader_;
    std::string folder_;
    std::vector<std::string> status_;
    DeckPublishInput input_;
    DeckPublishPopup popup_;
};

TEST_F(DeckPublishTest, TheServiceStoresTheDecksFilesFromTheSignedInSession) {
    WebServiceProcess web;
    std::string why;
    bool skipped = false;
    // The low scrypt cost (2^4 = 16 rounds of N) keeps password hashing quick in the test.
    ASSERT_TRUE(web.Start("sqlite", {{"scrypt_log_n", 4}, {"scrypt_r", 1}, {"scrypt_p", 1}}, &why, &skipped)) << why;
    PointAt(web.BaseAddress());
    char in_use = 0;
    ASSERT_EQ(1, Account_RegisterNewUser(1, "Ann Lee", "pass!word", nullptr, nullptr, "ann@example.org", "NL", &in_use,
                                         nullptr, 0));
    // The hash comes from the same password the account was registered with, so the session
    // matches the account. The caller owns the returned string and has to free it.
    char* hash = Account_GetPasswordHashFromPassword("pass!word");
    Account_SetSessionCredentials("Ann Lee", "ann@example.org", hash);
    EngFree(hash, 0, nullptr);

    ASSERT_EQ(DECK_PUBLISH_SENT, Send()) << popup_.title << ": " << popup_.text << "\n" << web.Output();
    EXPECT_STREQ("Publish_DeckSentOk", popup_.text);
    // Each of the three steps shows its token and then clears it with a null, which gives six
    // entries.
    EXPECT_EQ((std::vector<std::string>{"Publish_Connecting", "-", "Publish_SettingUpTransfer", "-",
                                        "Publish_FinalisingTransfer", "-"}),
              status_);
    // The header the service kept: the texts and both settings blocks as the deck holds them.
    const std::string kept = ReadWholeFile(web.Dir() + "/decks/1/Deck.dat");
    // The texts sit at fixed offsets 0, 144 and 272 and are read up to their first zero byte. The
    // two settings blocks start at 308 and 372.
    ASSERT_EQ(576u, kept.size());
    EXPECT_EQ("Ann's Decks", std::string(kept.c_str()));
    EXPECT_EQ("Netherlands", std::string(kept.c_str() + 144));
    EXPECT_EQ("Test", std::string(kept.c_str() + 272));
    EngUInt8 elements[DECK_PACKAGE_ELEMENTS_SIZE], gen[DECK_PACKAGE_GEN_SIZE];
    DeckPackageWriteElementBlock(cards_->DecksGetCurrentDeckSettings(), elements);
    DeckPackageWriteGenBlock(cards_->GenerateGetSettings(), gen);
    EXPECT_EQ(std::string((const char*)elements, sizeof(elements)), kept.substr(308, sizeof(elements)));
    EXPECT_EQ(std::string((const char*)gen, sizeof(gen)), kept.substr(372, sizeof(gen)));
    // The pictures byte for byte; the settings asked for no others.
    EXPECT_EQ(ReadWholeFile(folder_ + "/Base.jpg"), ReadWholeFile(web.Dir() + "/decks/1/Base.jpg"));
    EXPECT_EQ(ReadWholeFile(folder_ + "/Queens.jpg"), ReadWholeFile(web.Dir() + "/decks/1/Queens.jpg"));
    EXPECT_FALSE(ReadWholeFile(web.Dir() + "/decks/1/Kings.jpg").size());
}

TEST_F(DeckPublishTest, AMissingPictureStopsTheSendBeforeAnyRequest) {
    HttpTestServer server;
    int requests = 0;
    // This handler runs before any path is matched, so a request to any address is counted. It
    // gives the reply that lets the check step pass, so a send that got this far would carry on.
    server.Server().set_pre_routing_handler([&](const httplib::Request&, httplib::Response& res) {
        requests++;
        res.set_content(" Y", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    ASSERT_TRUE(server.Start());
    PointAt(server.Url(""));
    // The settings still claim a queens picture, but its file is now gone.
    EngFileDelete((folder_ + "/Queens.jpg").c_str(), 0);
    EXPECT_EQ(DECK_PUBLISH_FAILED, Send());
    EXPECT_STREQ("Internal Error 01.", popup_.text);
    EXPECT_STREQ("", popup_.title);
    EXPECT_TRUE(status_.empty());
    EXPECT_EQ(0, requests);
}

// Each step's reply from a scripted service, and the popup the send ends with.
TEST_F(DeckPublishTest, TheRepliesOfEachStepGiveTheirPopups) {
    // An empty upload or finalise reply marks a step the case should not reach. "<count>" stands
    // for a reply with the number of bytes the server received.
    struct Case {
        std::string check, upload, finalise;
        int result;
        const char* title;
        const char* text;
        char old_version;
    };
    // The check reply needs its leading space: " Y" goes on, while "Y" ends as error 99. For V the
    // two numbers are compared: 430 below 431 means an old version, 430 above 429 is an error. The
    // 5 of " X 5" is shown as 10005. An upload count other than the number of bytes sent, such as
    // 12, stops the send before the finalise step.
    const Case cases[] = {
        {" N Closed for today", "", "", DECK_PUBLISH_FAILED, "Publish_ErrorSendingDeck", "Closed for today", 0},
        {" V 430 431", "", "", DECK_PUBLISH_FAILED, "Publish_OldVersion", "Publish_OldVersionMessage", 1},
        {" V 430 429", "", "", DECK_PUBLISH_FAILED, "Common_Error", "Problem sending [V430 > V429]", 0},
        {" X 5", "", "", DECK_PUBLISH_FAILED, "Common_Error", "Problem sending [10005]", 0},
        {"Y", "", "", DECK_PUBLISH_FAILED, "Common_Error", "Problem sending [99]", 0},
        {std::string(600, 'Y'), "", "", DECK_PUBLISH_FAILED, "Common_Error", "Publish_CouldNotGetInfo", 0},
        {" Y", "Y 0", "", DECK_PUBLISH_FAILED, "Common_Error", "Publish_NoDataSent", 0},
        {" Y", "Y 12", "", DECK_PUBLISH_FAILED, "Common_Error", "Publish_NotAllDataSent", 0},
        {" Y", "<count>", " X busy", DECK_PUBLISH_FAILED, "Common_Error", "Problem completing transfer [busy]", 0},
        {" Y", "<count>", " Y 0", DECK_PUBLISH_SENT, "", "Publish_DeckSentOk", 0},
    };
    for (const Case& c : cases) {
        HttpTestServer server;
        std::string args;
        server.Server().Get(DECK_PUBLISH_CHECK_PATH, [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(c.check, "text/plain");
        });
        server.Server().Post(DECK_PUBLISH_UPLOAD_PATH, [&](const httplib::Request& req, httplib::Response& res) {
            res.set_content(c.upload == "<count>" ? "Y " + std::to_string(req.body.size()) : c.upload, "text/plain");
        });
        server.Server().Get(DECK_PUBLISH_FINALISE_PATH, [&](const httplib::Request& req, httplib::Response& res) {
            args = req.get_param_value("un") + " " + req.get_param_value("uid") + " " + req.get_param_value("p");
            res.set_content(c.finalise, "text/plain");
        });
        ASSERT_TRUE(server.Start());
        PointAt(server.Url(""));
        EXPECT_EQ(c.result, Send()) << c.check << " / " << c.upload;
        EXPECT_STREQ(c.title, popup_.title) << c.check << " / " << c.upload;
        EXPECT_STREQ(c.text, popup_.text) << c.check << " / " << c.upload;
        EXPECT_EQ(c.old_version, popup_.old_version) << c.check;
        if (!c.finalise.empty()) {
            // The user name travels as three decimal digits for each character: A is 065, n is
            // 110, the space is 032, L is 076 and e is 101.
            EXPECT_EQ("065110110032076101101 7 L", args);
        }
    }
}

}  // namespace
