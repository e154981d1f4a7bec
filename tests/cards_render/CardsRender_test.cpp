// Tests of card drawing in a real window: a table of card groups (a fanned hand, a stacked deck, a face-down pile,
// a trick, an empty space, shadows) drawn from a generated deck, checked on pixels and saved as a screenshot.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Cards.h"
#include "EngLights.h"
#include "CardsTestKit.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "TempHome.h"

namespace {

std::string g_deck_root;

struct TexturePaths {
    std::string back, fallback, shadow, side, models;
};
TexturePaths g_paths;

const char* TestTextureName(Game*, Cards*, CardsTextureFilenameType kind, char* half, char custom, void* user) {
    if (half) *half = 0;
    const TexturePaths* p = (const TexturePaths*)user;
    switch (kind) {
        case CARDS_TEX_BACK:
            return p->back.c_str();
        case CARDS_TEX_BACK_FALLBACK:
            return p->fallback.c_str();
        case CARDS_TEX_SHADOW:
            return p->shadow.c_str();
        case CARDS_TEX_DECK_SIDE:
            return p->side.c_str();
        default:
            return nullptr;
    }
}

// Models come from the bundle's resources; no other folder is asked for.
const char* ModelFolder(int kind) { return kind == 0 ? g_paths.models.c_str() : nullptr; }
const char* DeckSideFile(int kind) { return kind == 0 ? "DeckSide4.x" : nullptr; }

class CardsRenderTest : public GLTestFixture {
protected:
    // One Classic deck at texture quality 1 for every test of the suite, and one home: listing the decks makes the
    // maker's common folder there.
    static void SetUpTestSuite() {
        g_home = new TempHome();
        g_deck_root = MakeTempDir("cards_render");
        auto cards = std::make_unique<Cards>(FakeGame());
        cards->DecksSetPaths(BundleSettings().c_str(), BundleElements().c_str(), nullptr, g_deck_root.c_str());
        cards->DecksSetDeckTextureQuality(1, 0);
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK, BundleResources().c_str(), "Back Indo Black");
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_BACK_OVERLAY, BundleResources().c_str(), "Back Overlay");
        cards->GenerateSetElementPathAndFilename(CARDS_ELEM_SIDE, BundleResources().c_str(), "Side Dark Gray");
        cards->DecksGenerateDeckIfNeeded(1, 0, 0);
    }
    static void TearDownTestSuite() {
        RemoveTree(g_deck_root);
        delete g_home;
        g_home = nullptr;
    }
    static TempHome* g_home;

    void SetUp() override {
        window_width_ = 800;
        window_height_ = 600;
        GLTestFixture::SetUp();
        ResetLogForTest();
        cards_ = std::make_unique<Cards>(FakeGame());
        cards_->SetCardModelDimensionsForGame(5.8f, 8.12f, 0.05f, 0, 0, 0);
        ASSERT_EQ(1, cards_->DecksSetPaths(BundleSettings().c_str(), BundleElements().c_str(), nullptr, g_deck_root.c_str()));
        ASSERT_EQ(1, cards_->DecksUpdateGeneratedPathForDeck(1));
        g_paths.back = std::string(cards_->GenerateGetGeneratedCardsPath()) + "/ba.tga";
        g_paths.fallback = BundleResources() + "/Back Blue.jpg";
        g_paths.shadow = BundleElements() + "/Element Shapes/Normal Shape.png";
        g_paths.side = std::string(cards_->GenerateGetGeneratedCardsPath()) + "/ds.tga";
        g_paths.models = BundleResources();
        cards_->SetPathFilenameCB(ModelFolder);
        cards_->SetXfileFilenameCB(DeckSideFile);
        cards_->SetTextureFilenameCB(TestTextureName, &g_paths);
        cards_->SetFileTypesToTgas();
        ASSERT_EQ(1, cards_->LoadCardFaces());
        ASSERT_EQ(1, cards_->LoadCardBack(FakeGame()));
        ASSERT_EQ(1, cards_->LoadCardShadow(FakeGame()));
        ASSERT_EQ(1, cards_->LoadDeckSide(FakeGame(), 0.029f * 0.98f, 0.0406f * 0.98f, 0.01f));

        Device()->TurnOffLighting();
        Device()->SetClearColour(0.11f, 0.33f, 0.2f);
        Device()->SetPerspectiveFOV(45.0f, 0);
        Device()->SetPerspectiveAspect((float)window_width_ / (float)window_height_, 0);
        Device()->SetPerspectiveNearAndFarPlanes(1.0f, 300.0f, 1);
        const _Vector3d eye = {0.0f, -44.0f, 52.0f}, target = {0.0f, -3.0f, 0.0f};
        Device()->SetupLookAtView(&eye, &target);
    }

    void TearDown() override {
        cards_.reset();
        GLTestFixture::TearDown();
    }

    // Where a point of the table appears in the window.
    _Vector2d OnScreen(float x, float y, float z) {
        const _Vector3d p = {x, y, z};
        _Vector2d at = {0, 0};
        EXPECT_EQ(1, Device()->Convert3DPointTo2D(&p, &at, 0));
        return at;
    }

    // A pixel far from the table's green.
    bool IsCard(const GLPixel& p) { return !PixelNear(p, 28, 84, 51, 20); }
    bool IsLight(const GLPixel& p) { return p.r > 200 && p.g > 200 && p.b > 180; }

    std::unique_ptr<Cards> cards_;
};

TempHome* CardsRenderTest::g_home = nullptr;

TEST_F(CardsRenderTest, ATableOfGroupsDrawsFacesBacksStacksSpacesAndShadows) {
    CardGroup hand(cards_.get(), "hand"), deck(cards_.get(), "deck"), pile(cards_.get(), "pile"), trick(cards_.get(), "trick"),
        space(cards_.get(), "space");
    // A spread fan: cards a third of a width apart on a circle three card heights round.
    hand.SetSpreadFanVars(0.3f, 3.0f, 60.0f, 0);
    ASSERT_EQ(1, hand.Setup(cards_.get(), "hand", 52, 0, 1, 1, 0, -18, 0, 1, CARDS_ALIGN_SPREAD_FAN, 13, 0, 0, 0, 0, 0, -1,
                            -1));
    const int ranks[13] = {14, 13, 12, 11, 10, 7, 2, 14, 12, 9, 5, 13, 3};
    for (int i = 0; i < 13; i++) {
        hand.AddCard(1, (CardsSuit)(i < 7 ? 1 : (i < 11 ? 0 : 2)), (CardsRank)ranks[i], 0, 1);
    }
    ASSERT_EQ(1, deck.Setup(cards_.get(), "deck", 52, 52, 0, 1, -20, 8, 0, 1, CARDS_ALIGN_STACKED, 52, 0, 0, 0, 0, 1, -1, -1));
    ASSERT_EQ(1, pile.Setup(cards_.get(), "pile", 52, 0, 0, 1, 20, 8, 0, 1, CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, -1, -1));
    for (int i = 0; i < 5; i++) pile.AddCard(0, (CardsSuit)3, (CardsRank)(i + 2), 0, 1);
    ASSERT_EQ(1, trick.Setup(cards_.get(), "trick", 4, 0, 1, 1, 0, 6, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 4, 0.7f, 0, 0.7f,
                             0, 0, -1, -1));
    trick.AddCard(1, (CardsSuit)0, (CardsRank)12, 0, 1);
    trick.AddCard(1, (CardsSuit)3, (CardsRank)8, 0, 1);
    ASSERT_EQ(1, space.Setup(cards_.get(), "space", 52, 0, 1, 1, 0, 19, 0, 1, CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, -1, -1));
    space.GetSettingsForEdit()->space_flag = 1;
    EngTexture marker;
    ASSERT_EQ(1, marker.LoadFromFile((BundleResources() + "/Back Overlay.png").c_str(), 1, 2, 0));
    cards_->SetupCardTexture(&marker, 1, 0);
    space.SetSpaceTexture(&marker);

    Device()->BeginRendering();
    Device()->ClearScreenAndDepthBuffers();
    cards_->PrepareToRender();
    // The shadows first, a little to the side of their cards, then the cards.
    Device()->TurnOffDepthBuffer();
    for (CardGroup* g : {&hand, &trick}) {
        const Vector3d at = *g->GetPos();
        g->SetPos(at.x + 0.35f, at.y - 0.35f, at.z);
        cards_->RenderCardGroupShadow(g);
        g->SetPos(at.x, at.y, at.z);
    }
    Device()->TurnOnDepthBuffer();
    for (CardGroup* g : {&deck, &pile, &trick, &space}) {
        g->Render();
    }
    // The hand's cards overlap: drawn in order without the depth test, each over the one before.
    Device()->TurnOffDepthBuffer();
    hand.Render();
    Device()->TurnOnDepthBuffer();
    cards_->RestoreAfterRendering();
    Device()->EndRendering();
    SaveScreen();

    // The last card of the hand shows its face (paper colour) beside its middle pip; the pile shows its dark back.
    const Card* last = hand.GetCard(12);
    const _Vector2d face = OnScreen(hand.GetPos()->x + last->pos.x + 2.2f, hand.GetPos()->y + last->pos.y, 0);
    EXPECT_TRUE(IsLight(ReadPixel((int)face.x, (int)face.y)));
    const _Vector2d back = OnScreen(20, 8 - 1.2f, pile.GetStackHeight());
    const GLPixel b = ReadPixel((int)back.x, (int)back.y);
    EXPECT_TRUE(IsCard(b));
    EXPECT_FALSE(IsLight(b));
    // The space shows the table through its middle and its white frame at its edge.
    const _Vector2d middle = OnScreen(0, 19, 0);
    EXPECT_FALSE(IsCard(ReadPixel((int)middle.x, (int)middle.y)));
    const _Vector2d edge = OnScreen(0, 19 - 4.0f, 0);
    EXPECT_TRUE(IsLight(ReadPixel((int)edge.x, (int)edge.y)));
    // The trick's queen of hearts: a red court figure, not the table.
    const Card* queen = trick.GetCard(0);
    const _Vector2d q = OnScreen(trick.GetPos()->x + queen->pos.x, trick.GetPos()->y + queen->pos.y, 0);
    EXPECT_TRUE(IsCard(ReadPixel((int)q.x, (int)q.y)));
    // The shadow peeks out from under the trick's right card.
    const Card* eight = trick.GetCard(1);
    const _Vector2d s = OnScreen(trick.GetPos()->x + eight->pos.x + 2.9f + 0.2f, trick.GetPos()->y + eight->pos.y - 3.0f, 0);
    const GLPixel shade = ReadPixel((int)s.x, (int)s.y);
    EXPECT_LT(shade.g, 84 - 15);
    EXPECT_LE(std::abs(shade.r - 28), 28);
    marker.Destroy();
}

TEST_F(CardsRenderTest, FaceOverridesAndHiddenCardsChangeWhatIsDrawn) {
    CardGroup row(cards_.get(), "row");
    ASSERT_EQ(1, row.Setup(cards_.get(), "row", 4, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 2, 1.2f, 0, 1.2f, 0,
                           0, -1, -1));
    row.AddCard(1, (CardsSuit)0, (CardsRank)2, 0, 1);
    row.AddCard(0, (CardsSuit)0, (CardsRank)3, 0, 1);
    struct Case {
        char override_value;
        bool first_light, second_light;
    };
    const Case cases[] = {{0, true, false}, {1, true, true}, {-1, false, false}};
    for (const Case& c : cases) {
        cards_->RenderSetAllCardsFaceUpOrDownSetting(c.override_value);
        Device()->BeginRendering();
        Device()->ClearScreenAndDepthBuffers();
        cards_->PrepareToRender();
        cards_->RenderCardGroup(&row);
        cards_->RestoreAfterRendering();
        Device()->EndRendering();
        for (int i = 0; i < 2; i++) {
            const Card* card = row.GetCard(i);
            // Just below the top edge, between the corner index and the pips: paper on a face.
            const _Vector2d at = OnScreen(card->pos.x, card->pos.y + 2.9f, 0);
            EXPECT_EQ(i == 0 ? c.first_light : c.second_light, IsLight(ReadPixel((int)at.x, (int)at.y)))
                << "override " << (int)c.override_value << " card " << i;
        }
    }
    cards_->RenderAllCardsNormal();
    row.GetCard(0)->hidden = 1;
    Device()->ClearScreenAndDepthBuffers();
    cards_->RenderCardGroup(&row);
    const _Vector2d at = OnScreen(row.GetCard(0)->pos.x, row.GetCard(0)->pos.y, 0);
    EXPECT_FALSE(IsCard(ReadPixel((int)at.x, (int)at.y)));
    EXPECT_EQ(nullptr, cards_->GetCardFaceTexture(0, 0));
    EXPECT_NE(nullptr, cards_->GetCardFaceTexture(1, 0));
}

TEST_F(CardsRenderTest, CardsInFlightAreDrawnOnTheirWay) {
    CardGroup deck(cards_.get(), "deck"), row(cards_.get(), "row");
    ASSERT_EQ(1, deck.Setup(cards_.get(), "deck", 52, 52, 0, 1, -20, 0, 0, 1, CARDS_ALIGN_STACKED, 52, 0, 0, 0, 0, 1, -1, -1));
    ASSERT_EQ(1, row.Setup(cards_.get(), "row", 52, 0, 1, 1, 20, 0, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 1, 0.5f, 0, 0.5f, 0,
                           0, -1, -1));
    const float saved = eng_main_frames_per_second;
    eng_main_frames_per_second = 1.0f / 64.0f;
    ASSERT_EQ(1, cards_->AnimMoveSingleCardFromGroupToGroup(&deck, &row, 1, 1.0f, nullptr, nullptr, 0));
    // A third of the way: rising and half turned over (at half way it stands on its edge).
    for (int i = 0; i < 21; i++) cards_->AnimTick();
    eng_main_frames_per_second = saved;
    Device()->BeginRendering();
    Device()->ClearScreenAndDepthBuffers();
    cards_->PrepareToRender();
    cards_->AnimRender();
    cards_->RestoreAfterRendering();
    Device()->EndRendering();
    SaveScreen();
    const CardsAnimCard* flying = &cards_->AnimGetSlot(0)->cards[0];
    const _Vector2d at = OnScreen(flying->group_pos_cur.x + flying->pos_cur.x, flying->group_pos_cur.y + flying->pos_cur.y,
                                  flying->pos_cur.z);
    EXPECT_TRUE(IsCard(ReadPixel((int)at.x, (int)at.y)));
    const _Vector2d start = OnScreen(-20, 0, 0);
    EXPECT_FALSE(IsCard(ReadPixel((int)start.x, (int)start.y)));
}

}  // namespace

namespace {

// Under a light from straight above (the table's light is a directional one), a two of hearts turning over in flight (two-sided) keeps the paper's brightness
// of the same card lying flat, tilted half over and almost edge on.
TEST_F(CardsRenderTest, ACardTurningOverInFlightIsLitAsACardLyingFlat) {
    CardGroup row(cards_.get(), "row");
    ASSERT_EQ(1, row.Setup(cards_.get(), "row", 52, 0, 1, 1, 0, 0, 0, 1, CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, -1, -1));
    row.AddCard(1, (CardsSuit)1, (CardsRank)2, 0, 1);
    Card* card = row.GetCard(0);
    ASSERT_NE(nullptr, card);
    card->two_sided = 1;
    EngLightsInit();
    EngLightsSetDirectionalLightSystem();
    // The direction towards the light.
    EngLightsSetDirectionalLightDirection(0, 0, 1);
    EngLightsSetDirectionalLightColour(0.7f, 0.7f, 0.7f);
    EngLightsSetOverallAmbientLightLevel(0.1f);
    EngLightsSetupLights();
    // The paper beside the card's middle, where a two has no pip: its brightness at each tilt.
    auto paper = [&](float degrees) {
        card->matrix.SetRotateYMatrix(degrees * 3.14159265f / 180.0f);
        Device()->BeginRendering();
        Device()->ClearScreenAndDepthBuffers();
        Device()->TurnOnLighting();
        cards_->PrepareToRender();
        cards_->RenderCard(&row, 0, card);
        cards_->RestoreAfterRendering();
        Device()->TurnOffLighting();
        Device()->EndRendering();
        const _Vector2d at = OnScreen(0, 0.5f, 0);
        const GLPixel p = ReadPixel((int)at.x, (int)at.y);
        return p.r + p.g + p.b;
    };
    const int flat = paper(0);
    EXPECT_GT(flat, 3 * 150) << "a lying card is lit";
    for (float tilt : {50.0f, 84.0f}) {
        EXPECT_GE(paper(tilt), flat * 85 / 100) << tilt << " degrees over";
    }
    SaveScreen();
}

TEST_F(CardsRenderTest, AStackStandsOnItsSideModelAsHighAsItsCards) {
    CardGroup deck(cards_.get(), "deck");
    ASSERT_EQ(1, deck.Setup(cards_.get(), "deck", 52, 52, 0, 1, 0, 0, 0, 1, CARDS_ALIGN_STACKED, 52, 0, 0, 0, 0, 1, -1, -1));
    // Low and close, so that the stack's front side fills a good part of the frame.
    const _Vector3d eye = {0.0f, -14.0f, 9.0f}, target = {0.0f, 0.0f, 1.0f};
    Device()->SetupLookAtView(&eye, &target);
    Device()->BeginRendering();
    Device()->ClearScreenAndDepthBuffers();
    cards_->PrepareToRender();
    deck.Render();
    cards_->RestoreAfterRendering();
    Device()->EndRendering();
    SaveScreen();
    // Half way up the front side: the side picture's pale card edges or dark lines, not the table.
    const _Vector2d front = OnScreen(0, -8.12f * 0.49f, deck.GetStackHeight() / 2);
    EXPECT_TRUE(IsCard(ReadPixel((int)front.x, (int)front.y)));
    // Just above the top card's far edge: the table again.
    const _Vector2d above = OnScreen(0, 8.12f / 2 + 0.3f, deck.GetStackHeight());
    EXPECT_FALSE(IsCard(ReadPixel((int)above.x, (int)above.y)));
}

}  // namespace
