// The game's skin, font and metrics on a real window: every texture button registered in order with the atlas
// generated at build time, the standard slots filled or left empty, pieces drawn mirrored, unset states drawn as
// the normal one, the font built only as number 0, controls sized by the game's metrics, and the popups' look.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "EngFont.h"
#include "GameGuiFixture.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinTextures.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

namespace {

class SkinTest : public GameGuiFixture {
protected:
    MWinTextures* Tex() { return mwin_->GetTextures(); }

    // Draws a texture button in a state over the clear colour and reads the middle of the drawn area.
    GLPixel DrawAndRead(const char* id, MWinTextureState state, float x, float y, float w, float h, float rx,
                        float ry) {
        Device()->PrepareFor2D(1);
        Device()->EnableBlendingType(0);
        Tex()->DrawTextureButton(Tex()->GetTexButNumFromID(id), state, x, y, w, h, nullptr);
        Device()->DisableBlending();
        Device()->RestoreAfter2D();
        return ReadPixel((int)rx, (int)ry);
    }
};

TEST_F(SkinTest, EveryTextureButtonIsRegisteredInOrderAndTheStandardSlotsAreFilled) {
    EXPECT_FALSE(LogContains("Could not"));
    ASSERT_EQ(47, Tex()->GetNumTexButs());
    const struct {
        const char* id;
        int number;
    } order[] = {{"ArrowL", 0}, {"Back3", 5}, {"Main", 11}, {"TitleInv", 16}, {"StdWinBack", 17}, {"StdWhite", 46}};
    for (const auto& row : order) EXPECT_EQ(row.number, Tex()->GetTexButNumFromID(row.id)) << row.id;
    const struct {
        int slot;
        const char* id;
    } slots[] = {{MWIN_STD_WIN_BACK, "StdWinBack"},        {MWIN_STD_BUTTON_HIDE, "StdButtonHide"},
                 {MWIN_STD_UP_ARROW, "StdUpArrow"},        {MWIN_STD_SCROLL_BUTTON, "StdScrollButton"},
                 {MWIN_STD_PUSH_BUTTON, "StdPushButton"},  {MWIN_STD_WHITE, "StdWhite"}};
    for (const auto& row : slots) EXPECT_STREQ(row.id, Tex()->GetStandardTexButID(row.slot)) << row.slot;
    // Left empty: no arrows on scrollbars, no default background on tab panels.
    for (int slot : {MWIN_STD_BUTTON_BACK2, MWIN_STD_LEFT_ARROW, MWIN_STD_RIGHT_ARROW}) {
        EXPECT_LT(Tex()->GetStandardTexButNum(slot), 0) << slot;
    }
    // The measures of one sliced button and one with extras.
    const MWinTextureButton* main = Tex()->GetTexButFromID("Main");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(2, main->draw_mode_x);
    EXPECT_FLOAT_EQ(0.23f, main->texture_border_y);
    const MWinTextureButton* back1 = Tex()->GetTexButFromID("Back1");
    EXPECT_FLOAT_EQ(8, back1->extra_x);
    EXPECT_FLOAT_EQ(4, back1->extra_bottom);
    EXPECT_EQ(-1, back1->states[MWIN_TS_PRESSED].texture);
}

TEST_F(SkinTest, PiecesDrawMirroredAndUnsetStatesDrawAsNormal) {
    // The left arrow points left: its tip is on the left. The right arrow is the same piece mirrored.
    Device()->SetClearColour(0, 0, 0);
    Device()->ClearScreen();
    DrawAndRead("ArrowL", MWIN_TS_NORMAL, 20, 20, 120, 120, 0, 0);
    DrawAndRead("ArrowR", MWIN_TS_NORMAL, 200, 20, 120, 120, 0, 0);
    GLPixel left_tip = ReadPixel(20 + 38, 80), left_back = ReadPixel(20 + 120 - 38, 80);
    GLPixel right_tip = ReadPixel(200 + 120 - 38, 80), right_back = ReadPixel(200 + 38, 80);
    // The gold mark is much redder than the blue badge behind it.
    EXPECT_GT(left_tip.r, left_tip.b + 60);
    EXPECT_GT(right_tip.r, right_tip.b + 60);
    EXPECT_LT(left_back.r, left_back.b);
    EXPECT_LT(right_back.r, right_back.b);

    // Back3 has no pressed state: pressed draws like normal, with the normal state's grey.
    GLPixel normal = DrawAndRead("Back3", MWIN_TS_NORMAL, 360, 20, 100, 100, 410, 70);
    GLPixel pressed = DrawAndRead("Back3", MWIN_TS_PRESSED, 480, 20, 100, 100, 530, 70);
    EXPECT_TRUE(PixelNear(pressed, normal.r, normal.g, normal.b, 2));
    // The scroll thumb is one rectangle in every state, tinted 0.933 normally and 0.907 while pressed.
    GLPixel thumb = DrawAndRead("StdScrollButton", MWIN_TS_NORMAL, 20, 200, 120, 60, 80, 230);
    GLPixel thumb_pressed = DrawAndRead("StdScrollButton", MWIN_TS_PRESSED, 200, 200, 120, 60, 260, 230);
    EXPECT_GT(thumb.r, thumb_pressed.r);
    EXPECT_NEAR(thumb.r * 0.907 / 0.933, thumb_pressed.r, 3);
}

TEST_F(SkinTest, AMissingAtlasIsReportedAndTheButtonsStillRegister) {
    MWin bare(nullptr);
    ResetLogForTest();
    bare.GetTextures()->RemoveAllTexturesAndTexButs();
    // The atlas is looked up in the working folder: a folder without it gives the texture's failure.
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
    ASSERT_EQ(0, chdir("/"));
    char result = DavaveMWinSetupTexturesAndTexButs(&bare);
    ASSERT_EQ(0, chdir(here));
    EXPECT_EQ(0, result);
    EXPECT_TRUE(LogContains("Could not load texture <Buttons.png>"));
    EXPECT_EQ(47, bare.GetTextures()->GetNumTexButs());
    EXPECT_EQ(0, DavaveMWinSetupTexturesAndTexButs(nullptr));
    EXPECT_TRUE(LogContains("No mwinp"));
}

TEST_F(SkinTest, TheFontIsBuiltOnlyAsNumberZero) {
    EngFont font;
    ResetLogForTest();
    EXPECT_EQ(0, DavaveMWinCreateFontApart(1, "VeraBd.ttf", &font));
    EXPECT_TRUE(LogContains("Bad font number 1"));
    EXPECT_EQ(0, DavaveMWinCreateFontApart(0, "", &font));
    EXPECT_EQ(0, DavaveMWinCreateFontApart(0, "NoSuchFont.ttf", &font));
    EXPECT_TRUE(LogContains("EngFont::Create failed <Main>"));
    EXPECT_EQ(1, DavaveMWinCreateFontApart(0, "VeraBd.ttf", &font));
    EXPECT_EQ(0, DavaveMWinSetupFonts(mwin_, 0, 1, nullptr));
    EXPECT_EQ(0, DavaveMWinSetMWinSettings(nullptr));
}

TEST_F(SkinTest, ControlsTakeTheGamesMetricsAndLook) {
    const MWinLayoutSettings* l = mwin_->GetLayoutSettings(0);
    // Layout Normal draws controls at their own text scale; a phone layout multiplies them.
    EXPECT_FLOAT_EQ(0, l->standard_text_scale_x);
    EXPECT_FLOAT_EQ(7.1f, l->two_line_offset);
    EXPECT_FLOAT_EQ(2.5f, mwin_->GetLayoutSettings(1)->standard_text_scale_x);
    EXPECT_EQ(0, mwin_->GetSettings()->choice_highlight_mode);

    MWinCollection* c = mwin_->GetDesktop()->AddCollection("Skin");
    MWinWindowCreateInfo info;
    memset(&info, 0, sizeof(info));
    info.x = 20;
    info.y = 20;
    info.w = 600;
    info.h = 440;
    info.has_title_bar = 1;
    strcpy(info.title, "The game's skin");
    MWinCopyID(info.title_font_id, "Main");
    MWinWindow* w = c->AddWindow("Win", &info);
    ASSERT_NE(nullptr, w);
    MWinButton* standard = w->AddButton("Std", MWIN_BUTTON_PUSH, mwt_default_id, "Standard", 30, 40, -1, -1);
    ASSERT_NE(nullptr, standard);
    EXPECT_FLOAT_EQ(60, standard->GetOrigArea()->width);
    EXPECT_FLOAT_EQ(20, standard->GetOrigArea()->height);
    MWinButton* main = w->AddButton("Main", MWIN_BUTTON_PUSH, "Main", "Setup Player", 120, 40, 160, 35);
    MWinButton* edit = w->AddButton("Edit", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "Player", 300, 40, 200, 30);
    MWinButton* check = w->AddButton("Check", MWIN_BUTTON_CHECKBOX, mwt_none_id, "Always Load", 30, 100, 200, 20);
    for (MWinButton* b : {standard, main, edit, check}) {
        ASSERT_NE(nullptr, b);
        b->SetFont("Main");
        b->SetTextColour(1, 1, 1, 0.7f);
    }
    Draw();
    // The "Main" button: slate blue while the mouse is elsewhere.
    GLPixel body = ReadPixel(20 + 120 + 10, 20 + 40 + 28);
    EXPECT_GT(body.b, body.r + 30);
    // Highlighted under the mouse: a lighter blue.
    MoveTo(20 + 200, 20 + 57);
    Draw();
    GLPixel lit = ReadPixel(20 + 120 + 10, 20 + 40 + 28);
    EXPECT_GT(lit.b, body.b + 15);
    EXPECT_GT(lit.b, lit.r + 30);
}

// A popup in the game's look: white texts at 0.7, the message at 1.2, the buttons' at 0.8 of that, on the skin's
// "Main" buttons, the title at 1.4 and centred over the box; every text inside its room.
TEST_F(SkinTest, PopupsWearTheGamesLook) {
    ASSERT_EQ(1, mwin_->PopupOkCancel("Leave the Table", "The game is saved and can be continued later.", nullptr,
                                      nullptr));
    MWinWindow* w = mwin_->PopupGetWindow();
    ASSERT_NE(nullptr, w);
    MWinButton* msg = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 1);
    MWinButton* ok = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "OK", 1);
    MWinButton* cancel = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "CANCEL", 1);
    ASSERT_TRUE(msg && ok && cancel);
    const struct {
        MWinButton* button;
        float scale;
    } texts[] = {{msg, 1.2f}, {ok, 0.96f}, {cancel, 0.96f}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.button->GetID());
        _ColourRGBA colour;
        t.button->GetTextColour(&colour);
        EXPECT_FLOAT_EQ(1, colour.r);
        EXPECT_FLOAT_EQ(1, colour.g);
        EXPECT_FLOAT_EQ(1, colour.b);
        EXPECT_FLOAT_EQ(0.7f, colour.a);
        float sx = 0, sy = 0;
        t.button->GetTextScaleNoOrientation(&sx, &sy);
        EXPECT_FLOAT_EQ(t.scale, sx);
        EXPECT_FLOAT_EQ(t.scale, sy);
        EXPECT_STREQ("Main", t.button->GetFontID());
    }
    float mw = 0, mh = 0;
    ASSERT_EQ(1, msg->CalcMultilineTextBoxSize(&mw, &mh));
    EXPECT_LE(mw, msg->GetActualArea()->width);
    EXPECT_LE(mh, msg->GetActualArea()->height + 1);
    for (MWinButton* b : {ok, cancel}) EXPECT_LT(b->GetTextWidth(), b->GetActualArea()->width) << b->GetID();
    Draw();
    // The buttons are the skin's "Main": slate blue away from their text.
    const _Dimension* a = ok->GetActualArea();
    const GLPixel body = ReadPixel((int)(a->x + 4), (int)(a->y + a->height / 2));
    EXPECT_GT(body.b, body.r + 30) << body.r << "," << body.g << "," << body.b;
    // The title's ink, read along the middle of the title bar, lies as far from the box's left edge as from its right.
    _Dimension bar = *w->GetTitleBarArea();
    bar.x += w->GetActualArea()->x;
    bar.y += w->GetActualArea()->y;
    const int y = (int)(bar.y + bar.height / 2);
    const GLPixel ground = ReadPixel((int)(bar.x + 6), y);
    int first = -1, last = -1;
    for (int x = (int)bar.x + 6; x < (int)(bar.x + bar.width) - 6; x++) {
        const GLPixel p = ReadPixel(x, y);
        if (std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 90) {
            if (first < 0) first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0) << "no title ink";
    const float left = first - bar.x, right = bar.x + bar.width - last;
    EXPECT_NEAR(left, right, 6) << left << " " << right;
    EXPECT_GT(left, 20) << "the title starts at the box's left edge";
}

}  // namespace
