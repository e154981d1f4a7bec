// The GUI manager: on and off, the input entry and its gates, the one-slot message queue, lookups by ids, the
// font registry across device changes, the layouts the engine's device-kind setters choose, and the text helpers.
#include <cstdio>
#include <string>
#include <vector>

#include "EngFont.h"
#include "EngLayouts.h"
#include "GuiFixture.h"
#include "MWinFonts.h"

namespace {

// Fixture with one window and one push button, reached either by real input or by the ids SCRN, W
// and B. Each callback adds "id:value" to the static list `calls`, so a press of B reads "B:7".
// That shows both which button was pressed and that its registered value came through.
class ManagerTest : public GuiFixture {
protected:
    static void Count(MWin*, MWinButtonCallbackInfo* info, int value, int) {
        calls.push_back(std::string(info->button_id) + ":" + std::to_string(value));
    }
    static std::vector<std::string> calls;

    void SetUp() override {
        GuiFixture::SetUp();
        calls.clear();
        // The window starts at (100, 100) and the button at (20, 20) inside it, so on screen B
        // covers x 120 to 240 and y 120 to 160. The tests aim at (150, 140).
        window_ = AddWindow("SCRN", "W", 100, 100, 300, 200);
        button_ = window_->AddButton("B", MWIN_BUTTON_PUSH, mwt_default_id, "B", 20, 20, 120, 40, Count, 7, 0);
    }

    // Both pointers belong to the GUI. Shutdown empties the desktop and RemoveButton takes the
    // button away, so neither is to be used after that.
    MWinWindow* window_ = nullptr;
    MWinButton* button_ = nullptr;
};

std::vector<std::string> ManagerTest::calls;

TEST_F(ManagerTest, InputIsRefusedWhileOffOrDisallowed) {
    MoveTo(150, 140);
    MoveTo(150, 140);
    // B must have the focus first; otherwise a refused Enter would prove nothing, as there would
    // be no button for it to press.
    ASSERT_TRUE(button_->IsActive());
    mwin_->AllowKeyboardInput(0);
    const struct {
        EngDesktopInputType type;
        int parm1;
    } keys[] = {{ENG_INPUT_KEY_DOWN, ENG_KEY_RETURN}, {ENG_INPUT_KEY_UP, ENG_KEY_RETURN}, {ENG_INPUT_CHAR, 'a'}};
    for (const auto& k : keys) EXPECT_EQ(0, mwin_->ProcessInput(k.type, k.parm1, 0)) << k.type;
    EXPECT_TRUE(calls.empty());
    // The mouse still works.
    EXPECT_EQ(1, mwin_->ProcessInput(ENG_INPUT_MOUSE_BUTTON, 0, 1));
    EXPECT_EQ(1, mwin_->ProcessInput(ENG_INPUT_MOUSE_BUTTON, 0, 0));
    // A press and release on a push button runs its callback at once, without a Tick.
    EXPECT_EQ(1u, calls.size());
    mwin_->AllowKeyboardInput(1);
    // AllowInput closes the gate for the mouse as well, where AllowKeyboardInput only stopped the
    // keys.
    mwin_->AllowInput(0);
    EXPECT_EQ(0, mwin_->ProcessInput(ENG_INPUT_MOUSE_MOVE, 10, 10));
    mwin_->AllowInput(1);
    ASSERT_EQ(1, mwin_->Shutdown());
    // The loop relies on the input types being numbered in one run from ENG_INPUT_MOUSE_MOVE to
    // ENG_INPUT_CHAR. Once the manager is shut down, all of them are refused.
    for (int type = ENG_INPUT_MOUSE_MOVE; type <= ENG_INPUT_CHAR; type++) {
        EXPECT_EQ(0, mwin_->ProcessInput((EngDesktopInputType)type, 0, 0)) << type;
    }
}

TEST_F(ManagerTest, StartingAndStoppingTwiceIsReported) {
    ResetLogForTest();
    // A second Startup or Shutdown still returns 1, since the wanted state is already there; only
    // the log tells the difference.
    EXPECT_EQ(1, mwin_->Startup());
    EXPECT_TRUE(LogContains("MWin already on"));
    EXPECT_EQ(1, mwin_->IsOn());
    EXPECT_EQ(1, mwin_->Shutdown());
    // Shutdown leaves the desktop without collections and the mouse position at -1.
    EXPECT_EQ(nullptr, mwin_->GetDesktop()->GetFirstCollection());
    EXPECT_EQ(-1, mwin_->GetMouseX());
    EXPECT_EQ(1, mwin_->Shutdown());
    EXPECT_TRUE(LogContains("MWin not on"));
    EXPECT_EQ(0, mwin_->IsOn());
}

TEST_F(ManagerTest, QueueHoldsOneMessageForTheNextTick) {
    ResetLogForTest();
    EXPECT_EQ(1, mwin_->AddMessageToQueue("SCRN", "W", "B", 0));
    EXPECT_EQ(0, mwin_->AddMessageToQueue("SCRN", "W", "B", 0));
    EXPECT_TRUE(LogContains("Queue not empty"));
    // The slot is still taken here, yet the empty window id gets its own report.
    EXPECT_EQ(0, mwin_->AddMessageToQueue("SCRN", "", "B", 0));
    EXPECT_TRUE(LogContains("ID(s) invalid"));
    // Queuing alone runs no callback; that happens in the Tick.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(1, Tick());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("B:7", calls[0]);
    EXPECT_EQ(0, mwin_->GetQueueCount());
    // A button removed while its message waits: the message is dropped with a report.
    EXPECT_EQ(1, mwin_->AddMessageToQueue("SCRN", "W", "B", 0));
    // The message holds ids rather than a pointer, and they are looked up only when it is
    // delivered. Removing the button in the meantime therefore ends in a failed lookup.
    window_->RemoveButton(button_);
    ResetLogForTest();
    Tick();
    EXPECT_TRUE(LogContains("GetButtonFromIDs() failed [SCRN, W, B]"));
    // The failed message leaves the slot as well; if it stayed, it would block every later one.
    EXPECT_EQ(0, mwin_->GetQueueCount());
    EXPECT_EQ(1u, calls.size());
}

TEST_F(ManagerTest, LookupsByIdsReportWhatIsMissing) {
    // The last argument asks for a report when something is missing. The table runs each case with
    // it on and off, and the silent run must log nothing at all.
    EXPECT_EQ(button_, mwin_->GetButtonFromIDs("SCRN", "W", "B", 1));
    const struct {
        const char* collection;
        const char* window;
        const char* button;
        const char* report;
    } cases[] = {
        {"NONE", "W", "B", "ID <NONE> not found"},
        {"SCRN", "NONE", "B", "ID <NONE> not found"},
        {"SCRN", "W", "NONE", "ID <NONE> not found"},
        {"", "W", "B", "No Collection ID"},
        {"SCRN", "", "B", "No Window ID"},
        {"SCRN", "W", "", "No Button ID"},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(nullptr, mwin_->GetButtonFromIDs(c.collection, c.window, c.button, 1));
        EXPECT_TRUE(LogContains(c.report)) << c.report;
        ResetLogForTest();
        EXPECT_EQ(nullptr, mwin_->GetButtonFromIDs(c.collection, c.window, c.button, 0));
        EXPECT_TRUE(LoggedMessages().empty()) << c.report;
    }
    ResetLogForTest();
    // Setting a callback by ids fails in the same way, but names the window and button in a report
    // of its own.
    EXPECT_EQ(0, mwin_->SetButtonCallback("SCRN", "W", "NONE", Count, 0, 0));
    EXPECT_TRUE(LogContains("Could not find button W:NONE"));
}

// The engine's device-kind setters reach the GUI through the callbacks it installs.
TEST_F(ManagerTest, DeviceKindSettersChooseTheLayout) {
    // Another layout is set first so that the desktop setter has something to change; otherwise
    // ENG_LAYOUT_NORMAL might simply have been there already.
    mwin_->SetScreenLayout(ENG_LAYOUT_IPAD_LANDSCAPE);
    EXPECT_EQ(ENG_LAYOUT_IPAD_LANDSCAPE, mwin_->GetScreenLayout());
    EngWhichDeviceSetDesktopMode(mwin_);
    EXPECT_EQ(ENG_LAYOUT_NORMAL, mwin_->GetScreenLayout());
    EngWhichDeviceSetTabletMode(0, mwin_);
    // The tablet setter is only held to choosing some mobile layout, not a particular one.
    EXPECT_TRUE(EngLayoutsIsMobile(mwin_->GetScreenLayout()));
    EngWhichDeviceSetDesktopMode(mwin_);
    EXPECT_EQ(ENG_LAYOUT_NORMAL, mwin_->GetScreenLayout());
    // A collection keeps one window list per layout: the desktop's window is found again after the round trip.
    EXPECT_EQ(window_, mwin_->GetWindowFromIDs("SCRN", "W", 0));
}

TEST_F(ManagerTest, ClearMethodsAndTheirRefusals) {
    ResetLogForTest();
    // The value 4 lies outside the known methods, so the cast is needed to pass it at all.
    EXPECT_EQ(0, mwin_->SetClearMethod((MWinClearMethod)4, nullptr));
    EXPECT_TRUE(LogContains("Invalid method"));
    EXPECT_EQ(0, mwin_->SetClearMethod(MWIN_CLEAR_BACKGROUND_IMAGE, "NoSuch.jpg"));
    // A picture that cannot be found leaves the screen being cleared with the colour.
    EXPECT_EQ(MWIN_CLEAR_COLOUR, mwin_->GetSettings()->clear_method);
    EXPECT_TRUE(LogContains("Background image file does not exist: <NoSuch.jpg>"));
    // A picture is drawn over the whole screen before the collections.
    EXPECT_EQ(1, mwin_->SetClearMethod(MWIN_CLEAR_BACKGROUND_IMAGE, TestSkinPicturePath().c_str()));
    EXPECT_EQ(MWIN_CLEAR_BACKGROUND_IMAGE, mwin_->GetSettings()->clear_method);
    Draw();
    // The skin's cells are 1/16 of the picture on each side. Stretched over 640 x 480, the first
    // cell covers 40 x 30 pixels, so its centre lands on (20, 15), clear of the window at (100,
    // 100).
    EXPECT_TRUE(PixelIs(20, 15, TestSkinCentre(MWIN_STD_WIN_BACK, 0), 20));
    // A file that is no picture falls back to clearing the colour.
    std::string skin = TestSkinPicturePath();
    // The file is put beside the skin picture. It exists, so it gets past the missing-file check
    // and fails only when it is loaded as a picture.
    std::string bad = skin.substr(0, skin.rfind('/')) + "/NotAPicture.jpg";
    FILE* f = fopen(bad.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs("not a picture", f);
    fclose(f);
    ResetLogForTest();
    EXPECT_EQ(0, mwin_->SetClearMethod(MWIN_CLEAR_BACKGROUND_IMAGE, bad.c_str()));
    // The picture method was in force before this call, so the failure really switches it back to
    // the colour.
    EXPECT_EQ(MWIN_CLEAR_COLOUR, mwin_->GetSettings()->clear_method);
    EXPECT_TRUE(LogContains("Could not load background image"));
}

TEST_F(ManagerTest, TextHelperSqueezesLongTextAndRestoresTheScale) {
    EngFont* font = mwin_->GetFonts()->GetUserFont("Main", 1);
    ASSERT_NE(nullptr, font);
    // A known scale of 1 makes a leftover squeeze visible afterwards. The font is shared, so a
    // changed scale would carry over into later text.
    font->SetScale(1, 1);
    font->SetColour(1, 1, 1, 1);
    const char* text = "A text far wider than its little box";
    // On black, only the white text can give bright pixels in the frame.
    Device()->SetClearColour(0, 0, 0);
    Device()->ClearScreen();
    mwin_->RenderText(mwin_->GetFonts()->GetFontNumFromID("Main"), MWIN_ALIGN_LEFT, 3, 100, 200, 120, 30, nullptr,
                      text, 1, 1);
    float sx = 0, sy = 0;
    font->GetScale(&sx, &sy);
    EXPECT_FLOAT_EQ(1, sx);
    EXPECT_FLOAT_EQ(1, sy);
    // Every lit pixel lies within the box (the text was squeezed to fit).
    std::vector<std::uint8_t> frame = ReadFrame();
    int inside = 0, outside = 0;
    for (int y = 150; y < 260; y++) {
        for (int x = 0; x < 640; x++) {
            // The frame has four bytes for each pixel and the text is white, so the first byte is
            // enough. Faint smoothed edges at 128 or below are not counted.
            if (frame[((size_t)y * 640 + x) * 4] > 128) {
                // The box runs from 100 to 100 + 120 = 220. Only the sideways limit is judged; the
                // rows from 150 to 259 just take in the box with room around it.
                if (x >= 100 && x < 220) {
                    inside++;
                } else {
                    outside++;
                }
            }
        }
    }
    // Without this lower limit, a text that was never drawn would pass the check below.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(0, outside);
}

class FontsTest : public GuiFixture {
protected:
    // Parameters for a small font with the printable ASCII characters 32 to 126. Everything else
    // is zeroed, so a test need only change the one field it is about.
    MWinFontParams Params() {
        MWinFontParams p;
        memset(&p, 0, sizeof(p));
        p.size = 16;
        p.min_char = 32;
        p.max_char = 126;
        p.h_scale = p.v_scale = 0.5f;
        return p;
    }
};

TEST_F(FontsTest, UserSlotsAreReusedAndLimited) {
    MWinFonts* fonts = mwin_->GetFonts();
    MWinFontParams p = Params();
    // "Main" holds slot 0; seven more fit.
    for (int i = 1; i < 8; i++) EXPECT_EQ(i, fonts->AddUserFont(("F" + std::to_string(i)).c_str(), "VeraBd.ttf", &p));
    ResetLogForTest();
    // Slots 0 to 7 are all taken, so a ninth font is refused.
    EXPECT_EQ(MWIN_FONT_NUM_NONE, fonts->AddUserFont("F8", "VeraBd.ttf", &p));
    EXPECT_TRUE(LogContains("No more user fonts can be created"));
    // A name already in use is reported as such even though the registry is full.
    EXPECT_EQ(MWIN_FONT_NUM_NONE, fonts->AddUserFont("F1", "VeraBd.ttf", &p));
    EXPECT_TRUE(LogContains("Font <F1> already created"));
    EXPECT_EQ(1, fonts->RemoveUserFont("F3"));
    // The new font takes the slot F3 left, so fonts keep their numbers when another one is
    // removed.
    EXPECT_EQ(3, fonts->AddUserFont("F9", "VeraBd.ttf", &p));
    EXPECT_EQ(1, fonts->RemoveUserFont("F7"));
    // With F7 gone, slots 0 to 6 are in use: Main, F1, F2, F9, F4, F5 and F6.
    EXPECT_EQ(7, fonts->GetNumUserFonts());
    const struct {
        const char* id;
        int number;
        const char* report;
    } numbers[] = {{"MWIN_FONT_NONE", MWIN_FONT_NUM_NONE, nullptr},
                   {"MWIN_FONT_DEFAULT", MWIN_FONT_NUM_DEFAULT, nullptr},
                   {"F9", 3, nullptr},
                   {"Unknown", MWIN_FONT_NUM_NONE, "Font <Unknown> does not exist"}};
    // The two reserved names give their numbers silently. An unknown name also gives
    // MWIN_FONT_NUM_NONE, so only the report tells it apart from a deliberate "MWIN_FONT_NONE".
    for (const auto& n : numbers) {
        ResetLogForTest();
        EXPECT_EQ(n.number, fonts->GetFontNumFromID(n.id)) << n.id;
        if (n.report) {
            EXPECT_TRUE(LogContains(n.report));
        } else {
            EXPECT_TRUE(LoggedMessages().empty()) << n.id;
        }
    }
}

TEST_F(FontsTest, FontsFollowTheDeviceAndGivenOnesStay) {
    MWinFonts* fonts = mwin_->GetFonts();
    EngFont own;
    ASSERT_EQ(1, own.CreateFromFontFile("VeraBd.ttf", 0, 0, 16, 32, 126, nullptr, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0));
    int slot = fonts->AddUserFontPointer("Given", &own);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(fonts->AreFontsLoaded());
    EngFont* created = fonts->GetUserFont("Main", 1);
    ASSERT_NE(nullptr, created);
    // Fonts the registry made itself go with the device, while one handed in by pointer stays with
    // its maker and is left alone.
    mwin_->DestroyGraphicsObjects();
    EXPECT_EQ(nullptr, fonts->GetUserFont("Main", 1));
    EXPECT_EQ(&own, fonts->GetUserFont("Given", 1));
    // One missing font is enough for this to be 0, although "Given" is still there.
    EXPECT_EQ(0, fonts->AreFontsLoaded());
    EXPECT_EQ(1, mwin_->CreateGraphicsObjects());
    EXPECT_NE(nullptr, fonts->GetUserFont("Main", 1));
    EXPECT_EQ(&own, fonts->GetUserFont("Given", 1));
    EXPECT_EQ(1, fonts->ReloadFont("Main"));
    // The font is a local of this test and is destroyed when it ends, so the registry must let go
    // of its pointer first.
    EXPECT_EQ(1, fonts->RemoveUserFont("Given"));
}

// A standard font that fails does not count against the pass; a user font does.
TEST_F(FontsTest, CreationPassCountsOnlyUserFonts) {
    MWinFonts* fonts = mwin_->GetFonts();
    MWinFontParams bad = Params();
    // A size of 2 is accepted when the font is registered but fails when it is created, which is
    // what both halves of the test need.
    bad.size = 2;
    EXPECT_EQ(1, fonts->RemoveStandardFont());
    EXPECT_EQ(1, fonts->AddStandardFont("VeraBd.ttf", &bad));
    // The existing fonts are dropped so that CreateFonts has to build them again, including the
    // standard font that cannot be made.
    mwin_->DestroyGraphicsObjects();
    EXPECT_EQ(1, fonts->CreateFonts());
    EXPECT_EQ(nullptr, fonts->GetStandardFont());
    // The font gets a slot even though it cannot be made; the failure shows only in the result of
    // the pass below.
    EXPECT_GE(fonts->AddUserFont("Bad", "VeraBd.ttf", &bad), 0);
    EXPECT_EQ(0, fonts->CreateFonts());
    EXPECT_EQ(0, fonts->AreFontsLoaded());
}

}  // namespace
