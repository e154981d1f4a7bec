// What the table shows never lies over itself, and the seats lie whole on the screen: the seats' name plates,
// pictures and names, the corner buttons, the score box, the status box and an award notice, with the longest names
// a player may choose, at three and four players, in every camera preset the digit keys choose, in every window
// shape the desktop reaches; and at game over the score table, its headings, the winner banner, the message under
// the table and the point cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Awards.h"
#include "Cameras.h"
#include "TableComputer.h"
#include "Cards.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveCardGroups.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "GameServer.h"
#include "Misc.h"
#include "Scores.h"
#include "TableFixture.h"
#include "UserInfo.h"

namespace {

// One thing drawn on the 640 x 480 screen.
struct Shown {
    std::string what;
    Dimension area;
};

// Areas that share more than a sliver: a tenth of a unit of touching edges is allowed.
bool Meet(const Dimension& a, const Dimension& b) {
    const float slack = 0.1f;
    return a.width > 0 && b.width > 0 && a.x + slack < b.x + b.width && b.x + slack < a.x + a.width &&
           a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
}

std::string Describe(const Dimension& d) {
    char text[96];
    snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f x %.1f)", d.x, d.y, d.width, d.height);
    return text;
}

// A window shape: its size in pixels and its name in the screenshots.
struct Shape {
    int width, height;
    const char* name;
};

class TableOverlapsTest : public TableFixture, public testing::WithParamInterface<Shape> {
protected:
    TableOverlapsTest() {
        table_width_ = GetParam().width;
        table_height_ = GetParam().height;
    }

    // The screen box of a group's cards, or of one card at the group's place when it holds none.
    Dimension GroupBox(CardGroup* group) {
        Cards* cards = TheGame()->GetCards();
        const float hw = cards->GetCardHalfWidth(), hh = cards->GetCardHalfHeight();
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        const int n = group->GetNumCards();
        for (int i = 0; i < (n > 0 ? n : 1); i++) {
            Card* card = n > 0 ? group->GetCard(i, 1) : nullptr;
            const float cx = card ? card->pos.x : 0, cy = card ? card->pos.y : 0, cz = card ? card->pos.z : 0;
            const float ga = group->GetAngle(), ca = ga + (card ? card->rot.z : 0);
            const Vector3d* g = group->GetPos();
            const float xs[4] = {-hw, hw, hw, -hw}, ys[4] = {-hh, -hh, hh, hh};
            for (int k = 0; k < 4; k++) {
                const float px = cx * cosf(ga) - cy * sinf(ga) + xs[k] * cosf(ca) - ys[k] * sinf(ca);
                const float py = cx * sinf(ga) + cy * cosf(ga) + xs[k] * sinf(ca) + ys[k] * cosf(ca);
                const Vector3d p = {g->x + px, g->y + py, g->z + cz};
                Vector2d q;
                eng_main_device->Convert3DPointTo2D(&p, &q, 1);
                l = std::min(l, q.x); r = std::max(r, q.x); t = std::min(t, q.y); b = std::max(b, q.y);
            }
        }
        return {l, t, r - l, b - t};
    }

    // The longest name a player may choose, in wide letters, at every seat: in the server's record, which the
    // clients' copies follow, and in the table's copy.
    void LongestNames() {
        for (GameServerVars* v : {Table()->GetGameServer()->GetVarsForTest(), Table()->GetVars()}) {
            for (int seat = 0; seat < v->num_players; seat++) {
                std::string name(USER_MAX_NAME_LENGTH, 'W');
                name[0] = (char)('A' + seat);
                snprintf(v->players[seat].name, sizeof(v->players[seat].name), "%s", name.c_str());
            }
        }
    }

    // A notice of the award with the longest name, as a level just reached shows it, while none is queued.
    void ShowAwardNotice() {
        Awards* awards = TheGame()->GetAwards()->GetAwards();
        if (awards->GetNumNotices() > 0) return;
        AwardsTask* longest = nullptr;
        for (int i = 0; i < awards->GetNumTasks(); i++) {
            AwardsTask* t = awards->GetTask(i, 1);
            if (t && (!longest || strlen(t->name) > strlen(longest->name))) longest = t;
        }
        ASSERT_NE(nullptr, longest);
        const EngInt32 level = longest->level;
        longest->level = AWARDS_LEVEL_BRONZE;
        ASSERT_EQ(1, awards->AddAwardPopup(longest));
        longest->level = level;
    }

    // The seats' plates, pictures and names, and the screen's own boxes that are shown now.
    std::vector<Shown> TableThings() {
        std::vector<Shown> things;
        Davave* table = Table();
        for (int seat = 0; seat < table->GetVars()->num_players; seat++) {
            Dimension plate, picture, name;
            EXPECT_EQ(1, table->GetSeatScreenAreas(seat, &plate, &picture, &name));
            const std::string s = "seat " + std::to_string(seat);
            things.push_back({s + " plate", plate});
            things.push_back({s + " picture", picture});
            // The name lies inside its own plate; it must stay inside it.
            EXPECT_GE(name.x + 0.5f, plate.x) << s;
            EXPECT_LE(name.x + name.width, plate.x + plate.width + 0.5f) << s;
        }
        GameMisc* misc = TheGame()->GetGameMisc();
        if (misc->IsMenuButtonOn()) {
            things.push_back({"Menu button", *misc->GetMenuBox()});
            things.push_back({"Scores button", *misc->GetScoresBox()});
        }
        ScoresClass* scores = table->GetScores();
        if (scores->GetSmallOpacity() > 0) things.push_back({"score box", *scores->GetSmallBox()});
        Dimension status;
        if (table->GetStatusBoxArea(&status)) things.push_back({"status box", status});
        const Awards* awards = TheGame()->GetAwards()->GetAwards();
        if (awards->GetNumNotices() > 0 && awards->GetNotice(0)->box_width > 0) {
            const AwardsNotice* n = awards->GetNotice(0);
            things.push_back({"award notice", {n->box_x, n->box_y, n->box_width, n->box_height}});
        }
        return things;
    }

    // Every pair but a seat's picture with its own plate, which it stands on; an award notice may lie over point cards
    // when the caller allows it (the right-hand column then had no room below them).
    void ExpectNoOverlaps(const std::vector<Shown>& things, const std::string& where,
                          bool notice_over_point_cards = false) {
        const auto allowed = [&](const Shown& a, const Shown& b) {
            const auto point_cards = [](const Shown& t) {
                return t.what.size() > 11 && t.what.compare(t.what.size() - 11, 11, "point cards") == 0;
            };
            return notice_over_point_cards && ((a.what == "award notice" && point_cards(b)) ||
                                               (b.what == "award notice" && point_cards(a)));
        };
        for (size_t i = 0; i < things.size(); i++) {
            for (size_t j = i + 1; j < things.size(); j++) {
                if (allowed(things[i], things[j])) continue;
                EXPECT_FALSE(Meet(things[i].area, things[j].area))
                    << where << ": " << things[i].what << " " << Describe(things[i].area) << " and " << things[j].what
                    << " " << Describe(things[j].area);
            }
        }
    }
};

TEST_P(TableOverlapsTest, NothingAtTheTableLiesOverAnythingElseInAnyCamera) {
    UserOptions* o = TheGame()->GetUserOptions();
    Cameras* cameras = TheGame()->GetCameras();
    const EngInt16 usual = o->current_camera;
    for (int players : {4, 3}) {
        StartGame(players, 21);
        ASSERT_TRUE(RunUntil([&] { return Table()->GetTableState()->passing.phase == PASS_PHASE_CHOOSING; }, 30));
        LongestNames();
        Table()->GetScores()->ToggeleInGameScoresShownAlways(1);
        Table()->GetScores()->UpdateScores();
        for (int preset = 0; preset <= 9; preset++) {
            o->current_camera = (EngInt16)preset;
            cameras->SetView(-1);
            ASSERT_NO_FATAL_FAILURE(ShowAwardNotice());
            Frames(30);
            DrawFrame();
            const std::string where = std::to_string(players) + " players, camera " + std::to_string(preset);
            const std::vector<Shown> things = TableThings();
            ExpectNoOverlaps(things, where);
            // Every seat's plate and picture lies whole on the screen.
            for (const Shown& t : things) {
                if (t.what.rfind("seat ", 0) != 0) continue;
                EXPECT_TRUE(t.area.x >= 0 && t.area.y >= 0 && t.area.x + t.area.width <= 640 &&
                            t.area.y + t.area.height <= 480)
                    << where << ": " << t.what << " " << Describe(t.area) << " leaves the screen";
            }
        }
        o->current_camera = usual;
        cameras->SetView(-1);
        Frames(30);
        SaveTableScreen(players == 4 ? "Four" : "Three");
    }
    Table()->GetScores()->ToggeleInGameScoresShownAlways(0);
}

// A short game played to its end through the mouse: the score table with its headings, the winner banner over
// it, the line under it, the point cards, the tricks taken and the seats, in every camera.
TEST_P(TableOverlapsTest, AtTheEndOfAGameNothingLiesOverAnythingElse) {
    UserOptions* o = TheGame()->GetUserOptions();
    Cameras* cameras = TheGame()->GetCameras();
    const EngInt16 usual = o->current_camera;
    o->rules.game_length = 0;
    for (int players : {4, 3}) {
        StartGame(players, 5);
        TableComputerLink plain;
        TableComputerFillPlainLink(Table(), &plain);
        Table()->SetComputerLink(&plain);
        LongestNames();
        int hands = 0;
        PlayToTheEnd(600, &hands);
        ASSERT_TRUE(RunUntil([&] { return Table()->GetScores()->GetMainOpacity() >= 1; }, 5));
        ScoresClass* scores = Table()->GetScores();
        for (int preset = 0; preset <= 9; preset++) {
            o->current_camera = (EngInt16)preset;
            cameras->SetView(-1);
            Frames(2);
            DrawFrame();
            const std::string where = std::to_string(players) + " players at the end, camera " + std::to_string(preset);
            std::vector<Shown> things = TableThings();
            Dimension table;
            scores->GetMainBox(&table);
            Dimension message;
            ASSERT_EQ(1, scores->GetMessageArea(&message));
            things.push_back({"line under the score table", message});
            for (int seat = 0; seat < players; seat++) {
                DavavePlayerCardGroups* g = Table()->GetPlayerGroups(seat);
                if (g->score.GetNumCards() > 0) {
                    things.push_back({"seat " + std::to_string(seat) + " point cards", GroupBox(&g->score)});
                }
                // The tricks the seat took lie face down beside it, where they are shown.
                if (g->win.GetNumCards() > 0 && Table()->AreTricksShown()) {
                    things.push_back({"seat " + std::to_string(seat) + " tricks", GroupBox(&g->win)});
                }
            }
            // An award notice of the finished game keeps clear of everything but point cards, which it covers only
            // where the column along the right edge has no room below them.
            ExpectNoOverlaps(things, where, true);
            // The headings lie inside the table and clear of each other.
            std::vector<Shown> headings;
            for (int c = -1; c < players; c++) {
                Dimension h;
                ASSERT_EQ(1, scores->GetHeadingArea(c, &h));
                EXPECT_GE(h.x, table.x) << where;
                EXPECT_LE(h.x + h.width, table.x + table.width) << where;
                headings.push_back({"heading " + std::to_string(c), h});
            }
            ExpectNoOverlaps(headings, where);
            // The table itself lies over no seat, banner or point cards.
            for (const Shown& t : things) {
                if (t.what == "line under the score table") continue;
                EXPECT_FALSE(Meet(t.area, table)) << where << ": score table " << Describe(table) << " and " << t.what
                                                  << " " << Describe(t.area);
            }
        }
        o->current_camera = usual;
        cameras->SetView(-1);
        Frames(2);
        SaveTableScreen(players == 4 ? "Four" : "Three");
    }
}

// Seven hands in the score history, as scoring leaves them (each of 26 points, or a moon the first seat shot with
// the new scoring), after which every seat has at least 43 and none 50: the next hand ends a game of 50 with eight
// hands in the score table, as the network game that showed the fault had.
void GiveEverySeatSevenHands(GameServerVars* v) {
    const int n = v->num_players;
    const std::vector<std::vector<int>> four = {{7, 7, 6, 6}, {7, 7, 6, 6}, {7, 7, 6, 6}, {7, 7, 6, 6},
                                                {7, 7, 6, 6}, {7, 7, 6, 6}, {3, 3, 10, 10}};
    const std::vector<std::vector<int>> three = {{12, 7, 7}, {12, 7, 7}, {12, 7, 7}, {12, 7, 7},
                                                 {12, 7, 7}, {9, 8, 9},  {-26, 0, 0}};
    const std::vector<std::vector<int>>& hands = n == 4 ? four : three;
    for (int s = 0; s < n; s++) v->players[s].total = 0;
    for (int h = 0; h < 7; h++) {
        v->shooters[h] = hands[h][0] < 0 ? 0 : -1;
        for (int s = 0; s < n; s++) {
            v->players[s].hand_scores[h] = (EngInt16)hands[h][s];
            v->players[s].total += hands[h][s];
        }
    }
    v->history_num = v->hands_played = 7;
}

// A long game's end, eight hands in the score table as in the network game where the line under it crossed the
// person's trick pile: the line lies on the score table, under its totals, so that it covers nothing the table does
// not, and meets no seat; in the usual camera it meets no trick pile and no point cards at all.
TEST_P(TableOverlapsTest, AtTheEndOfALongGameTheLineUnderTheScoresStaysOnTheTable) {
    UserOptions* o = TheGame()->GetUserOptions();
    Cameras* cameras = TheGame()->GetCameras();
    const EngInt16 usual = o->current_camera;
    o->rules.game_length = 0;
    // The three-seat history holds a moon scored the new way, which the rules in force must allow.
    o->rules.shoot_scoring = RULES_SHOOT_NEW_MOON;
    for (int players : {4, 3}) {
        StartGame(players, 5);
        TableComputerLink plain;
        TableComputerFillPlainLink(Table(), &plain);
        Table()->SetComputerLink(&plain);
        GiveEverySeatSevenHands(Table()->GetGameServer()->GetVarsForTest());
        int hands = 0;
        PlayToTheEnd(600, &hands);
        ASSERT_TRUE(RunUntil([&] { return Table()->GetScores()->GetMainOpacity() >= 1; }, 5));
        ScoresClass* scores = Table()->GetScores();
        ASSERT_EQ(8, scores->GetMainNumRows());
        for (int preset = 0; preset <= 9; preset++) {
            o->current_camera = (EngInt16)preset;
            cameras->SetView(-1);
            Frames(2);
            DrawFrame();
            const std::string where = std::to_string(players) + " players at a long game's end, camera " +
                                      std::to_string(preset);
            Dimension table, line;
            scores->GetMainBox(&table);
            ASSERT_EQ(1, scores->GetMessageArea(&line));
            EXPECT_TRUE(line.x >= table.x && line.x + line.width <= table.x + table.width && line.y >= table.y &&
                        line.y + line.height <= table.y + table.height)
                << where << ": line under the score table " << Describe(line) << " off the table " << Describe(table);
            for (const Shown& t : TableThings()) {
                EXPECT_FALSE(Meet(line, t.area)) << where << ": line under the score table " << Describe(line)
                                                 << " and " << t.what << " " << Describe(t.area);
            }
            if (preset != usual) continue;
            for (int seat = 0; seat < players; seat++) {
                DavavePlayerCardGroups* g = Table()->GetPlayerGroups(seat);
                for (CardGroup* pile : {&g->win, &g->score}) {
                    if (pile->GetNumCards() == 0) continue;
                    const Dimension box = GroupBox(pile);
                    EXPECT_FALSE(Meet(line, box))
                        << where << ": line under the score table " << Describe(line) << " and seat " << seat
                        << (pile == &g->win ? " trick pile " : " point cards ") << Describe(box);
                }
            }
        }
        o->current_camera = usual;
        cameras->SetView(-1);
        Frames(2);
        SaveTableScreen(players == 4 ? "Four" : "Three");
    }
}

// Passing: the cards the person has chosen, and then the cards the person receives, lie clear of the status box
// above the hand ("Pass 3 cards to ...", "Click to continue"), in every camera, at three and four players.
TEST_P(TableOverlapsTest, ChosenAndReceivedCardsStayClearOfTheStatusBox) {
    UserOptions* o = TheGame()->GetUserOptions();
    Cameras* cameras = TheGame()->GetCameras();
    const EngInt16 usual = o->current_camera;
    for (int players : {4, 3}) {
        StartGame(players, 11);
        auto check = [&](CardGroup* cards, const char* what) {
            for (int preset = 0; preset <= 9; preset++) {
                o->current_camera = (EngInt16)preset;
                cameras->SetView(-1);
                Frames(1);
                DrawFrame();
                Dimension status;
                ASSERT_EQ(1, Table()->GetStatusBoxArea(&status)) << what;
                ExpectNoOverlaps({{"status box", status}, {what, GroupBox(cards)}},
                                 std::to_string(players) + " players, camera " + std::to_string(preset));
            }
            o->current_camera = usual;
            cameras->SetView(-1);
            Frames(1);
        };
        for (int i = 0; i < 2; i++) {
            ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 30)) << i;
            ClickHandCard(0);
        }
        CardGroup* chosen = &Table()->GetPlayerGroups(Local())->pass;
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && chosen->GetNumCards() == 2; }, 30));
        check(chosen, "chosen cards");
        if (players == 4) SaveTableScreen("Chosen");
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 30));
        ClickHandCard(0);
        ASSERT_TRUE(RunUntil([&] { return ReceivedCardsWaitForClick(); }, 30));
        Frames(1);
        check(&Table()->GetPlayerGroups(Local())->prec, "received cards");
        if (players == 4) SaveTableScreen("Received");
    }
}

// 4:3, 16:9, 16:10 and 5:4.
INSTANTIATE_TEST_SUITE_P(Shapes, TableOverlapsTest,
                         testing::Values(Shape{1024, 768, "4x3"}, Shape{1280, 720, "16x9"},
                                         Shape{1280, 800, "16x10"}, Shape{1280, 1024, "5x4"}),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
