// MpLobbyLayouts.cpp: where the lobby screen puts its controls, layout by layout: the players table on the right,
// the games, the current game and the chat on the left, the hint and status line along the bottom.
#include "MpLobbyLayouts.h"

#include <initializer_list>

#include "EngTypes.h"
#include "MWinButton.h"
#include "MWinTypes.h"

// Describes the lobby window and its 22 controls as data, then adapts the finished buttons to
// small screens. MpLobbyLayoutControls fills a table in which each row ties a slot of
// MpLobbyButtons to its id, type, text and five rectangles. Once the buttons have been made and
// stored in those slots, MpLobbyLayoutFinish hides, renames and rescales them for the layout in
// use. It must run after the buttons exist, since it works on the pointers in the slots and skips
// empty ones.
const GameScreenWindow kMpLobbyWindow = {30, 450, "Network Games Lobby", "Help", nullptr};

namespace {

// One rectangle; a control lists five: Normal, phone portrait, phone landscape, tablet portrait, tablet landscape.
#define R(x, y, w, h) {x, y, w, h}

}  // namespace

// The rows hold addresses inside b, so b has to stay in place for as long as the table is used.
// The slots themselves are neither read nor written here.
void MpLobbyLayoutControls(MpLobbyButtons* b, UserScreensControl out[MP_LOBBY_NUM_CONTROLS]) {
// The five rectangles go into the row in the order Normal, phone portrait, phone landscape, tablet
// portrait, tablet landscape; swapping two arguments would silently give a control the place meant
// for another layout.
#define C(slot, id, type, texbut, text, n, pp, pl, tp, tl, sx, sy, align) \
    {&b->slot, id, type, texbut, text, nullptr, {n, pp, pl, tp, tl}, sx, sy, align}
    const MWinButtonType push = MWIN_BUTTON_PUSH, stat = MWIN_BUTTON_STATIC, table = MWIN_BUTTON_TABLE;
    const char* none = mwt_none_id;
    const char* def = mwt_default_id;
    const MWinTextAlign left = MWIN_ALIGN_LEFT, centre = MWIN_ALIGN_CENTRE;
    // The number of rows must match MP_LOBBY_NUM_CONTROLS: with too few, the compiler would zero
    // the rest and leave rows with null slots. Info and Status have the same rectangle in each
    // layout, so Status covers Info while it is shown. The sleep controls and the chat's title,
    // texts, entry and info repeat one rectangle five times because MpLobbyLayoutFinish hides them
    // outside Normal; ChatSend stays visible and has places of its own. In Normal, GameBg spans x
    // 10 to 285, which takes in the players table from 15 to 220 and the buttons from 230 to 280.
    const UserScreensControl controls[MP_LOBBY_NUM_CONTROLS] = {
        C(players_text, "PlayersText", push, none, "Players Online", R(310, 5, 225, 20), R(310, 5, 225, 20),
          R(310, 5, 225, 20), R(310, 5, 225, 20), R(310, 5, 225, 20), 1, 1.1f, left),
        C(players, "Players", table, "Back3", "", R(310, 25, 320, 385), R(310, 25, 320, 355), R(310, 35, 320, 350),
          R(310, 25, 320, 375), R(310, 30, 320, 360), 1, 1.1f, centre),
        C(players_info, "PlayersInfo", push, def, "Info", R(590, 5, 40, 15), R(590, 5, 40, 15), R(580, 10, 55, 20),
          R(590, 0, 40, 25), R(590, 0, 40, 25), 0.9f, 0.95f, centre),
        C(info, "Info", stat, none, "No Info.", R(80, 420, 480, 25), R(150, 385, 340, 40), R(105, 370, 380, 50),
          R(95, 410, 450, 30), R(90, 400, 460, 35), 1, 1.1f, centre),
        C(status, "Status", stat, "Back3", "Status: OK", R(80, 420, 480, 25), R(150, 385, 340, 40),
          R(105, 370, 380, 50), R(95, 410, 450, 30), R(90, 400, 460, 35), 1, 1.1f, centre),
        C(games_text, "GamesText", push, none, "Existing Games", R(10, 5, 145, 20), R(10, 5, 145, 20),
          R(10, 10, 145, 20), R(10, 5, 145, 20), R(10, 5, 145, 20), 1, 1.1f, left),
        C(games, "Games", table, "Back3", "", R(10, 25, 275, 80), R(10, 25, 275, 115), R(10, 35, 195, 135),
          R(10, 25, 275, 80), R(10, 30, 290, 135), 1, 1.1f, centre),
        C(join_game, "JoinGame", push, def, "Join Game", R(210, 110, 75, 20), R(165, 145, 120, 40),
          R(215, 90, 70, 45), R(195, 110, 90, 30), R(210, 170, 90, 30), 1, 1.1f, centre),
        C(create_game, "CreateGame", push, def, "Create Game", R(10, 110, 90, 20), R(10, 145, 120, 40),
          R(215, 35, 70, 45), R(10, 110, 100, 30), R(10, 170, 100, 30), 1, 1.1f, centre),
        C(game_text, "GameText", push, none, "Current Game", R(10, 140, 165, 20), R(10, 195, 165, 20),
          R(10, 180, 165, 20), R(10, 150, 165, 20), R(10, 205, 165, 20), 1, 1.1f, left),
        C(game_bg, "GameBg", push, "Back3", "", R(10, 160, 275, 100), R(10, 215, 275, 160), R(10, 200, 275, 170),
          R(10, 170, 290, 120), R(10, 225, 290, 120), 1, 1.1f, centre),
        C(game_players, "GamePlayers", table, "Back3", "", R(15, 165, 205, 90), R(15, 220, 175, 150),
          R(15, 205, 190, 160), R(15, 175, 200, 110), R(15, 230, 200, 110), 1, 1.1f, centre),
        C(game_invite, "GameInvite", push, def, "Invite", R(230, 170, 50, 20), R(195, 225, 85, 40),
          R(215, 210, 70, 45), R(225, 180, 70, 30), R(225, 235, 70, 30), 1, 1.1f, centre),
        C(game_start, "GameStart", push, def, "Start", R(230, 200, 50, 20), R(195, 275, 85, 40),
          R(215, 265, 70, 45), R(225, 215, 70, 30), R(225, 270, 70, 30), 1, 1.1f, centre),
        C(game_end, "GameEnd", push, def, "End", R(230, 230, 50, 20), R(195, 325, 85, 40), R(215, 320, 70, 45),
          R(225, 250, 70, 30), R(225, 305, 70, 30), 1, 1.1f, centre),
        C(sleep, "Sleep", push, def, "Sleep", R(120, 110, 45, 20), R(120, 110, 45, 20), R(120, 110, 45, 20),
          R(120, 110, 45, 20), R(120, 110, 45, 20), 1, 1.1f, centre),
        C(sleep_info, "SleepInfo", push, def, "?", R(175, 110, 15, 20), R(175, 110, 15, 20), R(175, 110, 15, 20),
          R(175, 110, 15, 20), R(175, 110, 15, 20), 1, 1.1f, centre),
        C(chat_title_text, "ChatTitleText", push, none, "Chat", R(10, 270, 90, 20), R(10, 270, 90, 20),
          R(10, 270, 90, 20), R(10, 270, 90, 20), R(10, 270, 90, 20), 1, 1.1f, left),
        C(chat_texts, "ChatTexts", table, "Back3", "", R(10, 290, 275, 100), R(10, 290, 275, 100),
          R(10, 290, 275, 100), R(10, 290, 275, 100), R(10, 290, 275, 100), 0.9f, 0.95f, left),
        C(chat_send, "ChatSend", push, def, "Send", R(245, 390, 40, 20), R(15, 385, 125, 40), R(10, 370, 85, 50),
          R(5, 410, 80, 30), R(5, 400, 80, 35), 0.9f, 0.95f, centre),
        C(chat_entry, "ChatEntry", MWIN_BUTTON_TEXT_EDIT, def, "", R(10, 390, 230, 20), R(10, 390, 230, 20),
          R(10, 390, 230, 20), R(10, 390, 230, 20), R(10, 390, 230, 20), 0.9f, 0.95f, left),
        C(chat_info, "ChatInfo", push, def, "Info", R(245, 270, 40, 15), R(245, 270, 40, 15), R(245, 270, 40, 15),
          R(245, 270, 40, 15), R(245, 270, 40, 15), 0.9f, 0.95f, centre),
    };
#undef C
    for (int i = 0; i < MP_LOBBY_NUM_CONTROLS; i++) out[i] = controls[i];
}

// Works in stages: Normal or an unknown layout changes nothing, the tablets get the chat and sleep
// changes, and the phones go on to shorter names and smaller texts.
void MpLobbyLayoutFinish(MpLobbyButtons* b, int layout) {
    if (layout < 0 || layout >= USER_SCREENS_NUM_LAYOUTS || layout == ENG_LAYOUT_NORMAL) return;
    const char phone = layout == ENG_LAYOUT_IPHONE_PORTRAIT || layout == ENG_LAYOUT_IPHONE_LANDSCAPE;
    // The chat opens over the picture on the small screens; sleeping is the desktop's.
    for (MWinButton* hidden : {b->sleep, b->sleep_info, b->chat_title_text, b->chat_texts, b->chat_entry,
                               b->chat_info}) {
        if (hidden) hidden->Hide();
    }
    // The entry line this button sends from is hidden here, so the button is named for the chat
    // instead.
    if (b->chat_send) b->chat_send->SetText("Chat");
    if (!phone) return;
    // Only Info is hidden on the phones; Status, in the same place, can still appear there.
    if (b->info) b->info->Hide();
    if (layout == ENG_LAYOUT_IPHONE_PORTRAIT && b->players_info) b->players_info->Hide();
    if (b->join_game) b->join_game->SetText("Join");
    if (b->create_game) b->create_game->SetText("Create");
    // Walks the struct as an array from its first member. This relies on MpLobbyButtons holding
    // nothing but button pointers, exactly MP_LOBBY_NUM_CONTROLS of them; a member of another type
    // or a wrong count would make the loop read something that is not a button.
    MWinButton* const* all = &b->players_text;
    for (int i = 0; i < MP_LOBBY_NUM_CONTROLS; i++) {
        if (all[i]) all[i]->SetTextScale(0.9f, 0.95f);
    }
    // The separate scales have to come after the loop, which would otherwise overwrite them with
    // 0.9 and 0.95.
    if (b->players_info) {
        if (layout == ENG_LAYOUT_IPHONE_PORTRAIT) {
            b->players_info->SetTextScale(0.7f, 0.6f);
        } else {
            b->players_info->SetTextScale(0.75f, 0.9f);
        }
    }
    // In phone landscape this button is 85 x 50, so its text goes back to full size after the loop
    // has shrunk it.
    if (layout == ENG_LAYOUT_IPHONE_LANDSCAPE && b->chat_send) b->chat_send->SetTextScale(1, 1.1f);
}
