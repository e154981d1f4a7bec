// Which network sounds the player's network options let through, slot by slot, and what OpenAL-soft's wave writer
// records of them when the game plays them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "DavaveScreenIds.h"
#include "EngEncryption.h"
#include "EngSound.h"
#include "Game.h"
#include "MpScreens.h"
#include "MpSounds.h"
#include "PrefFolder.h"
#include "ProgramModules.h"
#include "Sound.h"
#include "SoundCapture.h"
#include "UserClass.h"
#include "UserOptionBlocks.h"
#include "UserOptions.h"

namespace {

TEST(MpSoundsTest, ConnectionSoundsFollowTheThreeLevelsAndChatNeedsAShownChat) {
    // Slots 24..33: login, logout, online, offline, request, connect ok, connect fail, started, forced out, chat.
    struct Case {
        int level;  // -1: no options
        int chat_sounds;
        bool chat_shown;
        const char* plays;  // one letter per slot 24..33
    } cases[] = {
        {0, 1, true, "---------y"},
        {1, 1, true, "----yyyy-y"},
        {2, 1, true, "yyyyyyyyyy"},
        {2, 0, true, "yyyyyyyyy-"},
        {2, 1, false, "yyyyyyyyy-"},
        {-1, 0, true, "yyyyyyyyyy"},
        {-1, 0, false, "yyyyyyyyy-"},
    };
    for (const Case& c : cases) {
        MpOptions options;
        memset(&options, 0, sizeof(options));
        options.connection_sounds = (EngUInt8)c.level;
        options.chat_sounds = (EngUInt8)c.chat_sounds;
        for (int slot = MP_SOUNDS_FIRST_SLOT; slot <= MP_SOUNDS_CHAT_SLOT; slot++) {
            const char may = MpSoundsMayPlay(c.level < 0 ? nullptr : &options, slot, c.chat_shown);
            EXPECT_EQ(may != 0, c.plays[slot - MP_SOUNDS_FIRST_SLOT] == 'y')
                << "level " << c.level << " chat " << c.chat_sounds << " shown " << c.chat_shown << " slot " << slot;
        }
    }
}

TEST(MpSoundsTest, OnlyTheNetworkSlotsAreTakenFromTheGame) {
    Game game("Test");
    struct Case {
        int slot;
        char taken;
    } cases[] = {{0, 0}, {5, 0}, {23, 0}, {24, 1}, {29, 1}, {33, 1}, {34, 0}};
    for (const Case& c : cases) EXPECT_EQ(MpSoundsPlaySound(&game, nullptr, c.slot), c.taken) << c.slot;
}

// The game's own sounds object with the player's options, through the real OpenAL-soft into its wave writer: what
// the options hold back leaves the file silent, and each sound let through is heard once for its own length.
TEST(MpSoundsTest, TheRecordedSoundFollowsThePlayersOptions) {
    using namespace sound_capture;
    Capture capture;
    const std::string folder = PrefFolderGetFolderName();
    PrefFolderSetup("Davave Test", 0, nullptr, 1);
    ASSERT_EQ(1, EngEncryptionInit("PLAYER_BOX_TIN"));
    ProgramSetupModules(nullptr);
    EngSoundOn();
    ASSERT_EQ(1, EngSoundInit(ENG_SOUND_SYSTEM_AL, 1, 1, 0, "Deal01.wav", SOUNDS_NUM_SLOTS));
    struct Case {
        int level;
        int chat_sounds;
        int slot;
        double seconds;  // the sound file's length when it is heard, else 0
    } held_back[] = {
        {0, 1, MP_SOUNDS_FIRST_SLOT + MPS_SOUND_PLAYER_ONLINE, 0},
        {1, 1, MP_SOUNDS_FIRST_SLOT + MPS_SOUND_PLAYER_OFFLINE, 0},
        {2, 0, MP_SOUNDS_CHAT_SLOT, 0},
    },
      heard[] = {
          {0, 1, MP_SOUNDS_CHAT_SLOT, 0.4},
          {1, 1, MP_SOUNDS_FIRST_SLOT + MPS_SOUND_INCOMING_REQUEST, 0.95},
          {2, 1, MP_SOUNDS_FIRST_SLOT + MPS_SOUND_PLAYER_OFFLINE, 0.65},
      };
    const double gap = 0.15;
    size_t heard_from = 0;
    {
        Game game("Test");
        game.InitVars();
        ASSERT_EQ(1, game.GetUser()->CreateNewUser("Ann", "GB", 0));
        Sounds sounds(&game);
        // The sounds are read from the resources folder, which the program makes its working folder.
        char here[4096];
        ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
        ASSERT_EQ(0, chdir("Resources"));
        const char loaded = sounds.LoadAllSounds();
        ASSERT_EQ(0, chdir(here));
        ASSERT_EQ(1, loaded);
        MpSoundsSetChatShownQuery([](void*) -> char { return 1; }, nullptr);
        MpOptions* options = &game.GetUser()->GetOptions()->mp_options;
        auto play = [&](const Case& c) {
            options->connection_sounds = (EngUInt8)c.level;
            options->chat_sounds = (EngUInt8)c.chat_sounds;
            EXPECT_EQ(1, MpSoundsPlaySound(&game, &sounds, c.slot));
            EXPECT_TRUE(capture.PassWritten(c.seconds + gap));
        };
        for (const Case& c : held_back) play(c);
        // Room for a held-back sound that did sound to end before the others.
        EXPECT_TRUE(capture.PassWritten(0.3));
        // Where the file stands now, in 10 ms windows of mono 16-bit at 44.1 kHz after the header.
        struct stat st;
        ASSERT_EQ(0, stat(capture.WavPath().c_str(), &st));
        heard_from = st.st_size > 44 ? (size_t)(st.st_size - 44) / 882 : 0;
        for (const Case& c : heard) play(c);
        MpSoundsSetChatShownQuery(nullptr, nullptr);
    }
    EngSoundExit();
    PrefFolderSetup(folder.c_str(), 0, nullptr, 1);
    ASSERT_TRUE(capture.Read());
    const std::vector<Region> regions = capture.Regions();
    ASSERT_EQ(regions.size(), 3u);
    for (size_t i = 0; i < regions.size(); i++) {
        // The writer may still hold up to 8192 bytes (9 windows) of what was mixed before the file's size was read.
        EXPECT_GE(regions[i].first + 10, heard_from) << "a held-back sound was heard";
        // Each is heard once, for no longer than its file and for more than a click (the fades fall below the
        // threshold).
        EXPECT_LE(regions[i].Seconds(), heard[i].seconds + 0.05) << "slot " << heard[i].slot;
        EXPECT_GE(regions[i].Seconds(), 0.1) << "slot " << heard[i].slot;
    }
}

TEST(MpScreensTest, TheLobbyLogsInOnlyWhereThePersonIsNotChoosingAConnection) {
    struct Case {
        char gui_on;
        char popup_on;
        EngUInt32 screen;
        char can;
    } cases[] = {
        {0, 1, MP_SELECT_SCREEN_ID, 1},         // no GUI: always
        {1, 1, MP_NETWORK_SCREEN_ID, 1},        // the lobby screen, even under a popup
        {1, 1, MAIN_SCREEN_ID, 0},              // a popup elsewhere
        {1, 0, MP_SELECT_SCREEN_ID, 0},         // choosing the kind of game
        {1, 0, MP_DIRECT_SERVER_SCREEN_ID, 0},  // manual connections
        {1, 0, MP_DIRECT_CLIENT_SCREEN_ID, 0},
        {1, 0, MAIN_SCREEN_ID, 1},
        {1, 0, PRE_MP_GAME_SCREEN_ID, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MpScreensCanLoginOn(c.gui_on, c.popup_on, c.screen), c.can)
            << (int)c.gui_on << (int)c.popup_on << " " << std::hex << c.screen;
    }
    EXPECT_EQ(MpScreensCanUserLoginNow(nullptr), 0);
}

}  // namespace
