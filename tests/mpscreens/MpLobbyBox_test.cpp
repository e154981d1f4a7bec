// The lobby panel's decisions and the indicator box's arithmetic, as tables: which lobby-screen controls are on
// with which hint, the status texts, the box's layout, the message split, the count, the fading, the notices'
// timing on the injected clock, and the box's answers to the mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MpLobbyBox.h"
#include "MpLobbyPanel.h"

namespace {

TEST(MpLobbyButtonsTest, EachCaseEnablesTheRightControlsWithItsHint) {
    // logged_in, hosting, joined, n, ready, min, max, others, games, games_rows, first_selected, local_ready
    const struct {
        MpLobbyCase c;
        const char* info1;
        const char* info2;
        // create, join, games, players, game_players, invite, start, end, back
        char on[9];
    } cases[] = {
        {{0, 0, 0, 0, 0, 2, 4, 0, 0, 0, -1, 0}, "You are offline.", "", {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{1, 0, 0, 0, 0, 2, 4, 0, 0, 0, -1, 1}, "Nobody else online at the moment.", "", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{1, 0, 0, 0, 0, 2, 4, 1, 0, 0, -1, 1}, "Create a game for someone to join.", "", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
        // One game listed: Join without a selection; two games need one.
        {{1, 0, 0, 0, 0, 2, 4, 1, 1, 1, -1, 1}, "Create or join a game", "", {1, 1, 1, 0, 0, 0, 0, 0, 1}},
        {{1, 0, 0, 0, 0, 2, 4, 1, 2, 2, -1, 1}, "Create or join a game", "", {1, 0, 1, 0, 0, 0, 0, 0, 1}},
        {{1, 0, 0, 0, 0, 2, 4, 1, 2, 2, 1, 1}, "Create or join a game", "", {1, 1, 1, 0, 0, 0, 0, 0, 1}},
        // The local player's own row not ready yet: neither Create nor Join.
        {{1, 0, 0, 0, 0, 2, 4, 1, 1, 1, -1, 0}, "Create or join a game", "", {0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {{1, 1, 0, 1, 1, 2, 4, 0, 0, 0, -1, 1}, "Nobody else online yet to join your game.", "",
         {0, 0, 0, 0, 1, 0, 0, 1, 0}},
        {{1, 1, 0, 1, 1, 2, 4, 1, 0, 0, -1, 1}, "Invite some players to join your game.", "",
         {0, 0, 0, 1, 1, 1, 0, 1, 0}},
        {{1, 1, 0, 2, 1, 2, 4, 1, 0, 0, -1, 1}, "Press \"Start\" to begin the game", "or invite more players to join.",
         {0, 0, 0, 1, 1, 1, 1, 1, 0}},
        {{1, 1, 0, 2, 0, 2, 4, 1, 0, 0, -1, 1}, "Waiting for players to connect...", "", {0, 0, 0, 1, 1, 1, 0, 1, 0}},
        {{1, 1, 0, 4, 1, 2, 4, 1, 0, 0, -1, 1}, "Press \"Start\" to begin the game.", "", {0, 0, 0, 0, 1, 0, 1, 1, 0}},
        {{1, 0, 1, 2, 1, 2, 4, 1, 1, 1, -1, 1}, "Waiting for host to start the game or",
         "for other players to join the game...", {0, 0, 0, 0, 1, 0, 0, 1, 0}},
        {{1, 0, 1, 4, 1, 2, 4, 1, 1, 1, -1, 1}, "Waiting for host to start game...", "", {0, 0, 0, 0, 1, 0, 0, 1, 0}},
        {{1, 0, 1, 2, 0, 2, 4, 1, 1, 1, -1, 1}, "Waiting for players to connect...", "", {0, 0, 0, 0, 1, 0, 0, 1, 0}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        MpLobbyControls o;
        MpLobbyDecideButtons(&cases[i].c, &o);
        EXPECT_STREQ(cases[i].info1, o.info1) << i;
        EXPECT_STREQ(cases[i].info2, o.info2) << i;
        const char got[9] = {o.create, o.join, o.games, o.players, o.game_players, o.invite, o.start, o.end, o.back};
        for (int k = 0; k < 9; k++) EXPECT_EQ(cases[i].on[k], got[k]) << "case " << i << " control " << k;
    }
    // Two players at most select one row at a time; four toggle rows.
    MpLobbyCase c = cases[1].c;
    MpLobbyControls o;
    c.max = 2;
    MpLobbyDecideButtons(&c, &o);
    EXPECT_EQ(0, o.players_multi);
    c.max = 4;
    MpLobbyDecideButtons(&c, &o);
    EXPECT_EQ(1, o.players_multi);
}

TEST(MpLobbyButtonsTest, StatusTexts) {
    MpSystemPlayerList p;
    memset(&p, 0, sizeof(p));
    EXPECT_STREQ("Unknown", MpLobbyPlayerStatusText(&p));
    p.details_state = 2;
    const struct {
        int status, in_lobby;
        const char* text;
    } players[] = {{0, 0, "Not set"}, {1, 1, "In Lobby"}, {1, 0, "Online"}, {2, 0, "Hosting"},
                   {3, 0, "Joining"}, {4, 0, "Busy"},    {9, 0, "Error"}};
    for (const auto& c : players) {
        p.status = (EngUInt8)c.status;
        p.in_lobby = (EngUInt8)c.in_lobby;
        EXPECT_STREQ(c.text, MpLobbyPlayerStatusText(&p)) << c.status;
    }
    const struct {
        int state, reason;
        const char* text;
    } seats[] = {{0, 0, "(not set)"},        {1, 0, "Hosting."},       {2, 0, "Initialising..."},
                 {3, 0, "Connecting 1/2..."}, {4, 0, "Connecting 2/2..."}, {5, 0, "Waiting..."},
                 {6, 0, "Awaiting host..."},  {8, 0, "Connected."},     {7, 4, "Does not want to play."},
                 {7, 6, "No response."},      {7, 8, ""},               {7, 42, "Unknown Error."},
                 {12, 0, "Unknown"}};
    for (const auto& c : seats) EXPECT_STREQ(c.text, MpLobbySeatStatusText(c.state, c.reason)) << c.state;
}

TEST(MpLobbyBoxTest, LayoutArithmetic) {
    MpBoxMetrics m = {1, 1, 1, 1, 150, 100, 1, 80};
    MpBoxLayout l;
    MpBoxComputeLayout(&m, &l);
    ASSERT_TRUE(l.valid);
    // e 10 + count 20 + gap 3 + icon 22 + f 5.
    EXPECT_FLOAT_EQ(60, l.box.width);
    EXPECT_FLOAT_EQ(580, l.box.x);
    EXPECT_FLOAT_EQ(456, l.box.y);
    EXPECT_FLOAT_EQ(600, l.count_x);
    EXPECT_FLOAT_EQ(613, l.icon.x);
    EXPECT_FLOAT_EQ(460, l.icon.y);
    // The request box: the letters' width + e + 20 + f, 100 high above the box.
    EXPECT_FLOAT_EQ(185, l.request.width);
    EXPECT_FLOAT_EQ(356, l.request.y);
    EXPECT_FLOAT_EQ(185.0f / 2 - 20, l.accept.width);
    EXPECT_FLOAT_EQ(455 + 92.5f - 5 - 72.5f, l.accept.x);
    EXPECT_FLOAT_EQ(455 + 92.5f + 5, l.reject.x);
    EXPECT_FLOAT_EQ(416, l.accept.y);
    EXPECT_FLOAT_EQ(30, l.accept.height);
    EXPECT_FLOAT_EQ(115, l.message.width);
    EXPECT_FLOAT_EQ(50, l.message.height);
    EXPECT_FLOAT_EQ(95, l.menu_w);
    EXPECT_FLOAT_EQ(431, MpBoxMenuItem(&l, 0).y);
    EXPECT_FLOAT_EQ(381, MpBoxMenuItem(&l, 2).y);
    Dimension frame, flag, icon;
    float nx = 0, ny = 0;
    MpBoxNoticeAreas(&l, 1, 70, &frame, &nx, &ny, &flag, &icon);
    EXPECT_FLOAT_EQ(640 - 75 - 70, frame.x);
    EXPECT_FLOAT_EQ(406, frame.y);
    EXPECT_FLOAT_EQ(145, frame.width);
    EXPECT_FLOAT_EQ(565 + 10 - 70, nx);
    EXPECT_FLOAT_EQ(418.5f, ny);
    EXPECT_FLOAT_EQ(607, flag.x);
    EXPECT_FLOAT_EQ(580, icon.x);

    // Without the count the box narrows and the icon sits in its middle; a narrower window narrows the margins.
    const struct {
        float r;
        char count;
        float width, icon_x;
    } cases[] = {{1, 0, 37, 603 + 7.5f}, {0.75f, 1, 7.5f + 15 + 2.25f + 16.5f + 3.75f, 0}};
    for (const auto& c : cases) {
        MpBoxMetrics n = {c.r, c.r, 1, c.count, -1, -1, 0, -1};
        MpBoxComputeLayout(&n, &l);
        EXPECT_FLOAT_EQ(c.width, l.box.width) << c.r;
        if (!c.count) {
            EXPECT_FLOAT_EQ(640 - 37 + (37 - 22) / 2.0f, l.icon.x);
        }
        // No font: the fallbacks.
        EXPECT_FLOAT_EQ(30 * c.r + 10 * c.r + 20 + 5 * c.r, l.request.width);
        EXPECT_FLOAT_EQ(30, l.message.height);
    }
}

TEST(MpLobbyBoxTest, MessageSplitAndCount) {
    const std::string a15 = "abcdefghijklmno";
    const struct {
        std::string line;
        const char* l1;
        const char* l2;
    } cases[] = {
        {"Logging in ...", "Logging in ...", ""},
        // 31 characters, a space at 20: 20 on line 1 and 10 on line 2.
        {"abcdefghijklmnopqrst 0123456789", "abcdefghijklmnopqrst", "0123456789"},
        // The first space from 15 on lies after 29: one line, cut to 29.
        {"abcdefghijklmnopqrstuvwxyzABCDE FG", "abcdefghijklmnopqrstuvwxyzABC", ""},
        // A space before 15 does not count.
        {"abc def ghijklmnopqrstuvwxyz ABCD", "abc def ghijklmnopqrstuvwxyz", "ABCD"},
        // Exactly 30 characters stays one line.
        {"abcdefghij klmnopqrst uvwxyzAB", "abcdefghij klmnopqrst uvwxyzA", ""},
    };
    for (const auto& c : cases) {
        char l1[MP_BOX_LINE_SIZE], l2[MP_BOX_LINE_SIZE];
        MpBoxSplitMessage(c.line.c_str(), l1, l2);
        EXPECT_STREQ(c.l1, l1) << c.line;
        EXPECT_STREQ(c.l2, l2) << c.line;
    }
    const struct {
        char on;
        int players;
        const char* text;
    } counts[] = {{1, 1, "1"}, {1, 99, "99"}, {1, 150, "99"}, {0, 5, ""}};
    for (const auto& c : counts) {
        char out[32];
        MpBoxCountText(c.on, c.players, out);
        EXPECT_STREQ(c.text, out) << c.players;
    }
}

TEST(MpLobbyBoxTest, FadingOnTheClock) {
    MpLobbyBox box;
    box.SetFading(1, 0.8f, 0.3f);
    double now = 100;
    box.ShowButton(1, 1, now);
    EXPECT_FLOAT_EQ(0.8f, box.GetAlpha());
    // Quiet for 5 s: it fades out at half speed to the lowest alpha and stays there.
    for (int i = 0; i < 100; i++) box.FadeTick(0.05f, now += 0.05, 0);
    EXPECT_FLOAT_EQ(0.8f, box.GetAlpha());
    for (int i = 0; i < 20; i++) box.FadeTick(0.05f, now += 0.05, 0);
    EXPECT_EQ(MP_BOX_FADE_OUT, box.GetFade());
    for (int i = 0; i < 60; i++) box.FadeTick(0.05f, now += 0.05, 0);
    EXPECT_FLOAT_EQ(0.3f, box.GetAlpha());
    EXPECT_EQ(MP_BOX_STEADY, box.GetFade());
    // Activity fades it back in at full speed.
    box.FadeTick(0.05f, now += 0.05, 1);
    for (int i = 0; i < 10; i++) box.FadeTick(0.05f, now += 0.05, 1);
    EXPECT_FLOAT_EQ(0.8f, box.GetAlpha());
    // The game set the highest alpha to 0: a fade in still rises to 1.0.
    box.SetTransparency(0, now);
    EXPECT_FLOAT_EQ(0.3f, box.GetAlpha());
    box.ShowButton(1, 0, now);
    for (int i = 0; i < 40; i++) box.FadeTick(0.05f, now += 0.05, 0);
    EXPECT_FLOAT_EQ(1.0f, box.GetAlpha());
}

TEST(MpLobbyBoxTest, NoticesLeaveFromTheBottomAndTheMessageAfterFourSeconds) {
    MpLobbyBox box;
    double now = 10;
    for (const char* name : {"Ann", "Bob", "A name of twenty chars"}) box.AddNotice(name, "GB", 'L', 1, 50, now);
    ASSERT_EQ(3, box.GetNumNotices());
    EXPECT_STREQ("A name of twenty...", box.GetNotice(2)->name);
    double gone[3] = {0, 0, 0};
    int left = 0;
    for (int i = 0; i < 400 && box.GetNumNotices() > 0; i++) {
        const int before = box.GetNumNotices();
        box.ListTick(0.05f, now += 0.05);
        if (box.GetNumNotices() < before) gone[left++] = now - 10;
    }
    ASSERT_EQ(3, left);
    // 1 s in, 3 s shown, 1 s out; each next one stays 1 more second at the bottom and fades for another.
    EXPECT_NEAR(5.05, gone[0], 0.11);
    EXPECT_NEAR(gone[0] + 2, gone[1], 0.11);
    EXPECT_NEAR(gone[1] + 2, gone[2], 0.11);
    // Ten at most: the oldest goes first.
    for (int i = 0; i < 11; i++) box.AddNotice(std::to_string(i).c_str(), "GB", 'L', i & 1, 20, now);
    EXPECT_EQ(MP_BOX_MAX_NOTICES, box.GetNumNotices());
    EXPECT_STREQ("1", box.GetNotice(0)->name);

    EXPECT_FALSE(box.SetMessage("", nullptr, now));
    ASSERT_TRUE(box.SetMessage("Login Failed", "Bad password.", now));
    box.ListTick(0.05f, now + 3.9);
    EXPECT_TRUE(box.IsMessageShown());
    box.ListTick(0.05f, now + 4.0);
    EXPECT_FALSE(box.IsMessageShown());
}

TEST(MpLobbyBoxTest, ClicksOpenTheMenuAndTheRequestBoxKeepsThem) {
    MpLobbyBox box;
    MpBoxMetrics m = {1, 1, 1, 1, 150, -1, 0, 80};
    box.SetLayout(&m, 0);
    const MpBoxLayout* l = box.GetLayout();
    const float bx = l->box.x + 5, by = l->box.y + 5;
    // Press and release on the box opens the menu; a second click closes it.
    box.MoveMouse(bx, by, 0);
    EXPECT_EQ(MP_BOX_TAKEN, box.Press(1, 0));
    EXPECT_FALSE(box.IsMenuOpen());
    EXPECT_EQ(MP_BOX_TAKEN, box.Press(0, 0));
    EXPECT_TRUE(box.IsMenuOpen());
    box.Press(1, 0);
    box.Press(0, 0);
    EXPECT_FALSE(box.IsMenuOpen());
    // The items act on release, closing the menu.
    const MpBoxAction items[3] = {MP_BOX_SHOW_PLAYERS, MP_BOX_OPTIONS, MP_BOX_LOGOUT};
    for (int i = 0; i < 3; i++) {
        box.Press(1, 0);
        box.Press(0, 0);
        ASSERT_TRUE(box.IsMenuOpen());
        const Dimension item = MpBoxMenuItem(l, i);
        EXPECT_TRUE(box.MoveMouse(item.x + 3, item.y + 3, 0));
        EXPECT_TRUE(box.IsItemHighlighted(i));
        EXPECT_EQ(MP_BOX_TAKEN, box.Press(1, 0));
        EXPECT_EQ(items[i], box.Press(0, 0));
        EXPECT_FALSE(box.IsMenuOpen());
        box.MoveMouse(bx, by, 0);
    }
    // Leaving the menu to the left closes it; a click elsewhere is not taken.
    box.Press(1, 0);
    box.Press(0, 0);
    box.MoveMouse(l->menu_x - 20, MpBoxMenuItem(l, 0).y + 3, 0);
    EXPECT_FALSE(box.IsMenuOpen());
    box.MoveMouse(100, 100, 0);
    EXPECT_EQ(MP_BOX_NOT_TAKEN, box.Press(1, 0));
    // A request on show keeps every click on its box; Accept and Reject answer on release.
    box.MoveMouse(l->request.x + 3, l->request.y + 3, 1);
    EXPECT_TRUE(box.IsHovered(2));
    EXPECT_EQ(MP_BOX_TAKEN, box.Press(1, 1));
    EXPECT_EQ(MP_BOX_TAKEN, box.Press(0, 1));
    box.MoveMouse(l->accept.x + 2, l->accept.y + 2, 1);
    EXPECT_TRUE(box.IsHovered(0));
    EXPECT_EQ(MP_BOX_TAKEN, box.Press(1, 1));
    EXPECT_EQ(MP_BOX_ACCEPT, box.Press(0, 1));
    box.MoveMouse(l->reject.x + 2, l->reject.y + 2, 1);
    EXPECT_EQ(MP_BOX_REJECT, box.Press(0, 1));
    // A message on show takes nothing.
    box.SetMessage("Logging in ...", nullptr, 0);
    EXPECT_EQ(MP_BOX_NOT_TAKEN, box.Press(0, 1));
}

}  // namespace
