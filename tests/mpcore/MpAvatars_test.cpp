// The avatar exchange end to end in one process: pictures of the sizes at the part boundaries travel, are
// written to "Avatars/Online" and reused by MD5 in the next game; oversized pictures are refused on both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sys/stat.h>

#include "LogCapture.h"
#include "MpTable.h"

namespace {

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, 0);
    for (auto& c : s) c = (char)(rng() & 0xFF);
    return s;
}

// Seat s (of those listed) owns a picture of the given size in its "Users" folder.
struct Pictures {
    std::string folder;
    std::vector<std::string> paths;
    Pictures(const std::vector<size_t>& sizes) {
        folder = MakeTempDir("avatars");
        for (size_t s = 0; s < sizes.size(); s++) {
            paths.push_back(sizes[s] ? folder + "/seat" + std::to_string(s) + ".png" : "");
            if (sizes[s]) WriteWholeFile(paths.back(), RandomBytes(sizes[s], (unsigned)(s + 7)));
        }
    }
    ~Pictures() { RemoveTree(folder); }
    std::function<void(int, MpTestSeat*)> Prepare() {
        return [this](int s, MpTestSeat* seat) {
            seat->has_account = true;
            seat->avatar_path = paths[s].empty() ? nullptr : paths[s].c_str();
        };
    }
};

bool AllHaveAvatars(MpTable& t) {
    for (auto& s : t.seat) {
        if (!s->control.HaveAllAvatars() || strcmp(s->control.GetStatusText(), MpTable::kPressStart) != 0) return false;
    }
    return true;
}

TEST(MpAvatarsTest, PicturesAtThePartBoundariesTravelAndAreCachedByDigest) {
    TempHome home;
    Pictures pictures({10000, 10001, 2550000, 0});
    for (int round = 0; round < 2; round++) {
        ResetLogForTest();
        MpTable table(4, MPPG_GAME_PRIVATE, pictures.Prepare(), false);
        ASSERT_TRUE(table.ready);
        ASSERT_TRUE(table.RunUntil([&] { return AllHaveAvatars(table); }, 20000)) << round;
        for (int viewer = 0; viewer < 4; viewer++) {
            for (int owner = 0; owner < 3; owner++) {
                const char* file = table.seat[viewer]->control.GetPlayerAvatarFile((char)owner);
                ASSERT_NE(file, nullptr) << viewer << " " << owner;
                if (viewer == owner) continue;
                // Received pictures lie in Avatars/Online, named after the viewer's user id and the owner's seat.
                const std::string want = "/Avatars/Online/Avatar_" + std::to_string(100 + viewer) + "_" +
                                         std::to_string(owner) + ".png";
                EXPECT_NE(std::string(file).find(want), std::string::npos) << file;
                EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(pictures.paths[owner])) << viewer << " " << owner;
            }
            EXPECT_EQ(table.seat[viewer]->control.GetPlayerAvatarFile(3), nullptr);
        }
        // The second game fetches nothing: every picture is found from before.
        EXPECT_EQ(LogContains("Got avatar for player"), round == 0) << round;
        EXPECT_EQ(LogContains("from before"), round == 1) << round;
    }
}

TEST(MpAvatarsTest, OversizedPictureIsRefusedByItsOwner) {
    Pictures pictures({2550001, 0});
    ResetLogForTest();
    MpTable table(2, MPPG_GAME_PRIVATE, pictures.Prepare());
    ASSERT_TRUE(table.ready);
    ASSERT_TRUE(table.RunUntil([&] { return AllHaveAvatars(table); }));
    EXPECT_TRUE(LogContains("Avatar data too large (2550001)."));
    EXPECT_EQ(table.seat[1]->control.GetPlayerAvatarFile(0), nullptr);
    EXPECT_EQ(table.seat[1]->control.GetPlayerDetails(0)->avatar_flag, 0);
}

}  // namespace
