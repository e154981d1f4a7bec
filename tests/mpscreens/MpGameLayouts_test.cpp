// Where the pre-game and paused network game screens put their controls in each of the five layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MpGameLayouts.h"
#include "MpLayoutCheck.h"

namespace {

// Checks the control tables that the two layout functions fill in, first for the pre-game screen
// and then for the paused one. Each test passes a button struct and an empty table to its
// function, then hands the table and a list of expected rectangles to MpLayoutCheck. The pre-game
// test also fixes the order of the table and ties each entry to its pointer in the button struct.
TEST(MpGameLayoutsTest, PreGameControlsInEveryLayout) {
    PreMpGameButtons slots;
    UserScreensControl table[PRE_MP_NUM_CONTROLS];
    PreMpGameLayoutControls(&slots, table);
    const char* order[PRE_MP_NUM_CONTROLS] = {"ChatTitleText", "Frame3",      "PlayersTitle",      "Frame1",
                                              "RulesTitle",    "Players",     "CompPlayersText",   "CompPlayers",
                                              "CompPlayersSelect", "Rules",   "RulesChange",       "Status",
                                              "CommStatus",    "Start"};
    // Walks the struct's pointers as an array from chat_title on, so the fields must stay in the
    // same order as the table. Entry 5, "Players", must point at the sixth pointer. Adding or
    // moving a control means changing the struct, the table and the list above together.
    MWinButton** slot = &slots.chat_title;
    for (int i = 0; i < PRE_MP_NUM_CONTROLS; i++) {
        EXPECT_STREQ(table[i].id, order[i]);
        EXPECT_EQ(table[i].slot, slot + i) << order[i];
    }
    // Each row gives an id, a layout index from 0 to 4, then x, y, width and height. "Start" in
    // layout 0 begins at x 239 and is 162 wide, so it ends at 401.
    const MpLayoutRect cases[] = {
        {"Players", 0, 20, 95, 260, 170},          {"Players", 1, 20, 10, 595, 170},
        {"Players", 2, 10, 10, 330, 245},          {"Players", 3, 20, 125, 260, 170},
        {"Players", 4, 20, 125, 260, 170},         {"Start", 0, 239, 370, 162, 41},
        {"Start", 1, 485, 375, 140, 45},           {"Start", 2, 239, 370, 162, 50},
        {"Start", 3, 239, 400, 162, 41},           {"Status", 1, 15, 385, 460, 25},
        {"Status", 2, 110, 335, 420, 25},          {"Rules", 1, 165, 250, 455, 115},
        {"Rules", 2, 360, 10, 270, 245},           {"CompPlayers", 1, 305, 190, 170, 45},
        {"CompPlayersSelect", 2, 275, 265, 65, 50}, {"CompPlayersText", 3, 20, 300, 120, 30},
        {"RulesChange", 1, 25, 315, 130, 45},      {"RulesChange", 4, 565, 90, 55, 25},
        {"Frame3", 1, 15, 5, 610, 235},            {"Frame1", 2, 355, 5, 280, 320},
        {"ChatTitleText", 2, 10, 385, 55, 25},     {"CommStatus", 3, 110, 35, 420, 10},
        {"PlayersTitle", 1, 15, 370, 185, 20},     {"RulesTitle", 2, 80, 390, 45, 25},
    };
    MpLayoutCheck(table, PRE_MP_NUM_CONTROLS, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(MpGameLayoutsTest, PausedControlsInEveryLayout) {
    PausedMpGameButtons slots;
    UserScreensControl table[PAUSED_MP_NUM_CONTROLS];
    PausedMpGameLayoutControls(&slots, table);
    // Rows have the same form as in the pre-game test. The halves such as 27.5 and 512.5 are exact
    // in a float, so they carry no rounding error into the comparison.
    const MpLayoutRect cases[] = {
        {"Options", 0, 27.5f, 55, 100, 35},     {"Options", 1, 15, 330, 290, 45},
        {"Options", 2, 450, 80, 180, 50},       {"QuitGame", 0, 512.5f, 55, 100, 35},
        {"QuitGame", 3, 512.5f, 55, 100, 35},   {"QuitGame", 4, 512.5f, 105, 100, 35},
        {"ChatSize", 0, 170, 395, 140, 20},     {"ChatSize", 2, 450, 300, 180, 55},
        {"ChatSize", 3, 532.5f, 125, 100, 35},  {"ChatAlpha", 1, 335, 280, 290, 45},
        {"ChatAlpha", 4, 495, 290, 135, 55},    {"Pics", 3, 350, 415, 140, 20},
        {"Logs", 1, 15, 380, 290, 45},          {"Logs", 4, 27.5f, 105, 100, 35},
        {"Rules", 2, 15, 50, 415, 350},         {"RulesFrame", 1, 10, 10, 620, 265},
        {"ChatInfo", 2, 30, 215, 42.5f, 40},    {"RulesTitle", 1, 20, 20, 285, 20},
    };
    // The row count comes from the array itself, so a row can be added without touching this call.
    MpLayoutCheck(table, PAUSED_MP_NUM_CONTROLS, cases, sizeof(cases) / sizeof(cases[0]));
}

}  // namespace
