// Which network sounds the player's network options let through, slot by slot.
#include <gtest/gtest.h>

#include <cstring>

#include "Game.h"
#include "DavaveScreenIds.h"
#include "MpScreens.h"
#include "MpSounds.h"
#include "UserOptionBlocks.h"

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
