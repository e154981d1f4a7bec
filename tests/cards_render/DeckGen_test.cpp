// The player's own deck folders on a temporary home: names refused before a folder is made, a new deck made
// from the bundle's template, deletion with its generated cards and the current deck kept in the list, and the
// settings written and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "Cards.h"
#include "CardsTestKit.h"
#include "DeckGen.h"
#include "Decks.h"
#include "EngFile.h"
#include "LoadCards.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "TempHome.h"

namespace {

// Checks own decks against real files: which names are taken, and how a deck is created, listed,
// deleted and saved. Apart from the name test, the tests use a fixture that works from the
// resources folder and shares options_ with the loader, so a test picks the current deck by
// writing options_.cur_deck. The deck list is searched again after each creation, and deck numbers
// are looked up by name because the number of standard decks depends on the bundle.
TEST(DeckGenNames, OnlyNamesThatStayOneFolderInsideTheDecksFolderAreTaken) {
    struct Case {
        const char* name;
        char ok;
    };
    // The byte \xe9 is negative where char is signed, so a plain "less than space" check would
    // refuse it along with the control characters. The last two names pin the limit: 31 characters
    // pass, 32 do not.
    const Case cases[] = {
        {"Test", 1},       {"My Deck 2", 1},    {"Caf\xe9", 1},     {"", 0},         {" Lead", 0},
        {"\tTab", 0},      {"a/b", 0},          {"a\\b", 0},        {"..", 0},       {"up..", 0},
        {".hidden", 0},    {"bell\x07", 0},     {"del\x7f", 0},     {"new\nline", 0},
        {"0123456789012345678901234567890", 1},  // 31 characters
        {"01234567890123456789012345678901", 0},  // 32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ok, DeckGenIsNewDeckNameOk(c.name)) << "<" << c.name << ">";
    }
    EXPECT_EQ(0, DeckGenIsNewDeckNameOk(nullptr));
}

char FourColours(void*) { return 1; }

class DeckGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        home_ = std::make_unique<TempHome>();
        PrefFolderSetup("Davave DeckGen Test", 0, nullptr, 1);
        // The working folder belongs to the whole process, so it is kept here for TearDown to
        // restore; otherwise later tests would start in the resources folder.
        ASSERT_NE(nullptr, getcwd(cwd_, sizeof(cwd_)));
        // The template and the standard decks are found relative to the bundle's resources, as in the game.
        ASSERT_EQ(0, chdir(BundleResources().c_str()));
        DecksSetDefaultOptions(&options_, 1);
        cards_ = std::make_unique<Cards>(FakeGame());
        // The link carries addresses of fixture members, so these have to outlive the loader.
        const LoadCardsGameLink link = {&options_, &card_loading_, &quality_, &vars_, nullptr, nullptr, nullptr};
        loader_ = std::make_unique<LoadCards>(FakeGame(), cards_.get(), &link);
        loader_->Setup(FourColours, nullptr, 0);
        DeckGenSearchForDecks(loader_.get());
        // Standard decks take the numbers 0 to standard_ - 1, and own decks follow from standard_
        // on.
        standard_ = cards_->DecksGetNumStandardDecks();
        ASSERT_GT(standard_, 0);
    }
    void TearDown() override {
        // The loader was built with a pointer to the card manager, so it goes first.
        loader_.reset();
        cards_.reset();
        EXPECT_EQ(0, chdir(cwd_));
        home_.reset();
    }
    std::string DeckFolder(const char* name) {
        const char* f = cards_->DecksGetUserDecksDirectory(name, 0, CARDS_DECK_KIND_COMMON);
        // A std::string must not be built from a null pointer, so no folder becomes an empty
        // string.
        return f ? f : "";
    }
    void Create(const char* name) {
        // A failed ASSERT leaves only this helper: the search is skipped, but the calling test
        // runs on.
        ASSERT_EQ(DECK_GEN_CREATED, DeckGenCreateNewDeck(loader_.get(), name));
        DeckGenSearchForDecks(loader_.get());
    }
    int Num(const char* name) { return DeckGenGetDeckNumFromName(loader_.get(), name); }

    std::unique_ptr<TempHome> home_;
    char cwd_[1024];
    DeckOptionsNew options_;
    EngUInt8 card_loading_ = 1, quality_ = 0;
    DecksVars vars_;
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<LoadCards> loader_;
    int standard_ = 0;
};

TEST_F(DeckGenTest, ANewDeckIsTheTemplatesEightFilesAndJoinsTheListByItsExactName) {
    Create("Test");
    const std::string folder = DeckFolder("Test");
    for (int i = 0; i < DECK_GEN_NUM_TEMPLATE_FILES; i++) {
        const std::string file = std::string(deck_gen_template_names[i]) + "." + deck_gen_template_extensions[i];
        const std::string want = ReadWholeFile(std::string(DECK_GEN_TEMPLATE_FOLDER) + "/" + file);
        // Two empty reads would compare equal, so the template must be shown to have content
        // before the copy is compared with it.
        ASSERT_FALSE(want.empty()) << file;
        EXPECT_EQ(want, ReadWholeFile(folder + "/" + file)) << file;
    }
    const int n = Num("Test");
    EXPECT_GE(n, standard_);
    EXPECT_EQ(1, DeckGenIsUserDeck(loader_.get(), n));
    // Case counts in the lookup, and -1 means that no deck has the name.
    EXPECT_EQ(-1, Num("test"));
    EXPECT_EQ(0, DeckGenIsUserDeck(loader_.get(), 0));
    options_.cur_deck = (EngInt16)n;
    EXPECT_STREQ("Test", DeckGenGetCurrentDeckName(loader_.get()));
    // The same name again is refused and copies nothing over the deck.
    WriteWholeFile(folder + "/Base.jpg", "edited");
    EXPECT_EQ(DECK_GEN_EXISTS, DeckGenCreateNewDeck(loader_.get(), "Test"));
    EXPECT_EQ("edited", ReadWholeFile(folder + "/Base.jpg"));
}

TEST_F(DeckGenTest, ARefusedNameOrAMissingTemplateMakesNoDeck) {
    // Where the refused name would lead if it were simply joined to the decks folder.
    const std::string outside = DeckFolder("") + "/../Escaped";
    EXPECT_EQ(DECK_GEN_FAILED, DeckGenCreateNewDeck(loader_.get(), "../Escaped"));
    EXPECT_FALSE(EngFileDirectoryExists(outside.c_str()));
    // Without the template the first copy fails: the folder stays, empty.
    const std::string elsewhere = MakeTempDir("deckgen_cwd");
    ASSERT_EQ(0, chdir(elsewhere.c_str()));
    EXPECT_EQ(DECK_GEN_FAILED, DeckGenCreateNewDeck(loader_.get(), "Broken"));
    EXPECT_TRUE(EngFileDirectoryExists(DeckFolder("Broken").c_str()));
    EXPECT_FALSE(EngFileExists((DeckFolder("Broken") + "/Settings.dat").c_str()));
    // This is still the working folder, so relative paths lead nowhere from here until TearDown
    // changes back.
    RemoveTree(elsewhere);
}

TEST_F(DeckGenTest, DeletingTakesTheFolderAndBothGeneratedVariantsAndKeepsTheCurrentDeckInTheList) {
    Create("Alpha");
    Create("Beta");
    std::string gen = cards_->DecksGetDeckGenPath();
    // Cuts the path at its last slash, so that 2Cols and 4Cols can both be reached under one
    // parent.
    gen = gen.substr(0, gen.rfind('/'));
    for (const char* variant : {"/2Cols/", "/4Cols/"}) {
        for (const char* deck : {"Alpha", "Beta"}) {
            MakeFolders(gen + variant + deck);
            WriteWholeFile(gen + variant + deck + "/as.tga", "card");
        }
    }
    // A standard deck current: nothing goes.
    options_.cur_deck = 0;
    DeckGenDeleteCurrentDeck(loader_.get());
    EXPECT_NE(-1, Num("Alpha"));
    EXPECT_NE(-1, Num("Beta"));

    options_.cur_deck = (EngInt16)Num("Beta");
    // Beta has to be last for the case tested here. With 3 standard decks, Alpha is 3 and Beta 4;
    // once Beta is gone the numbers end at 3, so a current deck left at 4 would be past the end.
    ASSERT_EQ(cards_->DecksGetNumDecks() - 1, options_.cur_deck);
    DeckGenDeleteCurrentDeck(loader_.get());
    EXPECT_EQ(-1, Num("Beta"));
    EXPECT_FALSE(EngFileDirectoryExists(DeckFolder("Beta").c_str()));
    EXPECT_FALSE(EngFileDirectoryExists((gen + "/2Cols/Beta").c_str()));
    EXPECT_FALSE(EngFileDirectoryExists((gen + "/4Cols/Beta").c_str()));
    // Only the deleted deck's cards may go, not the whole variant folder.
    EXPECT_TRUE(EngFileExists((gen + "/4Cols/Alpha/as.tga").c_str()));
    // The next deletion relies on this: no deck is chosen before it, so it removes Alpha because
    // Alpha is now current.
    EXPECT_EQ(Num("Alpha"), options_.cur_deck);

    // The only own deck gone: the last standard deck is current.
    DeckGenDeleteCurrentDeck(loader_.get());
    EXPECT_EQ(-1, Num("Alpha"));
    EXPECT_EQ(standard_ - 1, options_.cur_deck);
}

TEST_F(DeckGenTest, SettingsAreSavedForOwnDecksOnlyAndReadBack) {
    Create("Saved");
    options_.cur_deck = (EngInt16)Num("Saved");
    ASSERT_EQ(1, DeckGenSetupElementsPathAndSettingsForCurDeck(loader_.get(), 0));
    cards_->DecksGetCurrentGenSettings()->fade_level = 0.25f;
    cards_->DecksGetCurrentDeckSettings()->base_type = 1;
    ASSERT_EQ(1, DeckGenSaveSettings(loader_.get()));
    // Both values are changed in memory after the save, so the checks below pass only if loading
    // really brings the saved ones back.
    cards_->DecksGetCurrentGenSettings()->fade_level = 0.0f;
    cards_->DecksGetCurrentDeckSettings()->base_type = 0;
    DeckGenLoadSettings(loader_.get());
    EXPECT_FLOAT_EQ(0.25f, cards_->DecksGetCurrentGenSettings()->fade_level);
    EXPECT_EQ(1, cards_->DecksGetCurrentDeckSettings()->base_type);
    // The deck's own base is its folder's picture once applied.
    ASSERT_EQ(1, DeckGenApplyFilenameSettings(loader_.get(), 0));
    const char* base = cards_->GenerateGetElementFilename(CARDS_ELEM_BASE, 0);
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(DeckFolder("Saved") + "/Base.jpg", std::string(base));

    options_.cur_deck = 0;
    // Deck 0 is a standard deck, so saving is refused with 0.
    EXPECT_EQ(0, DeckGenSaveSettings(loader_.get()));
    options_.cur_deck = 99;
    // Clears the log so that the message checked below can only come from this load. Deck 99 is
    // past the end as long as the list holds fewer than 100 decks.
    ResetLogForTest();
    DeckGenLoadSettings(loader_.get());
    EXPECT_TRUE(LogContains("Could not load settings for deck 99"));
}

}  // namespace
