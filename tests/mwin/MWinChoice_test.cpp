// Checkboxes, choices (boxes and arrows), pies and attached pictures, driven through the input messages and
// checked by their callbacks, bound variables and pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "EngTexture.h"
#include "GuiFixture.h"

namespace {

class ChoiceTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        infos.clear();
        sounds.clear();
        mwin_->SetSoundPlayCallback([](MWinSoundEvent e, void*) { sounds.push_back(e); }, nullptr);
        window_ = AddWindow("SCRN", "W", 40, 60, 560, 380, "Choices");
    }
    static void Record(MWin*, MWinButtonCallbackInfo* info, int, int) { infos.push_back(*info); }

    static std::vector<MWinButtonCallbackInfo> infos;
    static std::vector<MWinSoundEvent> sounds;
    MWinWindow* window_ = nullptr;
};

std::vector<MWinButtonCallbackInfo> ChoiceTest::infos;
std::vector<MWinSoundEvent> ChoiceTest::sounds;

TEST_F(ChoiceTest, CheckboxTogglesOnPressAndKeepsItsVariable) {
    MWinButton* box = Style(window_->AddButton("SOUND", MWIN_BUTTON_CHECKBOX, mwt_default_id, "Sound", 20, 20, 200,
                                               30, Record, 0, 0));
    box->SetTextAlign(MWIN_ALIGN_LEFT);
    int on = 256;
    ASSERT_EQ(1, box->CheckboxRegisterIntVariable(&on, 0));
    EXPECT_EQ(0, box->CheckboxGet());
    ResetLogForTest();
    for (char bad : {2, -1}) {
        EXPECT_EQ(0, box->CheckboxSet(bad, 1));
        EXPECT_TRUE(LogContains("Invalid check parameter: " + std::to_string(bad)));
    }
    // 256 showed as unchecked (its low byte), and the box wrote its state back.
    EXPECT_EQ(0, on);
    Click(120, 95);
    EXPECT_EQ(1, box->CheckboxGet());
    EXPECT_EQ(1, on);
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ(1, infos[0].checkbox_state);
    // Space and Enter do not toggle a checkbox.
    Key(' ');
    Key(ENG_KEY_RETURN);
    EXPECT_EQ(1, box->CheckboxGet());
    Click(120, 95);
    EXPECT_EQ(0, on);
    Draw();
}

TEST_F(ChoiceTest, CentredCheckboxDrawsItsBoxOnceItsTextWasDrawn) {
    MWinButton* box = Style(window_->AddButton("C", MWIN_BUTTON_CHECKBOX, mwt_none_id, "Centred", 20, 20, 300, 40));
    box->CheckboxSet(1, 0);
    MWinLayoutSettings* l = mwin_->GetLayoutSettings();
    auto box_pixels = [&]() {
        int n = 0;
        for (int y = 60 + 40 - 6; y < 60 + 40 + 6; y++) {
            for (int x = 60; x < 360; x++) {
                GLPixel p = ReadPixel(x, y);
                if (p.b > 120 && p.r < 90 && p.g < 110) n++;
            }
        }
        return n;
    };
    Draw();
    EXPECT_EQ(0, box_pixels());
    Draw();
    EXPECT_GT(box_pixels(), 4);
    (void)l;
}

TEST_F(ChoiceTest, ChoiceBoxesSelectAndReport) {
    static const char* items[] = {"Easy", "Normal", "Hard", "Expert"};
    MWinButton* c = Style(window_->AddButton("LEVEL", MWIN_BUTTON_CHOICE, mwt_default_id, nullptr, 20, 80, 400, 36,
                                             Record, 0, 0));
    ASSERT_EQ(1, c->ChoiceSetStrings(4, items));
    int level = 0;
    ASSERT_EQ(1, c->ChoiceRegisterIntVariable(&level, 0));
    // Each of four boxes is a quarter; with the wide selection the chosen one is two fifths.
    EXPECT_FLOAT_EQ(100, c->ChoiceGetItemWidth(1));
    c->ChoiceSetSelectionExtraWidthMultiplier(2);
    EXPECT_FLOAT_EQ(160, c->ChoiceGetItemWidth(0));
    EXPECT_FLOAT_EQ(80, c->ChoiceGetItemWidth(1));
    c->ChoiceSetSelectionExtraWidthMultiplier(1);
    // A press on the third box selects it, sounds the change and reports it.
    Click(60 + 250, 60 + 98);
    EXPECT_EQ(2, c->ChoiceGetSel());
    EXPECT_EQ(2, level);
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ(2, infos[0].choice_item);
    EXPECT_EQ(1, (int)std::count(sounds.begin(), sounds.end(), MWIN_SOUND_CHANGE));
    // The selected box again: no report, no sound.
    Click(60 + 250, 60 + 98);
    EXPECT_EQ(1u, infos.size());
    EXPECT_EQ(1, (int)std::count(sounds.begin(), sounds.end(), MWIN_SOUND_CHANGE));
    Draw();
    EXPECT_TRUE(PixelIs(60 + 205, 60 + 84, TestSkinCentre(MWIN_STD_CHOICE, MWIN_TS_PRESSED), 18));
    // Keys: right and Enter step forward, Enter wraps from the last to the first.
    Key(ENG_KEY_RIGHT);
    EXPECT_EQ(3, level);
    Key(ENG_KEY_RETURN);
    EXPECT_EQ(0, level);
    Key(ENG_KEY_LEFT);
    EXPECT_EQ(0, level);
    ResetLogForTest();
    EXPECT_EQ(0, c->ChoiceSetSel(4, 0));
    EXPECT_TRUE(LogContains("invalid sel : 4 (m_id: LEVEL, entries = 4)"));
}

// Boxes sized to their texts: a long item gets the room it needs and the press follows the drawn boxes; texts that
// cannot fit even so are drawn smaller as a whole, never one box squeezed.
TEST_F(ChoiceTest, ChoiceBoxesSizedToTheirTexts) {
    static const char* items[] = {"A", "A much longer item"};
    MWinButton* c = Style(window_->AddButton("FIT", MWIN_BUTTON_CHOICE, mwt_default_id, nullptr, 20, 80, 400, 36,
                                             Record, 0, 0));
    ASSERT_EQ(1, c->ChoiceSetStrings(2, items));
    const float margin = mwin_->GetLayoutSettings()->choice_text_margin;
    const float short_text = c->ChoiceTextWidth(0), long_text = c->ChoiceTextWidth(1);
    ASSERT_GT(long_text, 4 * short_text);
    c->ChoiceSizeItemsToTexts(1);
    EXPECT_FLOAT_EQ(1, c->ChoiceFitScale());
    EXPECT_NEAR(400, c->ChoiceGetItemWidth(0) + c->ChoiceGetItemWidth(1), 0.01);
    // The spare width is shared equally: the boxes differ by the texts' difference.
    EXPECT_NEAR(long_text - short_text, c->ChoiceGetItemWidth(1) - c->ChoiceGetItemWidth(0), 0.01);
    EXPECT_GE(c->ChoiceGetItemWidth(1) - 2 * margin + 0.01f, long_text);
    // Left of the middle lies the long item's box now.
    Click(60 + 190, 60 + 98);
    EXPECT_EQ(1, c->ChoiceGetSel());
    Draw();
    // Too narrow for both: one factor for every text, each box its text at that factor and its margins.
    c->SetOrigPosNoBoundsCheck(20, 80, 60, 36);
    Draw();
    const float fit = c->ChoiceFitScale();
    EXPECT_LT(fit, 1);
    EXPECT_GT(fit, 0);
    for (int i = 0; i < 2; i++) {
        EXPECT_NEAR(c->ChoiceTextWidth(i) * fit + 2 * margin, c->ChoiceGetItemWidth(i), 0.01) << i;
    }
    // Off: equal boxes again.
    c->ChoiceSizeItemsToTexts(0);
    EXPECT_FLOAT_EQ(30, c->ChoiceGetItemWidth(0));
    EXPECT_FLOAT_EQ(1, c->ChoiceFitScale());
}

TEST_F(ChoiceTest, ChoiceArrowsStepWithinTheItems) {
    static const char* items[] = {"Red", "Green", "Blue"};
    MWinButton* c = Style(window_->AddButton("COL", MWIN_BUTTON_CHOICE, mwt_default_id, nullptr, 20, 80, 300, 36,
                                             Record, 0, 0));
    c->ChoiceSetStrings(3, items);
    c->ChoiceUseArrows(1, 0);
    c->ChoiceSetSel(0, 0);
    EXPECT_STREQ("Red", c->GetTextP());
    EXPECT_EQ(0, c->ChoiceLeftArrowShown());
    EXPECT_EQ(1, c->ChoiceRightArrowShown());
    MWinLayoutSettings* l = mwin_->GetLayoutSettings();
    float right_x = 60 + 300 - l->arrow_width / 2 - l->arrow_margin;
    Click(right_x, 60 + 98);
    Click(right_x, 60 + 98);
    Click(right_x, 60 + 98);
    EXPECT_EQ(2, c->ChoiceGetSel());
    EXPECT_STREQ("Blue", c->GetTextP());
    EXPECT_EQ(2u, infos.size());
    Draw();
}

// A disc chart: value against maximum, bound to a float.
TEST_F(ChoiceTest, PieShowsItsValue) {
    MWinButton* pie = window_->AddButton("PIE", MWIN_BUTTON_PIE, mwt_none_id, nullptr, 40, 40, 200, 200);
    ASSERT_NE(nullptr, pie);
    pie->PieSetValuesFloat(2, 1);
    EXPECT_FLOAT_EQ(0.5f, pie->PieGetInfo()->value);
    float share = 1.5f;
    pie->PieRegisterFloatVariable(&share, 1);
    EXPECT_FLOAT_EQ(1, pie->PieGetInfo()->value);
    Draw();
    // A full wedge (the first colour) covers the inner disc everywhere.
    const float* c = mwin_->GetSettings()->pie_colours;
    TestSkinRGB wedge = {(int)(c[0] * 255), (int)(c[1] * 255), (int)(c[2] * 255)};
    EXPECT_TRUE(PixelIs(80 + 100, 100 + 60, wedge, 8));
    EXPECT_TRUE(PixelIs(80 + 100, 100 + 140, wedge, 8));
    share = -1;
    pie->PieUpdateFromRegisteredVariable(0);
    Draw();
    TestSkinRGB inner = {(int)(c[3] * 255), (int)(c[4] * 255), (int)(c[5] * 255)};
    EXPECT_TRUE(PixelIs(80 + 100, 100 + 60, inner, 8));
    // Half: the wedge starts at the left and grows clockwise through the top.
    share = 0.5f;
    pie->PieUpdateFromRegisteredVariable(0);
    Draw();
    EXPECT_TRUE(PixelIs(80 + 60, 100 + 80, wedge, 8));
    EXPECT_TRUE(PixelIs(80 + 140, 100 + 120, inner, 8));
}

// A texture drawn with blending type -1 covers what lies under it, transparent texels included.
TEST_F(ChoiceTest, PictureWithoutBlendingIsOpaque) {
    EngTexture* skin = mwin_->GetTextures()->GetTexture(0);
    ASSERT_NE(nullptr, skin);
    MWinButton* a = window_->AddButton("A", MWIN_BUTTON_STATIC, mwt_none_id, nullptr, 20, 20, 64, 64);
    MWinButton* b = window_->AddButton("B", MWIN_BUTTON_STATIC, mwt_none_id, nullptr, 120, 20, 64, 64);
    // The left arrow's cell: its corners are transparent.
    float cell = 1.0f / 16;
    a->PictureAttachTextureToButton(skin, 0);
    a->PictureSetTextureCoordinates(4 * cell, 1 * cell, 5 * cell, 2 * cell);
    b->PictureAttachTextureToButton(skin, -1);
    b->PictureSetTextureCoordinates(4 * cell, 1 * cell, 5 * cell, 2 * cell);
    Draw();
    EXPECT_TRUE(PixelIs(60 + 3, 80 + 3, TestSkinCentre(MWIN_STD_WIN_BACK, 1), 12));
    EXPECT_FALSE(PixelIs(160 + 3, 80 + 3, TestSkinCentre(MWIN_STD_WIN_BACK, 1), 12));
}

}  // namespace
