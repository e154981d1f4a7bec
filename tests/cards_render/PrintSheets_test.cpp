// Tests of the printed sheets: the cells, sizes and density of the seven JPEG files read back, spoiled card
// pictures, and whole print jobs of the bundle's deck with the deck made again for play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "CardsTestKit.h"
#include "Decks.h"
#include "EngFile.h"
#include "Jpeg/EngJpeg.h"
#include "EngMemory.h"
#include "GLTestFixture.h"
#include "LoadCards.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "PrintSheets.h"
#include "TempHome.h"

namespace {

// Writes the printed sheets and reads the JPEG files back, pixel by pixel where it matters. The
// first tests use a folder of tiny one-colour cards, each name with its own colour, so a card in
// the wrong cell shows up as the wrong colour. PrintJobTest runs whole jobs on a generated deck:
// SetUp makes the deck for play, the job makes and prints its own pictures, and ExpectRestored
// checks that play can go on as before. There the ShowNotice callback can also delete a picture in
// the middle of a job.
const char* const kSuits = "hsdc";
const char* const kRanks = "a23456789tjqk";

// A distinct colour for every card picture, far enough apart to survive JPEG.
Px CardColour(const std::string& name) {
    // The back is dealt with first because its letters are not a rank and a suit, and the searches
    // below would find nothing for them.
    if (name == "ba") {
        return Px{20, 120, 60, 255};
    }
    const int suit = (int)(strchr(kSuits, name[1]) - kSuits);
    const int rank = (int)(strchr(kRanks, name[0]) - kRanks);
    // For "5d" the suit is 2 and the rank 4, giving 100, 130, 160. The largest values, for rank 12
    // and suit 3, are 220 and 180, so no channel leaves the range of a byte.
    return Px{40 + rank * 15, 30 + suit * 50, 200 - rank * 10, 255};
}

// A generated-pictures folder of small one-colour cards (square, as the generator makes them).
std::string MakeGeneratedFolder() {
    const std::string folder = MakeTempDir("print_gen");
    std::vector<std::string> names = {"ba"};
    for (int s = 0; s < 4; s++) {
        for (int r = 0; r < 13; r++) {
            // The name is the rank letter and then the suit letter, as in "ah", the order
            // CardColour expects.
            names.push_back(std::string(1, kRanks[r]) + kSuits[s]);
        }
    }
    for (const std::string& n : names) {
        const Px c = CardColour(n);
        // Sixteen pixels square is enough, as a single colour stays the same however far it is
        // stretched to fill a cell.
        WriteSolidTga(folder + "/" + n + ".tga", 16, 16, c.r, c.g, c.b, c.a);
    }
    return folder;
}

// Owns the pixel buffer and frees it when it goes out of scope, so it must not be copied. The
// buffer is null when the file could not be read, so tests check rgb before calling At.
struct Jpeg {
    unsigned int w = 0, h = 0;
    unsigned char* rgb = nullptr;
    explicit Jpeg(const std::string& path) { rgb = EngJpegReadFileToBuffer(path.c_str(), &w, &h); }
    ~Jpeg() { EngFree(rgb, 0, "Jpeg"); }
    Px At(int x, int y) const {
        // Three bytes to a pixel, rows one after another without padding; x and y are not checked
        // against the size.
        const unsigned char* p = rgb + ((size_t)y * w + x) * 3;
        return Px{p[0], p[1], p[2], 255};
    }
};

// The tolerance of 10 allows for JPEG loss yet stays below the step of 15 in red between
// neighbouring ranks and of 50 in green between suits.
void ExpectNear(const Px& want, const Px& got, const std::string& where) {
    EXPECT_NEAR(want.r, got.r, 10) << where;
    EXPECT_NEAR(want.g, got.g, 10) << where;
    EXPECT_NEAR(want.b, got.b, 10) << where;
}

// The JFIF header's density: units (1 = dots per inch) and both densities.
void ExpectDensity300(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    // Fatal because bytes up to 17 are read below. It leaves only this helper, so the calling test
    // goes on.
    ASSERT_GT(bytes.size(), 18u) << path;
    EXPECT_EQ(0, bytes.compare(6, 5, std::string("JFIF\0", 5))) << path;
    EXPECT_EQ(1, bytes[13]) << path;
    // The density is stored high byte first: 300 is 1 * 256 + 44. The casts keep a byte above 127
    // from turning negative.
    EXPECT_EQ(300, ((unsigned char)bytes[14] << 8) | (unsigned char)bytes[15]) << path;
    EXPECT_EQ(300, ((unsigned char)bytes[16] << 8) | (unsigned char)bytes[17]) << path;
}

std::string FrontsName(int n) {
    // PRINT_FRONTS_FILE is itself the format string and takes the sheet's number.
    char name[64];
    snprintf(name, sizeof(name), PRINT_FRONTS_FILE, n);
    return name;
}

TEST(PrintSheets, BothSheetSizesPutEveryCardInItsCellAndLeaveTheRestWhite) {
    struct Case {
        int images_size;
        int width, height, ox, oy;
    };
    // Size 0 is an A4 page at 300 dots per inch with the block of cards centred: (2480 - 2196) / 2
    // = 142, and (3508 - 3117) / 2 = 195 rounded down. Size 1 is the block alone, without margins.
    const Case cases[] = {{0, 2480, 3508, 142, 195}, {1, 2196, 3117, 0, 0}};
    const std::string gen = MakeGeneratedFolder();
    for (const Case& c : cases) {
        const std::string out = MakeTempDir("print_out");
        // An older sheet of the same name is overwritten.
        WriteWholeFile(out + "/" + FrontsName(2), "old");
        ASSERT_EQ(1, PrintSheetsWrite(gen.c_str(), out.c_str(), c.images_size, nullptr)) << c.images_size;
        // Sheet 0 stands for the backs here, and the front sheets count from 1.
        for (int sheet = 0; sheet <= PRINT_NUM_FRONT_SHEETS; sheet++) {
            const std::string path = out + "/" + (sheet == 0 ? std::string(PRINT_BACKS_FILE) : FrontsName(sheet));
            const std::string where = std::to_string(c.images_size) + " " + path.substr(out.size());
            ExpectDensity300(path);
            const Jpeg jpeg(path);
            ASSERT_NE(nullptr, jpeg.rgb) << where;
            EXPECT_EQ((unsigned)c.width, jpeg.w) << where;
            EXPECT_EQ((unsigned)c.height, jpeg.h) << where;
            for (int cell = 0; cell < PRINT_CELLS_PER_SHEET; cell++) {
                // Cells run along the rows, three to a row: cell 5 is column 2, row 1.
                const int x = c.ox + (cell % 3) * PRINT_CELL_W;
                const int y = c.oy + (cell / 3) * PRINT_CELL_H;
                const std::string name = sheet == 0 ? "ba" : PrintSheetsCellName(sheet, cell);
                // A cell without a card must stay white like the paper.
                const Px want = name.empty() ? Px{255, 255, 255, 255} : CardColour(name);
                const std::string at = where + " cell " + std::to_string(cell) + " " + name;
                // Just inside both corners of the cell, and its middle.
                ExpectNear(want, jpeg.At(x + 3, y + 3), at);
                // The last pixel of a cell is at its width less 1, so less 4 is three pixels in,
                // the same distance as at the near corner. The gap keeps clear of the edge, where
                // JPEG mixes neighbouring colours.
                ExpectNear(want, jpeg.At(x + PRINT_CELL_W - 4, y + PRINT_CELL_H - 4), at);
                ExpectNear(want, jpeg.At(x + PRINT_CELL_W / 2, y + PRINT_CELL_H / 2), at);
            }
            // Only the full page has margins to look at; with size 1 the cells reach the edges.
            if (c.ox > 0) {
                ExpectNear(Px{255, 255, 255, 255}, jpeg.At(c.ox - 4, c.oy - 4), where + " margin");
                ExpectNear(Px{255, 255, 255, 255}, jpeg.At(c.width - 4, c.height - 4), where + " margin");
            }
        }
        RemoveTree(out);
    }
    RemoveTree(gen);
}

TEST(PrintSheets, TheFrontCellsRunHeartsSpadesDiamondsClubsAndEndWithTwoEmpty) {
    struct Case {
        int sheet, cell;
        const char* name;
    };
    // A card's place is (sheet - 1) * 9 + cell, with 13 places to a suit. Sheet 5, cell 8 is place
    // 44, which is 5 into the clubs and so the six. Places 52 and 53 are left over, and a sheet or
    // cell out of range gives an empty name rather than null.
    const Case cases[] = {{1, 0, "ah"}, {1, 8, "9h"}, {2, 4, "as"}, {3, 8, "ad"}, {5, 8, "6c"},
                          {6, 0, "7c"}, {6, 6, "kc"}, {6, 7, ""},   {6, 8, ""},   {0, 0, ""},
                          {7, 0, ""},   {1, 9, ""},   {1, -1, ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, PrintSheetsCellName(c.sheet, c.cell)) << c.sheet << "/" << c.cell;
    }
}

TEST(PrintSheets, ASpoiledPictureStopsTheSheetsAndKeepsThoseWritten) {
    struct Case {
        const char* file;  // spoiled in the generated folder
        const char* bytes; // its new contents, or null to delete it
        bool backs_written;
    };
    // The backs are written before the fronts, so a bad back leaves no sheet at all, while a bad
    // ace of hearts, the first card of the first front sheet, leaves the backs alone.
    const Case cases[] = {
        {"ba.tga", nullptr, false},
        {"ba.tga", "not a picture at all", false},
        {"ah.tga", nullptr, true},
        {"ah.tga", "\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x7f\xff\x7f\x20\x08", true},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        const std::string gen = MakeGeneratedFolder();
        const std::string out = MakeTempDir("print_out");
        const std::string spoiled = gen + "/" + c.file;
        if (c.bytes) {
            // strlen would stop at once on contents that begin with a zero byte, so those are
            // taken as 18 bytes, the length of the last case's literal.
            WriteWholeFile(spoiled, std::string(c.bytes, c.bytes[0] ? strlen(c.bytes) : 18));
        } else {
            EngFileDelete(spoiled.c_str(), 0);
        }
        EXPECT_EQ(0, PrintSheetsWrite(gen.c_str(), out.c_str(), 1, nullptr)) << c.file;
        EXPECT_EQ(c.backs_written, EngFileExists((out + "/" + PRINT_BACKS_FILE).c_str()) != 0) << c.file;
        EXPECT_FALSE(EngFileExists((out + "/" + FrontsName(1)).c_str())) << c.file;
        EXPECT_TRUE(LogContains("Could not load")) << c.file;
        RemoveTree(out);
        RemoveTree(gen);
    }
    // No sheets without a folder to write them into.
    const std::string gen = MakeGeneratedFolder();
    // The first path is a file, so it cannot serve as a folder; the second is empty.
    EXPECT_EQ(0, PrintSheetsWrite(gen.c_str(), (gen + "/ba.tga").c_str(), 1, nullptr));
    EXPECT_EQ(0, PrintSheetsWrite(gen.c_str(), "", 1, nullptr));
    RemoveTree(gen);
}

struct GameRecords {
    DeckOptionsNew options;
    EngUInt8 card_loading = 1;
    EngUInt8 quality = 0;
    DecksVars vars;
    // Play is in four colours here, so that a print in two colours and the later return to four
    // can both be seen.
    char four = 1;
    std::vector<std::string> notices;
    std::string spoil;  // deleted from the print folder when the first front sheet is announced
    Cards* cards = nullptr;
};

char FourColours(void* user) { return ((GameRecords*)user)->four; }
void ShowNotice(void* user, const char* token) {
    GameRecords* r = (GameRecords*)user;
    r->notices.push_back(token);
    // This notice comes after the back sheet is written, when the generated path is the print
    // job's folder and not the one for play. Clearing the name makes the deletion happen once.
    if (!r->spoil.empty() && strcmp(token, "Print_CreatingCardFrontsPic") == 0) {
        EngFileDelete((std::string(r->cards->GenerateGetGeneratedCardsPath()) + "/" + r->spoil).c_str(), 0);
        r->spoil.clear();
    }
}
// Nothing is recorded, so the last entry in notices is the last text shown.
void HideNotice(void*) {}

class PrintJobTest : public GLTestFixture {
protected:
    void SetUp() override {
        GLTestFixture::SetUp();
        ResetLogForTest();
        home_ = std::make_unique<TempHome>();
        MakeFolders(home_->Path() + "/Downloads");
        PrefFolderSetup("Davave Print Test", 0, nullptr, 1);
        DecksSetDefaultOptions(&records_.options, 1);
        cards_ = std::make_unique<Cards>(FakeGame());
        // Set before the loader exists, because ShowNotice uses this pointer when it has a picture
        // to delete.
        records_.cards = cards_.get();
        const LoadCardsGameLink link = {&records_.options, &records_.card_loading, &records_.quality, &records_.vars,
                                        ShowNotice,        HideNotice,             &records_};
        loader_ = std::make_unique<LoadCards>(FakeGame(), cards_.get(), &link);
        loader_->Setup(FourColours, &records_, 0);
        records_.options.cur_deck = 1;
        // A failure here keeps the test body from running, so a job never starts without a deck
        // made for play. The folder saved next is what ExpectRestored compares with.
        ASSERT_EQ(1, loader_->GenerateDeckIfNeeded(0, 0));
        play_folder_ = cards_->GenerateGetGeneratedCardsPath();
    }
    void TearDown() override {
        loader_.reset();
        cards_.reset();
        home_.reset();
        GLTestFixture::TearDown();
    }
    std::string Output() const { return home_->Path() + "/Downloads/" + PRINT_OUTPUT_FOLDER; }
    std::string PrintFolder() const {
        return std::string(PrefFolderGetSubFolder(PRINT_TEMP_FOLDER, 0)) + "/" + PRINT_GEN_FOLDER;
    }
    // After any job: no print pictures, the colours as they were, and the deck ready for play in its folder.
    void ExpectRestored() {
        // The job's own folder must be gone while the temporary folder around it stays.
        EXPECT_FALSE(EngFileDirectoryExists(PrintFolder().c_str()));
        EXPECT_TRUE(EngFileDirectoryExists(PrefFolderGetSubFolder(PRINT_TEMP_FOLDER, 0)));
        EXPECT_EQ(1, cards_->DecksGetFourColourSetting());
        EXPECT_EQ(play_folder_, cards_->GenerateGetGeneratedCardsPath());
        EXPECT_EQ(0, cards_->GenerateDoCardsNeedGenerating());
        // Asking with 1 gives 0, so the loader too sees the deck as ready and has nothing to make.
        EXPECT_EQ(0, loader_->GenerateDeckIfNeeded(1, 0));
    }

    std::unique_ptr<TempHome> home_;
    GameRecords records_;
    std::unique_ptr<Cards> cards_;
    std::unique_ptr<LoadCards> loader_;
    std::string play_folder_;
};

TEST_F(PrintJobTest, TheBundlesDeckIsPrintedInTwoColoursAndMadeAgainForPlay) {
    ASSERT_NE(std::string::npos, play_folder_.find("/4Cols/"));
    const PrintSheetOptions options = {1, 1, 0};
    ASSERT_EQ(1, PrintSheetsCreateFiles(loader_.get(), &options, nullptr));
    const Jpeg backs(Output() + "/" + PRINT_BACKS_FILE);
    ASSERT_NE(nullptr, backs.rgb);
    EXPECT_EQ((unsigned)PRINT_CARDS_W, backs.w);
    // Two-colour suits: the centre pips of the fives of hearts and diamonds red, of clubs dark.
    struct Pip {
        int sheet, cell;
        bool red;
    };
    // These cells are places 4, 30 and 43 in the run of cards, each 4 into its suit and so a five,
    // which has a pip in the very middle.
    const Pip pips[] = {{1, 4, true}, {4, 3, true}, {5, 7, false}};
    for (const Pip& p : pips) {
        const Jpeg sheet(Output() + "/" + FrontsName(p.sheet));
        ASSERT_NE(nullptr, sheet.rgb) << p.sheet;
        // This sheet is as wide as the cards alone, so no margin is added to the cell's position.
        const Px c = sheet.At((p.cell % 3) * PRINT_CELL_W + PRINT_CELL_W / 2, (p.cell / 3) * PRINT_CELL_H + PRINT_CELL_H / 2);
        if (p.red) {
            // The channels are compared with each other, not with an exact colour, since the
            // picture is scaled and compressed on its way to the sheet.
            EXPECT_GT(c.r, c.b + 60) << p.sheet << "/" << p.cell;
            EXPECT_GT(c.r, c.g + 60) << p.sheet << "/" << p.cell;
        } else {
            EXPECT_LT(c.r + c.g + c.b, 200) << p.sheet << "/" << p.cell;
        }
    }
    ExpectDensity300(Output() + "/" + FrontsName(6));
    const std::vector<std::string> want = {"Print_GenHighResDeck", "Print_CreatingCardBackPic",
                                           "Print_CreatingCardFrontsPic"};
    // Fatal because the next check steps three entries into the list. Comparing from the first
    // entry also means that making the deck in SetUp must have shown no notice.
    ASSERT_GE(records_.notices.size(), 3u);
    EXPECT_EQ(want, std::vector<std::string>(records_.notices.begin(), records_.notices.begin() + 3));
    EXPECT_EQ("Print_CleaningUp", records_.notices.back());
    ExpectRestored();
}

TEST_F(PrintJobTest, APrintPictureLostMidwayFailsTheJobAndStillRestoresTheDeck) {
    // The five of hearts is on the first front sheet, so the backs are finished and no front sheet
    // is.
    records_.spoil = "5h.tga";
    const PrintSheetOptions options = {0, 0, 0};
    EXPECT_EQ(0, PrintSheetsCreateFiles(loader_.get(), &options, nullptr));
    EXPECT_TRUE(EngFileExists((Output() + "/" + PRINT_BACKS_FILE).c_str()));
    EXPECT_FALSE(EngFileExists((Output() + "/" + FrontsName(1)).c_str()));
    // A failed job does not end on the cleaning-up notice, yet everything ExpectRestored looks at
    // must still be put back.
    EXPECT_NE("Print_CleaningUp", records_.notices.back());
    ExpectRestored();
    // The deck's own pictures were never the print job's to remove.
    EXPECT_TRUE(EngFileExists((play_folder_ + "/ah.tga").c_str()));
}

}  // namespace
