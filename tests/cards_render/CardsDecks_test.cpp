// Tests of the deck list, the element catalogue and the deck settings file: what is listed and in which order,
// reading and writing the file (LF and CR LF, names, bounds, damage), user decks and the colour folders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Cards.h"
#include "CardsTestKit.h"
#include "EngFile.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "TempHome.h"

namespace {

// Each test gets its own folder tree, holding one standard deck, "Std", and a small set of element
// pictures, plus a fresh Cards pointed at both. The catalogue is read through free functions
// rather than through cards_, so a test sees the pictures that SetUp put in place.
class DecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        PrefFolderSetup("Davave Cards Test", 0, nullptr, 1);
        tree_ = MakeDeckTree("cards_decks");
        // The prefix ends in a blank and the names below carry the rest, so "Shapes/Normal
        // Shape.png" lands in the folder "Element Shapes".
        const std::string e = tree_.elements + "/Element ";
        // The names are out of order on purpose, with mixed extensions and capitals, so the tests
        // can tell sorting and filtering from mere creation order. Notes.txt must not be counted
        // as a suit.
        for (const char* f : {"Shapes/Normal Shape.png", "Shapes/Print Shape.png", "Shapes/Round SHAPE.PNG",
                              "Bases/Plain Base.png", "Bases/Print Base.png", "Suits/Type 2 Suits.png",
                              "Suits/Classic Suits.tga", "Suits/Type 1 Suits.jpg", "Ranks/Type 1 Ranks.png",
                              "Aces/English 2 Aces.png", "Courts/Classic Jacks.png", "Courts/Classic Queens.png",
                              "Courts/Classic Kings.png", "Suits/Notes.txt"}) {
            TouchFile(e + f);
        }
        // One known key is enough for a valid settings file. This deck is number 0 wherever a test
        // adds no deck that sorts before it.
        WriteWholeFile(tree_.settings + "/Std.dat", "MCG_RANKS_ON: 1\n");
        cards_ = std::make_unique<Cards>(FakeGame());
        ASSERT_EQ(1, cards_->DecksSetPaths(tree_.settings.c_str(), tree_.elements.c_str(), nullptr, tree_.gen.c_str()));
    }
    void TearDown() override { RemoveTree(tree_.root); }

    // Reads a file made of the given text into the current settings.
    char ReadText(const std::string& text) {
        // The file goes in the root, not in the settings folder, where a .dat file would be listed
        // as a deck. The result is 1 for a file that was accepted and 0 for one that was refused.
        const std::string path = tree_.root + "/read.dat";
        WriteWholeFile(path, text);
        return cards_->DecksReadSettingsFile(path.c_str());
    }

    // The current settings as the writer writes them: compares every field, none of the padding.
    std::string SettingsText() {
        const std::string path = tree_.root + "/compare.dat";
        EXPECT_EQ(1, cards_->DecksWriteSettingsFile(path.c_str()));
        return ReadWholeFile(path);
    }

    // Members are constructed before SetUp runs, so this one is in place before the preference
    // folder is set up and the decks are listed.
    TempHome home_;
    DeckTree tree_;
    std::unique_ptr<Cards> cards_;
};

TEST_F(DecksTest, TheCatalogueListsPicturesByNameWithTheSpecialEntriesFirst) {
    // "Type 1" and "Type 2" come before "Classic", although C sorts before T.
    ASSERT_EQ(3, CardsDecksGetNumStandardSuits());
    EXPECT_STREQ("Type 1", CardsDecksGetTypeStr(CARDS_DECKS_TYPE_SUITS, 0));
    EXPECT_STREQ("Type 2", CardsDecksGetTypeStr(CARDS_DECKS_TYPE_SUITS, 1));
    EXPECT_STREQ("Classic", CardsDecksGetTypeStr(CARDS_DECKS_TYPE_SUITS, 2));
    // "Print" pictures are for printing; a name in capitals is listed under its word.
    ASSERT_EQ(2, CardsDecksGetNumStandardShapes());
    EXPECT_STREQ("Normal", CardsDecksGetStandardShapeStr(0, nullptr, nullptr));
    EXPECT_STREQ("Round", CardsDecksGetStandardShapeStr(1, nullptr, nullptr));
    EXPECT_STREQ("Use Suits", CardsDecksGetStandardAcesStr(0, nullptr, nullptr));
    EXPECT_STREQ("English 2", CardsDecksGetStandardAcesStr(1, nullptr, nullptr));
    // The jacks, queens and kings pictures of one name make a single entry. "None" has no picture
    // behind it, which gives two entries in all.
    ASSERT_EQ(2, CardsDecksGetNumStandardCourts());
    EXPECT_STREQ("None", CardsDecksGetStandardCourtsStr(0, nullptr, nullptr));
    EXPECT_STREQ("Classic", CardsDecksGetStandardCourtsStr(1, nullptr, nullptr));
    // Index 3 is one past the last suit. Bad indexes and types give a printable text, not a null
    // pointer.
    EXPECT_STREQ("???", CardsDecksGetTypeStr(CARDS_DECKS_TYPE_SUITS, 3));
    EXPECT_STREQ("???", CardsDecksGetTypeStr(9, 0));
}

TEST_F(DecksTest, ALineWithOnlyTheRanksModeGivesTheDefaultsWithThatMode) {
    ASSERT_EQ(1, ReadText("MCG_RANKS_ON: 2\n"));
    // The text is taken before the settings are overwritten below, because both sides of the
    // comparison are written from the same current settings.
    const std::string read = SettingsText();
    *cards_->DecksGetCurrentGenSettings() = m_default_gen_settings;
    *cards_->DecksGetCurrentDeckSettings() = m_default_deck_settings;
    cards_->DecksGetCurrentGenSettings()->ranks_on = 2;
    EXPECT_EQ(SettingsText(), read);
}

TEST_F(DecksTest, WrittenFilesReadBackTheSameWithLfOrCrLf) {
    CardsGenSettings* gen = cards_->DecksGetCurrentGenSettings();
    CardsDeckSettings* deck = cards_->DecksGetCurrentDeckSettings();
    *gen = m_default_gen_settings;
    gen->court_w = 0.625f;
    gen->side_pips_on = 3;
    gen->clubs_col[1] = 0.5f;
    gen->fade_level = 0.333333f;
    *deck = m_default_deck_settings;
    // The file stores the name, not the number: index 2 is written as "Classic" and looked up
    // again when read.
    deck->suits_index = 2;
    deck->aces_type = 2;
    // gen points at the live settings, which each ReadText below overwrites, so the expected
    // values have to be a copy.
    const CardsGenSettings gen_written = *gen;
    const std::string deck_written = SettingsText();
    const std::string path = tree_.root + "/written.dat";
    ASSERT_EQ(1, cards_->DecksWriteSettingsFile(path.c_str()));
    const std::string crlf = ReadWholeFile(path);
    EXPECT_NE(std::string::npos, crlf.find("MCG_FADE_LEVEL: 0.333333\r\n"));
    EXPECT_NE(std::string::npos, crlf.find("DG_DEFAULT_SUITS_STR: Classic\r\n"));
    std::string lf;
    for (char c : crlf) {
        if (c != '\r') lf += c;
    }
    for (const std::string& text : {crlf, lf}) {
        ASSERT_EQ(1, ReadText(text));
        EXPECT_FLOAT_EQ(gen_written.court_w, gen->court_w);
        EXPECT_EQ(3, gen->side_pips_on);
        EXPECT_FLOAT_EQ(0.5f, gen->clubs_col[1]);
        EXPECT_NEAR(gen_written.fade_level, gen->fade_level, 1e-6f);
        EXPECT_EQ(deck_written, SettingsText());
    }
}

TEST_F(DecksTest, NameKeysMatchWholeNamesOnly) {
    struct Case {
        const char* line;
        int suits_index;
    };
    // Index 0, "Type 1", is the default, so a name that matches nothing ends there. Only the first
    // case can show a real match.
    const Case cases[] = {
        {"DG_DEFAULT_SUITS_STR: Type 2\n", 1},
        {"DG_DEFAULT_SUITS_STR: Type 2 \n", 0},  // a trailing blank matches nothing
        {"DG_DEFAULT_SUITS_STR: classic\n", 0},  // case counts
        {"DG_DEFAULT_SUITS_STR: ../../etc\n", 0},
        {"DG_DEFAULT_SUITS_STR: \n", 0},
    };
    for (const Case& c : cases) {
        ReadText(std::string("MCG_RANKS_ON: 1\n") + c.line);
        EXPECT_EQ(c.suits_index, cards_->DecksGetCurrentDeckSettings()->suits_index) << c.line;
    }
    // An index outside its list is written as "???", which reads back as the default.
    cards_->DecksGetCurrentDeckSettings()->aces_index = 40;
    const std::string path = tree_.root + "/aces.dat";
    ASSERT_EQ(1, cards_->DecksWriteSettingsFile(path.c_str()));
    EXPECT_NE(std::string::npos, ReadWholeFile(path).find("DG_DEFAULT_ACES_STR: ???\r\n"));
    ASSERT_EQ(1, cards_->DecksReadSettingsFile(path.c_str()));
    EXPECT_EQ(0, cards_->DecksGetCurrentDeckSettings()->aces_index);
}

TEST_F(DecksTest, ValuesFromAFileAreKeptWithinBounds) {
    struct Case {
        const char* line;
        // A pointer to member lets each row name the field its key should fill.
        float CardsGenSettings::*field;
        float expected;
    };
    // The values run past both ends: 1e30 and inf stop at the upper bound, -4 at the lower. A nan
    // compares false with everything, so a plain "too small or too large" test would let it
    // through.
    const Case cases[] = {
        {"MCG_COURT_CARDS_WIDTH: 1e30\n", &CardsGenSettings::court_w, 1.5f},
        {"MCG_RANK_W: nan\n", &CardsGenSettings::rank_w, 0.1f},
        {"MCG_MAIN_PIP_H: -4\n", &CardsGenSettings::main_pip_h, 0.05f},
        {"MCG_SIDE_PIPS_W: inf\n", &CardsGenSettings::side_w, 6.0f},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        // A value out of bounds is corrected and logged, but the file is still accepted.
        ASSERT_EQ(1, ReadText(c.line)) << c.line;
        EXPECT_FLOAT_EQ(c.expected, cards_->DecksGetCurrentGenSettings()->*c.field) << c.line;
        EXPECT_TRUE(LogContains("out of bounds")) << c.line;
    }
    // MCG_DAVAVE_COL fills hearts_col. Its parts are bounded one by one: 2 becomes 1 and -1
    // becomes 0.
    ASSERT_EQ(1, ReadText("MCG_SIDE_PIPS_ON: 1000\nMCG_NUM_ACES_PICS: -7\nMCG_DAVAVE_COL: 2 -1 0.5\n"));
    EXPECT_EQ(3, cards_->DecksGetCurrentGenSettings()->side_pips_on);
    EXPECT_EQ(0, cards_->DecksGetCurrentGenSettings()->num_aces_pics);
    EXPECT_FLOAT_EQ(1.0f, cards_->DecksGetCurrentGenSettings()->hearts_col[0]);
    EXPECT_FLOAT_EQ(0.0f, cards_->DecksGetCurrentGenSettings()->hearts_col[1]);
}

TEST_F(DecksTest, LinesAreReadInPiecesAndDamagedFilesAreRefused) {
    // A key that starts a 126-character piece is read from that piece.
    ASSERT_EQ(1, ReadText(std::string(126, 'x') + "MCG_RANKS_ON: 2\n"));
    // The filler takes up characters 0 to 125, so the key opens the second piece although no line
    // break comes before it.
    EXPECT_EQ(2, cards_->DecksGetCurrentGenSettings()->ranks_on);
    // A key cut by the piece boundary is not.
    ASSERT_EQ(1, ReadText("MCG_SIDE_PIPS_ON: 1\n" + std::string(120, 'x') + "MCG_RANKS_ON: 2\n"));
    // 120 filler characters leave room for "MCG_RA" in the first piece, and "NKS_ON: 2" falls into
    // the next, so neither holds the key. The side pips line gives the file one good key, without
    // which it would be refused. Getting 1 after the earlier 2 shows that a read does not keep old
    // values.
    EXPECT_EQ(1, cards_->DecksGetCurrentGenSettings()->ranks_on);

    struct Case {
        const char* what;
        // A std::string, not a char pointer, because one text contains a zero byte. Its length is
        // given as 18: 16 characters for the first line, then the zero and a line feed.
        std::string text;
    };
    const Case cases[] = {
        {"zero byte", std::string("MCG_RANKS_ON: 2\n\0\n", 18)},
        {"no key", "hello\nworld\n"},
        {"far too long", std::string(70000, 'M')},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(0, ReadText(c.text)) << c.what;
        EXPECT_TRUE(LogContains("Damaged settings file")) << c.what;
        // The zero-byte file sets mode 2 before the damage, yet the default stands: a refused file
        // leaves no half-read values behind.
        EXPECT_EQ(m_default_gen_settings.ranks_on, cards_->DecksGetCurrentGenSettings()->ranks_on) << c.what;
    }
}

TEST_F(DecksTest, TheListHoldsStandardDecksByNameThenUserDecksUpToFifty) {
    for (int i = 0; i < 44; i++) {
        char name[16];
        // The files are made from 43 down to 00, so the rising order checked below must come from
        // sorting.
        snprintf(name, sizeof(name), "Deck %02d.dat", 43 - i);
        WriteWholeFile(tree_.settings + "/" + name, "MCG_RANKS_ON: 1\n");
    }
    // A bare ".dat" has no name in front of its extension and is left out. "A.DAT" counts, as the
    // case of the extension does not matter.
    TouchFile(tree_.settings + "/.dat");
    TouchFile(tree_.settings + "/A.DAT");
    const std::string user = cards_->DecksGetUserDecksDirectory(nullptr, 1, CARDS_DECK_KIND_COMMON);
    // User decks are folders. With 46 standard decks only four places of the 50 are left, so "Mine
    // 5" and "Mine 6" drop out.
    for (const char* name : {"Mine 1", "Mine 2", "Mine 3", "Mine 4", "Mine 5", "Mine 6"}) {
        MakeFolders(user + "/" + name);
    }
    MakeFolders(user + "/.hidden");
    TouchFile(user + "/Not a folder");
    // The list was made in SetUp, so it must be made again to take in the files and folders added
    // since.
    ASSERT_EQ(1, cards_->DecksGetDecks());
    // 46 standard decks (the one-letter name included), then the first four user decks.
    EXPECT_EQ(46, cards_->DecksGetNumStandardDecks());
    EXPECT_EQ(50, cards_->DecksGetNumDecks());
    EXPECT_STREQ("A", cards_->DecksGetDeckName(0));
    EXPECT_STREQ("Deck 00", cards_->DecksGetDeckName(1));
    // "A" is 0, "Deck 00" to "Deck 43" are 1 to 44, and "Std" is 45.
    EXPECT_STREQ("Std", cards_->DecksGetDeckName(45));
    EXPECT_STREQ("Mine 1", cards_->DecksGetDeckName(46));
    EXPECT_STREQ("Mine 4", cards_->DecksGetDeckName(49));
    EXPECT_EQ(CARDS_DECK_KIND_COMMON, cards_->DecksGetDeckKind(46));
    EXPECT_STREQ("???", cards_->DecksGetDeckName(50));
}

TEST_F(DecksTest, UserDecksAreSavedAndLoadedButStandardDecksAreNot) {
    const std::string user = cards_->DecksGetUserDecksDirectory(nullptr, 1, CARDS_DECK_KIND_COMMON);
    MakeFolders(user + "/Mine");
    ASSERT_EQ(1, cards_->DecksGetDecks());
    ASSERT_EQ(2, cards_->DecksGetNumDecks());
    EXPECT_EQ(0, cards_->DecksSaveDeckSettings(0));
    EXPECT_TRUE(LogContains("Cannot change standard deck (0)"));
    cards_->DecksGetCurrentGenSettings()->rank_x = 0.25f;
    ASSERT_EQ(1, cards_->DecksSaveDeckSettings(1));
    // Loading deck 0 replaces the current settings, so the 0.25 found after the next load can only
    // come from the saved file.
    ASSERT_EQ(1, cards_->DecksLoadDeckSettings(0));
    EXPECT_FLOAT_EQ(m_default_gen_settings.rank_x, cards_->DecksGetCurrentGenSettings()->rank_x);
    ASSERT_EQ(1, cards_->DecksLoadDeckSettings(1));
    EXPECT_FLOAT_EQ(0.25f, cards_->DecksGetCurrentGenSettings()->rank_x);
    for (int bad : {-1, 50}) {
        ResetLogForTest();
        // A value that is not the default is planted first, so the check below proves that a
        // failed load puts the defaults back.
        cards_->DecksGetCurrentGenSettings()->rank_x = 0.7f;
        EXPECT_EQ(0, cards_->DecksLoadDeckSettings(bad));
        EXPECT_TRUE(LogContains("Invalid deck num " + std::to_string(bad)));
        EXPECT_FLOAT_EQ(m_default_gen_settings.rank_x, cards_->DecksGetCurrentGenSettings()->rank_x);
    }
    // A deck name that would leave the decks folder is never made into a path.
    EXPECT_EQ(nullptr, cards_->DecksGetUserDecksDirectory("../Elsewhere", 0, CARDS_DECK_KIND_COMMON));
}

TEST_F(DecksTest, TheColourSettingSwitchesThePicturesFolder) {
    const std::string two = cards_->DecksGetDeckGenPath();
    EXPECT_EQ("/2Cols", two.substr(two.size() - 6));
    // The result says whether the setting changed, not whether the call worked: setting 1 a second
    // time gives 0.
    EXPECT_EQ(1, cards_->DecksSetFourColourSetting(1));
    const std::string four = cards_->DecksGetDeckGenPath();
    EXPECT_EQ(two.substr(0, two.size() - 6) + "/4Cols", four);
    EXPECT_EQ(0, cards_->DecksSetFourColourSetting(1));
    ASSERT_EQ(1, cards_->DecksUpdateGeneratedPathForDeck(0));
    EXPECT_EQ(four + "/Std", cards_->GenerateGetGeneratedCardsPath());
    // Only deck 0 exists here, so number 3 is refused.
    EXPECT_EQ(0, cards_->DecksUpdateGeneratedPathForDeck(3));
}

TEST_F(DecksTest, TheAcesRuleFollowsTheChosenAcesPictures) {
    struct Case {
        int aces_type, aces_index;
        EngUInt8 center_byte;
        int pics, center;
    };
    // Type 0 picks from the standard list and ignores the deck's own centre byte: "Use Suits" has
    // a centre pip with the byte at 0, and "English 2" has none with it at 1. Index 7 ends up like
    // "Use Suits".
    const Case cases[] = {
        {0, 0, 0, 0, 1},  // "Use Suits"
        {0, 1, 1, 1, 0},  // "English 2"
        {1, 0, 1, 1, 1},  // the deck's own single picture
        {2, 0, 0, 4, 0},  // the deck's own four pictures
        {0, 7, 1, 0, 1},  // an index outside the list
    };
    for (const Case& c : cases) {
        CardsDeckSettings* d = cards_->DecksGetCurrentDeckSettings();
        d->aces_type = c.aces_type;
        d->aces_index = c.aces_index;
        d->aces_have_center_pip = c.center_byte;
        cards_->DecksGetAcesTypeAndCenterPipSettingsForCurrentDeckSettings();
        EXPECT_EQ(c.pics, cards_->DecksGetCurrentGenSettings()->num_aces_pics) << c.aces_type << "/" << c.aces_index;
        EXPECT_EQ(c.center, cards_->DecksGetCurrentGenSettings()->aces_center_pip) << c.aces_type << "/" << c.aces_index;
    }
}

}  // namespace

namespace {

TEST_F(DecksTest, TheCurrentDecksBackAndSideAreCopiedToDecksThatHaveThemAndDeletingEmptiesAFolder) {
    WriteWholeFile(tree_.settings + "/Two.dat", "MCG_RANKS_ON: 1\n");
    ASSERT_EQ(1, cards_->DecksGetDecks());
    ASSERT_EQ(2, cards_->DecksGetNumDecks());
    const std::string gen = tree_.gen;
    // Std has no four-colour folder, so the side in /4Cols/Two has to come from Std's two-colour
    // pictures.
    for (const char* folder : {"/2Cols/Std", "/2Cols/Two", "/4Cols/Two"}) {
        MakeFolders(gen + folder);
    }
    WriteWholeFile(gen + "/2Cols/Std/ba.tga", "new back");
    WriteWholeFile(gen + "/2Cols/Std/ds.tga", "new side");
    WriteWholeFile(gen + "/2Cols/Two/ba.tga", "old back");
    WriteWholeFile(gen + "/4Cols/Two/ds.tga", "old side");
    // This makes Std's folder the current one, and so the source of the copies.
    ASSERT_EQ(1, cards_->DecksUpdateGeneratedPathForDeck(0));
    cards_->DecksUpdateCardBacksAndSidesForAllDecksWithCurrentDecksCardBack();
    EXPECT_EQ("new back", ReadWholeFile(gen + "/2Cols/Two/ba.tga"));
    EXPECT_EQ("new side", ReadWholeFile(gen + "/4Cols/Two/ds.tga"));
    // Pictures a deck did not have are not made for it.
    EXPECT_FALSE(EngFileExists((gen + "/2Cols/Two/ds.tga").c_str()));
    // The copying reaches into both colour folders. The colour setting and the current path must
    // come out as they went in, or later pictures would go to the wrong deck.
    EXPECT_EQ(0, cards_->DecksGetFourColourSetting());
    EXPECT_EQ(gen + "/2Cols/Std", cards_->GenerateGetGeneratedCardsPath());

    // Deleting works on the current path, so the deck has to be chosen first. "Two" sorts after
    // "Std" and is number 1.
    ASSERT_EQ(1, cards_->DecksUpdateGeneratedPathForDeck(1));
    EXPECT_EQ(1, cards_->GenerateDeleteGeneratedFilesAndDirectory());
    EXPECT_FALSE(EngFileDirectoryExists((gen + "/2Cols/Two").c_str()));
    EXPECT_TRUE(EngFileExists((gen + "/2Cols/Std/ba.tga").c_str()));
}

}  // namespace
