// A network game through the game's own code: the real program, its network facade made as the game's network
// menu makes it, the lobby's hand-over record from real enet connections with a netbot on the other seat, the
// pre-game screen's Start, the whole game at the table (the person plays with the mouse), the network chat (whose
// typed keys are not the table's hot keys) and overlay drawn over the table by the program's frame, and back to
// the pre-game screen with the winner counted; the table's presses while the other machine is lost or this one
// takes itself to be offline, the frames going on while the Internet test's page has not answered, a departed
// person's seat played by a computer person, a popup and an award notice over the overlay, a game lost for good,
// games ended by vote, the players' pictures through a switch to full screen and back, the other person's picture
// at the seat, and quitting the program in play.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Account.h"
#include "Awards.h"
#include "Cameras.h"
#include "Cards.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveMp.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngTexture.h"
#include "EngWindow.h"
#include "EngMain.h"
#include "EngMatrix.h"
#include "EngSettings.h"
#include "EngWindowGlobals.h"
#include "FakeWindowLink.h"
#include "Game.h"
#include "GameServer.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "MWin.h"
#include "MWinTabPanel.h"
#include "Mp.h"
#include "MpBase.h"
#include "MpChat.h"
#include "MpGameChat.h"
#include "MpGameScreens.h"
#include "MpPlayersPanel.h"
#include "MpSounds.h"
#include "Scores.h"
#include "Screens.h"
#include "NetbotHandOver.h"
#include "StateCards.h"
#include "Stats.h"
#include "Players.h"
#include "PreMpGameControl.h"
#include "Program.h"
#include "TableFixture.h"
#include "TempHome.h"
#include "UserClass.h"
#include "UserOptions.h"
#include "UserScreens.h"

namespace {

// Seven earlier hands in the score history, each of 26 points split as scoring splits them, after which every seat
// has at least 45: the next hand ends a game of 50.
void GiveEverySeatSevenHands(GameServerVars* v) {
    const EngInt16 hands[7][4] = {{13, 13, 0, 0}, {0, 0, 13, 13}, {13, 13, 0, 0}, {0, 0, 13, 13},
                                  {13, 13, 0, 0}, {0, 0, 13, 13}, {6, 6, 7, 7}};
    for (int s = 0; s < 4; s++) {
        v->players[s].total = 0;
        for (int h = 0; h < 7; h++) {
            v->players[s].hand_scores[h] = hands[h][s];
            v->players[s].total += hands[h][s];
        }
    }
    for (int h = 0; h < 7; h++) v->shooters[h] = -1;
    v->history_num = v->hands_played = 7;
}

// The scripts' shallowest thought, which keeps a test game short.
constexpr EngUInt8 kLeastEffort = 1;

class MpTableGameTest : public TableFixture {
protected:
    void SetUp() override {
        sit_down_ = false;
        TableFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(1, MpBaseInit(0));
        // The netbot answers in real time while the test clock runs ahead, by less than the network game's
        // supervision allows a machine to be silent.
        frame_pause_ms_ = 1;
    }
    void TearDown() override {
        bots_.clear();
        TableFixture::TearDown();
        MpBaseExit();
        EngSettingsReset();
    }
    // The netbot acts on the wall clock, which this clock outruns on a quiet machine: a wait gives up only once
    // both its own time and half a minute of the wall have passed.
    bool RunUntil(const std::function<bool()>& done, double max_seconds) {
        const auto wall_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        if (TableFixture::RunUntil(done, max_seconds)) return true;
        while (std::chrono::steady_clock::now() < wall_end) {
            if (TableFixture::RunUntil(done, 1.0)) return true;
        }
        return false;
    }
    MpGameScreens* Net() { return TheGame()->GetScreens()->GetMpGameScreens(); }
    PreMpGameCC* Pre() { return Net()->GetPreMpGameCC(); }
    MpPreGameControl* Control() { return TheGame()->GetMp() ? TheGame()->GetMp()->GetMpPreGameControl(1) : nullptr; }
    int CurrentScreen() { return TheProgram()->GetMWin()->GetCurrentScreen(); }
    bool ChatHas(const char* text) {
        MpChat* chat = Net()->GetChat() ? Net()->GetChat()->GetChat() : nullptr;
        for (int i = 0; chat && i < chat->GetNumLines(); i++) {
            if (strcmp(chat->GetChatEntryText(i), text) == 0) return true;
        }
        return false;
    }
    const char* LastChatLine() {
        MpChat* chat = Net()->GetChat() ? Net()->GetChat()->GetChat() : nullptr;
        return chat && chat->GetNumLines() > 0 ? chat->GetChatEntryText(chat->GetNumLines() - 1) : "";
    }

    // A network game of two people up to the pre-game screen's Start: the shortest game with the host's two computer
    // players; this program hosts at seat 0 or sits at seat 1, a netbot (with the extra arguments) at the other seat;
    // the Internet test pointed at a page on loopback that answers, or at the given one.
    void HandOverToPreGameScreen(const std::vector<std::string>& bot_args, bool host = true, std::string page = "") {
        Game* game = TheGame();
        web_.reset(new HttpTestServer());
        web_->Server().Get("/ip", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("127.0.0.1", "text/plain");
        });
        ASSERT_TRUE(web_->Start());
        if (page.empty()) page = web_->Url("/ip");
        const std::string settings = bot_home_.Path() + "/Settings.json";
        std::ofstream(settings) << "{\"ConnectivityTestPage\": \"" << page << "\"}";
        ASSERT_EQ(1, EngSettingsLoad(settings.c_str()));
        UserOptions* options = game->GetUserOptions();
        options->mp_options.game_vars.rules.game_length = 0;
        // Two people and the host's two computer players: a table of four.
        options->mp_options.game_vars.num_comp_players[2] = 2;
        game->SetDealSeedForTest(1, 7);
        strcpy(game->GetUser()->GetAccount(1)->GetRecord()->user_name, "Tabler");
        ASSERT_EQ(1, game->MpSetup(MPPG_GAME_PRIVATE, "Table room", 0));
        Mp* mp = game->GetMp();
        ASSERT_NE(nullptr, mp);
        MpSystemConnectedGame record;
        std::string why;
        ASSERT_TRUE(NetbotHandOver(bot_home_.Path(), 2, host, "Tabler", bot_args, &record, &bots_, &why)) << why;
        snprintf(record.country, sizeof(record.country), "GB");
        // The lobby's hand-over, as the lobby controller makes it.
        MpSystemConnectedGame* handed = mp->CreateConnectedGame();
        ASSERT_NE(nullptr, handed);
        *handed = record;
        ASSERT_EQ(1, mp->SetupConnectedGameForMpPreGame(nullptr, nullptr, 1));
        ASSERT_EQ(Control(), Net()->GetControl());
        ASSERT_EQ(1, mp->GotToMpPreGameScreen());
        // A machine that lost the game meanwhile (a connection timed out on a loaded machine) has no pre-game
        // control any more: the wait ends there and says so.
        ASSERT_TRUE(RunUntil(
            [&] {
                return !Control() || (Control()->IsStartEnabled() && CurrentScreen() == PRE_MP_GAME_SCREEN_ID &&
                                      strcmp(Control()->GetStatusText(), "Press the \"Start\" button to play.") == 0);
            },
            300))
            << (Control() ? Control()->GetStatusText() : "") << "\n" << bots_[0]->Tail();
        ASSERT_NE(nullptr, Control()) << "the pre-game screen was left before Start was offered\n" << bots_[0]->Tail();
    }

    // Start pressed: the table deals, with the seats that scripts play thinking least (set by the host).
    void StartAtTable(bool host = true) {
        ClickMiddle(Pre()->GetButtons()->start);
        ASSERT_TRUE(
            RunUntil([&] { return TheGame()->GetMode() == GAME_MODE_TABLE && Table()->GetVars() != nullptr; }, 120))
            << Control()->GetStatusText() << "\n" << bots_[0]->Tail();
        ASSERT_TRUE(TheGame()->GetDavave()->GetDavaveMp()->IsGameRunning());
        GameServer* server = Table()->GetGameServer();
        if (!host) {
            ASSERT_EQ(nullptr, server);
            return;
        }
        ASSERT_NE(nullptr, server);
        ASSERT_EQ(4, server->GetVars()->num_players);
        // The styles go with the state to the other machine.
        for (int seat = 1; seat < 4; seat++) server->GetVarsForTest()->players[seat].styles[2] = kLeastEffort;
    }

    // Plays through the mouse as PlayToTheEnd does until stop holds (checked before every step).
    bool PlayUntil(const std::function<bool()>& stop, double max_seconds) {
        return RunUntil(
            [&] {
                if (stop()) return true;
                if (PersonChoosesPass()) {
                    ClickHandCard(0);
                } else if (ReceivedCardsWaitForClick() || ScoresWaitForClick()) {
                    ClickTable();
                } else if (PersonMayPlay() && LegalCard() >= 0) {
                    ClickHandCard(LegalCard());
                }
                return false;
            },
            max_seconds);
    }

    // A handed-over game that this machine hosts, played by the person into a trick after the first, the clock
    // running ahead. page: the Internet test's, as for HandOverToPreGameScreen.
    void PlayIntoASecondTrick(const std::vector<std::string>& bot_args, const std::string& page = "") {
        HandOverToPreGameScreen(bot_args, true, page);
        if (HasFatalFailure()) return;
        StartAtTable();
        if (HasFatalFailure()) return;
        run_frame_seconds_ = 0.1;
        frame_pause_ms_ = 1;
        ASSERT_TRUE(PlayUntil([&] { return PersonMayPlay() && Play()->round > 0; }, 600));
    }
    // Waits until every seat is ready again (after a game the details come round once more) and presses Start.
    void StartAgainAtTable() {
        ASSERT_TRUE(RunUntil(
            [&] {
                return Control()->IsStartEnabled() && CurrentScreen() == PRE_MP_GAME_SCREEN_ID &&
                       strcmp(Control()->GetStatusText(), "Press the \"Start\" button to play.") == 0;
            },
            120))
            << Control()->GetStatusText() << "\n" << bots_[0]->Tail();
        StartAtTable();
    }
    // A line typed into the network game's chat through the program's input.
    void TypeInChat(const char* line) {
        PressKey(' ');
        for (const char* c = line; *c; c++) eng_main_window->MsgsCharTyped((unsigned char)*c);
        PressKey(ENG_KEY_RETURN);
    }
    // The finished games of a type in the player's statistics file, read as the statistics screen reads them.
    std::vector<StatsGame> RecordedGames(int type) {
        Stats reader(TheGame());
        std::vector<StatsGame> games;
        if (!reader.LoadGameType(type, 0)) return games;
        for (int i = 0; i < reader.GetNumGames(); i++) games.push_back(*reader.GetStatsGame(i, 1));
        return games;
    }
    // The game that has just ended is the one private network game kept, with the table's final totals and the
    // local seat.
    void ExpectKeptAsThePrivateGame(const GameServerVars* vars, int local) {
        EXPECT_FALSE(LogContains("Unsupported game type"));
        EXPECT_EQ(1u, RecordedGames(STATS_ALL_TYPES).size());
        const std::vector<StatsGame> games = RecordedGames(STATS_TYPE_PRIVATE);
        ASSERT_EQ(1u, games.size()) << "the private game was not kept";
        // Both records are packed: their fields are read as values.
        EXPECT_EQ(local, (int)games[0].local_seat);
        ASSERT_EQ((int)vars->num_players, (int)games[0].num_players);
        EXPECT_EQ((int)vars->hands_played, (int)games[0].hands_played);
        for (int s = 0; s < vars->num_players; s++) {
            EXPECT_EQ((int)vars->players[s].total, (int)games[0].seats[s].score) << s;
            EXPECT_STREQ(vars->players[s].name, games[0].seats[s].name) << s;
        }
    }
    // Every line of the chat drawn over the table (the entry line among them) lies clear of each seat's name plate
    // and picture, and of the score table while it shows; at least one is drawn.
    void ExpectChatClearOfTheSeats(const std::string& where) {
        TheGame()->RedrawNeeded();
        DrawFrame();
        MpChat* chat = Net()->GetChat()->GetChat();
        ScoresClass* scores = Table()->GetScores();
        int drawn = 0;
        for (int i = 0; i <= chat->GetNumLines(); i++) {
            Dimension line;
            if (!chat->GetShownLineArea(i, &line)) continue;
            drawn++;
            if (scores->MainAreShown()) {
                Dimension box;
                scores->GetMainBox(&box);
                EXPECT_FALSE(AreasMeet(line, box)) << where << ": chat line " << i << " and the score table";
            }
            for (int seat = 0; seat < Table()->GetVars()->num_players; seat++) {
                Dimension areas[2];
                ASSERT_TRUE(Table()->GetSeatScreenAreas(seat, &areas[0], &areas[1], nullptr));
                for (int k = 0; k < 2; k++) {
                    const Dimension& d = areas[k];
                    EXPECT_FALSE(AreasMeet(line, d))
                        << where << ": chat line " << i << " \""
                        << (i < chat->GetNumLines() ? chat->GetChatEntryText(i) : "")
                        << "\" at (" << line.x << ", " << line.y << ", " << line.width << " x " << line.height
                        << ") and seat " << seat << (k == 0 ? " plate" : " picture") << " at (" << d.x << ", "
                        << d.y << ", " << d.width << " x " << d.height << ")";
                }
            }
        }
        EXPECT_GT(drawn, 0) << where;
    }
    // A seat's pass pile on the GUI's 640 x 480 screen: the box of its cards' corners as the card engine places them
    // in the current view; false without cards.
    bool PassPileOnScreen(int seat, Dimension* out) {
        CardGroup* pass = &Table()->GetPlayerGroups(seat)->pass;
        Cards* cards = TheGame()->GetCards();
        const float hw = cards->GetCardHalfWidth(), hh = cards->GetCardHalfHeight();
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (int i = 0; i < pass->GetNumCards(); i++) {
            Card* card = pass->GetCard(i, 1);
            if (!card || card->hidden) continue;
            EngMatrix m;
            cards->RenderGetCardMatrixForDrawing(pass, card, &m);
            for (int k = 0; k < 4; k++) {
                Vector3d p = {0, 0, 0};
                m.TransformVectorByMatrix3(k == 1 || k == 2 ? hw : -hw, k < 2 ? -hh : hh, 0, &p);
                int sx = 0, sy = 0;
                if (!OnScreen(p.x, p.y, p.z, &sx, &sy)) return false;
                const float x = sx * 640.0f / eng_main_window_width, y = sy * 480.0f / eng_main_window_height;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < left) return false;
        *out = {left, top, right - left, bottom - top};
        return true;
    }
    // Every chat line drawn over the table (the entry line among them) lies clear of each seat's pass pile; at
    // least one line is drawn and one pile lies under the lines' width.
    void ExpectChatClearOfThePassPiles(const std::string& where) {
        TheGame()->RedrawNeeded();
        DrawFrame();
        MpChat* chat = Net()->GetChat()->GetChat();
        int drawn = 0, piles_below = 0;
        for (int seat = 0; seat < Table()->GetVars()->num_players; seat++) {
            Dimension pile;
            if (!PassPileOnScreen(seat, &pile)) continue;
            piles_below += pile.x < chat->GetLinesRight();
            for (int i = 0; i <= chat->GetNumLines(); i++) {
                Dimension line;
                if (!chat->GetShownLineArea(i, &line)) continue;
                drawn++;
                EXPECT_FALSE(AreasMeet(line, pile))
                    << where << ": chat line " << i << " \""
                    << (i < chat->GetNumLines() ? chat->GetChatEntryText(i) : "") << "\" at (" << line.x << ", "
                    << line.y << ", " << line.width << " x " << line.height << ") and seat " << seat
                    << "'s pass pile at (" << pile.x << ", " << pile.y << ", " << pile.width << " x " << pile.height
                    << ")";
            }
        }
        EXPECT_GT(drawn, 0) << where;
        EXPECT_GT(piles_below, 0) << where << ": no pass pile under the lines' width";
    }
    // A key through the real window's input path: into SDL's queue, read by the window as the main loop reads it;
    // a repeat is the key's automatic repeat while it is held.
    void WindowKey(bool down, bool repeat = false) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID((SDL_Window*)eng_main_window->GetPlatformWindow_LINUX());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        ASSERT_EQ(1, SDL_PushEvent(&e));
        while (eng_main_window->GetWindowEvents()) {
        }
        Frames(2);
    }
    // The GUI was started once for the network game's screens, as it stays on at the table.
    void ExpectTheGuiStartedOnce(const char* where) {
        EXPECT_FALSE(LogContains("MWin already on")) << where;
        EXPECT_FALSE(LogContains("Textures already loaded")) << where;
    }
    int BotChatLines(const char* text) {
        int n = 0;
        for (const auto& line : bots_[0]->Events("chat")) n += line["text"] == text;
        return n;
    }

    // A game at the table up to the person's turn in a trick after the first; then the other machine stops
    // answering. page: the Internet test's, as for HandOverToPreGameScreen.
    void PlayToThePersonsTurnAndStopTheOtherMachine(const std::string& page = "") {
        PlayIntoASecondTrick({"--until", "totals", "--timeout", "150"}, page);
        if (HasFatalFailure()) return;
        bots_[0]->Pause(true);
    }

    // The person presses a legal card and the table does not take it: the card stays in the hand, the person's turn
    // stands, and the overlay over the table says why in its two lines.
    void ExpectAPressLeavesTheCardInTheHand(const char* why, const char* what_now) {
        const int cards = Hand()->GetNumCards();
        const int card = LegalCard();
        ASSERT_GE(card, 0);
        ClickHandCard(card);
        Frames(15, kFrame, 1);
        EXPECT_EQ(cards, Hand()->GetNumCards());
        EXPECT_EQ(cards, ShownInHand());
        EXPECT_TRUE(PersonMayPlay());
        char line1[MP_OVERLAY_LINE_SIZE], line2[MP_OVERLAY_LINE_SIZE], light = 0;
        EXPECT_EQ(2, MpOverlayTexts(Control(), line1, line2, &light));
        EXPECT_STREQ(why, line1);
        EXPECT_STREQ(what_now, line2);
    }

    // Over the overlay a popup shows whole: none of the overlay's white lines shows through the popup's box where
    // the two meet (a box forced to cover the middle of the screen, no message of its own there).
    void ExpectAPopupOverTheOverlay() {
        MWin* gui = TheProgram()->GetMWin();
        auto white = [&](int x, int y) {
            const GLPixel p = ReadPixel(x, y);
            return p.r > 170 && p.g > 170 && p.b > 170;
        };
        DrawFrame();
        std::vector<std::pair<int, int>> ink;
        for (float y : {228.0f, 252.0f}) {
            for (float x = 130; x <= 510; x++) {
                if (white(Px(x), Py(y))) ink.push_back({Px(x), Py(y)});
            }
        }
        ASSERT_GT(ink.size(), 20u) << "no overlay lines to meet";
        gui->PopupSetSizeOfBoxForNextPopup(440, 200);
        ASSERT_EQ(1, gui->PopupMessage("Over the table", nullptr));
        DrawFrame();
        size_t through = 0;
        for (const auto& p : ink) through += white(p.first, p.second);
        SaveTableScreen("PopupOverOverlay");
        gui->PopupTurnOff();
        EXPECT_EQ(0u, through) << "of " << ink.size() << " points of the overlay's lines";
    }
    // An award notice is drawn over everything, the overlay's darkening too: its white title keeps its full white.
    void ExpectAnAwardNoticeOverTheOverlay() {
        Awards* awards = TheGame()->GetAwards()->GetAwards();
        AwardsTask* task = awards->GetTask(0, 1);
        ASSERT_NE(nullptr, task);
        // As a check that raised the task to its first level would queue it.
        if (task->level < 1) task->level = 1;
        ASSERT_EQ(1, awards->AddAwardPopup(task));
        ASSERT_TRUE(RunUntil(
            [&] {
                const AwardsNotice* n = awards->GetNumNotices() > 0 ? awards->GetNotice(0) : nullptr;
                return n && n->state == 0 && n->alpha >= 1 && n->box_width > 0;
            },
            30))
            << "the notice did not show";
        DrawFrame();
        const AwardsNotice* n = awards->GetNotice(0);
        int brightest = 0;
        for (float x = n->box_x; x < n->box_x + n->box_width; x++) {
            for (float dy = -3; dy <= 3; dy++) {
                const GLPixel p = ReadPixel(Px(x), Py(n->title_y + dy));
                brightest = std::max(brightest, std::min(p.r, std::min(p.g, p.b)));
            }
        }
        SaveTableScreen("AwardOverOverlay");
        EXPECT_GE(brightest, 235) << "the title is darkened";
    }

    std::vector<std::unique_ptr<Netbot>> bots_;
    TempHome bot_home_;
    // The page of the Internet test; gone, the test finds no Internet.
    std::unique_ptr<HttpTestServer> web_;
};

TEST_F(MpTableGameTest, AHandedOverGameIsPlayedFromThePreGameScreenToItsEndAndBack) {
    Game* game = TheGame();
    // The other machine stays until the test has seen it still there after the game.
    HandOverToPreGameScreen({"--until", "totals", "--linger", "120", "--timeout", "150"});
    if (HasFatalFailure()) return;
    Mp* mp = game->GetMp();

    // A line typed at the pre-game screen goes through the program's input to the chat, to the other machine
    // and back.
    PressKey(' ');
    for (const char* c = "ready"; *c; c++) eng_main_window->MsgsCharTyped((unsigned char)*c);
    PressKey(ENG_KEY_RETURN);
    ASSERT_TRUE(RunUntil([&] { return ChatHas("ready"); }, 60)) << LastChatLine();
    EXPECT_TRUE(mp->AreWeInChatArea(1));
    EXPECT_FALSE(mp->IsChatModeOn());
    EXPECT_TRUE(MpSoundsChatShown()) << "the network game's chat sounds";
    SaveTableScreen("BeforeStart");

    StartAtTable();
    if (HasFatalFailure()) return;
    // At the table the keys typed into the chat's entry line are text, not the camera's digits or Options' O.
    game->GetUserOptions()->current_camera = 0;
    PressKey(' ');
    ASSERT_TRUE(mp->IsChatModeOn());
    PressKey('2');
    PressKey('O');
    EXPECT_EQ(0, game->GetUserOptions()->current_camera);
    EXPECT_FALSE(game->GetMWin()->AreScreensOn()) << "Options opened";
    PressKey(ENG_KEY_RETURN);
    EXPECT_FALSE(mp->IsChatModeOn());
    EXPECT_STREQ("2O", LastChatLine());
    // With the entry line closed the same digit is the camera's again.
    PressKey('2');
    EXPECT_EQ(1, game->GetUserOptions()->current_camera);

    GameServer* server = Table()->GetGameServer();
    // Every seat comes to the table with at least 45 points, so that the first hand ends the game of 50.
    GiveEverySeatSevenHands(server->GetVarsForTest());
    game->GetUserOptions()->current_camera = 0;
    game->GetCameras()->SetView(-1);
    // Lines as long as a line may be, and one being typed, keep clear of the seats' plates and pictures.
    TypeInChat("a line as long as a line may be here");
    TypeInChat("another line just as long as that one");
    ASSERT_TRUE(RunUntil([&] { return ChatHas("another line just as long as that one"); }, 60)) << LastChatLine();
    PressKey(' ');
    for (const char* c = "typing"; *c; c++) eng_main_window->MsgsCharTyped((unsigned char)*c);
    ExpectChatClearOfTheSeats("in play");
    SaveTableScreen("Chat");
    // Escape gives the line up and stays at the table.
    PressKey(ENG_KEY_ESCAPE);
    Frames(2);
    ASSERT_FALSE(mp->IsChatModeOn());
    ASSERT_EQ(GAME_MODE_TABLE, game->GetMode());
    // Escape through the window leaves the running game's table for the paused screen, and back.
    WindowKey(true);
    WindowKey(false);
    ASSERT_EQ(PAUSED_MP_GAME_SCREEN_ID, CurrentScreen());
    ExpectTheGuiStartedOnce("paused");
    WindowKey(true);
    WindowKey(false);
    ASSERT_EQ(GAME_MODE_TABLE, game->GetMode());
    ASSERT_FALSE(game->GetMWin()->AreScreensOn());

    // Play runs in longer steps: the table's moves follow the step.
    run_frame_seconds_ = 0.1;
    frame_pause_ms_ = 1;
    int hands = 0;
    PlayToTheEnd(3000, &hands);
    const GameServerVars* vars = server->GetVars();
    ASSERT_EQ(GS_STATE_GAME_OVER, vars->main_state);
    ASSERT_GE(vars->num_winners, 1);
    const int winner = vars->winners[0];
    std::vector<int> totals;
    for (int s = 0; s < 4; s++) totals.push_back(vars->players[s].total);
    // The score table stays up over the finished game, with the chat's last lines over the table.
    ASSERT_TRUE(RunUntil([&] { return Table()->GetScores()->GetMainOpacity() >= 1; }, 10));
    SaveTableScreen();
    // The game played for is kept in the statistics, among the private network games.
    ExpectKeptAsThePrivateGame(Table()->GetVars(), 0);
    // The winner's line in the chat keeps clear of the seats too.
    ASSERT_TRUE(RunUntil(
        [&] {
            const std::string last = LastChatLine();
            return last.rfind(vars->players[winner].name, 0) == 0 && last.find(" won the game.") != std::string::npos;
        },
        10))
        << LastChatLine();
    ExpectChatClearOfTheSeats("at the final table");

    // Leaving the finished table goes back to the pre-game screen, where the winner is counted. The Escape comes
    // through the window and is held a moment: its automatic repeat does not go on to ask whether to quit.
    WindowKey(true);
    WindowKey(true, true);
    WindowKey(false);
    ASSERT_TRUE(RunUntil([&] { return CurrentScreen() == PRE_MP_GAME_SCREEN_ID; }, 30));
    EXPECT_FALSE(game->GetMWin()->PopupIsOn()) << "a popup asks whether to quit";
    ExpectTheGuiStartedOnce("after the game");
    EXPECT_EQ(GAME_MODE_MENUS, game->GetMode());
    EXPECT_FALSE(game->GetDavave()->GetDavaveMp()->IsGameRunning());
    EXPECT_EQ(1, Pre()->GetServerVars()->games_won[winner]);
    EXPECT_FALSE(Control()->IsPlayerDisconnected(1));
    Frames(10, kFrame, 10);
    EXPECT_FALSE(Control()->IsPlayerDisconnected(1));
    SaveTableScreen("AfterGame");

    // The other machine's client was sent the same totals.
    bots_[0]->Release();
    ASSERT_EQ(0, bots_[0]->Wait(20)) << bots_[0]->Tail();
    const auto sent = bots_[0]->Events("totals");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(totals, sent[0].get<std::vector<int>>());
}

// The host chooses one computer player on the pre-game screen (the choice's "1"): the table has the two people
// and one computer seat, on both machines.
TEST_F(MpTableGameTest, TheComputerPlayersChosenOnThePreGameScreenSitAtTheTable) {
    HandOverToPreGameScreen({"--until", "start", "--timeout", "150"});
    if (HasFatalFailure()) return;
    MWinButton* choice = Pre()->GetButtons()->comp_players;
    ASSERT_TRUE(choice->IsShown());
    ASSERT_STREQ("1", choice->ChoiceGetItemText(0));
    const _Dimension* a = choice->GetActualArea();
    Click(Px(a->x + a->width / 4), Py(a->y + a->height / 2));
    Frames(2);
    ASSERT_EQ(0, choice->ChoiceGetSel());
    SaveTableScreen("OneComputer");
    ClickMiddle(Pre()->GetButtons()->start);
    ASSERT_TRUE(
        RunUntil([&] { return TheGame()->GetMode() == GAME_MODE_TABLE && Table()->GetVars() != nullptr; }, 120))
        << Control()->GetStatusText() << "\n" << bots_[0]->Tail();
    GameServer* server = Table()->GetGameServer();
    ASSERT_NE(nullptr, server);
    const GameServerVars* vars = server->GetVars();
    ASSERT_EQ(3, vars->num_players);
    int computers = 0;
    for (int s = 0; s < vars->num_players; s++) computers += vars->players[s].type == GS_PLAYER_COMPUTER;
    EXPECT_EQ(1, computers);
    // The other machine sets its table up for the same seats.
    EXPECT_TRUE(RunUntil([&] { return bots_[0]->Said().find("netbot: a table of") != std::string::npos; }, 60))
        << bots_[0]->Tail();
    EXPECT_NE(std::string::npos, bots_[0]->Said().find("netbot: a table of 3 seats")) << bots_[0]->Tail();
    SaveTableScreen();
}

// In the pass, with the other seats' piles face down on the table, the chat's lines (long ones, and one being
// typed) keep clear of every pass pile, the left seat's among them.
TEST_F(MpTableGameTest, ChatLinesOverTheTableKeepClearOfThePassPiles) {
    HandOverToPreGameScreen({"--until", "totals", "--timeout", "150"});
    if (HasFatalFailure()) return;
    StartAtTable();
    if (HasFatalFailure()) return;
    TheGame()->GetUserOptions()->current_camera = 0;
    TheGame()->GetCameras()->SetView(-1);
    ASSERT_TRUE(RunUntil([&] { return OnlyThePersonIsLeftToPass(); }, 120)) << bots_[0]->Tail();
    TypeInChat("a line as long as a line may be here");
    TypeInChat("another line just as long as that one");
    TypeInChat("and a third that is every bit as long");
    ASSERT_TRUE(RunUntil([&] { return ChatHas("and a third that is every bit as long"); }, 60)) << LastChatLine();
    PressKey(' ');
    for (const char* c = "still typing a long line here"; *c; c++) eng_main_window->MsgsCharTyped((unsigned char)*c);
    Frames(2);
    ASSERT_TRUE(OnlyThePersonIsLeftToPass());
    ExpectChatClearOfThePassPiles("in the pass");
    ExpectChatClearOfTheSeats("in the pass");
    SaveTableScreen();
    PressKey(ENG_KEY_ESCAPE);
}

TEST_F(MpTableGameTest, APressWhileTheOtherMachineIsLostLeavesTheCardInTheHandAndPlayGoesOnAfterItReconnects) {
    // The person's turn, and the other machine stops answering: the host marks its seat lost.
    PlayToThePersonsTurnAndStopTheOtherMachine();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return Control()->ArePlayersDisconnected(); }, 60)) << bots_[0]->Tail();
    EXPECT_FALSE(TheGame()->GetMp()->CanGameProcessInput());
    const int cards = Hand()->GetNumCards();
    ExpectAPressLeavesTheCardInTheHand("Connection to P1 lost.", "Trying to reconnect...");
    SaveTableScreen("Lost");

    // The machine answers again: it reconnects (in real time now, as the netbot runs), and the press plays.
    run_frame_seconds_ = kFrame;
    frame_pause_ms_ = 40;
    bots_[0]->Pause(false);
    ASSERT_TRUE(RunUntil([&] { return !Control()->ArePlayersDisconnected(); }, 50)) << bots_[0]->Tail();
    EXPECT_FALSE(Control()->HasPlayerLeft(1));
    EXPECT_TRUE(TheGame()->GetMp()->CanGameProcessInput());
    run_frame_seconds_ = 0.1;
    frame_pause_ms_ = 1;
    ASSERT_TRUE(PersonMayPlay());
    ClickHandCard(LegalCard());
    EXPECT_TRUE(RunUntil([&] { return Hand()->GetNumCards() == cards - 1; }, 10));
    SaveTableScreen();
}

// A group of its own, so that each group's cases stay within the time-out of a test.
class MpTableOverlayTest : public MpTableGameTest {};

// While the other machine is lost the overlay lies over the table, and under what the program draws over it.
TEST_F(MpTableOverlayTest, APopupAndAnAwardNoticeLieOverTheOverlay) {
    PlayToThePersonsTurnAndStopTheOtherMachine();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return Control()->ArePlayersDisconnected(); }, 60)) << bots_[0]->Tail();
    ExpectAPopupOverTheOverlay();
    ExpectAnAwardNoticeOverTheOverlay();
    bots_[0]->Pause(false);
}

// A group of its own, so that each group's cases stay within the time-out of a test.
class MpTableOfflineTest : public MpTableGameTest {};

TEST_F(MpTableOfflineTest, WhileTheTestPageHasNotAnsweredTheFramesGoOnAndOfflineTheTableTakesNoPress) {
    // The Internet test's page keeps each read open until the test lets it go, then closes it unanswered.
    SilentPage page;
    ASSERT_TRUE(page.Listening());
    // The person's turn, and the other machine stops answering: the host misses it and, with no other machine to
    // hear, asks its Internet test page, which keeps the read.
    PlayToThePersonsTurnAndStopTheOtherMachine(page.Url());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return page.Held() > 0; }, 60)) << bots_[0]->Tail();
    // The program's frames go on meanwhile: nothing is decided until the page answers, and no press is taken.
    Frames(30, kFrame, 10);
    EXPECT_EQ(1, page.Held());
    EXPECT_FALSE(Control()->HasNoInternet());
    EXPECT_FALSE(TheGame()->GetMp()->CanGameProcessInput());
    // The page fails: the host takes itself to be offline, and a press leaves the card in the hand.
    page.Release();
    ASSERT_TRUE(RunUntil([&] { return Control()->HasNoInternet() != 0; }, 10));
    EXPECT_FALSE(Control()->IsPlayerDisconnected(1));
    EXPECT_FALSE(TheGame()->GetMp()->CanGameProcessInput());
    ExpectAPressLeavesTheCardInTheHand("You have lost internet access.", "Check your internet connection.");
    SaveTableScreen();
    bots_[0]->Pause(false);
}

TEST_F(MpTableGameTest, ADepartedPersonsSeatIsPlayedByAComputerPersonWithItsNameAndPicture) {
    // Seat 1's person quits once the first hand has been played.
    HandOverToPreGameScreen({"--quit-in-play", "--timeout", "150"});
    if (HasFatalFailure()) return;
    StartAtTable();
    if (HasFatalFailure()) return;
    run_frame_seconds_ = 0.1;
    frame_pause_ms_ = 1;
    GameServer* server = Table()->GetGameServer();
    ASSERT_TRUE(PlayUntil([&] { return server->GetVars()->players[1].type == GS_PLAYER_COMPUTER; }, 900))
        << bots_[0]->Tail();
    EXPECT_TRUE(Control()->HasPlayerLeft(1));
    const GsPlayerVars seat = server->GetVars()->players[1];
    // A computer person that no other computer seat has, with its name, level and thinking time.
    EXPECT_GE(seat.comp_index, 0);
    for (int s : {2, 3}) EXPECT_NE(seat.comp_index, server->GetVars()->players[s].comp_index) << s;
    const AiPlayer* person = Table()->GetAIPlayerForPlayer(1, server->GetVars());
    ASSERT_NE(nullptr, person);
    EXPECT_STREQ(person->first_name, seat.name);
    EXPECT_STRNE("P1", seat.name);
    EXPECT_EQ(person->comp_level, seat.ai_level);
    EXPECT_EQ(person->think_factor, seat.think_factor);
    // The table's own copy and its picture follow.
    ASSERT_TRUE(RunUntil([&] { return strcmp(Table()->GetVars()->players[1].name, seat.name) == 0; }, 10));
    ASSERT_TRUE(RunUntil([&] { return Table()->GetPlayerPicture(1) != nullptr; }, 10));
    // The computer person plays the seat: its card lies on a trick with its name and picture beside it.
    ASSERT_TRUE(PlayUntil([&] { return Table()->GetPlayerGroups(1)->play.GetNumCards() > 0 && AnimsIdle(); }, 600));
    SaveTableScreen();
}

// How a network game ends for this machine: lost for good, or ended by vote.
class MpTableGameEndTest : public MpTableGameTest {};

// This machine hosts; the other machine stops answering while this one has lost the Internet. A minute later the
// game is given up for good: the person is back at the main menu with the reason, the table holds no network game
// (no facade, no network game type, no cards of that game) and the main menu's New Game deals a game against the
// computer as usual.
TEST_F(MpTableGameEndTest, AGameLostForGoodLeavesAPlainTableAndTheNextGameAgainstTheComputerDeals) {
    Game* game = TheGame();
    PlayIntoASecondTrick({"--until", "totals", "--timeout", "300"});
    if (HasFatalFailure()) return;
    bots_[0]->Pause(true);
    web_.reset();
    ASSERT_TRUE(RunUntil([&] { return LogContains("Disconnected [r:6] [You got disconnected from the game.]"); }, 240))
        << "the game was not given up";
    Frames(1);
    EXPECT_EQ(nullptr, game->GetMp());
    MWin* gui = TheProgram()->GetMWin();
    EXPECT_TRUE(gui->PopupIsOn());
    EXPECT_EQ(USER_SCREEN_MAIN_MENU, CurrentScreen());
    EXPECT_EQ(GAME_MODE_MENUS, game->GetMode());
    EXPECT_FALSE(game->IsMultiplayerGame());
    EXPECT_EQ(0, game->IsSettingUpOrPlayingMultiplayerGame());
    EXPECT_FALSE(game->GetDavave()->GetDavaveMp()->IsGameRunning());
    EXPECT_EQ(nullptr, Net()->GetControl());
    EXPECT_EQ(nullptr, Pre()->GetControl());
    for (int s = 0; s < DAVAVE_MAX_SEATS; s++) {
        DavavePlayerCardGroups* g = Table()->GetPlayerGroups(s);
        EXPECT_EQ(0, g->hand.GetNumCards() + g->play.GetNumCards() + g->win.GetNumCards() + g->pass.GetNumCards())
            << s;
    }
    SaveTableScreen("Lost");
    bots_[0]->Pause(false);

    PressKey(ENG_KEY_RETURN);
    ASSERT_FALSE(gui->PopupIsOn());
    game->GetUserOptions()->players.num_players = 4;
    PressGui("Main", "NewGame");
    ASSERT_EQ(GAME_MODE_TABLE, game->GetMode());
    EXPECT_EQ(1, game->GetGameType());
    EXPECT_EQ(0, game->IsSettingUpOrPlayingMultiplayerGame());
    ASSERT_NE(nullptr, Table()->GetGameServer());
    EXPECT_EQ(4, Table()->GetGameServer()->GetVars()->num_players);
    ASSERT_TRUE(RunUntil([&] { return Hand()->GetNumCards() == 13 && AnimsIdle(); }, 60));
    for (int s = 0; s < 4; s++) EXPECT_EQ(13, Table()->GetPlayerGroups(s)->hand.GetNumCards()) << s;
    SaveTableScreen();
}

// The other person asks to end each game; this person agrees in the chat. Both games of the group end, each with
// the host's notice, and the players come back to the pre-game screen each time.
TEST_F(MpTableGameEndTest, ASecondGameOfTheSameGroupEndsByVoteWithItsNotice) {
    // The other machine stays a moment after its second game, for the host's notice to reach it.
    HandOverToPreGameScreen({"--end-games", "2", "--until", "game_end", "--linger", "20", "--timeout", "300"});
    if (HasFatalFailure()) return;
    run_frame_seconds_ = 0.1;
    frame_pause_ms_ = 1;
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE(round);
        if (round == 1) {
            StartAtTable();
        } else {
            StartAgainAtTable();
        }
        if (HasFatalFailure()) return;
        // The other machine asks a second of its own (wall) time after the start; this clock runs ahead.
        ASSERT_TRUE(RunUntil([&] { return Control()->IsEndVoteActive(); }, 900)) << bots_[0]->Tail();
        TypeInChat("y");
        ASSERT_TRUE(RunUntil(
            [&] {
                return CurrentScreen() == PRE_MP_GAME_SCREEN_ID && TheGame()->GetMode() == GAME_MODE_MENUS &&
                       LastChatLine() == std::string("Ending the game.");
            },
            60))
            << LastChatLine() << "\n" << bots_[0]->Tail();
        EXPECT_EQ(-1, Control()->GetGameEndedPlayer());
    }
    SaveTableScreen();
    // A moment of frames in real time sends the last notice on its way before the other machine leaves.
    for (int i = 0; i < 30; i++) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bots_[0]->Release();
    ASSERT_EQ(0, bots_[0]->Wait(30)) << bots_[0]->Tail();
    EXPECT_EQ(2, BotChatLines("Ending the game."));
    EXPECT_FALSE(LogContains("Ignoring game ended"));
}

// The other person's picture in the pre-game screen's players table while full screen is taken with F11 and left
// again: the pictures are made again with the display, so the picture stays drawn.
class MpTableFullScreenTest : public MpTableGameTest {
protected:
    // The middle of the picture at the left of the seat's row, as drawn now.
    GLPixel AvatarPixel(int seat) {
        MWinTabPanel* table = (MWinTabPanel*)Pre()->GetButtons()->players;
        _Dimension cell;
        if (!table || !table->GetEntryDisplayedArea(seat, 0, &cell)) return GLPixel{};
        TheGame()->RedrawNeeded();
        DrawFrame();
        return ReadPixel(Px(cell.x + 2 + (cell.height - 4) / 4), Py(cell.y + cell.height / 2));
    }
    bool Magenta(const GLPixel& p) { return p.r > 200 && p.g < 60 && p.b > 200; }
    void SwitchDisplay() {
        ClockTicksWithEachReading(true);
        PressKey(ENG_KEY_F1 + 10);
        ClockTicksWithEachReading(false);
        Frames(3);
    }
    void TearDown() override {
        ClockTicksWithEachReading(true);
        MpTableGameTest::TearDown();
    }
};

TEST_F(MpTableFullScreenTest, TheOtherPersonsPictureStaysThroughFullScreenAndBack) {
    const std::string avatar = bot_home_.Path() + "/avatar.png";
    std::vector<unsigned char> rgba(64 * 64 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;
        rgba[i + 1] = 0;
        rgba[i + 2] = 255;
        rgba[i + 3] = 255;
    }
    ASSERT_TRUE(SavePng(rgba, 64, 64, avatar));
    HandOverToPreGameScreen({"--avatar", avatar, "--until", "start", "--timeout", "150"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return Magenta(AvatarPixel(1)); }, 60)) << "the picture never showed";
    SaveTableScreen("Window");

    SwitchDisplay();
    ASSERT_EQ(0, eng_main_window_windowed);
    EXPECT_TRUE(Magenta(AvatarPixel(1))) << "after taking full screen";
    SaveTableScreen("FullScreen");
    SwitchDisplay();
    ASSERT_EQ(1, eng_main_window_windowed);
    EXPECT_TRUE(Magenta(AvatarPixel(1))) << "after leaving full screen";
    SaveTableScreen();
}

// The other person's picture, sent before the start, stands at that person's seat at the table.
TEST_F(MpTableGameTest, TheOtherPersonsPictureStandsAtTheirSeat) {
    // A red face of 64 x 64 pixels.
    std::vector<unsigned char> rgba(64 * 64 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
    const std::string face = bot_home_.Path() + "/face.png";
    ASSERT_TRUE(SavePng(rgba, 64, 64, face));
    TheGame()->GetUserOptions()->player_pictures = 1;
    HandOverToPreGameScreen({"--avatar", face, "--until", "totals", "--timeout", "150"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return Control()->HaveAllAvatars() != 0; }, 60)) << bots_[0]->Tail();
    StartAtTable();
    if (HasFatalFailure()) return;
    EngTexture* picture = Table()->GetPlayerPicture(1);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(1, picture->IsOk());
    EXPECT_EQ(64, picture->GetOrigWidth());
    // It is drawn there: the seat's picture area is red.
    ASSERT_TRUE(RunUntil([&] { return AnimsIdle(); }, 30));
    DrawFrame();
    Dimension plate, area;
    ASSERT_TRUE(Table()->GetSeatScreenAreas(1, &plate, &area, nullptr));
    const GLPixel middle = ReadPixel(Px(area.x + area.width / 2), Py(area.y + area.height / 2));
    EXPECT_GT(middle.r, middle.g + 80) << middle.r << "," << middle.g << "," << middle.b;
    SaveTableScreen();
}

// A group of its own, so that each group's cases stay within the time-out of a test.
class MpTablePassTest : public MpTableGameTest {};

// The host's watchdog asks this machine for its seat's pass while the person has picked cards that have not gone
// out yet: the picks stay and go out as the pass, and neither machine refuses anything.
TEST_F(MpTablePassTest, PicksMadeBeforeTheHostsWatchdogAsksForThePassGoOutAsThePass) {
    // This machine waits for the host's messages: its clock may not run ahead of the netbot's.
    run_frame_seconds_ = kFrame;
    frame_pause_ms_ = 34;
    HandOverToPreGameScreen({"--computers", "2", "--game-length", "0", "--thought", "1", "--timeout", "150"}, false);
    if (HasFatalFailure()) return;
    StartAtTable(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass() && OnlyThePersonIsLeftToPass(); }, 120)) << bots_[0]->Tail();
    const size_t errors_before = LogFileLines("<ERROR>").size();
    // A request that came while the person had picked nothing yet is not the one this test is about.
    const std::string asked = "Pass> Server asks for P" + std::to_string(Local()) + "'s pass.";
    const size_t asked_before = LogFileLines(asked).size();
    CardBasic picked[3];
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(RunUntil([&] { return PersonChoosesPass(); }, 10)) << i;
        Hand()->GetCard(0)->FillCardBasic(&picked[i]);
        ClickHandCard(0);
    }
    CardGroup* pile = &Table()->GetPlayerGroups(Local())->pass;
    ASSERT_TRUE(RunUntil([&] { return pile->GetNumCards() == 3 && AnimsIdle(); }, 5));
    // This clock creeps while the host's runs on: the two seconds before the picks go out outlast the host's wait
    // for the pass, after which its watchdog asks for it.
    run_frame_seconds_ = 0.0005;
    frame_pause_ms_ = 8;
    ASSERT_TRUE(RunUntil(
        [&] {
            return LogFileLines(asked).size() > asked_before || pile->GetNumCards() < 3 ||
                   Table()->GetVars()->pass[Local()].num_chosen > 0;
        },
        5))
        << bots_[0]->Tail();
    ASSERT_EQ(0, Table()->GetVars()->pass[Local()].num_chosen) << "the picks went out before the request";
    EXPECT_EQ(3, pile->GetNumCards());
    EXPECT_NE(std::string::npos, bots_[0]->Said().find("(PassUnfreeze) Frozen while passing"));
    run_frame_seconds_ = kFrame;
    frame_pause_ms_ = 34;
    ASSERT_TRUE(RunUntil([&] { return Table()->GetVars()->pass[Local()].num_chosen == 3; }, 30)) << bots_[0]->Tail();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(picked[i].suit, Table()->GetVars()->pass[Local()].cards[i].suit) << i;
        EXPECT_EQ(picked[i].rank, Table()->GetVars()->pass[Local()].cards[i].rank) << i;
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ReceivedCardsWaitForClick()) ClickTable();
            return Table()->GetClientState() == TABLE_CLIENT_PLAYING;
        },
        60))
        << bots_[0]->Tail();
    const std::vector<std::string> errors = LogFileLines("<ERROR>");
    EXPECT_EQ(errors_before, errors.size()) << errors.back();
    EXPECT_EQ(std::string::npos, bots_[0]->Said().find("Bad num cards")) << bots_[0]->Tail();
    SaveTableScreen();
}

// The person quits the program during play: before the program ends the other machine hears that the player quit
// the program, rather than finding the connection gone and trying to reconnect.
TEST_F(MpTableGameTest, QuittingTheProgramInPlayTellsTheOtherMachine) {
    HandOverToPreGameScreen({"--until", "take_over", "--timeout", "60"});
    if (HasFatalFailure()) return;
    StartAtTable();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return Table()->GetClientState() >= TABLE_CLIENT_PASSING; }, 60));
    // The notice's wait before leaving passes partly in real time, so that the other machine's answers arrive.
    EngMainSetSleepHook([](double seconds) {
        FakeClock::Advance(seconds);
        usleep((useconds_t)(seconds * 200000));
    });
    TheProgram()->SetExitingFlag();
    LeaveAfterTheLoop();
    FakeClock::Install(true);
    EXPECT_TRUE(bots_[0]->WaitToSay("MPPG> Player 0 left (r:3, im:1).", 10)) << bots_[0]->Tail();
    EXPECT_EQ(std::string::npos, bots_[0]->Said().find("Local player trying to reconnect.")) << bots_[0]->Tail();
}

// What the table shows of each seat: its cards in hand (with those still on their way from the pass or lying on
// the trick), its tricks' cards, its total.
struct SeatShown {
    int cards;
    int won;
    int total;
    bool operator==(const SeatShown& o) const { return cards == o.cards && won == o.won && total == o.total; }
};

// The host quits at a moment of the first hand (in the pass, mid-trick, at a trick's end) or at its end; this
// program's table becomes the host and the game server starts from what the table shows: every seat keeps its
// cards, tricks and score as the old host's game server held them, card by card, the pass or the trick in progress
// is made again, and the game is played to its end.
class MpHostChangeTest : public MpTableGameTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::vector<SeatShown> Shown() {
        std::vector<SeatShown> seats;
        const GameServerVars* v = Table()->GetVars();
        for (int s = 0; v && s < v->num_players; s++) {
            DavavePlayerCardGroups* g = Table()->GetPlayerGroups(s);
            seats.push_back({g->hand.GetNumCards() + g->prec.GetNumCards() + g->pass.GetNumCards() +
                                 g->play.GetNumCards(),
                             g->win.GetNumCards(), (int)v->players[s].total});
        }
        return seats;
    }
};

TEST_P(MpHostChangeTest, TheNewHostsServerStartsFromTheTableAndTheGameGoesOn) {
    // This machine waits for the host's messages: its clock may not run ahead of the netbot's, which is the wall
    // clock, until it hosts itself.
    run_frame_seconds_ = kFrame;
    frame_pause_ms_ = 34;
    HandOverToPreGameScreen({"--quit-at", GetParam(), "--computers", "2", "--game-length", "0", "--thought", "1",
                             "--timeout", "150"},
                            false);
    if (HasFatalFailure()) return;
    StartAtTable(false);
    if (HasFatalFailure()) return;
    // The table as it stood when the host went.
    std::vector<SeatShown> before;
    // Bounded in the game's time: the host quits in the first hand. A take-over that failed ends the wait at once.
    ASSERT_TRUE(PlayUntil(
        [&] {
            if (Table()->GetGameServer() || TheGame()->GetMode() != GAME_MODE_TABLE) return true;
            if (Control() && !Control()->HasPlayerLeft(0) && AnimsIdle()) before = Shown();
            return false;
        },
        120))
        << bots_[0]->Tail();
    ASSERT_NE(nullptr, Table()->GetGameServer()) << "the take-over failed";
    EXPECT_TRUE(Control()->IsHost());
    GameServer* server = Table()->GetGameServer();
    const GameServerVars* v = server->GetVars();
    ASSERT_EQ(4, v->num_players);
    int cards = v->deck_num;
    std::vector<SeatShown> after;
    for (int s = 0; s < 4; s++) {
        const GsPileVars* p = &v->piles[s];
        EXPECT_EQ(0, p->pass_num) << s;
        EXPECT_EQ(0, p->play_num) << s;
        cards += p->hand_num + p->win_num;
        after.push_back({p->hand_num, p->win_num, (int)v->players[s].total});
    }
    EXPECT_EQ(52, cards);
    // The old host's game server held the same cards, seat by seat, and the same totals.
    const auto old_state = bots_[0]->Events("quit_state");
    ASSERT_EQ(1u, old_state.size()) << bots_[0]->Tail();
    EXPECT_EQ("", RebuiltStateDiffers(old_state[0], StateCards(v)));
    // Within the hand, what the table showed stands, but for a trick the old host had already logged whose last
    // cards had not reached this table: the log is the record, and that trick is its winner's. Between hands the
    // table last showed the hand before its scores.
    const int stage = old_state[0]["main_state"];
    if (stage == GS_STATE_PASSING || stage == GS_STATE_PLAYING) {
        ASSERT_EQ(4u, before.size());
        const int logged = v->main_state >= GS_STATE_PLAYING ? v->play.num_logged : 0;
        int won = 0, won_before = 0;
        for (int s = 0; s < 4; s++) {
            won += after[s].won;
            won_before += before[s].won;
        }
        for (int s = 0; s < 4; s++) {
            EXPECT_EQ(before[s].total, after[s].total) << s;
            EXPECT_GE(after[s].won, before[s].won) << s;
            if (won == won_before) { EXPECT_EQ(before[s].cards, after[s].cards) << s; }
            if (v->main_state >= GS_STATE_PLAYING) { EXPECT_EQ(v->cards_per_hand - logged, after[s].cards) << s; }
        }
        EXPECT_EQ(logged * 4, won);
        EXPECT_LE(won - won_before, 4);
    }
    run_frame_seconds_ = 0.1;
    frame_pause_ms_ = 1;
    // Every seat comes to the end of this hand with at least 45 points, so that the game ends with it.
    GiveEverySeatSevenHands(server->GetVarsForTest());
    ASSERT_TRUE(PlayUntil([&] { return Table()->GetClientState() == TABLE_CLIENT_GAME_OVER; }, 1500));
    SaveTableScreen();
    // This machine sat at seat 1 of the private game it finished as the host: the game is kept as that seat's.
    ExpectKeptAsThePrivateGame(Table()->GetVars(), 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, MpHostChangeTest, ::testing::Values("passing", "mid-trick", "trick-end", "hand-end"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string p = info.param;
                             return p == "passing" ? "Passing" : p == "mid-trick" ? "MidTrick" : p == "trick-end" ? "TrickEnd" : "HandEnd";
                         });

}  // namespace
