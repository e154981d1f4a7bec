// The table layout file: the bundle's "PVars.json" read whole, faulty keys and sections refused with what was read
// kept, the right-hand seats mirrored from the left-hand ones, and the drawing values worked out from the layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LogCapture.h"
#include "PlatformVars.h"
#include "TempHome.h"

namespace {

// Exact comparison of floats is right here because the expected values are copied, negated or
// computed without rounding. A mirrored zero, -0.0, also equals 0.
bool Same(const Vector2d& v, float x, float y) {
    return v.x == x && v.y == y;
}

TEST(TableLayoutTest, TheBundlesLayoutLoadsEveryKeyAndPlacesTheRightSeatsByMirror) {
    ResetLogForTest();
    PlatformVars v;
    // Zero means "not given" to PlatformVarsMirror, so leftover garbage would be taken for a given
    // place and kept.
    memset(&v, 0, sizeof(v));
    // The path is relative: the test has to run from the directory that holds Resources.
    ASSERT_EQ(1, PlatformVarsLoadFromFile("Resources/PVars.json", &v));
    EXPECT_FALSE(LogContains("<ERROR>"));
    PlatformVarsMirror(&v);
    // Every seat of both tables has a hand place, and the hands lie round the middle.
    for (int r = 0; r < 4; r++) EXPECT_FALSE(Same(v.players_hand_pos_4[r], 0, 0)) << r;
    for (int r = 0; r < 3; r++) EXPECT_FALSE(Same(v.players_hand_pos_3[r], 0, 0)) << r;
    // Seat 0 sits below the middle and seat 2 above it, while seats 1 and 3 face each other with x
    // negated.
    EXPECT_LT(v.players_hand_pos_4[0].y, 0);
    EXPECT_GT(v.players_hand_pos_4[2].y, 0);
    EXPECT_EQ(-v.players_hand_pos_4[1].x, v.players_hand_pos_4[3].x);
    EXPECT_GT(v.card_scale_4.x, 0);
    EXPECT_GT(v.status_text_sizes[0], 0);
    EXPECT_GT(v.buttons_sizes[0], 0);
}

struct KeyCase {
    const char* name;
    const char* json;  // one key of the "Common" section
    const char* logged;
    float first, second;  // what the key's first two numbers hold afterwards
};

TEST(TableLayoutTest, AFaultyKeyFailsAndKeepsWhatWasReadBeforeTheFault) {
    // The key has room for four numbers. Of six, those that fit are stored before the count is
    // reported, so 1 and 2 are there; a word in second place leaves the 7 before it and the zero
    // from the memset.
    const KeyCase cases[] = {
        {"too many numbers", "[1, 2, 3, 4, 5, 6]", "Bad entry num 6 (4).", 1, 2},
        {"not an array", "\"left\"", "Error during parse.", 0, 0},
        {"a word among the numbers", "[7, \"x\"]", "Error during parse.", 7, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLogForTest();
        const std::string text = std::string("{\"players_pass_pile_ang_left_4\": ") + c.json + "}";
        json::Object section;
        ASSERT_EQ(1, EngJsonReadObjectFromString(&section, text.c_str()));
        PlatformVars v;
        memset(&v, 0, sizeof(v));
        // The keys absent from this section would make the result 0 by themselves, so the logged
        // text and the two numbers are what tell the cases apart.
        EXPECT_EQ(0, Game_LoadCommonPlatformVarsFromObject(&section, &v));
        EXPECT_TRUE(LogContains(c.logged));
        EXPECT_EQ(c.first, v.players_pass_pile_ang_left_4[0]);
        EXPECT_EQ(c.second, v.players_pass_pile_ang_left_4[1]);
        // The keys missing from the section fail on their own and the others are still read.
        EXPECT_TRUE(LogContains("json::Exception"));
    }
}

TEST(TableLayoutTest, ASeatsArrayOfTenNumbersFailsThatKeyOnly) {
    ResetLogForTest();
    json::Object root;
    ASSERT_EQ(1, EngJsonReadObjectFromFile(&root, "Resources/PVars.json"));
    // One key is swapped in an otherwise complete layout, so the failure can only come from it.
    root["Desktop"]["players_hand_pos_4"] = json::Value::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    PlatformVars v;
    memset(&v, 0, sizeof(v));
    EXPECT_EQ(0, Game_LoadPlatformVarsFromObject(&root["Desktop"], &v));
    EXPECT_TRUE(LogContains("Bad entry num 10 (8)."));
    // The numbers go in pairs of x and y, four seats taking eight. Seat 3 gets 7 and 8, and the
    // surplus 9 and 10 have no place.
    EXPECT_TRUE(Same(v.players_hand_pos_4[0], 1, 2));
    EXPECT_TRUE(Same(v.players_hand_pos_4[3], 7, 8));
    // A value from another key shows that loading went on after the fault.
    EXPECT_GT(v.buttons_sizes[0], 0);
}

TEST(TableLayoutTest, AMissingSectionLeavesItsValuesZero) {
    const struct {
        const char* name;
        const char* text;
        const char* logged;
    } cases[] = {
        {"no Common", "{\"Desktop\": {}}", "Common layout not found."},
        {"no Desktop", "{\"Common\": {\"players_pass_pile_ang_left_4\": [1], \"players_pass_pile_ang_left_3\": [1], "
                       "\"players_pass_pile_ang_right_4\": [1], \"players_pass_pile_ang_right_3\": [1], "
                       "\"players_pass_pile_ang_opp_4\": [1], \"players_win_pile_ang_4\": [1], "
                       "\"players_win_pile_ang_3\": [1]}}",
         "Desktop layout not found."},
    };
    // One directory serves both cases; the second text overwrites the first under the same path.
    TempHome home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLogForTest();
        const std::string path = home.Path() + "/PVars.json";
        WriteWholeFile(path, c.text);
        PlatformVars v;
        memset(&v, 0, sizeof(v));
        EXPECT_EQ(0, PlatformVarsLoadFromFile(path.c_str(), &v));
        EXPECT_TRUE(LogContains(c.logged));
        // Neither text contains this key, so it must still hold the zero from the memset.
        EXPECT_TRUE(Same(v.card_scale_4, 0, 0));
    }
}

TEST(TableLayoutTest, MirroringFillsOnlyWhatWasLeftAtZero) {
    PlatformVars v;
    memset(&v, 0, sizeof(v));
    // At a table of four, left seat 1 is mirrored to right seat 3; at a table of three, seat 1 is
    // mirrored to seat 2.
    v.players_hand_pos_4[1] = {-30, 5};
    v.players_play_pile_pos_4[1] = {4, -1};
    v.players_play_pile_pos_4[3] = {-3, 2};  // given: kept
    // Win piles are turned and not just mirrored: (0.5, -2) becomes (-0.5, 2), whereas a hand
    // place such as (-30, 5) changes only its x.
    v.players_win_pile_pos_4[1] = {0.5f, -2};
    v.players_hand_pos_3[1] = {-25, 12};
    v.players_pass_pile_pos_left_4[0] = {-1, 1.5f};
    v.local_player_passing_left_rec_pos_3 = {-1.2f, 1.6f};
    const float spread[4] = {0.4f, 3, 40, 1};
    // Only the spread for four players is set; the one for three is expected to take it over
    // unchanged.
    memcpy(v.players_hand_spread_up_4, spread, sizeof(spread));
    // An angle is mirrored by its sign, so -120 on the left gives 120 on the right.
    v.players_name_pos_ang_add_3[1] = -120;
    v.players_name_pos_4[0] = {-20, -5};
    PlatformVarsMirror(&v);
    EXPECT_TRUE(Same(v.players_hand_pos_4[3], 30, 5));
    EXPECT_TRUE(Same(v.players_play_pile_pos_4[3], -3, 2));
    EXPECT_TRUE(Same(v.players_win_pile_pos_4[3], -0.5f, 2));
    EXPECT_TRUE(Same(v.players_hand_pos_3[2], 25, 12));
    EXPECT_TRUE(Same(v.players_pass_pile_pos_right_4[0], 1, 1.5f));
    EXPECT_TRUE(Same(v.local_player_passing_right_rec_pos_3, 1.2f, 1.6f));
    EXPECT_EQ(0, memcmp(v.players_hand_spread_up_3, spread, sizeof(spread)));
    EXPECT_EQ(120, v.players_name_pos_ang_add_3[2]);
    // The four numbers are two places made from seat 0's name place: (-20, -5) itself and its
    // mirror image (20, -5).
    EXPECT_EQ(-20, v.player_own_picture_side_pos_4[0]);
    EXPECT_EQ(-5, v.player_own_picture_side_pos_4[1]);
    EXPECT_EQ(20, v.player_own_picture_side_pos_4[2]);
    EXPECT_EQ(-5, v.player_own_picture_side_pos_4[3]);
}

TEST(TableLayoutTest, ThePicturesAndTextScalesFollowTheLayout) {
    PlatformVars v;
    memset(&v, 0, sizeof(v));
    // Width, height, and the factors for the own picture in the centre and at the left. Centred,
    // it is 6 * 1.5 = 9 wide and 8 * 1.5 = 12 high, so x is half the width, -4.5, and y the full
    // height, -12.
    const float sizes[4] = {6, 8, 1.5f, 0.5f};
    memcpy(v.player_picture_sizes, sizes, sizeof(sizes));
    v.text_ratio = {2, 3};
    v.status_text_sizes[0] = 0.5f;
    v.buttons_sizes[2] = 0.25f;
    PlatformRenderVars r;
    PlatformVarsUpdateRenderVars(&v, PVARS_OWN_PICTURE_CENTRE, &r);
    EXPECT_FLOAT_EQ(-4.5f, r.own_picture.x);
    EXPECT_FLOAT_EQ(-12, r.own_picture.y);
    EXPECT_FLOAT_EQ(9, r.own_picture.width);
    // Other players' pictures keep the plain size of 6 by 8, without a factor, and x is again
    // minus half the width.
    EXPECT_FLOAT_EQ(-3, r.other_picture.x);
    EXPECT_FLOAT_EQ(8, r.other_picture.height);
    // A text scale is the ratio times the text's size: (2, 3) * 0.5 gives (1, 1.5), and the
    // buttons' 0.25 gives (0.5, 0.75).
    EXPECT_TRUE(Same(r.status_text_scale, 1, 1.5f));
    EXPECT_TRUE(Same(r.buttons_text_scale, 0.5f, 0.75f));
    // The same r is filled again, so the left place must overwrite the centred size: 6 * 0.5 = 3
    // and 8 * 0.5 = 4.
    PlatformVarsUpdateRenderVars(&v, PVARS_OWN_PICTURE_LEFT, &r);
    EXPECT_FLOAT_EQ(3, r.own_picture.width);
    EXPECT_FLOAT_EQ(4, r.own_picture.height);
}

}  // namespace
