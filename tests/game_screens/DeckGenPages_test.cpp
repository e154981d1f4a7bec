// The deck designer's control sets on a real window in the game's skin: every control where its table puts it,
// bound to its own field of the card engine's deck settings with its range, the standard-element lists capped
// at 18 rows, and a picture of each set bound to the bundle's Classic deck.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Cards.h"
#include "DeckGenPages.h"
#include "Decks.h"
#include "LoadCards.h"
#include "PrefFolder.h"
#include "GameGuiFixture.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinScrollbar.h"
#include "MWinUtils.h"
#include "MWinWindow.h"
#include "Screens.h"
#include "TempHome.h"

namespace {

// These tests check the tables of designer controls against the card settings they edit. The
// fixture loads deck 0 through a real card adapter and opens a bare window, and AddSet puts one
// set's controls on it and binds them to the adapter's settings. The first test compares table
// rows, field addresses and scrollbar ranges, the second needs only the height calculation, and
// the last draws each set to a picture. The controls are bound to memory owned by the card
// adapter, so the adapter has to exist before a set is added.
char FourColours(void*) { return 1; }

// Gives a non-null Game pointer to constructors that ask for one. It points at a single static
// byte, so it serves only as an address: any code path that reads a Game member through it has
// undefined behaviour.
Game* NoGame() {
    static char game;
    return reinterpret_cast<Game*>(&game);
}

class DeckGenPagesTest : public GameGuiFixture {
protected:
    void SetUp() override {
        GameGuiFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // code below would go on to use a window system that may not have been created.
        if (HasFatalFailure()) return;
        home_ = std::make_unique<TempHome>();
        PrefFolderSetup("Davave Pages Test", 0, nullptr, 1);
        DecksSetDefaultOptions(&options_, 1);
        cards_ = std::make_unique<Cards>(NoGame());
        // The link carries the addresses of the fixture's own members, not values, so those
        // members must live at least as long as the loader.
        const LoadCardsGameLink link = {&options_, &card_loading_, &quality_, &vars_, nullptr, nullptr, nullptr};
        loader_ = std::make_unique<LoadCards>(NoGame(), cards_.get(), &link);
        loader_->Setup(FourColours, nullptr, 0);
        ASSERT_EQ(1, cards_->DecksGetDecks());
        // The settings the controls are bound to come from the current deck, so the deck list is
        // read first and deck 0 is then loaded from it.
        ASSERT_EQ(1, cards_->DecksLoadDeckSettings(0));
        MWinCollection* c = mwin_->GetDesktop()->AddCollection("DeckGenTest");
        MWinWindowCreateInfo info;
        // Fields not set below stay zero, which puts the window at 0, 0 without a title bar, so a
        // control's place in its table is not shifted by a frame.
        memset(&info, 0, sizeof(info));
        info.w = 640;
        info.h = 480;
        MWinCopyID(info.title_texbut_id, "MWIN_TEXBUT_NONE");
        MWinCopyID(info.back_texbut_id, "MWIN_TEXBUT_NONE");
        MWinCopyID(info.title_font_id, "MWIN_FONT_DEFAULT");
        window_ = c->AddWindow("MainWin", &info);
        ASSERT_NE(nullptr, window_);
    }
    // The window side comes down first, while the settings its controls were bound to still exist.
    // The loader goes before the cards because it was built with a pointer to them, and the
    // temporary home goes last.
    void TearDown() override {
        GameGuiFixture::TearDown();
        loader_.reset();
        cards_.reset();
        home_.reset();
    }
    // Adds and binds a set; its controls in table order.
    std::vector<MWinButton*> AddSet(int set) {
        // The vector starts as null pointers, one per table row, and index i stays paired with
        // controls[i]. The checks here are EXPECT because a fatal ASSERT cannot be used in a
        // function that returns a value.
        std::vector<MWinButton*> b(deck_gen_sets[set].count);
        EXPECT_EQ(1, DeckGenAddSetToWindow(window_, set, b.data()));
        for (int i = 0; i < deck_gen_sets[set].count; i++) {
            EXPECT_EQ(1, DeckGenBindControl(b[i], &deck_gen_sets[set].controls[i], cards_.get()))
                << deck_gen_sets[set].controls[i].id;
        }
        return b;
    }

    std::unique_ptr<TempHome> home_;
    DeckOptionsNew options_;
    EngUInt8 card_loading_ = 1, quality_ = 0;
    DecksVars vars_;
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<LoadCards> loader_;
    MWinWindow* window_ = nullptr;
};

TEST_F(DeckGenPagesTest, EachControlEditsItsOwnFieldWithinItsRange) {
    // Both pointers are taken once and the tables below keep addresses inside them, so the current
    // deck must not be replaced during this test.
    CardsGenSettings* g = cards_->DecksGetCurrentGenSettings();
    CardsDeckSettings* d = cards_->DecksGetCurrentDeckSettings();
    struct Case {
        int set;
        const char* id;
        void* field;
        float min, max, step;
    };
    const Case scrollbars[] = {
        {DECK_GEN_SET_PIPS, "MainPipW", &g->main_pip_w, 0.1f, 2, 0.0025f},
        {DECK_GEN_SET_PIPS, "MainPipH", &g->main_pip_h, 0.1f, 2, 0.0025f},
        {DECK_GEN_SET_PIPS, "MainPipsW", &g->main_pips_w, 0.2f, 1.5f, 0.0025f},
        {DECK_GEN_SET_PIPS, "MainPipsH", &g->main_pips_h, 0.2f, 1.5f, 0.0025f},
        {DECK_GEN_SET_PIPS, "MainPipsX", &g->main_pips_x, -1, 1, 0.0025f},
        {DECK_GEN_SET_PIPS, "MainPipsY", &g->main_pips_y, -1, 1, 0.0025f},
        {DECK_GEN_SET_PIPS, "SidePipsX", &g->side_x, 0, 1.2f, 0.0025f},
        {DECK_GEN_SET_PIPS, "SidePipsY", &g->side_y, -0.2f, 1, 0.0025f},
        {DECK_GEN_SET_PIPS, "SidePipsW", &g->side_w, 0.2f, 5, 0.0025f},
        {DECK_GEN_SET_PIPS, "SidePipsH", &g->side_h, 0.2f, 5, 0.0025f},
        {DECK_GEN_SET_RANKS, "RankX", &g->rank_x, 0, 1, 0.01f},
        {DECK_GEN_SET_RANKS, "RankY", &g->rank_y, 0, 1, 0.01f},
        {DECK_GEN_SET_RANKS, "RankW", &g->rank_w, 0.3f, 4, 0.037f},
        {DECK_GEN_SET_RANKS, "RankH", &g->rank_h, 0.3f, 4, 0.037f},
        {DECK_GEN_SET_COURTS, "CourtWidth", &g->court_w, 0.2f, 1.05f, 0.0085f},
        {DECK_GEN_SET_COURTS, "CourtHeight", &g->court_h, 0.2f, 1.05f, 0.0085f},
        {DECK_GEN_SET_COURTS, "CourtX", &g->court_x, -1, 1, 0.02f},
        {DECK_GEN_SET_COURTS, "CourtY", &g->court_y, -1, 1, 0.02f},
        {DECK_GEN_SET_COURTS, "CourtPipsX", &g->court_pips_x, -0.5f, 1.5f, 0.01f},
        {DECK_GEN_SET_COURTS, "CourtPipsY", &g->court_pips_y, -0.5f, 1.5f, 0.01f},
        {DECK_GEN_SET_COURTS, "CourtPipsW", &g->court_pips_w, 0.1f, 2.5f, 0.024f},
        {DECK_GEN_SET_COURTS, "CourtPipsH", &g->court_pips_h, 0.1f, 2.5f, 0.024f},
    };
    for (const Case& c : scrollbars) {
        const DeckGenControl* control = DeckGenFindControl(c.set, c.id);
        ASSERT_NE(nullptr, control) << c.id;
        // Comparing addresses rather than values catches a row wired to a neighbouring field that
        // happens to hold the same number.
        EXPECT_EQ(c.field, DeckGenFieldPointer(cards_.get(), control)) << c.id;
        // A stored value past the range comes to its end when the control is bound.
        *(float*)c.field = c.max + 1;
        // The value is stored before AddSet because binding is what clamps it: MainPipW has a
        // maximum of 2, so 3 is stored and 2 must be read back below.
        MWinButton* b = nullptr;
        std::vector<MWinButton*> all = AddSet(c.set);
        for (int i = 0; i < deck_gen_sets[c.set].count; i++) {
            // The match is by address, so it relies on DeckGenFindControl returning a pointer into
            // the set's own table.
            if (&deck_gen_sets[c.set].controls[i] == control) b = all[i];
        }
        ASSERT_NE(nullptr, b);
        // The cast is unchecked, so a row added to this list must name a scrollbar.
        MWinScrollbar* bar = static_cast<MWinScrollbar*>(b);
        EXPECT_FLOAT_EQ(c.min, (float)bar->GetMin()) << c.id;
        EXPECT_FLOAT_EQ(c.max, (float)bar->GetMax()) << c.id;
        EXPECT_NEAR(c.step, (float)bar->GetArrowStep(), 1e-4) << c.id;
        EXPECT_FLOAT_EQ(c.max, *(float*)c.field) << c.id;
        // The next row often adds the same set again, so the window is emptied to keep a single
        // copy of each id. The pointers in all and b are not used after this.
        window_->RemoveAllButtons();
    }
    struct Field {
        const char* id;
        void* field;
        int items;
    };
    const Field choices[] = {
        {"MainPipsType", &g->main_pips_on, 2}, {"SidePipsType", &g->side_pips_on, 4}, {"Base", &d->base_type, 2},
        {"UseBaseCol", &g->use_base_col, 2},   {"Suits", &d->suits_type, 2},          {"SuitCols", &g->suits_no_colours, 2},
        {"SuitTrans", &g->suits_trans, 2},     {"Ranks", &d->ranks_type, 2},          {"RanksOn", &g->ranks_on, 3},
        {"RankTrans", &g->rank_trans, 2},      {"Aces", &d->aces_type, 3},            {"AcesCenterPip", &d->aces_have_center_pip, 2},
        {"Kings", &d->kings_type, 2},          {"Queens", &d->queens_type, 2},        {"Jacks", &d->jacks_type, 2},
        {"CourtMirror", &g->court_mirrored, 2}, {"CourtPips", &g->court_pips, 4},     {"SysShape", &d->shape_index, -1},
        {"SysBase", &d->base_index, -1},       {"SysSuits", &d->suits_index, -1},     {"SysRanks", &d->ranks_index, -1},
        {"SysAces", &d->aces_index, -1},       {"SysKings", &d->kings_index, -1},     {"SysQueens", &d->queens_index, -1},
        {"SysJacks", &d->jacks_index, -1},     {"BaseCol", &g->base_col, -1},         {"DavaveCol", &g->hearts_col, -1},
        {"DiamondsCol", &g->diamonds_col, -1}, {"SpadesCol", &g->spades_col, -1},    {"ClubsCol", &g->clubs_col, -1},
    };
    // No controls are created here; only the table rows are examined. An item count of -1 means
    // that just the field address is compared.
    for (const Field& f : choices) {
        const DeckGenControl* control = DeckGenFindAnyControl(f.id, nullptr);
        ASSERT_NE(nullptr, control) << f.id;
        EXPECT_EQ(f.field, DeckGenFieldPointer(cards_.get(), control)) << f.id;
        if (f.items > 0) {
            EXPECT_EQ(f.items, control->items) << f.id;
        }
    }
}

TEST_F(DeckGenPagesTest, StandardListsShowAtMostEighteenRows) {
    const DeckGenControl* base = DeckGenFindControl(DECK_GEN_SET_BASE, "SysBase");
    const DeckGenControl* suits = DeckGenFindControl(DECK_GEN_SET_SUITS, "SysSuits");
    struct Case {
        const DeckGenControl* list;
        int entries;
        float height;
    };
    // A row is 19 high: 3 suits give 57, 18 give 342, and 25 are capped at 342. The base list
    // keeps the full 342 whatever its number of entries, even with none.
    const Case cases[] = {{suits, 0, 0}, {suits, 3, 57}, {suits, 18, 342}, {suits, 25, 342},
                          {base, 0, 342}, {base, 2, 342}, {base, 40, 342}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.height, DeckGenListHeight(c.list, c.entries)) << c.list->id << " " << c.entries;
    }
}

// One picture per set, bound to the Classic deck.
TEST_F(DeckGenPagesTest, EverySetDrawsBoundToTheClassicDeck) {
    for (int set = 0; set < DECK_GEN_NUM_SETS; set++) {
        window_->RemoveAllButtons();
        std::vector<MWinButton*> b = AddSet(set);
        // The courts' set as the designer's queens page shows it: the kings' and jacks' own controls stand only on
        // their pages, in the same places.
        for (MWinButton* button : b) {
            for (const char* other : {"SysKings", "KingsText", "Kings", "SysJacks", "JacksText", "Jacks"}) {
                if (set == DECK_GEN_SET_COURTS && !strcmp(button->GetID(), other)) button->Hide();
            }
        }
        Draw();
        const std::string path = TestScreenPath();
        // Dropping the last four characters removes ".png", so a path ending in "Name.png" becomes
        // "Name.<set name>.png" and the sets do not overwrite each other's picture.
        EXPECT_TRUE(SaveFramePng(path.substr(0, path.size() - 4) + "." + deck_gen_sets[set].name + ".png"));
    }
}

}  // namespace
