// Tests of card-face generation: recolouring, blur, pip and corner placement on generated pictures, sizes and
// the regeneration check, and a whole standard deck from the bundle's elements at the lowest quality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Cards.h"
#include "CardsTestKit.h"
#include "EngFile.h"
#include "Jpeg/EngJpeg.h"
#include "LogCapture.h"
#include "ManyScansJpeg.h"
#include "Screens.h"
#include "TempHome.h"

namespace {

class GenerateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        dir_ = MakeTempDir("cards_gen");
        elements_ = dir_ + "/front";
        out_ = dir_ + "/out";
        MakeFolders(elements_);
        MakeFolders(out_);
        cards_ = std::make_unique<Cards>(FakeGame());
    }
    void TearDown() override { RemoveTree(dir_); }

    // Opaque shape, white base, black 2 x 2 suits and 4 x 4 ranks: every pip and letter is a solid block.
    void WriteBlockElements(int size) {
        WriteSolidTga(elements_ + "/Shape.tga", size, size, 0, 0, 0, 255);
        WriteSolidTga(elements_ + "/Base.tga", size, size, 255, 255, 255, 255);
        WriteSolidTga(elements_ + "/Suits.tga", size, size, 0, 0, 0, 255);
        WriteSolidTga(elements_ + "/Ranks.tga", size, size, 0, 0, 0, 255);
        WriteSolidTga(elements_ + "/Back.tga", size, size, 20, 40, 160, 255);
        WriteSolidTga(elements_ + "/Side.tga", size, size, 90, 90, 90, 255);
        ASSERT_EQ(1, cards_->GenerateSetFrontElementsPath(elements_.c_str(), 1) >= 0);
        ASSERT_EQ(1, cards_->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK, elements_.c_str(), "Back"));
        ASSERT_EQ(1, cards_->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, elements_.c_str(), "Side"));
    }

    // Plain settings: main pips only, in pure colours.
    CardsGenSettings PipsOnly() {
        CardsGenSettings s = m_default_gen_settings;
        s.ranks_on = 0;
        s.side_pips_on = 0;
        const float red[3] = {1, 0, 0}, black[3] = {0, 0, 0}, blue[3] = {0, 0, 1}, green[3] = {0, 1, 0};
        memcpy(s.hearts_col, red, sizeof(red));
        memcpy(s.spades_col, black, sizeof(black));
        memcpy(s.diamonds_col, blue, sizeof(blue));
        memcpy(s.clubs_col, green, sizeof(green));
        return s;
    }

    void Generate(const CardsGenSettings& s, int size, int supersampling, int blur) {
        cards_->GenerateSetSettings(&s);
        ASSERT_EQ(1, cards_->GenerateSetCardTextureSize(size, supersampling, blur));
        ASSERT_EQ(1, cards_->GenerateSetGeneratedCardsPath(out_.c_str(), "deck", 1, 1));
        ASSERT_EQ(1, cards_->GenerateAllCards());
    }

    std::unique_ptr<EngTga> Load(const char* letters) {
        auto image = std::make_unique<EngTga>();
        const std::string path = out_ + "/deck/" + letters + ".tga";
        EXPECT_EQ(1, image->LoadFromFile(path.c_str(), 1)) << path;
        return image;
    }

    std::string dir_, elements_, out_;
    std::unique_ptr<Cards> cards_;
};

TEST(GenerateColours, RecolouringTurnsBlackIntoTheColourAndKeepsWhite) {
    struct Case {
        EngUInt32 in;
        float colour[3];
        EngUInt32 out;
    };
    const Case cases[] = {
        {0xFF000000u, {1, 0, 0}, 0xFFFF0000u},  // black takes the colour
        {0xFFFFFFFFu, {1, 0, 0}, 0xFFFFFFFFu},  // white stays white
        {0x80808080u, {1, 0, 0}, 0x80FF8080u},  // grey half-way, alpha kept
        {0x40000000u, {0.2f, 0.4f, 0.6f}, 0x40336699u},
    };
    for (const Case& c : cases) {
        EngTga in(1, 1, 32), out(1, 1, 32);
        in.m_data[0] = c.in;
        CardsGenerateOverwriteDataColourWhiteTrans(&in, &out, c.colour);
        EXPECT_EQ(c.out, out.m_data[0]) << std::hex << c.in;
    }
}

TEST(GenerateBlur, BlursSquarePowersOfTwoAboveThirtyTwoOnly) {
    ResetLogForTest();
    EngTga image(64, 64, 32, 0, 0, 0, 1);
    image.m_data[32 * 64 + 32] = 0xFFFFFFFFu;
    ASSERT_EQ(1, CardsGenerateApplyBlurToData(1, &image));
    // The weights inside the image sum to 4: the centre keeps 1 / 4 of itself, an edge neighbour gets 0.5 / 4.
    EXPECT_EQ(63u, image.m_data[32 * 64 + 32] & 0xFF);
    EXPECT_EQ(31u, image.m_data[32 * 64 + 33] & 0xFF);
    EXPECT_EQ(0xFFu, image.m_data[0] >> 24);

    EngTga small(32, 32, 32, 0, 0, 0, 1);
    EXPECT_EQ(0, CardsGenerateApplyBlurToData(1, &small));
    EXPECT_TRUE(LogContains("Invalid data dimensions"));
    EngTga oblong(64, 128, 32, 0, 0, 0, 1);
    EXPECT_EQ(0, CardsGenerateApplyBlurToData(1, &oblong));
    EXPECT_EQ(1, CardsGenerateApplyBlurToData(0, &small));
}

TEST_F(GenerateTest, RefusesCardsThatDoNotExist) {
    WriteBlockElements(64);
    ASSERT_EQ(1, cards_->GenerateSetGeneratedCardsPath(out_.c_str(), "deck", 1, 1));
    ASSERT_EQ(1, cards_->GeneratePrepareForGenerating());
    EXPECT_EQ(0, cards_->GenerateASingleCard(0, 14));
    EXPECT_TRUE(LogContains("Invalid suit or rank: 0,14"));
    EXPECT_EQ(0, cards_->GenerateASingleCard(0, -2));
    EXPECT_TRUE(LogContains("Invalid rank: -2"));
    EXPECT_EQ(0, cards_->GenerateSetCardTextureSize(100, 1, 0));
    EXPECT_TRUE(LogContains("Size not ok (100)"));
    cards_->GenerateCleanupAfterGenerating();
}

// The designer's element pictures are decoded as every picture is: one of thousands of progressive scans (each a
// pass over the picture) is refused past the bound, and a good one in its place is taken.
TEST_F(GenerateTest, AnElementPictureOfTooManyScansIsRefused) {
    WriteBlockElements(64);
    ASSERT_EQ(1, EngFileDelete((elements_ + "/Back.tga").c_str(), 0));
    const unsigned char blue[3] = {20, 40, 160};
    const std::string back = elements_ + "/Back.jpg";
    const struct {
        int scans;
        char loaded;
    } cases[] = {{3000, 0}, {ENG_JPEG_MAX_SCANS + 1, 0}, {ENG_JPEG_MAX_SCANS, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scans);
        const std::vector<unsigned char> jpeg = fixtures::ManyScansJpeg(256, 256, c.scans, blue);
        WriteWholeFile(back, std::string(jpeg.begin(), jpeg.end()));
        ResetLogForTest();
        EXPECT_EQ(c.loaded, cards_->GenerateLoadElementPart(CARDS_ELEM_BACK));
        EXPECT_LE(EngJpegGetLastDecodeScans(), ENG_JPEG_MAX_SCANS);
        EXPECT_EQ(!c.loaded, LogContains("Refused JPEG <" + back + ">: more than 100 scans"));
    }
}

TEST_F(GenerateTest, MainPipsSitWhereTheLayoutSaysInTheSuitsColour) {
    WriteBlockElements(64);
    Generate(PipsOnly(), 128, 0, 0);
    struct Case {
        const char* card;
        float x, y;
        int r, g, b;
    };
    // Points in fractions of the card: a pip's colour where the layout puts one, the base's white elsewhere.
    const Case cases[] = {
        {"2h", 0.5f, 0.29f, 255, 0, 0},   {"2h", 0.5f, 0.71f, 255, 0, 0},  {"2h", 0.5f, 0.5f, 255, 255, 255},
        {"3h", 0.5f, 0.5f, 255, 0, 0},    {"4s", 0.31f, 0.2f, 0, 0, 0},    {"4s", 0.5f, 0.5f, 255, 255, 255},
        {"7s", 0.5f, 0.35f, 0, 0, 0},     {"7s", 0.5f, 0.65f, 255, 255, 255}, {"8s", 0.5f, 0.65f, 0, 0, 0},
        {"td", 0.5f, 0.29f, 255, 0, 0},   {"tc", 0.31f, 0.82f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto image = Load(c.card);
        ASSERT_EQ(128, image->m_width);
        const Px p = TgaPixel(*image, (int)(c.x * 128), (int)(c.y * 128));
        EXPECT_EQ(c.r, p.r) << c.card << " at " << c.x << "," << c.y;
        EXPECT_EQ(c.g, p.g) << c.card << " at " << c.x << "," << c.y;
        EXPECT_EQ(c.b, p.b) << c.card << " at " << c.x << "," << c.y;
    }
}

TEST_F(GenerateTest, FourColoursGiveDiamondsAndClubsTheirOwnColours) {
    WriteBlockElements(64);
    struct Case {
        char four;
        const char* card;
        int r, g, b;
    };
    const Case cases[] = {{0, "3d", 255, 0, 0}, {0, "3c", 0, 0, 0}, {1, "3d", 0, 0, 255}, {1, "3c", 0, 255, 0}};
    for (const Case& c : cases) {
        cards_->DecksSetFourColourSetting(c.four);
        Generate(PipsOnly(), 64, 0, 0);
        const Px p = TgaPixel(*Load(c.card), 32, 32);
        EXPECT_EQ(c.r, p.r) << c.card << " four " << (int)c.four;
        EXPECT_EQ(c.g, p.g) << c.card << " four " << (int)c.four;
        EXPECT_EQ(c.b, p.b) << c.card << " four " << (int)c.four;
    }
}

TEST_F(GenerateTest, CornerPipsFollowTheSidePipsMode) {
    WriteBlockElements(64);
    struct Case {
        int mode;
        bool top_left, top_right, bottom_right;
    };
    const Case cases[] = {{1, true, false, false}, {2, true, false, true}, {3, true, true, true}};
    for (const Case& c : cases) {
        CardsGenSettings s = PipsOnly();
        s.side_pips_on = c.mode;
        s.main_pips_on = 0;
        Generate(s, 128, 0, 0);
        const auto ten_pic = Load("th");
        const EngTga& ten = *ten_pic;
        // The corner pips' centres with the default side settings (x 0.16, y 0.15).
        const auto red = [&](int x, int y) { return TgaPixel(ten, x, y).g == 0; };
        EXPECT_EQ(c.top_left, red(17, 36)) << "mode " << c.mode;
        EXPECT_EQ(c.top_right, red(111, 36)) << "mode " << c.mode;
        EXPECT_EQ(c.bottom_right, red(110, 91)) << "mode " << c.mode;
    }
}

TEST_F(GenerateTest, SupersamplingHalvesThePicturesAndTheCheckWantsThatSize) {
    WriteBlockElements(64);
    Generate(PipsOnly(), 256, 1, 0);
    EXPECT_EQ(128, Load("kc")->m_width);
    EXPECT_EQ(128, Load("ba")->m_width);
    EXPECT_EQ(0, cards_->GenerateDoCardsNeedGenerating());
    // A king of clubs of the working size itself is stale.
    WriteSolidTga(out_ + "/deck/kc.tga", 256, 256, 255, 255, 255, 255);
    EXPECT_EQ(1, cards_->GenerateDoCardsNeedGenerating());
    EngFileDelete((out_ + "/deck/kc.tga").c_str(), 0);
    EXPECT_EQ(1, cards_->GenerateDoCardsNeedGenerating());
    cards_->SetCardsNeedGeneratingFlag();
    Generate(PipsOnly(), 256, 1, 0);
    EXPECT_EQ(0, cards_->GenerateDoCardsNeedGenerating());
}

TEST_F(GenerateTest, FacesAreBlurredButNotTheBackOrSide) {
    WriteBlockElements(64);
    // A back with a hard edge down its middle.
    EngTga back(64, 64, 32, 0, 0, 0, 1);
    for (int y = 0; y < 64; y++) {
        for (int x = 32; x < 64; x++) back.m_data[y * 64 + x] = 0xFFFFFFFFu;
    }
    back.SaveToFile((elements_ + "/Back.tga").c_str());
    Generate(PipsOnly(), 128, 1, 1);
    const auto ba = Load("ba");
    EXPECT_EQ(0, TgaPixel(*ba, 31, 32).r);
    EXPECT_EQ(255, TgaPixel(*ba, 32, 32).r);
    // The two of hearts' top pip: its edge is soft after the blur.
    const auto two_pic = Load("2h");
    const EngTga& two = *two_pic;
    int soft = 0;
    for (int x = 0; x < 64; x++) {
        const int g = TgaPixel(two, x, 18).g;
        soft += g > 10 && g < 245;
    }
    EXPECT_GE(soft, 2);
}

TEST_F(GenerateTest, AMissingOverlayIsNoErrorAndMissingElementsStillGiveADeck) {
    ASSERT_EQ(0, cards_->GenerateSetFrontElementsPath(elements_.c_str(), 0));
    Generate(PipsOnly(), 64, 0, 0);
    EXPECT_EQ(64, Load("qd")->m_width);
    EXPECT_FALSE(LogContains("Invalid filename in element 9"));
    EXPECT_TRUE(LogContains("creating empty data"));
}

// The pixels of a generated card that differ from its white base.
std::vector<bool> Ink(const EngTga& image) {
    std::vector<bool> ink((size_t)image.m_width * image.m_height);
    for (int y = 0; y < image.m_height; y++) {
        for (int x = 0; x < image.m_width; x++) {
            const Px p = TgaPixel(image, x, y);
            ink[(size_t)y * image.m_width + x] = p.r < 215 || p.g < 215 || p.b < 215;
        }
    }
    return ink;
}

// The standard decks as the bundle makes them, at every texture quality and in two and four colours: the corner
// index of each number card and ace is drawn on its own, then its pips on their own; the box of the index's ink
// meets no box of a pip's ink (pips lie apart, so each pip is a run of inked rows or columns of its own).
struct InkBox {
    int left, top, right, bottom;  // inclusive; right < left when empty
};

InkBox BoxOf(const std::vector<bool>& ink, int w, int x0, int y0, int x1, int y1) {
    InkBox b = {x1, y1, x0 - 1, y0 - 1};
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            if (!ink[(size_t)y * w + x]) continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

// Each pip's box: the ink split into blocks of rows, each block into blocks of columns.
std::vector<InkBox> PipBoxes(const std::vector<bool>& ink, int w, int h) {
    std::vector<InkBox> boxes;
    auto row_has = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; x++) if (ink[(size_t)y * w + x]) return true;
        return false;
    };
    for (int y = 0; y < h;) {
        if (!row_has(y, 0, w - 1)) { y++; continue; }
        int y1 = y;
        while (y1 + 1 < h && row_has(y1 + 1, 0, w - 1)) y1++;
        for (int x = 0; x < w;) {
            bool col = false;
            for (int yy = y; yy <= y1 && !col; yy++) col = ink[(size_t)yy * w + x];
            if (!col) { x++; continue; }
            int x1 = x;
            for (bool more = true; more && x1 + 1 < w;) {
                more = false;
                for (int yy = y; yy <= y1 && !more; yy++) more = ink[(size_t)yy * w + x1 + 1];
                if (more) x1++;
            }
            boxes.push_back(BoxOf(ink, w, x, y, x1, y1));
            x = x1 + 1;
        }
        y = y1 + 1;
    }
    return boxes;
}

TEST(GenerateStandardDeck, TheCornerIndexStaysClearOfEveryPip) {
    // Listing the decks looks for the player's own decks under the maker's common folder, which it makes.
    TempHome home;
    ResetLogForTest();
    const std::string dir = MakeTempDir("cards_index");
    const std::string out = dir + "/parts";
    MakeFolders(out);
    auto cards = std::make_unique<Cards>(FakeGame());
    ASSERT_EQ(1, cards->DecksSetPaths(BundleSettings().c_str(), BundleElements().c_str(), nullptr, dir.c_str()));
    ASSERT_EQ(1, cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK, BundleResources().c_str(), "Back Indo Black"));
    ASSERT_EQ(1, cards->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, BundleResources().c_str(), "Side Dark Gray"));
    for (int deck = 0; deck < cards->DecksGetNumDecks(); deck++) {
        const std::string name = cards->DecksGetDeckName(deck);
        if (name != "Classic" && name != "Bold Four") continue;
        // Every quality in two colours, and the default quality in four: the colours move no element.
        const struct {
            int quality;
            char four;
        } looks[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}};
        for (const auto& look : looks) {
            {
                const int quality = look.quality;
                const char four = look.four;
                const std::string where = name + ", quality " + std::to_string(quality) +
                                          (four ? ", four colours" : ", two colours");
                cards->DecksSetFourColourSetting(four);
                ASSERT_EQ(1, cards->DecksSetDeckTextureQuality(quality, 0));
                // The deck's check sets up its elements and settings; its parts are then drawn apart.
                ASSERT_LE(0, cards->DecksGenerateDeckIfNeeded(deck, 0, 1)) << where;
                const CardsGenSettings settings = *cards->DecksGetCurrentGenSettings();
                ASSERT_EQ(1, cards->GenerateSetGeneratedCardsPath(out.c_str(), "deck", 1, 1));
                // The ace, the ranks with one column of pips, and those with two, with and without a middle pip.
                const int ranks[] = {1, 2, 3, 4, 7, 10};
                std::vector<bool> ink[2][11];
                int w = 0, h = 0;
                for (int part = 0; part < 2; part++) {
                    CardsGenSettings s = settings;
                    if (part == 0) {
                        s.main_pips_on = 0;
                        s.side_pips_on = 0;
                    } else {
                        s.ranks_on = 0;
                    }
                    cards->GenerateSetSettings(&s);
                    ASSERT_EQ(1, cards->GeneratePrepareForGenerating() >= 0) << where;
                    for (int rank : ranks) {
                        ASSERT_EQ(1, cards->GenerateASingleCard(2, rank)) << where;
                        EngTga image;
                        const std::string path = out + "/deck/" + cards->GetCardFilenameLetters(2, rank) + ".tga";
                        ASSERT_EQ(1, image.LoadFromFile(path.c_str(), 1)) << path;
                        ink[part][rank] = Ink(image);
                        w = image.m_width;
                        h = image.m_height;
                    }
                    cards->GenerateCleanupAfterGenerating();
                }
                for (int rank : ranks) {
                    const std::vector<InkBox> indexes = PipBoxes(ink[0][rank], w, h);
                    ASSERT_FALSE(indexes.empty()) << where << ", rank " << rank << ": no index drawn";
                    for (const InkBox& index : indexes) {
                    for (const InkBox& pip : PipBoxes(ink[1][rank], w, h)) {
                        const bool meet = index.left <= pip.right && pip.left <= index.right &&
                                          index.top <= pip.bottom && pip.top <= index.bottom;
                        EXPECT_FALSE(meet) << where << ", rank " << rank << ": index (" << index.left << ","
                                           << index.top << ")-(" << index.right << "," << index.bottom << ") and pip ("
                                           << pip.left << "," << pip.top << ")-(" << pip.right << "," << pip.bottom
                                           << ")";
                    }
                    }
                }
            }
        }
    }
    // The picture: the Bold Four deck's ace, two, three and ten of the default quality, side by side.
    for (int deck = 0; deck < cards->DecksGetNumDecks(); deck++) {
        if (strcmp(cards->DecksGetDeckName(deck), "Bold Four") != 0) continue;
        cards->DecksSetFourColourSetting(0);
        ASSERT_EQ(1, cards->DecksSetDeckTextureQuality(1, 0));
        ASSERT_LE(0, cards->DecksGenerateDeckIfNeeded(deck, 0, 1));
        ASSERT_EQ(1, cards->GenerateSetGeneratedCardsPath(out.c_str(), "faces", 1, 1));
        cards->GenerateSetSettings(cards->DecksGetCurrentGenSettings());
        ASSERT_LE(0, cards->GeneratePrepareForGenerating());
        EngTga faces[4];
        const int shown[] = {1, 2, 3, 10};
        for (int i = 0; i < 4; i++) {
            ASSERT_EQ(1, cards->GenerateASingleCard(i % 2 ? 0 : 2, shown[i]));
            const std::string path = out + "/faces/" + cards->GetCardFilenameLetters(i % 2 ? 0 : 2, shown[i]) + ".tga";
            ASSERT_EQ(1, faces[i].LoadFromFile(path.c_str(), 1)) << path;
        }
        cards->GenerateCleanupAfterGenerating();
        const int w = faces[0].m_width, h = faces[0].m_height;
        std::vector<unsigned char> strip((size_t)w * 4 * h * 4, 255);
        for (int i = 0; i < 4; i++) {
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    const Px p = TgaPixel(faces[i], x, y);
                    unsigned char* o = &strip[(((size_t)y * w * 4) + (size_t)i * w + x) * 4];
                    // On the table's green where the card's shape leaves it clear.
                    const float a = p.a / 255.0f;
                    o[0] = (unsigned char)(p.r * a);
                    o[1] = (unsigned char)(p.g * a + 110 * (1 - a));
                    o[2] = (unsigned char)(p.b * a + 40 * (1 - a));
                }
            }
        }
        EXPECT_TRUE(SavePng(strip, w * 4, h, TestScreenPath()));
    }
    RemoveTree(dir);
}

// The bundle's Classic deck at the lowest quality: every picture made, of the size the quality gives, and the
// second pass finds nothing to do.
TEST(GenerateStandardDeck, TheClassicDeckIsMadeFromTheBundlesElements) {
    // Listing the decks looks for the player's own decks under the maker's common folder, which it makes.
    TempHome home;
    ResetLogForTest();
    const std::string dir = MakeTempDir("cards_std");
    auto cards = std::make_unique<Cards>(FakeGame());
    ASSERT_EQ(1, cards->DecksSetPaths(BundleSettings().c_str(), BundleElements().c_str(), nullptr, dir.c_str()));
    ASSERT_GE(cards->DecksGetNumDecks(), 2);
    EXPECT_STREQ("Classic", cards->DecksGetDeckName(1));
    ASSERT_EQ(1, cards->DecksSetDeckTextureQuality(0, 0));
    ASSERT_EQ(1, cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK, BundleResources().c_str(), "Back Indo Black"));
    ASSERT_EQ(1, cards->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, BundleResources().c_str(), "Side Dark Gray"));
    EXPECT_EQ(1, cards->DecksGenerateDeckIfNeeded(1, 0, 0));
    const std::string deck = dir + "/2Cols/Classic/";
    for (const char* name : {"ah", "as", "td", "kc", "ba", "ds"}) {
        EngTga image;
        ASSERT_EQ(1, image.LoadFromFile((deck + name + ".tga").c_str(), 1)) << name;
        EXPECT_EQ(64, image.m_width) << name;
    }
    // The ace of spades carries its own picture, with gold in its ring; the ace of clubs has only its pip.
    auto gold = [&](const char* name) {
        EngTga image;
        image.LoadFromFile((deck + name + ".tga").c_str(), 1);
        int n = 0;
        for (int i = 0; i < image.m_width * image.m_height; i++) {
            const EngUInt32 p = image.m_data[i];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            n += r > 120 && g > 90 && b < 110 && r - g > 15 && r - g < 80;
        }
        return n;
    };
    EXPECT_GT(gold("as"), 0);
    EXPECT_EQ(0, gold("ac"));
    EXPECT_EQ(0, cards->DecksGenerateDeckIfNeeded(1, 0, 0));
    RemoveTree(dir);
}

}  // namespace
