// GameGuiFixture.h: the real window (640 x 480, one virtual unit per pixel) with the GUI manager dressed in the
// game's own skin, font and metrics, its input routed to the GUI, and helpers that drive it through the window's
// input messages. Every test's final frame is kept in screens/.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "DavaveMWinMain.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinDesktop.h"
#include "MWinScreens.h"

class Game;

class GameGuiFixture : public GLTestFixture {
protected:
    GameGuiFixture() {
        window_width_ = 640;
        window_height_ = 480;
        save_screen_ = true;
    }

    void SetUp() override {
        GLTestFixture::SetUp();
        if (HasFatalFailure()) return;
        ResetLogForTest();
        mwin_ = new MWin(game_);
        DavaveMWinSetupTexturesAndTexButs(mwin_);
        ASSERT_EQ(1, DavaveMWinSetupFonts(mwin_, 0, 1, "VeraBd.ttf"));
        ASSERT_EQ(1, DavaveMWinSetMWinSettings(mwin_));
        DavaveMWinSetPopupLook(mwin_);
        ASSERT_EQ(1, mwin_->Startup());
        program_->on_input = [this](EngDesktopInputType type, EngInputParm1 p1, EngInputParm2 p2) {
            return mwin_ ? mwin_->ProcessInput(type, p1, p2) : (char)0;
        };
        program_->on_render = [this] { DrawGui(); };
        // A window that makes its device again (the browser's window closed over it, a display change) takes the
        // GUI's skin and fonts with the old device: they are made again on the new one, as the program does.
        program_->on_destroy_graphics = [this] {
            if (mwin_) DestroyGuiGraphics();
        };
        program_->on_create_graphics = [this] {
            if (mwin_) CreateGuiGraphics();
        };
        memset(eng_key_down, 0, sizeof(eng_key_down));
    }

    void TearDown() override {
        if (mwin_ && mwin_->IsOn()) Draw();
        GLTestFixture::TearDown();
    }

    void BeforeCloseDown() override {
        if (program_) {
            program_->on_input = nullptr;
            program_->on_render = nullptr;
            program_->on_destroy_graphics = nullptr;
            program_->on_create_graphics = nullptr;
        }
        delete mwin_;
        mwin_ = nullptr;
    }

    // The GUI's graphics given up with the device and made again with the next.
    virtual void DestroyGuiGraphics() { mwin_->DestroyGraphicsObjects(); }
    virtual void CreateGuiGraphics() { mwin_->CreateGraphicsObjects(); }

    virtual void DrawGui() {
        Device()->SetClearColour(0.05f, 0.08f, 0.12f);
        Device()->ClearScreen();
        if (mwin_->GetScreensIfAny()) mwin_->GetScreensIfAny()->Render(MWIN_RENDER_BEFORE_GUI);
        mwin_->RenderMain();
        if (mwin_->GetScreensIfAny()) mwin_->GetScreensIfAny()->Render(MWIN_RENDER_BEFORE_POPUP);
        mwin_->RenderPopups();
    }
    void Draw() { DrawGui(); }

    void MoveTo(float x, float y) { Window()->MsgsMouseMove((int)x, (int)y); }
    void Click(float x, float y) {
        MoveTo(x, y);
        MoveTo(x, y);
        Window()->MsgsMouseButtonPress(0, 1, 1);
        Window()->MsgsMouseButtonPress(0, 0, 1);
    }
    void DoubleClick(float x, float y) {
        Click(x, y);
        mwin_->ProcessInput(ENG_INPUT_DOUBLE_CLICK, 0, 1);
    }
    void Key(int code) {
        Window()->MsgsKeyDown(code);
        Window()->MsgsKeyUp(code);
    }
    void Type(const char* text) {
        for (const char* p = text; *p; p++) Window()->MsgsCharTyped((unsigned char)*p);
    }
    char Tick() {
        char r = mwin_->Tick2();
        if (mwin_->GetScreensIfAny()) mwin_->GetScreensIfAny()->Tick();
        return r;
    }

    // The game the GUI serves; a derived fixture sets it before this SetUp.
    Game* game_ = nullptr;
    MWin* mwin_ = nullptr;
};
