// MpLobbyPanel.cpp: the lobby panel's life, the hand-off from the lobby client, the three lists of the lobby screen
// with their callbacks, its buttons and texts, and the five lobby actions.
#include "MpLobbyPanel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Countries.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngWindowGlobals.h"
#include "EngMainClock.h"
#include "EngMiscAnim.h"
#include "EngProgram.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "MpSystem.h"
#include "NetworkControl.h"
#include "Platform.h"

namespace {

// Carries the lobby client's state onto the controls of the lobby screen and into the indicator
// box, and the player's button presses back to the client. Once a frame Tick copies the client's
// lists, takes the pending updates, applies them and advances the timers. The tables hold no text
// of their own from here: they call back through static functions that find this object and read
// the copies. UpdateButtons boils the state down to a case from which MpLobbyDecideButtons picks
// what is enabled. The controls are borrowed, so the callbacks must come off before the pointers
// are dropped.
const _ColourRGBA kWhite = {1, 1, 1, 0.8f};
const _ColourRGBA kGrey = {0.8f, 0.8f, 0.8f, 0.7f};
const _ColourRGBA kGreen = {0.498f, 1.0f, 0.498f, 0.8f};
const _ColourRGBA kYellow = {1.0f, 1.0f, 0.3176f, 0.8f};
const _ColourRGBA kRed = {1.0f, 0.2824f, 0.2353f, 0.8f};
const float kCellScale[2] = {0.7f, 0.8f};
// In the order Name, Level, Country, Device, Awards, Status; the fill, colour and drawing
// callbacks test the same column numbers, so a reordering has to be made in all of them.
const int kPlayersWidths[6] = {23, 12, 9, 9, 24, 13};
const double kStatusSeconds = 3.0;

// The tables' callbacks are static and find their object through the context that SetupTabPanel
// stored on the table.
MpSystemInterface* PanelOf(MWinButton* b) { return b ? (MpSystemInterface*)b->GetContext(1) : nullptr; }

}  // namespace

// Works from the case alone and touches no control. The output starts zeroed, so whatever a branch
// does not name is disabled. Hosting with min 2, max 4, two ready seats and others online enables
// Invite, Start, End and both player tables, disables Back, and shows "Press "Start" to begin the
// game" with the second line about inviting more.
void MpLobbyDecideButtons(const MpLobbyCase* c, MpLobbyControls* o) {
    memset(o, 0, sizeof(*o));
    if (!c->logged_in) {
        o->info1 = "You are offline.";
        o->info2 = "";
        o->back = 1;
        return;
    }
    o->back = 1;
    o->info2 = "";
    o->players_multi = c->max > 2;
    if (c->hosting) {
        // An invitation needs both a free seat and somebody else online; the players table can be
        // selected from under the same condition.
        o->invite = c->n < c->max && c->others;
        o->players = o->invite;
        o->game_players = c->n > 0;
        o->start = c->ready && c->min <= c->n && c->n <= c->max;
        o->end = 1;
        // Back is off while hosting, and below while joined, so a game has to be left through End
        // first.
        o->back = 0;
        if (!c->others) {
            o->info1 = "Nobody else online yet to join your game.";
        } else if (c->n < c->min) {
            o->info1 = "Invite some players to join your game.";
        } else if (c->n < c->max) {
            o->info1 = c->ready ? "Press \"Start\" to begin the game" : "Waiting for players to connect...";
            if (c->ready) o->info2 = "or invite more players to join.";
        } else {
            o->info1 = c->ready ? "Press \"Start\" to begin the game." : "Waiting for players to connect...";
        }
    } else if (c->joined) {
        o->game_players = c->n > 0;
        o->end = 1;
        o->back = 0;
        if (!c->ready) {
            o->info1 = "Waiting for players to connect...";
        } else if (c->n < c->max) {
            o->info1 = "Waiting for host to start the game or";
            o->info2 = "for other players to join the game...";
        } else {
            o->info1 = "Waiting for host to start game...";
        }
    } else {
        o->create = 1;
        o->games = c->games > 0;
        // A single listed game needs no selection. Otherwise the selected row must still exist:
        // with 2 games left, a selection of row 2 no longer counts.
        o->join = c->games_rows == 1 || (c->games_first_selected >= 0 && c->games_first_selected < c->games);
        if (!c->others) {
            o->info1 = "Nobody else online at the moment.";
        } else if (c->games > 0) {
            o->info1 = "Create or join a game";
        } else {
            o->info1 = "Create a game for someone to join.";
        }
    }
    // Comes last because it overrides the branch above: without the player's own entry in the
    // lobby and its details, a game can be neither created nor joined.
    if (!c->local_ready) o->create = o->join = 0;
}

// The status counts only once details_state is 2; until then the answer is "Unknown", whatever the
// status field holds.
const char* MpLobbyPlayerStatusText(const MpSystemPlayerList* p) {
    if (!p || p->details_state != 2) return "Unknown";
    switch (p->status) {
        case 0: return "Not set";
        case 1: return p->in_lobby ? "In Lobby" : "Online";
        case 2: return "Hosting";
        case 3: return "Joining";
        case 4: return "Busy";
        default: return "Error";
    }
}

// States 0 to 6 index the table directly, so its order must follow the state numbers. The reason
// matters only for a failed seat, and reason 8 gives an empty text.
const char* MpLobbySeatStatusText(int state, int reason) {
    static const char* const kStates[] = {"(not set)", "Hosting.", "Initialising...", "Connecting 1/2...",
                                          "Connecting 2/2...", "Waiting...", "Awaiting host..."};
    if (state >= 0 && state <= 6) return kStates[state];
    if (state == MPS_SEAT_JOINED) return "Connected.";
    if (state != MPS_SEAT_FAILED) return "Unknown";
    switch (reason) {
        case 2: return "Problem connecting.";
        case 3: return "Busy with other connection.";
        case 4: return "Does not want to play.";
        case 5: return "Prefers to play later.";
        case 6: return "No response.";
        case 7: return "Could not connect.";
        case 8: return "";
        case 9: return "Ended the connection.";
        default: return "Unknown Error.";
    }
}

MpSystemInterface::MpSystemInterface(MpSystem* mps, NetworkControl* nc, const char* name, char debug)
    : m_mps(mps), m_nc(nc), m_debug(debug) {
    DebugAssertAlt(mps != nullptr, __PRETTY_FUNCTION__, "No mps");
    snprintf(m_name, sizeof(m_name), "%s", name && name[0] ? name : "MPSI");
    // Clears the settings as well, so controls and the awards callback can be handed over only
    // after construction.
    InitVars();
    ResetVars();
    if (m_debug >= 2) Log("%s > Created.", m_name);
}

MpSystemInterface::~MpSystemInterface() {
    Exit();
    if (m_debug >= 2) Log("%s > Destroyed.", m_name);
}

// Text beyond 511 characters is cut. The finished line goes out through "%s", so a percent sign
// inside a player's name is not read as a format.
void MpSystemInterface::Log(const char* fmt, ...) const {
    char line[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof(line), fmt, args);
    va_end(args);
    DebugInfo("%s", line);
}

char MpSystemInterface::Setup() {
    UpdateRenderVariables();
    m_setup = 1;
    return 1;
}

void MpSystemInterface::InitVars() {
    m_box.InitVars();
    memset(&m_settings, 0, sizeof(m_settings));
    m_status_time = 0;
    m_count_text[0] = 0;
    // Neither this value nor the -1 below is a real switch or player count, so they cannot be
    // mistaken for a count text already made.
    m_count_switch = (char)255;
    m_count_players = -1;
    m_last_not_setup_note = -10;
    m_throb_phase = 0;
    memset(&m_game, 0, sizeof(m_game));
    memset(&m_request, 0, sizeof(m_request));
    memset(m_cell, 0, sizeof(m_cell));
    m_setup = 0;
}

void MpSystemInterface::ResetVars() { m_box.ResetVars(); }

// The order matters: RemoveCallbacks needs the control pointers that InitVars wipes. With m_mps
// null, Tick and the lobby actions do nothing from then on. The destructor may run this again
// after an exit request, when no controls are left to release.
void MpSystemInterface::Exit() {
    RemoveCallbacks();
    m_mps = nullptr;
    DestroyGraphics();
    ResetVars();
    InitVars();
}

// The lists and copies.

void MpSystemInterface::TakeCopies() {
    if (!m_mps) return;
    // The lobby client hands out copies under its share lock: the lobby thread never writes them meanwhile.
    m_mps->CopyPlayersList(&m_players);
    m_mps->LobbyCopyGamesList(&m_games);
    m_mps->LobbyCopyCurrentGame(&m_game);
    m_mps->CopyIncomingRequest(&m_request);
}

char MpSystemInterface::IsCompetitiveOrCasual() const {
    return m_mps ? m_mps->IsGameTypeCompetitiveOrCasual() : 0;
}

// The pointer leads into m_players, so it holds only until TakeCopies next refills the list. Null
// until our own entry has arrived.
const MpSystemPlayerList* MpSystemInterface::OwnEntry() const {
    for (const auto& p : m_players) {
        if (p.is_ourselves) return &p;
    }
    return nullptr;
}

char MpSystemInterface::IsOwnIds(EngUInt16 table_id, EngUInt16 user_id) const {
    const MpSystemPlayerList* own = OwnEntry();
    return own && own->table_id == table_id && own->user_id == user_id;
}

// Both ids must match; one of them alone does not identify a player.
const MpSystemPlayerList* MpSystemInterface::FindPlayer(EngUInt16 table_id, EngUInt16 user_id) const {
    for (const auto& p : m_players) {
        if (p.table_id == table_id && p.user_id == user_id) return &p;
    }
    return nullptr;
}

char MpSystemInterface::LobbyIsLocalPlayerReady() {
    const MpSystemPlayerList* own = OwnEntry();
    return own && own->in_lobby && own->details_state == 2;
}

// A borrowed control must still be one of its window's buttons, linked both ways; otherwise every pointer is
// forgotten until the controller hands them out again.
char MpSystemInterface::ControlOk(int which) {
    MWinButton* b = Control(which);
    if (!b) return 0;
    MWinWindow* w = b->GetWindow();
    char found = 0;
    for (MWinButton* c = w ? w->GetFirstButton() : nullptr; c; c = c->GetNext()) {
        if (c == b) {
            // Both neighbours must point back at the button; a missing neighbour at either end of
            // the list counts as fine.
            found = (!c->GetNext() || c->GetNext()->GetPrev() == c) && (!c->GetPrev() || c->GetPrev()->GetNext() == c);
            break;
        }
    }
    if (!found) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error");
        memset(m_settings.controls, 0, sizeof(m_settings.controls));
    }
    return found;
}

// Must run before a table gets its entry callbacks, because the context set here is how they find
// this object.
char MpSystemInterface::SetupTabPanel(MWinTabPanel* panel) {
    if (!panel) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    panel->SetContext(this);
    panel->SetRenderPreferences(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    panel->SetTitleTextStyle(0.7f, 0.7f, 1, 1, 1, 0.8f);
    return 1;
}

void MpSystemInterface::ClearControls(char remove) {
    // The callbacks are reached through the control pointers, so they have to be removed before
    // those are cleared.
    if (remove) RemoveCallbacks();
    memset(m_settings.controls, 0, sizeof(m_settings.controls));
}

// The three tables are the controls that call into this object. Once this has run they hold no
// rows and no pointer to a callback, so the object can go away while the screen lives on.
void MpSystemInterface::RemoveCallbacks() {
    for (int which : {MPSI_PLAYERS, MPSI_GAMES, MPSI_GAME_PLAYERS}) {
        MWinTabPanel* p = Panel(which);
        if (!p) continue;
        p->RemoveEntryCallbacks();
        p->SetEntryTextColourCallback(nullptr);
        p->SetEntryTextScaleCallback(nullptr);
        p->SetExtraRenderCB(nullptr, 0, nullptr);
        p->RemoveAllRows();
    }
}

void MpSystemInterface::UpdatePlayersList() {
    if (!m_mps) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mps");
        return;
    }
    if (!ControlOk(MPSI_PLAYERS)) return;
    MWinTabPanel* p = Panel(MPSI_PLAYERS);
    p->SetPreferences(1, 0, 1, 1, -1, 0, -1.0f);
    // A game for more than two players lets several rows be selected for one invitation; a
    // two-player game needs just one guest. UpdateButtons sets the same rule.
    p->AllowMultipleRowsSelection(m_mps->GetUserInfo(0) && m_mps->GetUserInfo(0)->max_players > 2 ? 2 : 0);
    SetupTabPanel(p);
    const int rows = (int)m_players.size();
    if (rows == 0) {
        // With nobody listed, the colour, scale and drawing callbacks are not set up. The fill
        // callback is put back with zero rows so that the titles can still be asked for.
        p->RemoveEntryCallbacks();
        p->SetEntryCallback(0, 6, 1, FillPlayersTabPanelCB_Static);
        p->Enable(0);
        return;
    }
    const float row_h = 18;
    // 20 units are kept off the height and a row takes 18, so a table 385 high shows 365 / 18 = 20
    // rows. At least one row is kept for a very low table.
    int per_page = (int)((p->GetOrigArea()->height - 20) / row_h);
    if (per_page < 1) per_page = 1;
    p->SetEntryCallback(rows, 6, per_page, FillPlayersTabPanelCB_Static);
    p->SetEntryTextColourCallback(GetPlayersTabPanelTextColourCB_Static);
    p->SetEntryTextScaleCallback(GetPlayersTabPanelTextScaleCB_Static);
    p->SetExtraRenderCB(PlayersTabPanelExtraRenderCB_Static, 0, this);
    for (int c = 0; c < 6; c++) p->SetColumnWidthPercentage(c, kPlayersWidths[c]);
    p->SetColumnTextAlign(0, 0);
    p->SetColumnTextAlign(5, 2);
    p->Enable(1);
}

void MpSystemInterface::UpdateLobbyGamesList() {
    if (!m_mps) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mps");
        return;
    }
    if (ControlOk(MPSI_GAMES)) {
        MWinTabPanel* p = Panel(MPSI_GAMES);
        p->SetPreferences(1, 0, 1, 1, 0, 0, -1.0f);
        SetupTabPanel(p);
        const int rows = (int)m_games.size();
        int per_page = (int)((p->GetOrigArea()->height - 20) / 18);
        if (per_page < 1) per_page = 1;
        p->SetEntryCallback(rows, 3, per_page, FillLobbyGamesTabPanelCB_Static);
        p->SetColumnWidthPercentage(0, 45);
        p->SetColumnWidthPercentage(1, 20);
        p->SetColumnWidthPercentage(2, 35);
        p->SetColumnTextAlign(0, 0);
        p->SetColumnTextAlign(1, 1);
        p->Enable(rows > 0);
    }
    // Runs even when the games table is gone, since the current game's table and the buttons do
    // not depend on it.
    UpdateLobbyGameDetails();
    UpdateButtons(0, 0);
}

void MpSystemInterface::UpdateLobbyGameDetails() {
    if (!m_mps) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mps");
        return;
    }
    if (ControlOk(MPSI_GAME_PLAYERS)) {
        MWinTabPanel* p = Panel(MPSI_GAME_PLAYERS);
        p->SetPreferences(1, 0, 1, 0, 0, 0, -1.0f);
        SetupTabPanel(p);
        // A negative count is treated as no game, which leaves the table empty and disabled.
        const int rows = m_game.num_players > 0 ? m_game.num_players : 0;
        int per_page = (int)((p->GetOrigArea()->height - 20) / 18);
        if (per_page < 1) per_page = 1;
        p->SetEntryCallback(rows, 2, per_page, FillLobbyGamePlayersTabPanelCB_Static);
        p->SetEntryTextColourCallback(rows ? GetLobbyGamePlayersTextColourCB_Static : nullptr);
        p->SetColumnWidthPercentage(0, 60);
        p->SetColumnWidthPercentage(1, 40);
        p->SetColumnTextAlign(0, 0);
        p->SetColumnTextAlign(1, 0);
        p->Enable(rows > 0);
    }
    UpdateButtons(0, 0);
    // The lobby client sends the hosted game's details to its players itself whenever they change.
}

// Gathers the state, lets MpLobbyDecideButtons judge it and applies the answer to whichever
// controls exist. Safe to call each frame, as Tick does while the info line is there, because it
// keeps no state between calls.
void MpSystemInterface::UpdateButtons(char notify, char refresh) {
    // The smallest and largest player counts come from user info 0, so nothing can be decided
    // before it exists.
    if (!m_mps || !m_mps->GetUserInfo(0)) return;
    if (m_debug >= 2) Log("%s > UpdateButtons() Start", m_name);
    const MpSystemUserInfo* info = m_mps->GetUserInfo(0);
    MpLobbyCase c;
    memset(&c, 0, sizeof(c));
    c.logged_in = m_mps->IsUserLoggedIn();
    c.hosting = IsHosting();
    c.joined = IsJoined();
    c.n = m_game.num_players > 0 ? m_game.num_players : 0;
    // Starts true when there is at least one seat, and a single seat neither hosting nor joined
    // clears it: a host, a joined player and one still connecting are not ready.
    c.ready = c.n > 0;
    for (int i = 0; i < c.n && i < MPS_LOBBY_SEATS; i++) {
        const int s = m_game.players[i].status;
        if (s != MPS_SEAT_HOSTING && s != MPS_SEAT_JOINED) c.ready = 0;
    }
    c.min = info->min_players;
    c.max = info->max_players;
    // The list includes our own entry, so it takes a second one to mean that somebody else is
    // online.
    c.others = m_players.size() > 1;
    c.games = (int)m_games.size();
    MWinTabPanel* games = Panel(MPSI_GAMES);
    // Without a games table there are zero rows and no selection, which keeps Join disabled.
    c.games_rows = games ? games->GetNumRows() : 0;
    c.games_first_selected = games ? games->GetFirstSelectedRow() : -1;
    c.local_ready = LobbyIsLocalPlayerReady();
    MpLobbyControls o;
    MpLobbyDecideButtons(&c, &o);
    if (!c.logged_in) {
        // After a logout the tables are emptied and stop calling back.
        RemoveCallbacks();
        if (Control(MPSI_STATUS)) Control(MPSI_STATUS)->SetText("");
    } else if (Panel(MPSI_PLAYERS)) {
        Panel(MPSI_PLAYERS)->AllowMultipleRowsSelection(o.players_multi ? 2 : 0);
    }
    auto enable = [this](int which, char on) {
        if (Control(which)) Control(which)->Enable(on);
    };
    enable(MPSI_PLAYERS, o.players);
    enable(MPSI_GAMES, o.games);
    enable(MPSI_CREATE, o.create);
    enable(MPSI_JOIN, o.join);
    enable(MPSI_GAME_PLAYERS, o.game_players);
    enable(MPSI_INVITE, o.invite);
    enable(MPSI_START, o.start);
    enable(MPSI_END, o.end);
    enable(MPSI_BACK, o.back);
    if (Control(MPSI_INFO)) Control(MPSI_INFO)->SetTexts(o.info1, o.info2);
    if (notify) m_mps->ControlPlayersListChangedCB(0.1);
    // The list updates call UpdateButtons again, but with refresh at 0, so this goes one level
    // deep and ends.
    if (refresh) {
        UpdatePlayersList();
        UpdateLobbyGamesList();
        UpdateLobbyGameDetails();
    }
    if (m_debug >= 2) Log("%s > UpdateButtons() End", m_name);
}

// A text appears at full opacity and starts a three-second countdown, which DoButtonFadeTick runs
// down; a new text starts it afresh. Null or empty text hides the line at once.
void MpSystemInterface::SetStatusButtonText(const char* text) {
    MWinButton* status = Control(MPSI_STATUS);
    if (!status) return;
    if (text && text[0]) {
        status->SetText(text);
        status->SetTransparency(1);
        status->Show(1);
        m_status_time = (float)kStatusSeconds;
    } else {
        status->SetText("");
        status->Hide();
        m_status_time = 0;
    }
}

// The actions.

void MpSystemInterface::LobbyCreateNewGameCB() {
    if (m_mps) m_mps->LobbyRequestCreate();
}

void MpSystemInterface::LobbyJoinGameCB() {
    MWinTabPanel* games = Panel(MPSI_GAMES);
    if (!m_mps || !games) return;
    // Follows the rule that enables Join: a lone game is taken without a selection.
    const int index = games->GetNumRows() == 1 ? 0 : games->GetFirstSelectedRow();
    if (index < 0) {
        SetStatusButtonText("Select a game first to join.");
        return;
    }
    m_mps->LobbyRequestJoin(index);
}

void MpSystemInterface::LobbyInvitePlayersCB() {
    MWinTabPanel* players = Panel(MPSI_PLAYERS);
    if (!m_mps || !players) return;
    int rows[MPS_MAX_PLAYERS];
    int count = 0;
    // Collects row numbers in the players table, no more than the array holds; selected rows
    // beyond MPS_MAX_PLAYERS are left out.
    for (int n = 0; n < players->GetNumSelectedRows() && count < MPS_MAX_PLAYERS; n++) {
        rows[count++] = players->GetNthSelectedRowNumber(n);
    }
    if (count == 0 && players->GetNumRows() == 1) rows[count++] = 0;
    if (count == 0) {
        SetStatusButtonText("Select some players first to invite.");
        return;
    }
    m_mps->LobbyRequestInvite(rows, count);
    // The selection is dropped once the request is made, so the same players are not invited again
    // by the next press.
    players->ClearSel();
}

void MpSystemInterface::LobbyStartGameCB() {
    if (!m_mps) return;
    SetStatusButtonText("Starting game...");
    m_mps->LobbyRequestStart();
}

void MpSystemInterface::LobbyEndGameCB() {
    if (m_mps) m_mps->LobbyRequestEnd();
}

// The hand-off, once a frame.

void MpSystemInterface::Tick() {
    if (!m_mps) return;
    // The copies come first, so that the updates applied below and the tables' callbacks see the
    // lists of this frame.
    TakeCopies();
    MpSystemUpdateBlock u;
    m_mps->InterfaceTakeUpdates(&u);
    if (u.changed) {
        if (u.first_use && !u.set_up) InitVars();
        if (u.set_up) UpdateRenderVariables();
        if (u.turn_off_message) TurnOffMessage();
        if (u.update_buttons) UpdateButtons(0, u.update_buttons_arg);
        if (u.status_text_changed) SetStatusButtonText(u.status_text);
        if (u.players_list_changed) UpdatePlayersList();
        if (u.games_list_changed) UpdateLobbyGamesList();
        if (u.game_details_changed) UpdateLobbyGameDetails();
        if (u.show_button) ShowButton(u.show_button_which, u.show_button_show);
        for (int i = u.num_list_texts - 1; i >= 0; i--) {
            const MpSystemListText& t = u.list_texts[i];
            AddListText(t.name, t.country, t.platform, t.online);
        }
        // An empty second line is passed as null, the form in which the box splits a long first
        // line itself.
        if (u.message_set) SetMessage(u.message[0], u.message[1][0] ? u.message[1] : nullptr);
        if (u.reset_request) ResetVars();
        // Handled last, so the other updates of the same block still take effect. Exit has cleared
        // the client and the controls, so the rest of the frame is skipped.
        if (u.exit_request) {
            Exit();
            return;
        }
    }
    // The copies move on every frame: a list whose length changed is set up again, and the buttons follow.
    if (Panel(MPSI_PLAYERS) && Panel(MPSI_PLAYERS)->GetNumRows() != (int)m_players.size()) UpdatePlayersList();
    if (Panel(MPSI_GAMES) && Panel(MPSI_GAMES)->GetNumRows() != (int)m_games.size()) UpdateLobbyGamesList();
    const int seats = m_game.num_players > 0 ? m_game.num_players : 0;
    if (Panel(MPSI_GAME_PLAYERS) && Panel(MPSI_GAME_PLAYERS)->GetNumRows() != seats) UpdateLobbyGameDetails();
    // Repeated each frame because selecting a game changes whether Join is allowed, and that
    // raises no update from the client.
    if (Control(MPSI_INFO)) UpdateButtons(0, 0);
    // Used as the length of a frame in seconds, despite its name. Values outside 0 to 1 give way
    // to a sixtieth of a second, so a long stall cannot run the timers out in one step.
    const float dt = eng_main_frames_per_second > 0 && eng_main_frames_per_second < 1 ? eng_main_frames_per_second
                                                                                        : 1.0f / 60;
    // Runs before the fade, so a notice or message that ends in this frame no longer counts as
    // activity there.
    m_box.ListTick(dt, eng_main_current_time);
    DoButtonFadeTick(dt);
}

void MpSystemInterface::DoButtonFadeTick(float dt) {
    MWinButton* status = Control(MPSI_STATUS);
    if (m_status_time > 0) {
        m_status_time -= dt;
        if (m_status_time <= 0) {
            m_status_time = 0;
            if (status) status->Hide();
        } else if (status) {
            // Opaque until the last second, then the time left serves as the opacity: 0.4 seconds
            // left gives 0.4.
            status->SetTransparency(m_status_time > 1 ? 1 : m_status_time);
        }
    }
    const char request = IsThereAConnectionRequestPopupBeingShown();
    const char activity = m_box.GetNumNotices() > 0 || m_box.IsMessageShown() || request || m_box.IsMenuOpen() ||
                          m_box.IsMouseOverBox();
    const float before = m_box.GetAlpha();
    m_box.FadeTick(dt, eng_main_current_time, activity);
    // A redraw is asked for only while something is active or the alpha has moved, so an idle box
    // costs no frames.
    if ((before != m_box.GetAlpha() || activity) && eng_main_program) eng_main_program->RenderNeeded();
}

// The lists' callbacks.

const char* MpSystemInterface::FillPlayersTabPanelCB_Static(int row, int column, MWinTabPanel* panel) {
    MpSystemInterface* p = PanelOf(panel);
    return p ? p->FillPlayersTabPanelCB(row, column) : nullptr;
}

const _ColourRGBA* MpSystemInterface::GetPlayersTabPanelTextColourCB_Static(int row, int column,
                                                                             MWinTabPanel* panel) {
    MpSystemInterface* p = PanelOf(panel);
    return p ? p->GetPlayersTabPanelTextColourCB(row, column) : nullptr;
}

// All cells share one pair of scales; the array is a file constant, so the returned pointer stays
// good.
const float* MpSystemInterface::GetPlayersTabPanelTextScaleCB_Static(int, int, MWinTabPanel*) { return kCellScale; }

// The object comes from the context given to SetExtraRenderCB here, not from the table's own
// context.
void MpSystemInterface::PlayersTabPanelExtraRenderCB_Static(MWinButton* button, _Dimension*, MWinTextureState, int,
                                                            void* context) {
    if (context) ((MpSystemInterface*)context)->PlayersTabPanelExtraRenderCB((MWinTabPanel*)button);
}

const char* MpSystemInterface::FillLobbyGamesTabPanelCB_Static(int row, int column, MWinTabPanel* panel) {
    MpSystemInterface* p = PanelOf(panel);
    return p ? p->FillLobbyGamesTabPanelCB(row, column) : nullptr;
}

const char* MpSystemInterface::FillLobbyGamePlayersTabPanelCB_Static(int row, int column, MWinTabPanel* panel) {
    MpSystemInterface* p = PanelOf(panel);
    return p ? p->FillLobbyGamePlayersTabPanelCB(row, column) : nullptr;
}

const _ColourRGBA* MpSystemInterface::GetLobbyGamePlayersTextColourCB_Static(int row, int column,
                                                                              MWinTabPanel* panel) {
    MpSystemInterface* p = PanelOf(panel);
    return p ? p->GetLobbyGamePlayersTextColourCB(row, column) : nullptr;
}

// Country, Device and Awards come back empty because PlayersTabPanelExtraRenderCB draws pictures
// there. The text lies in m_cell, which the next call overwrites, so it must be used or copied
// before another cell is asked for.
const char* MpSystemInterface::FillPlayersTabPanelCB(int row, int column) {
    const char rated = IsCompetitiveOrCasual();
    if (row < 0) {
        static const char* const kTitles[6] = {"Name", "Level", "Country", "Device", "Awards", "Status"};
        // Level and Awards lose their titles when the game type is neither competitive nor casual;
        // the level cells stay blank and no awards are drawn either.
        if ((column == 1 || column == 4) && !rated) return "";
        return column >= 0 && column < 6 ? kTitles[column] : nullptr;
    }
    // The copies can shrink before the table's row count is adjusted, so a row past the end must
    // be expected.
    if (row >= (int)m_players.size()) return nullptr;
    const MpSystemPlayerList& p = m_players[(size_t)row];
    m_cell[0] = 0;
    if (column == 0) {
        snprintf(m_cell, sizeof(m_cell), "%s", p.name);
    } else if (column == 1) {
        // Level 0, or details that have not arrived, leaves the cell blank.
        if (rated && p.details_state == 2 && p.level) snprintf(m_cell, sizeof(m_cell), "%u", (unsigned)p.level);
    } else if (column == 5) {
        return MpLobbyPlayerStatusText(&p);
    }
    return m_cell;
}

const _ColourRGBA* MpSystemInterface::GetPlayersTabPanelTextColourCB(int row, int column) {
    if (row < 0 || row >= (int)m_players.size()) return nullptr;
    const MpSystemPlayerList& p = m_players[(size_t)row];
    if (column == 0) {
        // The verified mark travels as the first letter of the extra info.
        return p.extra_info[0] == 'V' || p.extra_info[0] == 'C' ? &kWhite : &kGrey;
    }
    // The other columns return no colour of their own.
    if (column != 5) return nullptr;
    // Green for online in the lobby and grey for online outside it; hosting, joining and busy are
    // yellow, and whatever remains is red.
    if (p.status == 1) return p.in_lobby ? &kGreen : &kGrey;
    if (p.status >= 2 && p.status <= 4) return &kYellow;
    return &kRed;
}

void MpSystemInterface::PlayersTabPanelExtraRenderCB(MWinTabPanel* panel) {
    if (!panel || panel != Panel(MPSI_PLAYERS)) return;
    const float wide = eng_main_window_x_widescreen_ratio > 0 ? eng_main_window_x_widescreen_ratio : 1;
    const char rated = IsCompetitiveOrCasual();
    // Keeps the pictures of partly scrolled rows inside the table. It must be paired with
    // RestoreAfterCrop, so nothing in the loop may return early.
    panel->CropToTableRowsArea(0);
    for (int n = 0; n < panel->GetNumDisplayedRows(); n++) {
        // n counts the rows on show, while row is the index into m_players; the two differ once
        // the table is scrolled.
        const int row = panel->GetNthDisplayedRowNumber(n);
        if (row < 0 || row >= (int)m_players.size()) continue;
        const MpSystemPlayerList& p = m_players[(size_t)row];
        char code[3] = {p.country[0], p.country[1], 0};
        const int country = code[0] ? CountryGetCountryNumFromCode(code) : -1;
        if (country < 0) continue;
        _Dimension cell;
        if (panel->GetNthDisplayedRowDimensionForColumn(n, 2, &cell)) {
            // Scaling the width by the widescreen ratio keeps the flag's shape: at 0.75 it is 15
            // wide and 18 high, centred in its cell.
            const float w = 20 * wide, h = 18;
            CountryDrawFlag(country, cell.x + (cell.width - w) / 2, cell.y + (cell.height - h) / 2, w, h);
        }
        if (panel->GetNthDisplayedRowDimensionForColumn(n, 3, &cell)) {
            const float w = 16 * wide, h = 16;
            const _Dimension icon = {cell.x + (cell.width - w) / 2, cell.y + (cell.height - h) / 2, w, h};
            PlatformDrawIcon(p.platform, &icon, 1);
        }
        if (rated && m_settings.awards_cb && panel->GetNthDisplayedRowDimensionForColumn(n, 4, &cell)) {
            m_settings.awards_cb(&cell, p.extra_info, p.extra_info_length, m_settings.awards_context);
        }
    }
    panel->RestoreAfterCrop();
}

const char* MpSystemInterface::FillLobbyGamesTabPanelCB(int row, int column) {
    if (row < 0) {
        static const char* const kTitles[3] = {"Host", "Players", "Type"};
        return column >= 0 && column < 3 ? kTitles[column] : "?";
    }
    if (row >= (int)m_games.size() || column < 0 || column > 2) return "?";
    const MpSystemLobbyGame& g = m_games[(size_t)row];
    m_cell[0] = 0;
    // The type is answered first because it needs neither seats nor a known host.
    if (column == 2) {
        snprintf(m_cell, sizeof(m_cell), "%s", g.name);
        return m_cell;
    }
    if (g.num_players <= 0) return column == 0 ? "?" : "";
    // Seat 0 is taken as the host's.
    const MpSystemLobbyGamePlayer& host = g.players[0];
    if (IsOwnIds(host.table_id, host.user_id)) {
        if (column == 0) return "You";
    } else {
        const MpSystemPlayerList* entry = FindPlayer(host.table_id, host.user_id);
        // A host who is not in the players list shows "?" as the name and an empty player count.
        if (!entry) return column == 0 ? "?" : "";
        if (column == 0) {
            snprintf(m_cell, sizeof(m_cell), "%s", entry->name);
            return m_cell;
        }
    }
    // Reached for the Players column alone, since the host and type columns have returned by now.
    snprintf(m_cell, sizeof(m_cell), "%d", MpSystem::LobbyGetNumPlayersThatHaveJoinedGame(&g, 1));
    return m_cell;
}

const char* MpSystemInterface::FillLobbyGamePlayersTabPanelCB(int row, int column) {
    if (row < 0) return column == 0 ? "Name" : column == 1 ? "Status" : "?";
    if (row >= m_game.num_players || row >= MPS_LOBBY_SEATS) return nullptr;
    const MpSystemLobbyGamePlayer& s = m_game.players[row];
    const char own = IsOwnIds(s.table_id, s.user_id);
    // Our own seat is shown as "You" and needs no lookup. Another player missing from the list
    // gets an empty name and "?" as status.
    const MpSystemPlayerList* entry = own ? nullptr : FindPlayer(s.table_id, s.user_id);
    if (column == 0) {
        if (own) return "You";
        snprintf(m_cell, sizeof(m_cell), "%s", entry ? entry->name : "");
        return m_cell;
    }
    if (!own && !entry) return "?";
    return MpLobbySeatStatusText(s.status, s.join_result);
}

// Colours the status column only. A seat on its way in pulses in grey, hosting and joined are
// green, and the rest, failed seats among them, are red.
const _ColourRGBA* MpSystemInterface::GetLobbyGamePlayersTextColourCB(int row, int column) {
    if (column != 1 || row < 0 || row >= m_game.num_players || row >= MPS_LOBBY_SEATS) return nullptr;
    const int s = m_game.players[row].status;
    if (s == MPS_SEAT_HOSTING || s == MPS_SEAT_JOINED) return &kGreen;
    if (s >= 2 && s <= 6) {
        // Row 0 moves the throb on; the other rows share its phase.
        const float dt = eng_main_frames_per_second > 0 ? eng_main_frames_per_second : 1.0f / 60;
        const float t = EngMiscThrobEffect(&m_throb_phase, row == 0 ? 3 * dt : 0, nullptr);
        // A throb value of 0.5 gives a grey of 0.8.
        const float g = 0.6f + 0.4f * t;
        // Kept in a member because the table receives a pointer to it, which must outlive this
        // call.
        m_colour = {g, g, g, 0.7f};
        return &m_colour;
    }
    return &kRed;
}
