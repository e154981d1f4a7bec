// A child process saving a player over and over is killed at random points; the previous profile, its account
// and its ratings must load every time.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "Account.h"
#include "ProfileFixture.h"

namespace {

const int kRounds = 40;

class SaveKillTest : public ProfileFixture {
protected:
    // The names in the players' folder that a listing of players would see (hidden names are not players').
    std::vector<std::string> VisibleFiles() {
        std::vector<std::string> names;
        DIR* dir = opendir(UsersDir().c_str());
        if (!dir) return names;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Saves forever with a record that changes every time; never returns.
[[noreturn]] void SaveForever(UserClass* user) {
    UserInfo* info = user->GetInfo();
    Account* account = user->GetAccount(0);
    for (EngInt32 n = 0;; n++) {
        info->times_loaded = n;
        info->options.rules.passing = (EngUInt8)(n % 3);
        account->GetCurrentRating(0)->games_played = (EngUInt32)n;
        user->Save(1);
    }
}

}  // namespace

TEST_F(SaveKillTest, KilledMidSaveThePreviousProfileAlwaysLoads) {
    MakePlayer("Zad");
    Account* account = User()->GetAccount(0);
    ASSERT_EQ(1, account->SetupFromNetworkAccount(ACCOUNT_TYPE_OWN, "Zad", nullptr, nullptr, "z@example.org", "NL", 1));
    ASSERT_EQ(1, account->SetCurrentRoomAndGameType("Standard", 2));
    // The kills spread over a few saves' time, so that they land in every part of a save.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; i++) ASSERT_EQ(1, User()->Save(1));
    const long save_us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start).count() / 5;
    std::uniform_int_distribution<long> delay(0, std::min(3 * save_us + 200, 30000L));
    std::mt19937 rng(20240506);
    fflush(nullptr);
    for (int round = 0; round < kRounds; round++) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveForever(User());
        usleep((useconds_t)delay(rng));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status));

        UserClass probe(game_, nullptr, 0, USER_STORAGE_ENCRYPTED_READ_PLAIN);
        ASSERT_EQ(1, probe.LoadUser("Zad", 1, nullptr, nullptr)) << "round " << round;
        Account loaded(game_, "Davave");
        ASSERT_EQ(1, loaded.LoadFromUserFileIfExists("Zad")) << "round " << round;
        EXPECT_EQ(1, loaded.IsConnected());
        ASSERT_EQ(1, loaded.GetNumRatings()) << "round " << round;
    }
    const std::vector<std::string> expected = {"Zad.acc", "Zad.acr", "Zad.usr"};
    EXPECT_EQ(expected, VisibleFiles());
}
