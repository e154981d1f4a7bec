// GuiFixture.h: the GUI toolkit's test fixture: the real window (640 x 480, one virtual unit per pixel) with the
// GUI manager on it, the test skin installed, the window's input messages routed to the GUI, and helpers that
// drive the GUI through those messages and draw its frame. Every test's final frame is kept in screens/.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngDevice.h"
#include "EngMain.h"
#include "EngWindow.h"
#include "GLTestFixture.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinTextures.h"
#include "MWinUtils.h"
#include "MWinWindow.h"
#include "TestSkin.h"

class GuiFixture : public GLTestFixture {
protected:
    GuiFixture() {
        window_width_ = 640;
        window_height_ = 480;
        save_screen_ = true;
    }

    void SetUp() override {
        GLTestFixture::SetUp();
        if (HasFatalFailure()) return;
        ResetLogForTest();
        mwin_ = new MWin(nullptr);
        ASSERT_EQ(1, TestSkinInstall(mwin_));
        ASSERT_EQ(1, mwin_->Startup());
        program_->on_input = [this](EngDesktopInputType type, EngInputParm1 p1, EngInputParm2 p2) {
            return mwin_ ? mwin_->ProcessInput(type, p1, p2) : (char)0;
        };
        program_->on_render = [this] { DrawGui(); };
        memset(eng_key_down, 0, sizeof(eng_key_down));
        Draw();
    }

    // The screen kept for review shows where the test left the GUI, drawn once more; a test that left no
    // collection keeps the frame it drew last.
    void TearDown() override {
        if (mwin_ && mwin_->IsOn() && mwin_->GetDesktop() && mwin_->GetDesktop()->GetFirstCollection()) Draw();
        GLTestFixture::TearDown();
    }

    void BeforeCloseDown() override {
        if (program_) {
            program_->on_input = nullptr;
            program_->on_render = nullptr;
        }
        delete mwin_;
        mwin_ = nullptr;
    }

    // A window of the collection (created when missing) with the skin's title bar and background.
    MWinWindow* AddWindow(const char* collection_id, const char* id, float x, float y, float w, float h,
                          const char* title = nullptr) {
        MWinCollection* c = mwin_->GetCollectionFromID(collection_id, 0);
        if (!c) c = mwin_->GetDesktop()->AddCollection(collection_id);
        MWinWindowCreateInfo info;
        memset(&info, 0, sizeof(info));
        info.x = x;
        info.y = y;
        info.w = w;
        info.h = h;
        if (title) {
            info.has_title_bar = 1;
            strncpy(info.title, title, sizeof(info.title) - 1);
            MWinCopyID(info.title_font_id, "Main");
        }
        MWinWindow* win = c->AddWindow(id, &info);
        if (win && title) win->SetTitleTextColour(1, 1, 1, 1);
        return win;
    }

    // Gives a control the font and look the screens use.
    static MWinButton* Style(MWinButton* b) {
        if (b) b->SetFont("Main");
        return b;
    }

    void DrawGui() {
        Device()->SetClearColour(0.10f, 0.12f, 0.16f);
        Device()->ClearScreen();
        mwin_->RenderMain();
        mwin_->RenderPopups();
    }

    // Draws the GUI's frame into the back buffer, where the pixel reads look.
    void Draw() { DrawGui(); }

    // The input messages the window sends for the mouse, the wheel and the keyboard.
    void MoveTo(float x, float y) { Window()->MsgsMouseMove((int)x, (int)y); }
    void Press(int button = 0) { Window()->MsgsMouseButtonPress(button, 1, 1); }
    void Release(int button = 0) { Window()->MsgsMouseButtonPress(button, 0, 1); }
    void Click(float x, float y) {
        MoveTo(x, y);
        MoveTo(x, y);
        Press();
        Release();
    }
    void Wheel(int delta) { Window()->MsgsMouseWheelInput(delta); }
    void Key(int code) {
        Window()->MsgsKeyDown(code);
        Window()->MsgsKeyUp(code);
    }
    void Type(const char* text) {
        for (const char* p = text; *p; p++) {
            Window()->MsgsCharTyped((unsigned char)*p);
        }
    }
    // The GUI's frame step: the queued message or the desktop's tick.
    char Tick() { return mwin_->Tick2(); }

    ::testing::AssertionResult PixelIs(float x, float y, TestSkinRGB c, int tolerance = 10) {
        return PixelNear(ReadPixel((int)x, (int)y), c.r, c.g, c.b, tolerance);
    }

    MWin* mwin_ = nullptr;
};
