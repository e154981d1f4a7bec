// The deck designer in the game's skin on a real window, over a real card adapter in a temporary home with a
// deck made from the template: every page drawn with its samples, a slider drag that regenerates once at its
// release, an edit by an outside "editor" program picked up by its modification time, and Done rebuilding the
// deck with both colour variants' old pictures gone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "CardsScreens.h"
#include "DeckGen.h"
#include "DeckGenControl.h"
#include "DeckGenPages.h"
#include "Decks.h"
#include "EngFile.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "GameGuiFixture.h"
#include "LoadCards.h"
#include "MWinButton.h"
#include "MWinSettings.h"
#include "MWinScreens.h"
#include "PrefFolder.h"
#include "Screens.h"
#include "TempHome.h"
#include "UserInfo.h"
#include "WaitFor.h"

namespace {

Game* NoGame() {
    static char game;
    return reinterpret_cast<Game*>(&game);
}

char FourColours(void*) { return 1; }

class DeckGenScreenTest : public GameGuiFixture {
protected:
    void SetUp() override {
        saved_time_ = eng_main_current_time;
        saved_windowed_ = eng_main_window_windowed;
        home_ = std::make_unique<TempHome>();
        PrefFolderSetup("Davave Designer Test", 0, nullptr, 1);
        GameGuiFixture::SetUp();
        if (HasFatalFailure()) return;
        // The bundle's English texts, as the game reads them (the window made the resources the working folder).
        ASSERT_EQ(1, EngLanguagesInit("Languages", nullptr, 0));
        memset(&user_, 0, sizeof(user_));
        strcpy(user_.name, "Ann");
        DecksSetDefaultOptions(&user_.options.decks, 1);
        cards_ = std::make_unique<Cards>(NoGame());
        const LoadCardsGameLink cards_link = {&user_.options.decks, &card_loading_, &quality_, &vars_,
                                              nullptr,              nullptr,        nullptr};
        loader_ = std::make_unique<LoadCards>(NoGame(), cards_.get(), &cards_link);
        loader_->Setup(FourColours, nullptr, 0);
        ASSERT_EQ(DECK_GEN_CREATED, DeckGenCreateNewDeck(loader_.get(), "Test"));
        DeckGenSearchForDecks(loader_.get());
        user_.options.decks.cur_deck = (EngInt16)DeckGenGetDeckNumFromName(loader_.get(), "Test");
        folder_ = cards_->DecksGetUserDecksDirectory("Test", 0, CARDS_DECK_KIND_COMMON);
        link_ = {loader_.get(), &user_, &game_mode_, nullptr, nullptr, nullptr, nullptr};
        screens_ = std::make_unique<MWinScreens>(mwin_, 0);
        set_ = std::make_unique<CardsScreens>(screens_.get(), &link_);
        ASSERT_EQ(1, set_->AddScreens());
    }
    void BeforeCloseDown() override {
        if (screens_) {
            screens_->End(0);
            screens_->RemoveAllScreens();
        }
        set_.reset();
        screens_.reset();
        loader_.reset();
        cards_.reset();
        GameGuiFixture::BeforeCloseDown();
    }
    void TearDown() override {
        GameGuiFixture::TearDown();
        EngLanguagesExit();
        home_.reset();
        eng_main_current_time = saved_time_;
        eng_main_window_windowed = saved_windowed_;
    }
    DeckGenCC* Designer() { return set_->GetDesigner(); }
    MWinButton* B(const char* id) { return Designer()->Button(id); }
    void Start() {
        screens_->StartScreen(DECK_SCREEN_DESIGNER, -1);
        Draw();
    }
    void ShowPage(int page) {
        user_.options.deck_gen_page = (EngUInt8)page;
        ASSERT_EQ(1, Designer()->ButtonsCallback(B("EditSet"), nullptr));
        Draw();
    }
    // The next poll of the designer for an outside edit, which looks once a second on the main clock.
    void PollForEdits() {
        eng_main_current_time += 1.0;
        Designer()->TickCB();
    }
    void SetOwnBase() {
        DeckGenLoadSettings(loader_.get());
        cards_->DecksGetCurrentDeckSettings()->base_type = 1;
        ASSERT_EQ(1, DeckGenSaveSettings(loader_.get()));
    }

    double saved_time_ = 0;
    char saved_windowed_ = 0;
    std::unique_ptr<TempHome> home_;
    UserInfo user_;
    EngUInt8 card_loading_ = 1, quality_ = 0, game_mode_ = DECK_MODE_MENUS;
    DecksVars vars_;
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<LoadCards> loader_;
    std::string folder_;
    DeckScreensLink link_;
    std::unique_ptr<MWinScreens> screens_;
    std::unique_ptr<CardsScreens> set_;
};

TEST_F(DeckGenScreenTest, EveryPageShowsItsControlsAndSamples) {
    Start();
    EXPECT_EQ(DECK_MODE_DESIGNER, game_mode_);
    EXPECT_STREQ("Test", B("Name")->GetTextP());
    const std::string shot = TestScreenPath();
    for (int page = 0; page < DECK_GEN_NUM_PAGES; page++) {
        ShowPage(page);
        for (int i = 0; i < dg_num_cards_displayed[page]; i++) {
            EXPECT_EQ(1, Designer()->Sample(page, i)->IsOk()) << page << " " << dg_cards_displayed[page][i];
        }
        EXPECT_TRUE(SaveFramePng(shot.substr(0, shot.size() - 4) + ".Page" + std::to_string(page) + ".png"));
    }
    // The courts share one set: only the current court's choice stands.
    ShowPage(7);
    EXPECT_TRUE(B("Queens")->IsShown());
    EXPECT_FALSE(B("Kings")->IsShown());
    EXPECT_FALSE(B("MainPipsType")->IsShown());
    // A standard base: its list and no element to edit; the deck's own base: the other way round.
    ShowPage(2);
    EXPECT_TRUE(B("SysBase")->IsShown());
    EXPECT_FALSE(B("EditElem")->IsShown());
    B("Base")->ChoiceSetSel(1, 1);
    Draw();
    EXPECT_EQ(1, cards_->DecksGetCurrentDeckSettings()->base_type);
    EXPECT_FALSE(B("SysBase")->IsShown());
    EXPECT_TRUE(B("EditElem")->IsShown());
    EXPECT_STREQ("Base.jpg", B("ElemName")->GetTextP());
}

// On every page each label and each choice's item reads at full size: a choice's item text and its margins fit its
// box; no control that stands shares its rectangle with another.
TEST_F(DeckGenScreenTest, EveryPageShowsItsTextsAtFullSizeAndApart) {
    Start();
    std::vector<const char*> ids = {"NameText", "TexQualText", "TexQual", "FadeText", "EditText", "EditSet"};
    for (int set = 0; set < DECK_GEN_NUM_SETS; set++) {
        for (int i = 0; i < deck_gen_sets[set].count; i++) ids.push_back(deck_gen_sets[set].controls[i].id);
    }
    const float slack = 0.5f;
    for (int page = 0; page < DECK_GEN_NUM_PAGES; page++) {
        ShowPage(page);
        std::vector<MWinButton*> shown;
        for (const char* id : ids) {
            MWinButton* b = B(id);
            if (b && b->IsShown()) shown.push_back(b);
        }
        for (MWinButton* b : shown) {
            SCOPED_TRACE(std::string("page ") + std::to_string(page) + " " + b->GetID());
            const _Dimension* a = b->GetActualArea();
            const MWinLayoutSettings* l = b->GetLayoutSettings();
            ASSERT_NE(nullptr, l);
            if (b->GetType() == MWIN_BUTTON_CHOICE) {
                for (int item = 0; item < b->ChoiceGetNumItems(); item++) {
                    EXPECT_LE(b->ChoiceTextWidth(item) + 2 * l->choice_text_margin, b->ChoiceGetItemWidth(item) + slack)
                        << b->ChoiceGetItemText(item);
                }
            }
            // Every control clear of every other.
            for (MWinButton* other : shown) {
                if (other <= b) continue;
                const _Dimension* o = other->GetActualArea();
                const bool meet = a->x + slack < o->x + o->width && o->x + slack < a->x + a->width &&
                                  a->y + slack < o->y + o->height && o->y + slack < a->y + a->height;
                EXPECT_FALSE(meet) << "and " << other->GetID();
            }
            // A label's text within its width.
            if (b->GetType() == MWIN_BUTTON_PUSH && b->GetTextP() && b->GetTextP()[0]) {
                EXPECT_LE(b->GetTextWidth(), a->width + slack) << b->GetTextP();
            }
        }
    }
    ShowPage(7);
}

TEST_F(DeckGenScreenTest, AQueensTypeIsCopiedToKingsAndJacks) {
    Start();
    ShowPage(7);
    B("Queens")->ChoiceSetSel(1, 1);
    const CardsDeckSettings* d = cards_->DecksGetCurrentDeckSettings();
    EXPECT_EQ(1, d->kings_type);
    EXPECT_EQ(1, d->jacks_type);
    EXPECT_EQ(1, B("Kings")->ChoiceGetSel());
    EXPECT_EQ(1, B("Jacks")->ChoiceGetSel());
}

TEST_F(DeckGenScreenTest, ASliderDragRegeneratesOnceAtItsRelease) {
    Start();
    ShowPage(0);
    const int before = Designer()->Regenerations();
    const _Dimension* a = B("MainPipsW")->GetOrigArea();
    const float y = a->y + a->height / 2;
    // Press on the thumb's track, drag, release.
    MoveTo(a->x + a->width / 2, y);
    Window()->MsgsMouseButtonPress(0, 1, 1);
    for (int dx = 2; dx <= 30; dx += 4) {
        MoveTo(a->x + a->width / 2 + dx, y);
        Tick();
    }
    EXPECT_EQ(before, Designer()->Regenerations());
    Window()->MsgsMouseButtonPress(0, 0, 1);
    Tick();
    EXPECT_EQ(before + 1, Designer()->Regenerations());
}

TEST_F(DeckGenScreenTest, AnEditByTheChosenEditorIsPickedUp) {
    SetOwnBase();
    // The "editor": a program that rewrites the picture it is given and dates it into the future.
    const std::string editor = home_->Path() + "/editor.sh";
    std::ofstream(editor) << "#!/bin/sh\ncat \"$1\" > \"$1.new\" && printf 'x' >> \"$1.new\" && "
                             "mv \"$1.new\" \"$1\" && touch -d '2030-01-01 00:00:00' \"$1\"\n";
    chmod(editor.c_str(), 0755);
    EngSafeStrcpy(user_.options.deck_gen.editor_app, editor.c_str(), sizeof(user_.options.deck_gen.editor_app));
    eng_main_window_windowed = 1;
    Start();
    ShowPage(2);
    const int before = Designer()->Regenerations();
    const std::string picture = folder_ + "/Base.jpg";
    // A poll before the editor has run finds nothing new.
    PollForEdits();
    EXPECT_EQ(before, Designer()->Regenerations());
    ASSERT_EQ(1, Designer()->EditElemCB());
    // The editor runs on its own; its last step dates the picture into the future.
    ASSERT_TRUE(WaitFor([&] {
        struct stat st;
        return stat(picture.c_str(), &st) == 0 && st.st_mtime > time(nullptr) + 86400;
    })) << "the editor did not rewrite " << picture;
    EXPECT_EQ('x', ReadWholeFile(picture).back());
    PollForEdits();
    EXPECT_EQ(before + 1, Designer()->Regenerations());
    // Once seen, the change is not seen again.
    PollForEdits();
    EXPECT_EQ(before + 1, Designer()->Regenerations());
}

TEST_F(DeckGenScreenTest, DoneDeletesBothColourVariantsAndRebuildsTheDeck) {
    Start();
    ShowPage(0);
    std::string gen = cards_->DecksGetDeckGenPath();
    const std::string base = gen.substr(0, gen.rfind('/'));
    ASSERT_EQ(1, EngFileCreatePrivateDirectoryTree((base + "/2Cols/Test").c_str()));
    WriteWholeFile(base + "/2Cols/Test/as.tga", "old");
    B("SidePipsType")->ChoiceSetSel(0, 1);
    EXPECT_EQ(1, Designer()->Regenerated());
    Designer()->DoneCB(nullptr);
    EXPECT_FALSE(EngFileExists((base + "/2Cols/Test/as.tga").c_str()));
    EXPECT_TRUE(EngFileExists((base + "/4Cols/Test/as.tga").c_str()));
    EXPECT_TRUE(EngFileExists((base + "/4Cols/Test/ks.tga").c_str()));
    EXPECT_EQ(0, Designer()->Regenerated());
    EXPECT_EQ(DECK_MODE_MENUS, game_mode_);
    // The setting was saved with the deck.
    cards_->DecksGetCurrentGenSettings()->side_pips_on = 3;
    DeckGenLoadSettings(loader_.get());
    EXPECT_EQ(0, cards_->DecksGetCurrentGenSettings()->side_pips_on);
}

TEST_F(DeckGenScreenTest, AStandardDeckIsNotOpened) {
    user_.options.decks.cur_deck = 0;
    ResetLogForTest();
    Start();
    EXPECT_TRUE(LogContains("Invalid deck num 0"));
}

}  // namespace
