// GameScreensFixture.h: the game's hub, GUI and screen set as the program makes them, in a temporary home.
#pragma once

#include <cstdlib>

#include "AccountScreens.h"
#include "Countries.h"
#include "DavaveScreens.h"
#include "EngEncryption.h"
#include "Game.h"
#include "GameGuiFixture.h"
#include "PrefFolder.h"
#include "ProgramModules.h"
#include "Resolution.h"
#include "Splash.h"
#include "UserScreens.h"

class GameScreensFixture : public GameGuiFixture {
protected:
    void SetUp() override {
        setenv("LANG", "en_GB.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        PrefFolderSetup("Davave Test", 0, nullptr, 1);
        // A fresh program's display record: no last player from an earlier test.
        ResolutionSetDefaultResolution();
        ASSERT_EQ(1, EngEncryptionInit("PLAYER_BOX_TIN"));
        ProgramSetupModules(nullptr);
        BeforeGame();
        if (HasFatalFailure()) return;
        game_ = new Game("Test");
        GameGuiFixture::SetUp();
        if (HasFatalFailure()) return;
        // As the program does: a loaded player gets the cards of the table.
        game_->InitVars();
        // The program makes the flags with its device, before any screen.
        CountryCreateGraphics();
        screens_ = new DavaveScreens(mwin_);
        ASSERT_EQ(1, screens_->SetupAllScreens());
        game_->SetGui(mwin_, screens_);
    }
    void BeforeCloseDown() override {
        delete screens_;
        screens_ = nullptr;
        SplashExit();
        UsersControlDestroyGraphics();
        CountryDestroyGraphics();
        GameGuiFixture::BeforeCloseDown();
    }
    // As the program does when the window makes its device again: the screens' own graphics go with the GUI's,
    // and the screen in front starts again on the new device.
    void DestroyGuiGraphics() override {
        if (screens_) screens_->DestroyGraphics();
        UsersControlDestroyGraphics();
        if (screens_ && screens_->GetAccountScreens()) screens_->GetAccountScreens()->DestroyGraphics();
        GameGuiFixture::DestroyGuiGraphics();
        CountryDestroyGraphics();
    }
    void CreateGuiGraphics() override {
        CountryCreateGraphics();
        GameGuiFixture::CreateGuiGraphics();
        if (!screens_) return;
        UsersControlCreateGraphics();
        if (screens_->GetAccountScreens()) screens_->GetAccountScreens()->CreateGraphics();
        if (mwin_->AreScreensOn()) mwin_->ReloadCurrentScreen();
    }
    void TearDown() override {
        GameGuiFixture::TearDown();
        delete game_;
        game_ = nullptr;
        AfterGame();
        PrefFolderSetup("", 0, nullptr, 1);
    }

    // What a suite sets up before the game is made, and ends once the game is gone.
    virtual void BeforeGame() {}
    virtual void AfterGame() {}

    DavaveScreens* screens_ = nullptr;
};
