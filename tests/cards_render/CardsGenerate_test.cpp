// Tests of card-face generation: recolouring, blur, pip and corner placement on generated pictures, sizes and
// the regeneration check, and a whole standard deck from the bundle's elements at the lowest quality.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Cards.h"
#include "CardsTestKit.h"
#include "EngFile.h"
#include "LogCapture.h"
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

// The bundle's Classic deck at the lowest quality: every picture made, of the size the quality gives, and the
// second pass finds nothing to do.
TEST(GenerateStandardDeck, TheClassicDeckIsMadeFromTheBundlesElements) {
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
