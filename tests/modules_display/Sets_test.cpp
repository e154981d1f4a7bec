// Tests of the board list and board files under a temporary home: listing from both folders with its limits,
// the current index kept in range, creating, deleting, files written and read back, and hostile files and names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "EngFile.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "Sets.h"
#include "TempHome.h"

namespace {

class SetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        PrefFolderSetup("Davave Test", 0, nullptr, 1);
        SetsSetDefaultOptions(&options_);
    }
    void TearDown() override {
        ResetLogForTest();
        PrefFolderSetup("", 0, nullptr, 1);
    }

    static SetOptionsNew* Options(void* test) { return &static_cast<SetsTest*>(test)->options_; }

    std::string Folder(char folder) {
        // The player's Documents folder is there on a desktop; the board folders inside are made as needed.
        mkdir((home_.Path() + "/Documents").c_str(), 0700);
        const char* dir = sets_.GetDirOrFileNameDesktop(nullptr, 1, folder);
        return dir ? dir : "";
    }
    void WriteBoard(char folder, const std::string& name, const std::string& text) {
        WriteWholeFile(Folder(folder) + "/" + name, text);
    }
    // Reads a board file's text into a fresh record.
    SetDesktop Read(const std::string& text) {
        const std::string path = Folder(SETS_FOLDER_PREFS) + "/Read.brd";
        WriteWholeFile(path, text);
        SetDesktop set;
        memset(&set, 0x5A, sizeof(set));
        EXPECT_EQ(1, sets_.ReadSetFile(path.c_str(), &set));
        return set;
    }

    TempHome home_;
    SetOptionsNew options_;
    Sets sets_{Options, this};
};

}  // namespace

TEST_F(SetsTest, TheListKeepsTheCurrentIndexInRange) {
    // A new player starts on the second built-in board.
    EXPECT_EQ(1, options_.cur_set_desktop);
    EXPECT_EQ(9, sets_.GetSetsDesktop());
    EXPECT_EQ(1, options_.cur_set_desktop);
    EXPECT_STREQ("Wood & Velvet 2", sets_.GetCurrentSetDesktop()->TABLE_STD_TEX);
    EXPECT_STREQ("Default Board 9", sets_.GetSetNameDesktop(8));
    for (short index : {(short)-1, (short)9, (short)49}) {
        options_.cur_set_desktop = index;
        EXPECT_EQ(9, sets_.GetSetsDesktop());
        EXPECT_EQ(8, options_.cur_set_desktop) << index;
        EXPECT_STREQ("Wood Table", sets_.GetCurrentSetDesktop()->TABLE_STD_TEX);
    }
}

TEST_F(SetsTest, BoardsAreCreatedListedAndDeleted) {
    EXPECT_EQ(1, sets_.CreateNewSetDesktop("Oak"));
    EXPECT_EQ(-1, sets_.CreateNewSetDesktop("Oak"));
    // A board of the same name in Documents is listed first; creating it again makes it in the data folder.
    WriteBoard(SETS_FOLDER_DOCS, "Pine.brd", "TABLE_SHAPE: 3\r\n");
    EXPECT_EQ(1, sets_.CreateNewSetDesktop("Pine"));
    // Not boards: another ending, the ending in capitals, a name too long for the list.
    WriteBoard(SETS_FOLDER_PREFS, "Notes.txt", "TABLE_SHAPE: 3\r\n");
    WriteBoard(SETS_FOLDER_PREFS, "Loud.BRD", "TABLE_SHAPE: 3\r\n");
    WriteBoard(SETS_FOLDER_PREFS, std::string(64, 'L') + ".brd", "TABLE_SHAPE: 3\r\n");
    ASSERT_EQ(12, sets_.GetSetsDesktop());
    EXPECT_STREQ("Pine", sets_.GetSetNameDesktop(9));
    EXPECT_EQ(SETS_FOLDER_DOCS, sets_.GetSetFolderDesktop(9));
    EXPECT_EQ(9, sets_.GetSetNumFromNameDesktop("Pine"));
    EXPECT_EQ(-1, sets_.GetSetNumFromNameDesktop("Loud"));

    // The new board is the first built-in board; the Documents one is read from its own folder.
    options_.cur_set_desktop = (short)sets_.GetSetNumFromNameDesktop("Oak");
    ASSERT_EQ(1, sets_.LoadCurSetDesktop());
    EXPECT_STREQ("Wood & Velvet 1", sets_.GetCurrentSetDesktop()->TABLE_STD_TEX);
    EXPECT_EQ(Sets::GetBuiltInSetDesktop(0)->TABLE_SHAPE, sets_.GetCurrentSetDesktop()->TABLE_SHAPE);
    EXPECT_EQ(0, sets_.GetCurrentSetDesktop()->TABLE_GRADIENT_TYPE);
    options_.cur_set_desktop = 9;
    ASSERT_EQ(1, sets_.LoadCurSetDesktop());
    EXPECT_EQ(3, sets_.GetCurrentSetDesktop()->TABLE_SHAPE);

    // Deleting the last board makes the one before it current.
    options_.cur_set_desktop = 11;
    const std::string last = sets_.GetSetNameDesktop(11);
    sets_.DeleteCurrentSetDesktop();
    EXPECT_EQ(11, sets_.GetNumSetsDesktop());
    EXPECT_EQ(10, options_.cur_set_desktop);
    EXPECT_FALSE(EngFileExists((Folder(SETS_FOLDER_PREFS) + "/" + last + ".brd").c_str()));
    // Built-in boards are neither deleted nor written.
    options_.cur_set_desktop = 4;
    sets_.DeleteCurrentSetDesktop();
    EXPECT_EQ(11, sets_.GetNumSetsDesktop());
    EXPECT_EQ(0, sets_.SaveCurSetDesktop());
}

TEST_F(SetsTest, TheListHoldsFiftyBoards) {
    for (int i = 0; i < 42; i++) WriteBoard(SETS_FOLDER_PREFS, "Board " + std::to_string(i) + ".brd", "");
    EXPECT_EQ(SETS_MAX_SETS, sets_.GetSetsDesktop());
    EXPECT_EQ(-1, sets_.GetSetNumFromNameDesktop("")) << "no empty names";
}

TEST_F(SetsTest, ABoardRoundTripsThroughItsFile) {
    SetDesktop set;
    sets_.SetDefaultSettingsDesktop(&set);
    set.BG_TYPE = 2;
    strcpy(set.BG_FILENAME, "/home/someone/Pictures/sky at dusk.jpg");
    strcpy(set.BG_STD_TEX, "Paper");
    set.BG_COL_1 = {0.1234f, 0.5f, 1};
    set.BG_COL_2 = {0, 0.25f, 0.75f};
    set.BG_GRADIENT_TYPE = 6;
    set.BG_TILING[0] = 2;
    set.BG_TILING[1] = 4;
    set.TABLE_TYPE = 1;
    strcpy(set.TABLE_STD_TEX, "Wood & Velvet 3");
    set.TABLE_COL_1 = {0.729f, 0.574f, 0.484f};
    set.TABLE_COL_2 = {0.3f, 0.2f, 0.1f};
    set.TABLE_GRADIENT_TYPE = 7;
    set.TABLE_SHAPE = 11;
    set.TABLE_TILING[0] = 3;
    set.TABLE_TILING[1] = 1;
    set.TABLE_EXTRA_SIZE[0] = 0.5756f;
    set.TABLE_EXTRA_SIZE[1] = 2.25f;
    set.TABLE_LIT = 0;
    ASSERT_EQ(1, sets_.SaveSetDesktop("Dusk", &set));
    const std::string path = Folder(SETS_FOLDER_PREFS) + "/Dusk.brd";
    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(0u, text.find("BG_TYPE: 2\r\nBG_FILENAME: /home/someone/Pictures/sky at dusk.jpg\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nBG_COL_1: 0.123 0.500 1.000\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nTABLE_EXTRA_SIZE: 0.576 2.250\r\nTABLE_LIT: 0\r\n"));

    SetDesktop back;
    ASSERT_EQ(1, sets_.ReadSetFile(path.c_str(), &back));
    EXPECT_EQ(set.BG_TYPE, back.BG_TYPE);
    EXPECT_STREQ(set.BG_FILENAME, back.BG_FILENAME);
    EXPECT_STREQ(set.BG_STD_TEX, back.BG_STD_TEX);
    EXPECT_FLOAT_EQ(0.123f, back.BG_COL_1.r);
    EXPECT_FLOAT_EQ(0.75f, back.BG_COL_2.b);
    EXPECT_EQ(6, back.BG_GRADIENT_TYPE);
    EXPECT_EQ(2, back.BG_TILING[0]);
    EXPECT_EQ(4, back.BG_TILING[1]);
    EXPECT_STREQ("Wood & Velvet 3", back.TABLE_STD_TEX);
    EXPECT_FLOAT_EQ(0.729f, back.TABLE_COL_1.r);
    EXPECT_EQ(7, back.TABLE_GRADIENT_TYPE);
    EXPECT_EQ(11, back.TABLE_SHAPE);
    EXPECT_EQ(3, back.TABLE_TILING[0]);
    EXPECT_FLOAT_EQ(0.576f, back.TABLE_EXTRA_SIZE[0]);
    EXPECT_FLOAT_EQ(2.25f, back.TABLE_EXTRA_SIZE[1]);
    EXPECT_EQ(0, back.TABLE_LIT);
}

TEST_F(SetsTest, TheReaderTakesWhatItCanAndKeepsTheDefaults) {
    // Only a table type of 0: the default board without a table.
    SetDesktop s = Read("TABLE_TYPE: 0\r\n");
    EXPECT_EQ(0, s.TABLE_TYPE);
    EXPECT_STREQ("Blinds", s.TABLE_STD_TEX);
    EXPECT_EQ(1, s.TABLE_LIT);
    // A lighting line without a number leaves the table lit; unknown lines and any order are fine.
    s = Read("WHATEVER: 3\nTABLE_LIT:\nTABLE_SHAPE: 4\nBG_TYPE: 1\n");
    EXPECT_EQ(1, s.TABLE_LIT);
    EXPECT_EQ(4, s.TABLE_SHAPE);
    EXPECT_EQ(1, s.BG_TYPE);
    // A file name holding "BG_TYPE" is taken for that key, which does not scan: the name is not read.
    s = Read("BG_FILENAME: /pics/BG_TYPE.png\r\n");
    EXPECT_STREQ("", s.BG_FILENAME);
    EXPECT_EQ(0, s.BG_TYPE);
    // Text shorter than its key, colon and blank gives an empty value.
    s = Read("TABLE_STD_TEX:\r\n");
    EXPECT_STREQ("", s.TABLE_STD_TEX);
    // A file that is not there leaves the default board.
    SetDesktop missing;
    EXPECT_EQ(0, sets_.ReadSetFile((Folder(SETS_FOLDER_PREFS) + "/None.brd").c_str(), &missing));
    EXPECT_EQ(1, missing.TABLE_TYPE);
}

TEST_F(SetsTest, HostileValuesAreRefusedOrCutToTheirFields) {
    struct Case {
        const char* line;
        const char* log;
    } cases[] = {
        {"BG_TYPE: 7", "Bad value"},
        {"TABLE_TYPE: -1", "Bad value"},
        {"TABLE_SHAPE: 99", "Bad value"},
        {"TABLE_GRADIENT_TYPE: 8", "Bad value"},
        {"TABLE_TILING: 9 0", "Bad value"},
        {"BG_TILING: -2 1", "Bad value"},
        {"TABLE_COL_1: nan 0.5 0.5", "Bad value"},
        {"TABLE_EXTRA_SIZE: inf 1", "Bad value"},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        const SetDesktop s = Read(std::string(c.line) + "\r\n");
        EXPECT_TRUE(LogContains(c.log)) << c.line;
        // Every refused value keeps the default board's.
        EXPECT_EQ(0, s.BG_TYPE) << c.line;
        EXPECT_EQ(1, s.TABLE_TYPE) << c.line;
        EXPECT_EQ(0, s.TABLE_SHAPE) << c.line;
        EXPECT_EQ(1, s.TABLE_GRADIENT_TYPE) << c.line;
        EXPECT_EQ(0, s.TABLE_TILING[0] + s.BG_TILING[0]) << c.line;
        EXPECT_FLOAT_EQ(0.5f, s.TABLE_COL_1.r) << c.line;
        EXPECT_FLOAT_EQ(0, s.TABLE_EXTRA_SIZE[0]) << c.line;
    }
    // Out-of-range numbers that have a sensible nearest value are clamped.
    SetDesktop s = Read("BG_COL_1: -4 0.5 9\r\nTABLE_EXTRA_SIZE: -1 1e9\r\nTABLE_LIT: 512\r\n");
    EXPECT_FLOAT_EQ(0, s.BG_COL_1.r);
    EXPECT_FLOAT_EQ(1, s.BG_COL_1.b);
    EXPECT_FLOAT_EQ(0, s.TABLE_EXTRA_SIZE[0]);
    EXPECT_FLOAT_EQ(3, s.TABLE_EXTRA_SIZE[1]);
    EXPECT_EQ(0, s.TABLE_LIT);

    // Long text is cut to its field, with a log line.
    ResetLogForTest();
    s = Read("BG_FILENAME: " + std::string(560, 'f') + "\r\nTABLE_STD_TEX: " + std::string(200, 't') + "\r\n");
    EXPECT_EQ(511u, strlen(s.BG_FILENAME));
    EXPECT_EQ(63u, strlen(s.TABLE_STD_TEX));
    EXPECT_TRUE(LogContains("Value too long"));
    // The rest of an over-long line is not read as a line of its own.
    ResetLogForTest();
    s = Read("BG_FILENAME: " + std::string(600, 'p') + "TABLE_TYPE: 0\r\nTABLE_SHAPE: 2\r\n");
    EXPECT_EQ(1, s.TABLE_TYPE);
    EXPECT_EQ(2, s.TABLE_SHAPE);
    EXPECT_TRUE(LogContains("Line too long"));
}

TEST_F(SetsTest, NamesNeverLeaveTheBoardFolder) {
    const std::string escape = home_.Path() + "/escaped.brd";
    for (const char* name : {"../../../../escaped", "a/b", "a\\b", ".hidden", "", "0123456789012345678901234567890123456789012345678901234567890123"}) {
        ResetLogForTest();
        EXPECT_EQ(0, sets_.CreateNewSetDesktop(name)) << name;
        EXPECT_EQ(nullptr, sets_.GetDirOrFileNameDesktop(name, 0, SETS_FOLDER_PREFS)) << name;
        if (name[0]) {
            EXPECT_TRUE(LogContains("Invalid name")) << name;
        }
    }
    EXPECT_FALSE(EngFileExists(escape.c_str()));
    EXPECT_EQ(9, sets_.GetSetsDesktop());
    // A line break in a picture's name is not written as a line of its own.
    SetDesktop set;
    sets_.SetDefaultSettingsDesktop(&set);
    strcpy(set.TABLE_FILENAME, "/pics/a.png\r\nTABLE_TYPE: 0");
    ASSERT_EQ(1, sets_.SaveSetDesktop("Broken", &set));
    const SetDesktop back = Read(ReadWholeFile(Folder(SETS_FOLDER_PREFS) + "/Broken.brd"));
    EXPECT_EQ(1, back.TABLE_TYPE);
    EXPECT_STREQ("/pics/a.png", back.TABLE_FILENAME);
}

TEST_F(SetsTest, StandardTexturesByName) {
    EXPECT_EQ(15, sets_.GetStandardTextureNumDesktop("Green Felt"));
    EXPECT_STREQ("./VelvetWoodBorder4.jpg", sets_.GetStandardTextureFilenameDesktop("Wood & Velvet 4"));
    EXPECT_EQ(0, sets_.GetStandardTextureNumDesktop(""));
    EXPECT_STREQ("./Plain.jpg", sets_.GetStandardTextureFilenameDesktop("Marble"));
    EXPECT_TRUE(LogContains("Unknown name <Marble>"));
    char shown[32];
    // Whole up to 14 characters, else the last part when that fits, else "..." and the last 11 characters.
    const char* const names[][2] = {{"/pics/a.png", "/pics/a.png"},
                                    {"/home/me/Pictures/sky.png", "sky.png"},
                                    {"/home/me/Pictures/a very long name.png", "...ng name.png"},
                                    {"C:\\pics\\sea.jpg", "sea.jpg"}};
    for (const auto& n : names) {
        SetsShortenFilename(n[0], shown, sizeof(shown));
        EXPECT_STREQ(n[1], shown) << n[0];
    }
}
