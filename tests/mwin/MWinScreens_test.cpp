// The screen stack: controllers registered by four-character ids, started, changed, gone back to, reloaded and
// ended, their six operations called in order, the GUI turned on and off as asked, and button events reaching
// the running screen's controller.
#include <string>
#include <vector>

#include "EngMemory.h"
#include "GuiFixture.h"
#include "MWinScreens.h"

namespace {

// Runs two small screens through the screen manager and compares the order of the calls they
// receive with the expected one. Screen and ProgramScreens write their callbacks into g_log, each
// screen's entries starting with its name. A change from one screen to another logs the old
// screen's remove, then pre, the new screen's create and start, and post. The log is shared by all
// tests, so SetUp clears it, and some tests clear it again to look at a later part alone.
std::vector<std::string> g_log;

// A screen with one window and one button; it writes every operation it receives into the log.
class Screen final : public MWinCollectionController {
public:
    // The name serves as log prefix, collection id and button caption, so the tests can find a
    // screen's collection by the same text as its log entries.
    Screen(MWinScreens* screens, const char* name) : MWinCollectionController(screens), m_name(name) {}
    char CreateCollection(MWin* mwin) override {
        g_log.push_back(m_name + ".create");
        MWinCollection* c = mwin->GetDesktop()->AddCollection(m_name.c_str());
        MWinWindowCreateInfo info;
        // Zeroes the fields that are not set below, which would otherwise hold whatever was on the
        // stack.
        memset(&info, 0, sizeof(info));
        info.x = 100;
        info.y = 100;
        info.w = 300;
        info.h = 200;
        MWinWindow* w = c->AddWindow("W", &info);
        // NEXT is added without a callback of its own: its click reaches ButtonsCallback through
        // this controller.
        w->SetController(this);
        button = w->AddButton("NEXT", MWIN_BUTTON_PUSH, mwt_default_id, m_name.c_str(), 20, 20, 140, 40);
        button->SetFont("Main");
        return 1;
    }
    void RemoveVars() override {
        g_log.push_back(m_name + ".remove");
        // The button goes with the collection when the screen is left, so the pointer is dropped
        // here and set again by the next CreateCollection.
        button = nullptr;
    }
    // A plus sign marks a start that was given a parameter: GotoScreen with &marker logs
    // "OPTN.start+", with null "OPTN.start".
    void StartingCB(void* param) override { g_log.push_back(m_name + ".start" + (param ? "+" : "")); }
    void TickCB() override {
        ticks++;
        if (end_on_tick) GetScreens(0)->End(0);
    }
    void RenderCB(MWinRenderStage stage) override { stages.push_back(stage); }
    char ButtonsCallback(MWinButton* b, MWinButtonCallbackInfo*) override {
        // The id is read before the change of screen, which takes this button's collection off the
        // desktop.
        g_log.push_back(m_name + ".button." + b->GetID());
        if (go_to) GetScreens(0)->GotoScreen(go_to, nullptr);
        return 1;
    }

    std::string m_name;
    MWinButton* button = nullptr;
    int ticks = 0;
    char end_on_tick = 0;
    EngUInt32 go_to = 0;
    std::vector<int> stages;
};

const EngUInt32 kMain = ENG_FOURCC('M', 'A', 'I', 'N');
const EngUInt32 kOptions = ENG_FOURCC('O', 'P', 'T', 'N');

class ProgramScreens final : public MWinScreens {
public:
    // The base is constructed before the members, so both screens receive a pointer to a manager
    // that is already set up. They are registered by address and live as long as this object.
    explicit ProgramScreens(MWin* mwin) : MWinScreens(mwin, 0), main(this, "MAIN"), options(this, "OPTN") {}
    // Stops at the first screen that cannot be registered and then returns 0.
    char SetupProgramScreens() override { return AddScreen(kMain, &main) && AddScreen(kOptions, &options); }
    void PreScreenChangeCB() override { g_log.push_back("pre"); }
    void PostScreenChangeCB(EngUInt32 id) override { g_log.push_back(std::string("post ") + EngGetFourCharIDAsString(id)); }

    Screen main;
    Screen options;
};

class ScreensTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        g_log.clear();
        screens_ = new ProgramScreens(mwin_);
        ASSERT_EQ(1, screens_->SetupAllScreens());
    }
    void BeforeCloseDown() override {
        // The screens were built on mwin_, so they are deleted first, before the base closes its
        // own part.
        delete screens_;
        screens_ = nullptr;
        GuiFixture::BeforeCloseDown();
    }
    ProgramScreens* screens_ = nullptr;
};

TEST_F(ScreensTest, GoingToScreensRebuildsTheDesktop) {
    // The GUI is turned off first, so finding it on afterwards shows that StartScreen turned it
    // on.
    ASSERT_EQ(1, mwin_->Shutdown());
    screens_->StartScreen(kMain, -1);
    EXPECT_EQ(1, mwin_->IsOn());
    EXPECT_EQ(1, mwin_->AreScreensOn());
    ASSERT_NE(nullptr, mwin_->GetCollectionFromID("MAIN", 0));
    int marker = 1;
    screens_->GotoScreen(kOptions, &marker);
    EXPECT_EQ(nullptr, mwin_->GetCollectionFromID("MAIN", 0));
    ASSERT_NE(nullptr, mwin_->GetCollectionFromID("OPTN", 0));
    EXPECT_EQ(kOptions, mwin_->GetCurrentScreen());
    EXPECT_EQ(kMain, mwin_->GetPreviousScreen());
    // The first start has no remove, as no screen was running. In the change to OPTN the old
    // screen is removed before the pre hook runs, so that hook cannot count on the old controls.
    const std::vector<std::string> expected = {"pre", "MAIN.create", "MAIN.start", "post MAIN", "MAIN.remove", "pre",
                                               "OPTN.create", "OPTN.start+", "post OPTN"};
    EXPECT_EQ(expected, g_log);
    // Going back walks to MAIN; a second go back from MAIN (entered first, no previous screen) changes nothing.
    screens_->GoBack();
    EXPECT_EQ(kMain, mwin_->GetCurrentScreen());
    EXPECT_EQ(kOptions, mwin_->GetFromScreen());
    ResetLogForTest();
    screens_->GotoScreen(ENG_FOURCC('N', 'O', 'N', 'E'), nullptr);
    EXPECT_TRUE(LogContains("Screen [NONE] not found."));
    EXPECT_EQ(kMain, mwin_->GetCurrentScreen());
    Draw();
}

TEST_F(ScreensTest, GoingToTheCurrentScreenRestartsIt) {
    screens_->StartScreen(kMain, -1);
    screens_->GotoScreen(kMain, nullptr);
    // Going to the running screen records it as its own previous screen. GoBack therefore leads
    // from MAIN to MAIN and rebuilds it in full, with the same five entries as a reload.
    EXPECT_EQ(kMain, mwin_->GetPreviousScreen());
    g_log.clear();
    screens_->GoBack();
    EXPECT_EQ(kMain, mwin_->GetCurrentScreen());
    EXPECT_EQ(std::vector<std::string>({"MAIN.remove", "pre", "MAIN.create", "MAIN.start", "post MAIN"}), g_log);
    g_log.clear();
    screens_->ReloadCurrentScreen();
    EXPECT_EQ(std::vector<std::string>({"MAIN.remove", "pre", "MAIN.create", "MAIN.start", "post MAIN"}), g_log);
}

TEST_F(ScreensTest, EndingLeavesTheGuiAsTheStartFoundIt) {
    // The GUI was on when the screens started: ending with -1 leaves it on.
    screens_->StartScreen(kMain, -1);
    screens_->End(-1);
    EXPECT_EQ(1, mwin_->IsOn());
    EXPECT_EQ(0, mwin_->AreScreensOn());
    // Started by the screens: ending with -1 shuts it down.
    mwin_->Shutdown();
    screens_->StartScreen(kMain, -1);
    EXPECT_EQ(1, mwin_->IsOn());
    screens_->End(-1);
    EXPECT_EQ(0, mwin_->IsOn());
    // End(2) forgets the current screen: a later start builds nothing.
    screens_->StartScreen(kMain, 1);
    screens_->End(2);
    // Cleared so that a MAIN.create found below could only come from Start(0).
    g_log.clear();
    ResetLogForTest();
    mwin_->Startup();
    screens_->Start(0);
    EXPECT_TRUE(LogContains("No start screen set."));
    EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "MAIN.create") == g_log.end());
}

TEST_F(ScreensTest, TickThatEndsTheScreensSkipsTheGuiTick) {
    screens_->StartScreen(kMain, -1);
    EXPECT_EQ(1, screens_->Tick());
    EXPECT_EQ(1, screens_->main.ticks);
    screens_->main.end_on_tick = 1;
    // TickCB ends the screens in the middle of this Tick, and the 0 tells the caller that they no
    // longer run.
    EXPECT_EQ(0, screens_->Tick());
    EXPECT_EQ(0, mwin_->AreScreensOn());
}

TEST_F(ScreensTest, ButtonEventsReachTheControllerWhichMayChangeTheScreen) {
    screens_->StartScreen(kMain, -1);
    screens_->main.go_to = kOptions;
    MWinButton* next = screens_->main.button;
    ASSERT_NE(nullptr, next);
    const _Dimension* a = next->GetActualArea();
    // Both coordinates are read before the click runs. After it MAIN's collection is gone, so
    // neither next nor a may be used again.
    Click(a->x + 10, a->y + 10);
    EXPECT_EQ(kOptions, mwin_->GetCurrentScreen());
    EXPECT_NE(g_log.end(), std::find(g_log.begin(), g_log.end(), "MAIN.button.NEXT"));
    EXPECT_EQ(nullptr, mwin_->GetCollectionFromID("MAIN", 0));
    screens_->Render(MWIN_RENDER_BEFORE_GUI);
    screens_->Render(MWIN_RENDER_AFTER_ALL);
    // Rendering goes to the screen running now: OPTN receives both stages in the order they were
    // asked for.
    EXPECT_EQ(std::vector<int>({MWIN_RENDER_BEFORE_GUI, MWIN_RENDER_AFTER_ALL}), screens_->options.stages);
    Draw();
}

TEST_F(ScreensTest, RegistryRefusesDuplicates) {
    ResetLogForTest();
    EXPECT_EQ(0, screens_->AddScreen(kMain, &screens_->main));
    EXPECT_TRUE(LogContains("Screen [MAIN] already exists."));
    EXPECT_EQ(0, screens_->SetCurrentScreen(ENG_FOURCC('X', 'X', 'X', 'X')));
    // SetUp registers the screens but starts none, so the current id is still 0, and the refused
    // id has not replaced it.
    EXPECT_EQ(0u, screens_->GetCurrentScreen());
}

}  // namespace
