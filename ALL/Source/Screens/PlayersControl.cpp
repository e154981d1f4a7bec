// PlayersControl.cpp: the players screen and its "CHOOSE PLAYER" list.
#include "PlayersControl.h"

#include <cstring>
#include <new>

#include "Countries.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "PlayersTexture.h"

namespace {

// Lets the user set how many play and which computer person takes each computer seat. StartingCB
// turns the stored player count into a selection index, UpdateButtons shows, places and locks the
// seat controls from it, and BackCB writes the count back on leaving. A person is stored as soon
// as the popup list closes with OK, either in the user's options or in a target handed to
// ChangePlayerCB by another caller. One render callback draws both the seat buttons and the list
// rows, telling them apart by the number it is given. The pictures are loaded at the first start
// and stay until DestroyGraphics.
const GameScreenWindow kWindow = {30, 450, "Computer Players", "Unlock", nullptr};
// The drawing numbers of the seats' picture buttons: 91 for seat 2, 92 and 93.
const int kPictureButtonBase = 91;

}  // namespace

// The selection is an index, so 1 stands for four players. A changing seat of -1 means that no
// list has been opened yet, and PlayerPanelDoneCB refuses to store anything in that state. The
// lock state -1 counts as locked, because UpdateButtons tests for a value above 0.
PlayersCC::PlayersCC(MWinScreens* screens)
    : GameScreenCC(screens, "Players", &kWindow),
      m_num_players_sel(1),
      m_chosen_person(0),
      m_chosen_person_p(&m_chosen_person),
      m_changing_seat(-1),
      m_target_players(nullptr),
      m_done_cb(nullptr),
      m_done_context(nullptr),
      m_settings_enabled(-1) {
    RemoveVars();
    // CreateGraphics deletes every non-null entry and StartingCB looks at entry 0 to decide about
    // loading, so the pointers must be null before either runs.
    for (int i = 0; i < PLAYERS_NUM_AI_PLAYERS; i++) {
        m_person_textures[i] = nullptr;
        m_person_countries[i] = 0;
    }
}

PlayersCC::~PlayersCC() {
    DestroyGraphics();
}

// Also run by the constructor. It forgets only the button pointers; the pictures belong to this
// object and are left alone, so they need no reloading when the controls are made again.
void PlayersCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    m_frame = m_num_text = m_num = nullptr;
    for (int k = 0; k < 3; k++) m_seat_text[k] = m_seat_pic[k] = m_seat_name[k] = nullptr;
}

char PlayersCC::AddControls(int) {
    const char* const none = mwt_none_id;
    const char* const std = mwt_default_id;
    const MWinTextAlign centre = MWIN_ALIGN_CENTRE;
    static const char* const kIds[3][3] = {
        {"Pl2Text", "Pl2Pic", "Pl2Name"}, {"Pl3Text", "Pl3Pic", "Pl3Name"}, {"Pl4Text", "Pl4Pic", "Pl4Name"}};
    static const char* const kLabels[3] = {"Player 2", "Player 3", "Player 4"};
    static const char* const kNames[3] = {"Name2", "Name3", "Name4"};
    // Three single controls plus three for each of the three seats. A new control needs a larger
    // array, as nothing checks n against its size.
    UserScreensControl controls[3 + 9];
    int n = 0;
    controls[n++] = {&m_frame, "GpFrame", MWIN_BUTTON_FRAME, std, "", nullptr, GAME_SCREEN_AT(90, 10, 460, 200), 1,
                     1.1f, MWIN_ALIGN_LEFT};
    controls[n++] = {&m_num_text, "NumPlayersText", MWIN_BUTTON_STATIC, none, "Number of Players:", nullptr,
                     GAME_SCREEN_AT(100, 25, 125, 25), 1, 1.1f, centre};
    controls[n++] = {&m_num, "NumPlayers", MWIN_BUTTON_CHOICE, std, " ", nullptr, GAME_SCREEN_AT(230, 25, 130, 25), 1,
                     1.1f, centre};
    // The seats' columns; their x positions are laid out again as the number of players changes.
    for (int k = 0; k < 3; k++) {
        // Gives 110, 255 and 400: columns 130 wide with 15 between them.
        const float x = 110 + 145.0f * (float)k;
        controls[n++] = {&m_seat_text[k], kIds[k][0], MWIN_BUTTON_STATIC, none, kLabels[k], nullptr,
                         GAME_SCREEN_AT(x, 60, 130, 25), 1, 1.1f, centre};
        controls[n++] = {&m_seat_pic[k], kIds[k][1], MWIN_BUTTON_PUSH, "Main", " ", nullptr,
                         GAME_SCREEN_AT(x, 85, 130, 80), 1, 1.1f, centre};
        controls[n++] = {&m_seat_name[k], kIds[k][2], MWIN_BUTTON_STATIC, "Black", kNames[k], nullptr,
                         GAME_SCREEN_AT(x, 170, 130, 25), 1, 1.1f, centre};
    }
    return AddControlsFromTable(controls, n, ENG_LAYOUT_NORMAL);
}

// Returns the live record in the user's options, so a write through it changes the options at
// once. It is null without a game or a user, and callers have to test for that.
GamePlayers* PlayersCC::Players() {
    Game* game = GetGame();
    return game && game->GetUser() ? &game->GetUserOptions()->players : nullptr;
}

char PlayersCC::CreateGraphics() {
    char ok = 1;
    for (int i = 0; i < PLAYERS_NUM_AI_PLAYERS; i++) {
        if (m_person_textures[i]) {
            DebugNote(0, "AIP %d Already created", i);
            delete m_person_textures[i];
        }
        m_person_textures[i] = new (std::nothrow) EngTexture();
        // A picture that fails to load makes the result 0 but does not stop the loop. Its texture
        // object stays in the array, which is why the renderer asks IsOk as well as testing for
        // null.
        if (!m_person_textures[i] || !PlayersLoadAiTexture(i, m_person_textures[i])) ok = 0;
    }
    return ok;
}

void PlayersCC::DestroyGraphics() {
    // Taken by reference so that the null below lands in the array itself. StartingCB then sees
    // entry 0 empty and loads the pictures again.
    for (EngTexture*& texture : m_person_textures) {
        if (texture) texture->Destroy();
        delete texture;
        texture = nullptr;
    }
}

void PlayersCC::StartingCB(void*) {
    Game* game = GetGame();
    GamePlayers* players = Players();
    if (!game || !players) return;
    // CreateGraphics goes through all the entries in one pass, so the first one stands for the
    // whole set and later visits skip the loading.
    if (!m_person_textures[0]) CreateGraphics();
    for (int i = 0; i < PLAYERS_NUM_AI_PLAYERS; i++) {
        m_person_countries[i] = (EngInt16)CountryGetCountryNumFromCode(ai_players[i].country);
    }
    // Three players give index 0 and four give 1. A stored count outside that range falls back to
    // four players.
    m_num_players_sel = players->num_players - PLAYERS_MIN_PLAYERS;
    if (m_num_players_sel < 0 || m_num_players_sel > 1) m_num_players_sel = 1;
    const char saved = GameScreensIsSavedGameOk(game);
    if (m_num) {
        // The choice keeps the table it is given.
        static const char* const kCounts[2] = {"3", "4"};
        m_num->ChoiceSetStrings(2, (const char**)kCounts);
        m_num->ChoiceRegisterIntVariable(&m_num_players_sel, 0);
        m_num->Enable(!saved);
    }
    // The number registered here comes back to the renderer as its value: 91 to 93 name a seat,
    // while the list's rows start at 0.
    for (int k = 0; k < 3; k++) {
        if (m_seat_pic[k])
            m_seat_pic[k]->SetExtraRenderCB(PlayerPanelExtraRenderCB_Static, kPictureButtonBase + k, this);
    }
    if (game->IsMultiplayerGame()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called.");
        UpdateButtons(0);
        return;
    }
    UpdateButtons(saved ? 0 : 1);
}

// Brings the controls in line with the selection, the chosen persons and the lock. The lock is
// stored first, so a later call with -1, after a new count or person, leaves it as it was.
void PlayersCC::UpdateButtons(char enabled) {
    if (enabled >= 0) m_settings_enabled = enabled;
    GamePlayers* players = Players();
    if (!m_window || !players) return;
    const char four = m_num_players_sel > 0;
    for (MWinButton* b : {m_seat_text[2], m_seat_pic[2], m_seat_name[2]}) {
        if (b) b->Show(four);
    }
    // Each row of the shown seats, left to right 20 apart, then centred in the window.
    MWinButton** rows[3] = {m_seat_text, m_seat_pic, m_seat_name};
    for (MWinButton** row : rows) {
        // One entry more than there are seats, so at least one null follows the last button put
        // in.
        MWinButton* group[4] = {nullptr, nullptr, nullptr, nullptr};
        // With buttons 130 wide the row runs 5, 155, 305. Only the spacing counts, since the whole
        // group is centred afterwards; y and size are passed back unchanged.
        float x = 5;
        for (int k = 0; k < (four ? 3 : 2); k++) {
            if (!row[k]) continue;
            const _Dimension* a = row[k]->GetOrigArea();
            row[k]->SetOrigPos(x, a->y, a->width, a->height);
            x += a->width + 20;
            group[k] = row[k];
        }
        m_window->CenterGroupOfButtons(group, 1, 0);
    }
    for (int k = 0; k < 3; k++) {
        const AiPlayer* ai = PlayersGetAiPlayer(players->comp_persons[k]);
        if (m_seat_name[k]) m_seat_name[k]->SetText(ai ? ai->first_name : "");
    }
    const char on = m_settings_enabled > 0;
    if (m_num) m_num->Enable(on);
    for (MWinButton* b : m_seat_pic) {
        if (b) b->Enable(on);
    }
    // The window's extra button, "Unlock", works exactly when the settings do not.
    EnableExtraButton(!on);
}

void PlayersCC::NumPlayersCB() {
    if (m_num) m_num_players_sel = m_num->ChoiceGetSel();
    UpdateButtons(-1);
}

// Reads the choice once more before storing, so the count saved is the one on show: index 0 is
// stored as 3 players. The options are written before GoBack leaves the screen.
void PlayersCC::BackCB() {
    NumPlayersCB();
    GamePlayers* players = Players();
    if (players) players->num_players = (EngInt8)(m_num_players_sel + PLAYERS_MIN_PLAYERS);
    GoBack();
}

void PlayersCC::UnlockCB() {
    Game* game = GetGame();
    if (game && GameScreensIsSavedGameOk(game) && game->IsMultiplayerGame()) {
        if (m_mwin) m_mwin->PopupMessage(nullptr, "You cannot change game settings during a network game.");
        return;
    }
    UnlockSettings();
}

void PlayersCC::ChangePlayerCB(int seat, GamePlayers* target, PlayersDoneCB done, void* context) {
    GamePlayers* players = target ? target : Players();
    if (!m_mwin || !players || seat < 0 || seat > 2) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    // StartingCB fills the same table, but this method is public and can be called without it, and
    // the list's rows need the flags.
    for (int i = 0; i < PLAYERS_NUM_AI_PLAYERS; i++) {
        m_person_countries[i] = (EngInt16)CountryGetCountryNumFromCode(ai_players[i].country);
    }
    m_changing_seat = seat;
    m_target_players = target;
    m_done_cb = done;
    m_done_context = context;
    // The list starts from the person now in the seat and works on this copy, so the seat's own
    // entry stays as it is until PlayerPanelDoneCB sees an OK.
    m_chosen_person = players->comp_persons[seat];
    m_chosen_person_p = &m_chosen_person;
    if (!m_mwin->PopupPanel("CHOOSE PLAYER", nullptr, PLAYERS_NUM_AI_PLAYERS, 4, 230, 300, PlayerPanelStringsCB_Static,
                            1, &m_chosen_person_p, nullptr, PlayerPanelDoneCB_Static, this)) {
        return;
    }
    MWinButton* list = m_mwin->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "PANEL", 0);
    if (!list) return;
    list->SetTextAlign(MWIN_ALIGN_CENTRE);
    list->PanelSetPanelItemRenderCB(PlayerPanelExtraRenderCB_Static, this);
    list->PanelCenterToPosIfPossible();
}

void PlayersCC::PlayerPanelDoneCB_Static(MWin*, char result, void* context) {
    if (context) ((PlayersCC*)context)->PlayerPanelDoneCB(result);
}

// Stores the choice in one of two places. With a callback set, the caller's target gets it and the
// user's options stay untouched; without one it goes to the options and the screen is refreshed.
void PlayersCC::PlayerPanelDoneCB(char result) {
    GamePlayers* players = Players();
    if (!players) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    if (m_changing_seat < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error.");
        return;
    }
    const char ok = result == 1 && m_chosen_person >= 0 && m_chosen_person < PLAYERS_NUM_AI_PLAYERS;
    if (m_done_cb) {
        // The callback is copied and its members cleared before the call. It may open the next
        // list through ChangePlayerCB, and clearing afterwards would wipe out what that call had
        // just stored.
        PlayersDoneCB done = m_done_cb;
        void* context = m_done_context;
        m_done_cb = nullptr;
        m_done_context = nullptr;
        if (ok && m_target_players) m_target_players->comp_persons[m_changing_seat] = (EngInt8)m_chosen_person;
        m_target_players = nullptr;
        done(result, m_changing_seat, m_chosen_person, context);
        return;
    }
    if (ok) {
        players->comp_persons[m_changing_seat] = (EngInt8)m_chosen_person;
        UpdateButtons(-1);
    }
}

const char* PlayersCC::PlayerPanelStringsCB_Static(int row, MWinButton*, void*) {
    if (row < 0 || row >= PLAYERS_NUM_AI_PLAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad row %d.", row);
        return "";
    }
    return ai_players[row].first_name;
}

void PlayersCC::PlayerPanelExtraRenderCB_Static(MWinButton* button, _Dimension* area, MWinTextureState, int value,
                                                void* context) {
    if (context) ((PlayersCC*)context)->PlayerPanelExtraRenderCB(button, area, value);
}

void PlayersCC::PlayerPanelExtraRenderCB(MWinButton* button, _Dimension* area, int n) {
    GamePlayers* players = Players();
    if (!players || !area) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    const char in_button = n >= kPictureButtonBase && n < kPictureButtonBase + 3;
    // A seat button's number leads to the person through the options: 92 gives seat index 1 and so
    // comp_persons[1]. A list row is already the person's index.
    const int person = in_button ? players->comp_persons[n - kPictureButtonBase] : n;
    if (person < 0 || person >= PLAYERS_NUM_AI_PLAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad row %d.", person);
        return;
    }
    EngTexture* texture = m_person_textures[person];
    if (!texture || !texture->IsOk()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No tex.");
        return;
    }
    // The Normal layout's sizes; the horizontal ones follow the window's width.
    const float wide = eng_main_window_x_widescreen_ratio > 0 ? eng_main_window_x_widescreen_ratio : 1;
    const float left = 5 * wide, right = 10 * wide;
    const float picture_w = (in_button ? 50 : 60) * wide;
    float flag_w = 30 * wide;
    float alpha = 1;
    _Dimension picture;
    picture.x = area->x + left;
    picture.width = picture_w;
    if (in_button) {
        picture.y = area->y + 3;
        picture.height = area->height - 6;
        flag_w *= 0.8f;
        // A locked seat button shows its picture and its flag at half strength; list rows are
        // drawn in full.
        if (button && !button->IsEnabled()) alpha = 0.5f;
    } else {
        picture.y = area->y;
        picture.height = area->height - 2;
    }
    texture->PositionRatioed(&picture);
    texture->DrawWithColour(1, 1, 1, alpha);
    _Dimension flag;
    // The flag in its own shape, not squeezed into a square.
    const float flag_h = CountryFlagHeightForWidth(flag_w);
    // Measured from the right edge. In a seat button 130 wide, at a width ratio of 1, the flag is
    // 24 wide and starts at 130 - 10 - 24 = 96.
    flag.x = area->x + area->width - right - flag_w;
    flag.y = area->y + area->height / 2 - flag_h / 2;
    flag.width = flag_w;
    flag.height = flag_h;
    CountryDrawFlagWithTransparency(m_person_countries[person], &flag, alpha);
    CountryRestoreFlagTexTransparency();
}

char PlayersCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    // This test must come first: controls that were not made are null too, and a null button would
    // match one of them.
    if (!button) return 0;
    if (button == m_num) {
        NumPlayersCB();
        return 1;
    }
    for (int k = 0; k < 3; k++) {
        if (button == m_seat_pic[k]) {
            ChangePlayerCB(k, nullptr, nullptr, nullptr);
            return 1;
        }
    }
    if (IsExtraButton(button)) {
        UnlockCB();
        return 1;
    }
    if (IsBackButton(button)) {
        BackCB();
        return 1;
    }
    return 0;
}
