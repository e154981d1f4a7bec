// Tests of the game's card loading and the deck options: defaults, the card back's elements, falling back to deck
// 0, the colour setting, the deck check, and the card graphics made from the bundle in a real window.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "CardsBasic.h"
#include "CardsTestKit.h"
#include "Decks.h"
#include "EngFile.h"
#include "GLTestFixture.h"
#include "LoadCards.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "TempHome.h"

namespace {

// Runs the card loader in a real window against a pretend game, whose options, quality, colour
// setting and remembered deck are plain fields in GameRecords. The loader is linked to those
// fields by address and to the callbacks by a user pointer, so a test changes a field, asks the
// loader again and sees what was generated, loaded or announced. A deck has to be generated with
// GenerateDeckIfNeeded before CreateGraphics can load its pictures. Paths, log messages and
// textures in Cards then show the outcome.
struct GameRecords {
    DeckOptionsNew options;
    EngUInt8 card_loading = 1;
    EngUInt8 quality = 0;
    DecksVars vars;
    char four = 0;
    std::vector<std::string> notices;
};

// The setting is read afresh at each call, so a test can switch colours between two calls to the
// loader.
char FourColours(void* user) { return ((GameRecords*)user)->four; }
void ShowNotice(void* user, const char* token) { ((GameRecords*)user)->notices.push_back(token); }
// Hiding is written to the same list as the notices shown, which lets a test check that the notice
// was taken away after it appeared.
void HideNotice(void* user) { ((GameRecords*)user)->notices.push_back("hidden"); }

class LoadCardsTest : public GLTestFixture {
protected:
    // The order matters: the window first, as Setup relies on the working folder it chose, then
    // the temporary home, the preference folder, the Cards, and last the loader that is given that
    // Cards.
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        home_ = std::make_unique<TempHome>();
        PrefFolderSetup("Davave Cards Test", 0, nullptr, 1);
        DecksSetDefaultOptions(&records_.options, 1);
        cards_ = std::make_unique<Cards>(FakeGame());
        const LoadCardsGameLink link = {&records_.options, &records_.card_loading, &records_.quality, &records_.vars,
                                        ShowNotice,        HideNotice,             &records_};
        loader_ = std::make_unique<LoadCards>(FakeGame(), cards_.get(), &link);
        // The window made the bundle's resources the working folder, as the game's is.
        loader_->Setup(FourColours, &records_, 0);
    }
    void TearDown() override {
        // The loader was handed a plain pointer to the Cards, so it goes first; the window goes
        // last, while anything that still holds graphics has already been released.
        loader_.reset();
        cards_.reset();
        home_.reset();
        GLTestFixture::TearDown();
    }

    const char* Element(int slot) { return cards_->GenerateGetElement(slot)->filename; }

    std::unique_ptr<TempHome> home_;
    GameRecords records_;
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<LoadCards> loader_;
};

TEST(DeckOptions, DefaultsSetTheClassicDeckAndFirstBackAndAFullResetClearsTheRest) {
    DeckOptionsNew options;
    // The fill of 0x55 makes untouched fields recognisable: the partial reset must leave it in
    // place outside the current deck and back, and the full reset must clear it.
    memset(&options, 0x55, sizeof(options));
    DecksSetDefaultOptions(&options, 0);
    EXPECT_EQ(1, options.cur_deck);
    EXPECT_EQ(0, options.cur_back);
    EXPECT_EQ(0x55, options.four_colours);
    EXPECT_EQ(0x55, options.custom_backs[3][0]);
    DecksSetDefaultOptions(&options, 1);
    EXPECT_EQ(1, options.cur_deck);
    EXPECT_EQ(0, options.four_colours);
    EXPECT_EQ(0, options.custom_backs[3][0]);
    EXPECT_EQ(0, options.reserved[31]);
    // The starting values match neither deck 1 nor quality 0, so the first deck check finds a
    // change.
    DecksVars vars;
    EXPECT_EQ(-1, vars.last_deck);
    EXPECT_EQ(255, vars.last_texture_quality);
    EXPECT_EQ(16, DecksGetNumStandardCardBacksDesktop());
}

TEST_F(LoadCardsTest, TheChosenBackGivesTheBackSideAndOverlayElements) {
    struct Case {
        EngInt16 back;
        const char* back_element;  // the end of the path, or "" for none
        const char* side_element;
        EngInt16 stored;
    };
    const std::string custom = TestProgramFolder() + "/Resources/Back Space";
    // There are 16 standard backs, so custom slot 2 is back 18. Slot 3, back 19, stays empty and
    // gives no back picture.
    strcpy(records_.options.custom_backs[2], custom.c_str());
    // A number outside the standard and custom backs, such as -1 or 40, is put back to 0 in the
    // options too, while the empty custom back 19 stays chosen.
    const Case cases[] = {
        {0, "./Back Indo Black", "./Side Dark Gray", 0},
        {7, "./Back Blue", "./Side Dark Blue 2", 7},
        {-1, "./Back Indo Black", "./Side Dark Gray", 0},
        {40, "./Back Indo Black", "./Side Dark Gray", 0},
        {18, "/Resources/Back Space", "./Side Dark Gray 2", 18},
        {19, "", "./Side Dark Gray 2", 19},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case, so a complaint from an earlier back is not counted for
        // this one.
        ResetLogForTest();
        records_.options.cur_back = c.back;
        DecksSetupElementPathsForCardBackAndDeckSide(loader_.get(), 0);
        const std::string back = Element(CARDS_ELEM_BACK);
        const std::string want = c.back_element;
        // Only the end is compared, as a custom back has a full path. The length is checked first
        // because the unsigned subtraction would wrap on a shorter string. An empty ending matches
        // everything, which is why emptiness is compared separately below.
        EXPECT_TRUE(back.size() >= want.size() && back.compare(back.size() - want.size(), want.size(), want) == 0)
            << c.back << ": " << back;
        EXPECT_EQ(want.empty(), back.empty()) << c.back;
        EXPECT_STREQ(c.side_element, Element(CARDS_ELEM_SIDE)) << c.back;
        EXPECT_STREQ("./Back Overlay", Element(CARDS_ELEM_BACK_OVERLAY)) << c.back;
        EXPECT_EQ(c.stored, records_.options.cur_back) << c.back;
        EXPECT_EQ(c.back == -1 || c.back == 40, LogContains("Bad cur back desktop")) << c.back;
    }
    // The second argument decides on the overlay: 0 set it for every back above, and 1 leaves it
    // empty.
    DecksSetupElementPathsForCardBackAndDeckSide(loader_.get(), 1);
    EXPECT_STREQ("", Element(CARDS_ELEM_BACK_OVERLAY));
}

TEST_F(LoadCardsTest, TheTextureAnswersNameTheDecksPicturesAndNeverHalfSize) {
    records_.options.cur_deck = 1;
    ASSERT_EQ(1, loader_->GenerateDeckIfNeeded(0, 0));
    // Starting at 7 shows that the 0 found afterwards was written by the call.
    char half = 7;
    const char* back = loader_->GetMcTextureFilenameCB(cards_.get(), CARDS_TEX_BACK, &half, 1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(std::string(cards_->GenerateGetGeneratedCardsPath()) + "/ba.tga", back);
    EXPECT_EQ(0, half);
    EXPECT_STREQ("Back Blue.jpg", loader_->GetMcTextureFilenameCB(cards_.get(), CARDS_TEX_BACK_FALLBACK, nullptr, 0));
    EXPECT_EQ(nullptr, loader_->GetMcTextureFilenameCB(cards_.get(), CARDS_TEX_SHADOW, nullptr, 0));
    EXPECT_EQ(nullptr, loader_->GetMcTextureFilenameCB(cards_.get(), CARDS_TEX_SPACES, nullptr, 0));
    // With the file gone the answer turns to null, so the name is given only while the picture
    // exists.
    EngFileDelete((std::string(cards_->GenerateGetGeneratedCardsPath()) + "/ds.tga").c_str(), 0);
    EXPECT_EQ(nullptr, loader_->GetMcTextureFilenameCB(cards_.get(), CARDS_TEX_DECK_SIDE, nullptr, 0));
    EXPECT_STREQ("DeckSide4.x", LoadCardsGetMcXfileFilenameCB(0));
    EXPECT_EQ(nullptr, LoadCardsGetMcXfileFilenameCB(1));
}

TEST_F(LoadCardsTest, ADeckOutsideTheListOrAFailingUserDeckFallsBackToDeckZero) {
    // Deck 60 is beyond the list. Even a call with 1 as its first argument puts the option back to
    // 0.
    records_.options.cur_deck = 60;
    EXPECT_EQ(1, loader_->GenerateDeckIfNeeded(1, 0));
    EXPECT_EQ(0, records_.options.cur_deck);

    // A user deck whose settings file is missing.
    const char* folder = cards_->DecksGetUserDecksDirectory("Broken", 1, CARDS_DECK_KIND_COMMON);
    ASSERT_NE(nullptr, folder);
    MakeFolders(folder);
    // The list is read again to take in the new folder, which becomes deck 2 after the two already
    // there.
    cards_->DecksGetDecks();
    ASSERT_EQ(3, cards_->DecksGetNumDecks());
    records_.options.cur_deck = 2;
    EXPECT_EQ(1, loader_->GenerateDeckIfNeeded(0, 0));
    EXPECT_TRUE(LogContains("Generating deck failed, trying deck 0."));
    EXPECT_EQ(0, records_.options.cur_deck);
    // Deck 0 was made by the call before, so now there is nothing left to generate.
    EXPECT_EQ(0, loader_->GenerateDeckIfNeeded(0, 0));
}

TEST_F(LoadCardsTest, ChangingOnlyTheColoursReloadsTheFacesWithoutGeneratingAgain) {
    records_.options.cur_deck = 1;
    ASSERT_EQ(1, loader_->GenerateDeckIfNeeded(0, 0));
    // Both colour sets are made in turn, first two colours and then four, so the switch back
    // further down finds its pictures ready.
    records_.four = 1;
    ASSERT_EQ(1, loader_->GenerateDeckIfNeeded(0, 0));
    ASSERT_EQ(1, loader_->CreateGraphics());
    const std::string four_path = cards_->GenerateGetGeneratedCardsPath();
    EXPECT_NE(std::string::npos, four_path.find("/4Cols/"));
    // With the textures released, a face found afterwards can only come from a reload.
    cards_->ReleaseCardTextures();
    records_.four = 0;
    // The 0 says that nothing was generated, yet the path must move to the two-colour folder and
    // the faces must be loaded from it.
    EXPECT_EQ(0, loader_->GenerateDeckIfNeeded(0, 0));
    EXPECT_NE(std::string::npos, std::string(cards_->GenerateGetGeneratedCardsPath()).find("/2Cols/"));
    EXPECT_NE(nullptr, cards_->GetCardFaceTexture(CardsGetNumberFromSuitAndRank(2, 12), 1));
    // Asked again without a change, nothing is reloaded.
    cards_->ReleaseCardTextures();
    EXPECT_EQ(0, loader_->GenerateDeckIfNeeded(0, 0));
    EXPECT_EQ(nullptr, cards_->GetCardFaceTexture(CardsGetNumberFromSuitAndRank(2, 12), 0));
}

TEST_F(LoadCardsTest, TheCardGraphicsComeFromTheGeneratedDeck) {
    records_.options.cur_deck = 1;
    // With 1 as its first argument the call only tells whether a deck is needed: the next call
    // still returns 1, which it would not do for a deck already made.
    ASSERT_EQ(1, loader_->GenerateDeckIfNeeded(1, 0));
    ASSERT_EQ(1, loader_->GenerateDeckIfNeeded(0, 0));
    ASSERT_EQ(1, loader_->CreateGraphics());
    // Card numbers are 14 apart from suit to suit: 1, 15, 29 and 43 are the aces, and 13 and 55
    // are the kings of the first and last suits.
    for (int number : {1, 13, 15, 29, 43, 55}) {
        EXPECT_NE(nullptr, cards_->GetCardFaceTexture(number, 1)) << number;
    }
    EXPECT_TRUE(cards_->GetCardBackTexture()->IsOk());
    EXPECT_NE(nullptr, cards_->GetDeckSideModel());
    EXPECT_TRUE(cards_->GetLettersTexture()->IsOk());
    EXPECT_FLOAT_EQ(5.8f, cards_->GetCardWidth());
    EXPECT_FLOAT_EQ(8.12f, cards_->GetCardHeight());
    EXPECT_FLOAT_EQ(0.05f, cards_->GetCardThickness());
    EXPECT_EQ(1, records_.vars.face_loading);

    // One face by its position: 14 is suit 1, rank 1, the ace of spades.
    loader_->DestroyGraphics();
    EXPECT_EQ(nullptr, cards_->GetDeckSideModel());
    // Positions count 13 to a suit and card numbers 14, so position 14 ends up as number 15. Card
    // 1 stays empty, which shows that a single face was loaded.
    ASSERT_EQ(1, loader_->LoadCardFaces(14));
    EXPECT_NE(nullptr, cards_->GetCardFaceTexture(15, 0));
    EXPECT_EQ(nullptr, cards_->GetCardFaceTexture(1, 0));
}

TEST_F(LoadCardsTest, TheDeckCheckReloadsOnlyForAChangeOrWhenToldTo) {
    records_.options.cur_deck = 1;
    struct Step {
        char reason;
        std::function<void()> before;
        bool reloads;
        const char* notice;
    };
    // The steps build on each other. The first loads the deck and the second finds it unchanged;
    // the edited and back-changed reasons reload even though no field differs; the last two change
    // the quality and then the deck.
    const std::vector<Step> steps = {
        {DECKS_CHECK_IF_CHANGED, [] {}, true, "Decks_PleaseWait"},
        {DECKS_CHECK_IF_CHANGED, [] {}, false, nullptr},
        {DECKS_CHECK_DECK_EDITED, [] {}, true, "Decks_ApplyingNewDeck"},
        {DECKS_CHECK_BACK_CHANGED, [] {}, true, "Decks_ChangingCardBack"},
        {DECKS_CHECK_IF_CHANGED, [this] { records_.quality = 1; }, true, "Decks_PleaseWait"},
        {DECKS_CHECK_IF_CHANGED, [this] { records_.options.cur_deck = 0; }, true, "Decks_PleaseWait"},
    };
    for (size_t i = 0; i < steps.size(); i++) {
        steps[i].before();
        // Cleared after the change and just before the check, so the list holds the notices of
        // this step alone.
        records_.notices.clear();
        DecksCheckIfDeckChanged(loader_.get(), steps[i].reason, 1);
        if (steps[i].reloads) {
            EXPECT_EQ((std::vector<std::string>{steps[i].notice, "hidden"}), records_.notices) << "step " << i;
        } else {
            EXPECT_TRUE(records_.notices.empty()) << "step " << i;
        }
    }
    // The check remembers the deck and quality it loaded, and later checks compare against these.
    EXPECT_EQ(0, records_.vars.last_deck);
    EXPECT_EQ(1, records_.vars.last_texture_quality);
}

}  // namespace
