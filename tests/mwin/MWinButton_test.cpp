// The button base: sizes and placement, texts (own, printf, language tokens), colours and their tinting, states,
// bound variables, callbacks with and without a screen controller, and a callback that removes its own window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngLanguages.h"
#include "GuiFixture.h"
#include "MWinScreens.h"

namespace {

class ButtonTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        calls.clear();
        sounds.clear();
        mwin_->SetSoundPlayCallback([](MWinSoundEvent e, void*) { sounds.push_back(e); }, nullptr);
        window_ = AddWindow("SCRN", "W", 100, 80, 440, 320, "Buttons");
    }

    static void Record(MWin*, MWinButtonCallbackInfo* info, int value, int) {
        calls.push_back(std::string(info->button_id) + ":" + std::to_string(value));
    }
    int Clicks() const {
        int n = 0;
        for (MWinSoundEvent e : sounds) n += e == MWIN_SOUND_CLICK;
        return n;
    }

    static std::vector<std::string> calls;
    static std::vector<MWinSoundEvent> sounds;
    MWinWindow* window_ = nullptr;
};

std::vector<std::string> ButtonTest::calls;
std::vector<MWinSoundEvent> ButtonTest::sounds;

TEST_F(ButtonTest, SizesAndPlacement) {
    MWinLayoutSettings* l = mwin_->GetLayoutSettings();
    const struct {
        float x, w, h;
        float expect_x, expect_w, expect_h;
    } cases[] = {
        {10, -1, -1, 10, l->standard_button_width, l->standard_button_height},
        {10, 1, 1, 10, 2, 2},
        {-1, 200, 30, (440 - 200) / 2.0f, 200, 30},
    };
    int i = 0;
    for (const auto& c : cases) {
        MWinButton* b = window_->AddButton(("S" + std::to_string(i++)).c_str(), MWIN_BUTTON_PUSH, mwt_default_id,
                                           "x", c.x, 10, c.w, c.h);
        ASSERT_NE(nullptr, b);
        EXPECT_FLOAT_EQ(c.expect_x, b->GetOrigArea()->x);
        EXPECT_FLOAT_EQ(c.expect_w, b->GetOrigArea()->width);
        EXPECT_FLOAT_EQ(c.expect_h, b->GetOrigArea()->height);
        // The actual area is the placed one moved to the window.
        EXPECT_FLOAT_EQ(100 + c.expect_x, b->GetActualArea()->x);
    }
    // A negative y centres the control in the window's height.
    MWinButton* middle = window_->AddButton("M", MWIN_BUTTON_PUSH, mwt_default_id, "x", 0, -1, 50, 20);
    EXPECT_FLOAT_EQ((320 - 20) / 2.0f, middle->GetOrigArea()->y);
}

TEST_F(ButtonTest, PushButtonFiresOnReleaseOverIt) {
    MWinButton* b = Style(window_->AddButton("GO", MWIN_BUTTON_PUSH, mwt_default_id, "Go", 20, 20, 120, 40, Record,
                                             3, 0));
    MoveTo(160, 120);
    MoveTo(160, 120);
    Press();
    EXPECT_EQ(MWIN_TS_PRESSED, b->GetRenderState());
    Draw();
    EXPECT_TRUE(PixelIs(125, 105, TestSkinCentre(MWIN_STD_PUSH_BUTTON, MWIN_TS_PRESSED), 16));
    EXPECT_TRUE(calls.empty());
    Release();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("GO:3", calls[0]);
    EXPECT_EQ(1, Clicks());
    // Pressed, then moved away before the release: nothing fires.
    Press();
    MoveTo(400, 300);
    Release();
    EXPECT_EQ(1u, calls.size());
    // Enter and space fire the focused button; other keys do not.
    MoveTo(160, 120);
    MoveTo(160, 120);
    Key(ENG_KEY_RETURN);
    Key(' ');
    Key('x');
    EXPECT_EQ(3u, calls.size());
}

TEST_F(ButtonTest, PrintfTextIsBoundedToTheButtonsOwnText) {
    MWinButton* b = window_->AddButton("T", MWIN_BUTTON_STATIC, mwt_none_id, nullptr, 10, 10, 200, 30);
    std::string long_name(2000, 'n');
    b->SetTextPrintf("Player %s scored %d", long_name.c_str(), 42);
    ASSERT_TRUE(b->HasText());
    EXPECT_EQ(510u, std::string(b->GetTextP()).size());
    b->SetTextPrintf("%d points", 7);
    EXPECT_STREQ("7 points", b->GetTextP());
    // A text set from outside is kept whole in the button's own allocation, however long.
    ResetLogForTest();
    b->SetText(long_name.c_str());
    EXPECT_EQ(long_name, b->GetTextP());
    EXPECT_TRUE(LogContains("String too long"));
}

TEST_F(ButtonTest, LanguageTokensGiveOneOrTwoLines) {
    char dir[] = "/tmp/mwinlangXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    std::string file = std::string(dir) + "/English.txt";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs("Language=English\nFlagCountryCode=GB\n[Test]\nOne=Single\nTwo=Upper#Lower\nThree=a#b#c\n", f);
    fclose(f);
    ASSERT_EQ(1, EngLanguagesInit(dir, nullptr, 0));
    MWinButton* two = Style(window_->AddButton("TWO", MWIN_BUTTON_STATIC, mwt_none_id, nullptr, 20, 20, 400, 60));
    MWinButton* three = Style(window_->AddButton("THREE", MWIN_BUTTON_STATIC, mwt_none_id, nullptr, 20, 150, 400, 60));
    EXPECT_EQ(1, two->SetTextLanguageToken("Two"));
    EXPECT_EQ(1, three->SetTextLanguageToken("Three"));
    EXPECT_EQ(2, two->GetTokenNumSubTexts());
    Draw();
    // Two lines: ink above and below the middle of the first; nothing at all in the second.
    auto ink_rows = [&](int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; y++) {
            for (int x = 130; x < 510; x++) {
                GLPixel p = ReadPixel(x, y);
                if (p.r < 80 && p.g < 80 && p.b < 80) {
                    rows++;
                    break;
                }
            }
        }
        return rows;
    };
    EXPECT_GT(ink_rows(100, 130), 3);
    EXPECT_GT(ink_rows(130, 160), 3);
    EXPECT_EQ(0, ink_rows(230, 290));
    EngLanguagesExit();
    remove(file.c_str());
    rmdir(dir);
}

// The own colour tints background and text; a text colour set afterwards is used untinted; transparency makes
// the text tinted again; an own colour of alpha 0 hides the control whole.
TEST_F(ButtonTest, OwnColourTintsUntilTheTextColourIsSet) {
    MWinButton* b = window_->AddButton("C", MWIN_BUTTON_PUSH, mwt_default_id, "x", 20, 20, 120, 40);
    b->SetColour(1, 0, 0, 1);
    EXPECT_EQ(1, b->GetOwnColourState());
    b->SetTextColour(0, 0, 1, 1);
    EXPECT_EQ(2, b->GetOwnColourState());
    Draw();
    TestSkinRGB fill = TestSkinCentre(MWIN_STD_PUSH_BUTTON, 1);
    EXPECT_TRUE(PixelIs(125, 105, TestSkinRGB{fill.r, 0, 0}, 16));
    b->SetTransparency(1);
    EXPECT_EQ(1, b->GetOwnColourState());
    MWinButton* hidden = window_->AddButton("H", MWIN_BUTTON_PUSH, mwt_default_id, "x", 200, 20, 120, 40);
    hidden->SetColour(1, 1, 1, 0);
    Draw();
    EXPECT_TRUE(PixelIs(305, 105, TestSkinCentre(MWIN_STD_WIN_BACK, 1), 12));
}

TEST_F(ButtonTest, BoundVariablesAndTheirRefusals) {
    MWinButton* b = window_->AddButton("V", MWIN_BUTTON_PUSH, mwt_default_id, "x", 20, 20, 120, 40);
    int value = 0;
    ResetLogForTest();
    EXPECT_EQ(0, b->RegisterIntVariable(&value, 0));
    EXPECT_TRUE(LogContains("ID: V - 0 val passed as mult"));
    EXPECT_EQ(1, b->RegisterIntVariable(nullptr, 5));
    EXPECT_EQ(MWIN_BOUND_NONE, b->GetBoundVar()->kind);
    EXPECT_EQ(1, b->RegisterFloatVariable(nullptr, 0));
    ResetLogForTest();
    b->SetTextScaleRelative(0);
    EXPECT_TRUE(LogContains("Check call."));
}

class Recorder : public MWinCollectionController {
public:
    explicit Recorder(MWinScreens* s) : MWinCollectionController(s) {}
    char CreateCollection(MWin*) override { return 1; }
    void RemoveVars() override {}
    void StartingCB(void*) override {}
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* b, MWinButtonCallbackInfo*) override {
        seen.push_back(b->GetID());
        return answer;
    }
    std::vector<std::string> seen;
    char answer = 0;
};

TEST_F(ButtonTest, ControllerReceivesEventsAndDecidesTheClickSound) {
    MWinScreens screens(mwin_, 0);
    Recorder controller(&screens);
    window_->SetController(&controller);
    MWinButton* b = window_->AddButton("P", MWIN_BUTTON_PUSH, mwt_default_id, "x", 20, 20, 120, 40);
    ResetLogForTest();
    EXPECT_EQ(0, b->SetCallback(Record, 0, 0, 1));
    EXPECT_TRUE(LogContains("Use controller"));
    EXPECT_EQ(1, b->SetCallback(Record, 0, 0, 0));
    Click(160, 120);
    ASSERT_EQ(1u, controller.seen.size());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(0, Clicks());
    controller.answer = 1;
    Click(160, 120);
    EXPECT_EQ(1, Clicks());
    window_->UseCallbacks();
}

TEST_F(ButtonTest, CallbackThatRemovesItsWindowEndsQuietly) {
    static MWinCollection* collection;
    static MWinWindow* window;
    collection = mwin_->GetCollectionFromID("SCRN", 1);
    window = window_;
    window_->AddButton("BYE", MWIN_BUTTON_PUSH, mwt_default_id, "x", 20, 20, 120, 40,
                       [](MWin*, MWinButtonCallbackInfo*, int, int) { collection->RemoveWindow(window); }, 0, 0);
    Click(160, 120);
    EXPECT_EQ(nullptr, mwin_->GetWindowFromIDs("SCRN", "W", 0));
    EXPECT_EQ(0, Clicks());
    Draw();
}

TEST_F(ButtonTest, DisabledButtonsAreNoTabStopsAndTakeNoPress) {
    MWinButton* b = window_->AddButton("D", MWIN_BUTTON_PUSH, mwt_default_id, "x", 20, 20, 120, 40, Record, 0, 0);
    MWinButton* label = window_->AddButton("L", MWIN_BUTTON_STATIC, mwt_none_id, "x", 20, 80, 120, 40);
    EXPECT_EQ(1, b->IsATabStop());
    EXPECT_EQ(0, label->IsATabStop());
    b->Disable();
    EXPECT_EQ(0, b->IsATabStop());
    EXPECT_EQ(MWIN_TS_DISABLED, b->GetRenderState());
    Click(160, 120);
    EXPECT_TRUE(calls.empty());
    Draw();
    EXPECT_TRUE(PixelIs(125, 105, TestSkinCentre(MWIN_STD_PUSH_BUTTON, MWIN_TS_DISABLED), 16));
    b->Enable(1);
    EXPECT_EQ(MWIN_TS_HIGHLIGHTED, b->GetRenderState());
}

// The inner half of a standard texture button's cell in the test skin's picture: 16 x 16 cells of 32 texels,
// the four states of button n in cells 4n to 4n + 3.
void SkinCell(int std_num, int state, float* lu, float* tv, float* ru, float* bv) {
    int cell = 4 * std_num + state;
    float x = (float)(cell % 16) * 32, y = (float)(cell / 16) * 32;
    *lu = (x + 8) / 512;
    *ru = (x + 24) / 512;
    *tv = (y + 8) / 512;
    *bv = (y + 24) / 512;
}

TEST_F(ButtonTest, CustomBackPicturesReplaceTheTextureButton) {
    const std::string skin = TestSkinPicturePath();
    float lu, tv, ru, bv;
    // The window: one picture for the normal state, also drawn while the window is active.
    SkinCell(MWIN_STD_CHOICE, MWIN_TS_PRESSED, &lu, &tv, &ru, &bv);
    ASSERT_EQ(1, window_->SetBackTexButToCustom(-1, skin.c_str(), 0, 0, 0, lu, tv, ru, bv, 1, 1, 1, 1));
    EXPECT_STREQ(skin.c_str(), window_->GetBackCustomTexButFilename());
    // The button: black when normal, the check box's look under the cursor.
    MWinButton* b = window_->AddButton("B", MWIN_BUTTON_PUSH, mwt_default_id, "", 20, 20, 120, 40);
    SkinCell(MWIN_STD_BLACK, MWIN_TS_NORMAL, &lu, &tv, &ru, &bv);
    ASSERT_EQ(1, b->SetBackTexButToCustom(MWIN_TS_NORMAL, skin.c_str(), 0, 0, 0, lu, tv, ru, bv, 1, 1, 1, 1));
    Draw();
    EXPECT_TRUE(PixelIs(100 + 300, 80 + 200, TestSkinCentre(MWIN_STD_CHOICE, MWIN_TS_PRESSED), 12));
    EXPECT_TRUE(PixelIs(100 + 80, 80 + 40, TestSkinCentre(MWIN_STD_BLACK, MWIN_TS_NORMAL), 12));
    // A second state's picture joins the first: it is drawn while the cursor is over the button.
    SkinCell(MWIN_STD_CHECK_BUTTON, MWIN_TS_HIGHLIGHTED, &lu, &tv, &ru, &bv);
    ASSERT_EQ(1, b->SetBackTexButToCustom(MWIN_TS_HIGHLIGHTED, skin.c_str(), 0, 0, 0, lu, tv, ru, bv, 1, 1, 1, 1));
    Draw();
    EXPECT_TRUE(PixelIs(100 + 80, 80 + 40, TestSkinCentre(MWIN_STD_BLACK, MWIN_TS_NORMAL), 12));
    MoveTo(100 + 80, 80 + 40);
    MoveTo(100 + 80, 80 + 40);
    ASSERT_EQ(MWIN_TS_HIGHLIGHTED, b->GetRenderState());
    Draw();
    EXPECT_TRUE(PixelIs(100 + 80, 80 + 40, TestSkinCentre(MWIN_STD_CHECK_BUTTON, MWIN_TS_HIGHLIGHTED), 12));
    MoveTo(5, 5);
    // Refusals: a name too long, a picture that cannot be loaded (the texture button stays none).
    ResetLogForTest();
    EXPECT_EQ(0, b->SetBackTexButToCustom(std::string(300, 'x').c_str()));
    EXPECT_TRUE(LogContains("Invalid filename"));
    EXPECT_EQ(0, b->SetBackTexButToCustom("no_such_picture.png"));
    EXPECT_TRUE(LogContains("Could not load custom texture state 0 <no_such_picture.png>"));
    EXPECT_EQ(nullptr, b->GetBackCustomTexButFilename());
    EXPECT_EQ(0, b->HasBackTex());
    // The default look comes back.
    b->SetBackTexButToDefault();
    Draw();
    EXPECT_TRUE(PixelIs(100 + 80, 80 + 40, TestSkinCentre(MWIN_STD_PUSH_BUTTON, MWIN_TS_NORMAL), 16));
}

}  // namespace
