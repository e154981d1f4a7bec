// The table's clock and effects without a window: the game time's texts, its start after the deal and its pauses,
// and the four table effects switched by the player's option and run for their lengths of frame time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Davave.h"
#include "Effects2.h"
#include "EngMain.h"
#include "FakeWindowLink.h"
#include "Game.h"
#include "GameTime.h"
#include "LogCapture.h"

namespace {

// Drives a Game on a fake clock: Pass moves the time on in small frames and ticks the game time
// and the effects by hand, so minutes of play need no waiting, and the tests then read the clock's
// text or the effects' flags.
class TableClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        game_ = new Game("Test");
        EngMainUpdateCurrentTime();
    }
    void TearDown() override { delete game_; }

    // Steps of an eighth of a second add up exactly.
    void Pass(double seconds, double step = 0.125) {
        // The 1e-9 keeps a rounding error from adding a step. A length that is no multiple of the
        // step is rounded up: 1.0833 seconds takes 9 steps, 1.125 seconds in all.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            FakeClock::Advance(step);
            EngMainUpdateCurrentTime();
            // Holds the length of the frame in seconds here, 0.125 by default, and has to be set
            // before the ticks below.
            eng_main_frames_per_second = (float)step;
            game_->GetGameTime()->Tick();
            game_->GetDavave()->GetEffects()->Tick();
        }
    }

    // Built before SetUp runs and destroyed after TearDown, so the game lives wholly within the
    // fake time.
    FakeClock clock_;
    Game* game_ = nullptr;
};

TEST_F(TableClockTest, TheTimeTextShowsHoursOnlyWhenThereAreAny) {
    const struct {
        EngUInt32 seconds;
        int format;
        const char* text;
    } cases[] = {{3725, 0, "1:02:05"}, {3725, 1, "1:02"}, {59, 0, "0:59"}, {0, 0, "0:00"}, {36000, 1, "10:00"}};
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; format 1 drops the seconds, so its "10:00"
    // for 36000 means ten hours, not ten minutes.
    for (const auto& c : cases) {
        char text[GAME_TIME_TEXT_SIZE];
        GameTime::GetTimeStringFromULong(c.seconds, c.format, text, sizeof(text));
        EXPECT_STREQ(c.text, text) << c.seconds;
    }
}

TEST_F(TableClockTest, ANewGamesClockStartsWhenTheDealHasEnded) {
    GameTime* time = game_->GetGameTime();
    time->ResetForNewGame();
    // While cards move the start follows the clock; none move here, so it starts at once and counts on.
    EXPECT_STREQ("0:00", time->GetTimeStr());
    Pass(65);
    EXPECT_STREQ("1:05", time->GetTimeStr());
    EXPECT_EQ(65, *game_->GetGameSecondsInProfile());
}

TEST_F(TableClockTest, APauseLeavesTheElapsedTimeAsItWas) {
    GameTime* time = game_->GetGameTime();
    time->ResetForNewGame();
    time->GetTimeStr();
    Pass(10);
    time->PauseGame();
    Pass(30);
    // The 30 seconds of the pause are left out: 10 before it and 5 after it give 0:15, which the
    // 20 seconds after GameOver don't change either.
    EXPECT_STREQ("0:10", time->GetTimeStr());
    time->ResumeGame();
    Pass(5);
    EXPECT_STREQ("0:15", time->GetTimeStr());
    time->GameOver();
    Pass(20);
    EXPECT_STREQ("0:15", time->GetTimeStr());
}

TEST_F(TableClockTest, AContinuedGameCountsOnFromTheProfilesSeconds) {
    *game_->GetGameSecondsInProfile() = 600;
    GameTime* time = game_->GetGameTime();
    // The profile's seconds have to be in place before this call; 600 and the 2 that pass make
    // 602, shown as 10:02.
    time->GameBeingContinued();
    Pass(2);
    EXPECT_STREQ("10:02", time->GetTimeStr());
}

TEST_F(TableClockTest, TheEffectsOptionDecidesWhatRuns) {
    const struct {
        int option;
        bool runs;
        bool movement;
    } cases[] = {{0, true, true}, {1, true, true}, {2, false, true}, {3, false, false}};
    Davave* table = game_->GetDavave();
    const Vector3d at = {2, 3, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        game_->GetUserOptions()->effects = (EngInt16)c.option;
        table->TurnOffAnyEffects();
        Pass(2);
        const double before = game_->GetLastMovementTime();
        // Moves the clock on from the time just read, so that a movement time set by the effect's
        // start can be told from the old one. Option 2 still sets it although the effect stays
        // off; option 3 does neither.
        Pass(0.125);
        table->GetEffects()->TurnOnBrokenEffect(&at);
        EXPECT_EQ(c.runs, table->GetEffectsState()->broken_on != 0);
        EXPECT_EQ(c.movement, game_->GetLastMovementTime() != before);
        if (c.runs) {
            EXPECT_EQ(2, table->GetEffectsState()->broken_pos.x);
        }
    }
}

TEST_F(TableClockTest, EachEffectRunsForItsLengthAndARepeatStartsAgain) {
    const struct {
        const char* name;
        double seconds;
        void (*start)(Effects2*);
        // A pointer to member lets the one loop below read a different flag for each effect.
        EngUInt8 DavaveEffectsState::*on;
    } cases[] = {
        {"broken heart", 1.0, [](Effects2* e) { e->TurnOnBrokenEffect(nullptr); }, &DavaveEffectsState::broken_on},
        {"black lady", 1.0 / 0.75, [](Effects2* e) { e->TurnOnBlackLadyEffect(nullptr, 0.3f); },
         &DavaveEffectsState::lady_on},
        {"bonus", 1.0 / 0.75, [](Effects2* e) { e->TurnOnBonusEffect(nullptr); }, &DavaveEffectsState::bonus_on},
        {"moon", 5.0, [](Effects2* e) { e->TurnOnMoonEffect(nullptr); }, &DavaveEffectsState::moon_on},
    };
    Davave* table = game_->GetDavave();
    game_->GetUserOptions()->effects = EFFECTS_EFFECT_AND_SOUND;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->TurnOffAnyEffects();
        c.start(table->GetEffects());
        Pass(c.seconds - 0.25);
        EXPECT_TRUE(table->GetEffectsState()->*c.on);
        // Started again, it runs its whole length once more.
        c.start(table->GetEffects());
        // Without a fresh start the effect would be over by now: the broken heart would have run
        // 0.75 + 0.75 = 1.5 seconds of its 1.0.
        Pass(c.seconds - 0.25);
        EXPECT_TRUE(table->GetEffectsState()->*c.on);
        // Goes past the end counted from the second start: 0.75 + 0.375 = 1.125 seconds for the
        // broken heart, 1.125 + 0.375 = 1.5 for the 1.33 of the black lady.
        Pass(0.375);
        EXPECT_FALSE(table->GetEffectsState()->*c.on);
    }
}

}  // namespace
