// MpScreenFixture.h: the game's hub, GUI and screen set in a real window with a network game set up from a
// hand-over record made from real enet connections, netbot processes on the other seats; the network game is shown
// as the facade shows it: the control, its chat and the pre-game screen bound together, ticked frame by frame.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Countries.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngEncryption.h"
#include "EngMainClock.h"
#include "Game.h"
#include "GameGuiFixture.h"
#include "GameScreenCC.h"
#include "MWinButton.h"
#include "MWinScreens.h"
#include "MpBase.h"
#include "MpGameChat.h"
#include "MpGameScreens.h"
#include "MpPlayersPanel.h"
#include "MpPreGameControl.h"
#include "MpTestGame.h"
#include "NetbotHandOver.h"
#include "PausedMpGameControl.h"
#include "PrefFolder.h"
#include "PreMpGameControl.h"
#include "ProgramModules.h"
#include "Screens.h"
#include "Splash.h"
#include "TempHome.h"
#include "UserClass.h"
#include "UsersControl.h"

class MpScreenFixture : public GameGuiFixture {
protected:
    void SetUp() override {
        // The program's own data folder, set once per process, comes back for the tests that run the program.
        saved_folder_ = PrefFolderGetFolderName();
        PrefFolderSetup("Davave Test", 0, nullptr, 1);
        ASSERT_EQ(1, EngEncryptionInit("PLAYER_BOX_TIN"));
        ProgramSetupModules(nullptr);
        MpBaseInit(0);
        s_now = 1000.0;
        s_last_frame = std::chrono::steady_clock::now();
        EngMainSetClockHook([]() -> double { return s_now; });
        EngMainUpdateCurrentTime();
        game_ = new Game("Test");
        GameGuiFixture::SetUp();
        if (HasFatalFailure()) return;
        game_->InitVars();
        screens_ = new DavaveScreens(mwin_);
        ASSERT_EQ(1, screens_->SetupAllScreens());
        game_->SetGui(mwin_, screens_);
        UserClass* user = game_->GetUser();
        ASSERT_EQ(1, user->CreateNewUser("Ann", "GB", 0));
        pre_ = screens_->GetMpGameScreens()->GetPreMpGameCC();
        paused_ = screens_->GetMpGameScreens()->GetPausedMpGameCC();
        program_->on_input = [this](EngDesktopInputType type, EngInputParm1 p1, EngInputParm2 p2) {
            // The network game's chat sees the keys first, as the facade offers them.
            if (chat_ && chat_->GetChat()->ProcessInput(type, p1, p2)) return (char)1;
            return mwin_ ? mwin_->ProcessInput(type, p1, p2) : (char)0;
        };
    }
    void BeforeCloseDown() override {
        bots_.clear();
        chat_.reset();
        if (control_) control_->Exit();
        delete screens_;
        screens_ = nullptr;
        control_.reset();
        SplashExit();
        UsersControlDestroyGraphics();
        CountryDestroyGraphics();
        GameGuiFixture::BeforeCloseDown();
    }
    void TearDown() override {
        GameGuiFixture::TearDown();
        EngMainSetClockHook(nullptr);
        delete game_;
        game_ = nullptr;
        PrefFolderSetup(saved_folder_.c_str(), 0, nullptr, 1);
    }

    // Netbots on the other seats; this process hosts (seat 0) or sits at seat `local`, the last seat.
    bool SetupGame(int seats, bool host, const std::vector<std::string>& bot_extra = {}) {
        MpSystemConnectedGame record;
        std::vector<std::string> extra = {"--until", "start"};
        extra.insert(extra.end(), bot_extra.begin(), bot_extra.end());
        std::string why;
        if (!NetbotHandOver(home_.Path(), seats, host, "Ann", extra, &record, &bots_, &why)) {
            ADD_FAILURE() << why;
            return false;
        }
        snprintf(record.country, sizeof(record.country), "GB");
        control_.reset(new MpPreGameControl("Davave"));
        PreMpGameLink link = {StartStub, StopStub, RunningStub, this};
        pre_->SetupCallbacks(control_.get(), &link);
        MpPgLocalIdentity id;
        memset(&id, 0, sizeof(id));
        id.profile_user_id = record.user_id;
        snprintf(id.profile_name, sizeof(id.profile_name), "%s", record.name);
        snprintf(id.profile_country, sizeof(id.profile_country), "GB");
        id.platform = 'L';
        control_->SetLocalIdentity(&id);
        if (!control_->SetupFromConnectedGame(MPPG_GAME_PRIVATE, &record, nullptr, nullptr, 1, 0)) {
            ADD_FAILURE() << "the control refused the hand-over";
            return false;
        }
        chat_.reset(new MpGameChat(game_, mwin_->GetFont(0), mwin_, control_.get(), record.name, 0));
        pre_->SetChat(chat_.get());
        paused_->SetGame(control_.get(), chat_.get());
        return true;
    }

    // The overlay goes over whatever is on screen, as the facade draws it every frame.
    void DrawGui() override {
        GameGuiFixture::DrawGui();
        if (chat_) chat_->GetChat()->SetLinesBottom(screens_->GetMpGameScreens()->ChatBottom());
        MpRenderExternal(control_.get(), chat_ ? chat_->GetChat() : nullptr, mwin_, mwin_->GetFont(0));
    }

    // One frame: the control's network tick, the GUI and the screens, and a picture.
    void Frame() {
        // The engine clock runs ahead of the wall clock, so that the control's polls come round quickly, but at most
        // three times as fast: the netbots ping in real time, and on a quick machine a faster clock gives them up.
        const auto now = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(now - s_last_frame).count();
        s_last_frame = now;
        s_now = s_now + std::min(0.05, std::max(0.002, 3 * real));
        EngMainUpdateCurrentTime();
        // The game's network tick first, as in every frame of the game (network play set up through its hooks).
        game_->MpTick();
        if (control_) control_->TickExternal();
        if (chat_) chat_->GetChat()->Tick();
        Tick();
        Draw();
    }
    // Frames until done or the wall-clock limit (the netbots run in real time).
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool ReadyToStart() {
        return control_ && control_->IsStartEnabled() &&
               strcmp(control_->GetStatusText(), "Press the \"Start\" button to play.") == 0 &&
               screens_->GetCurrentScreen() == PRE_MP_GAME_SCREEN_ID;
    }
    // Keeps the frame under a name beside the test's own screen.
    void SaveNamed(const char* point) {
        Draw();
        std::string path = TestScreenPath();
        path.insert(path.size() - 4, std::string(".") + point);
        SaveFramePng(path);
    }
    // The main menu, then a screen over it through the screen stack.
    void OpenOverMainMenu(EngUInt32 id) {
        screens_->StartScreen(MAIN_SCREEN_ID, 0);
        Frame();
        ASSERT_EQ(1, GameScreensGoto(mwin_, id));
        Frame();
        ASSERT_EQ(id, screens_->GetCurrentScreen());
    }
    // The message of the popup on screen ("" without one), and its OK.
    std::string PopupText() {
        if (!mwin_->PopupIsOn()) return "";
        MWinButton* b = mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG", 1);
        return b && b->GetTextP() ? b->GetTextP() : "";
    }
    void ClosePopup() {
        if (mwin_->PopupIsOn()) Press(mwin_->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "OK", 1));
        ASSERT_FALSE(mwin_->PopupIsOn());
    }
    MWinButton* Control(const char* collection, const char* id) {
        return mwin_->GetButtonFromIDs(collection, "MainWin", id, 1);
    }
    void Press(MWinButton* b) {
        ASSERT_NE(nullptr, b);
        const _Dimension* a = b->GetActualArea();
        Click(a->x + a->width / 2, a->y + a->height / 2);
        Frame();
    }

    static char StartStub(MpPreGameControl* control, void* context) {
        MpScreenFixture* self = (MpScreenFixture*)context;
        self->started_ = true;
        self->game_->SetMode(GAME_MODE_TABLE);
        if (self->mwin_->GetScreensIfAny()) self->mwin_->GetScreensIfAny()->End(0);
        (void)control;
        return 1;
    }
    static void StopStub(void* context) { ((MpScreenFixture*)context)->started_ = false; }
    static char RunningStub(void* context) { return ((MpScreenFixture*)context)->started_; }

    static inline double s_now = 0;
    static inline std::chrono::steady_clock::time_point s_last_frame;
    std::string saved_folder_;
    TempHome home_;
    DavaveScreens* screens_ = nullptr;
    PreMpGameCC* pre_ = nullptr;
    PausedMpGameCC* paused_ = nullptr;
    std::unique_ptr<MpPreGameControl> control_;
    std::unique_ptr<MpGameChat> chat_;
    std::vector<std::unique_ptr<Netbot>> bots_;
    bool started_ = false;
};
