// ProfileFixture.h: a temporary home with the game's data folder, the file key and a real game hub with its player
// holder, for the tests of player profiles and accounts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "EngEncryption.h"
#include "Game.h"
#include "LogCapture.h"
#include "PrefFolder.h"
#include "ProgramModules.h"
#include "TempHome.h"
#include "UserClass.h"

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        PrefFolderSetup("Davave Test", 0, nullptr, 1);
        ASSERT_EQ(1, EngEncryptionInit("PLAYER_BOX_TIN"));
        // As the program does at start-up: the player modules get the game's settings and callbacks.
        ProgramSetupModules(nullptr);
        game_ = new Game("Test");
    }
    void TearDown() override {
        delete game_;
        ResetLogForTest();
        PrefFolderSetup("", 0, nullptr, 1);
    }

    UserClass* User() { return game_->GetUser(); }
    std::string UsersDir() const { return home_.DataHome() + "/Plondervik/Davave Test/Users"; }
    std::string UserFile(const std::string& name, const std::string& extension) const {
        return UsersDir() + "/" + name + extension;
    }
    static bool Exists(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    static long SizeOf(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
    }
    // A player made and saved as the player screens do it.
    void MakePlayer(const char* name, const char* country = "GB") {
        ASSERT_EQ(1, User()->CreateNewUser(name, country, 0));
        ASSERT_EQ(1, User()->Save(1));
    }

    TempHome home_;
    Game* game_ = nullptr;
};
