// PreMpGameControl.cpp: the pre-game screen 'PRMP' and the network game control's screen callbacks.
#include "PreMpGameControl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "Countries.h"
#include "Davave.h"
#include "DavaveMp.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "Game.h"
#include "GameServer.h"
#include "GameServerVars.h"
#include "MWin.h"
#include "MWinScreens.h"
#include "MWinScriptButton.h"
#include "MWinTabPanel.h"
#include "Mp.h"
#include "MpGameChat.h"
#include "MpGameVars.h"
#include "MpPlayersPanel.h"
#include "MpPreGameControl.h"
#include "PlayersControl.h"
#include "RulesControl.h"
#include "UserClass.h"
#include "UserOptions.h"

namespace {

// Runs the screen where players gather before a network game and keeps the game's record, m_vars,
// with rules, computer players, wins and dealer. SetupCallbacks registers plain functions with the
// control, which calls back with this screen as context. The host encodes the record in
// GetOrFillServerVars and a guest decodes it there; the host's edits end in ServerVarsUpdated. The
// two Sync methods carry rules between the record and the game's own copy. After a game,
// GameFinished updates wins and dealer, GameIsOver submits the result and ReturnToScreen comes
// back here. EndNetworkGame must run before the control is destroyed.
const int kRecordBytes = PRE_MP_GAME_VARS_GAME_VARS + PRE_MP_GAME_VARS_PLAYERS;
// The network game's screens start the GUI only when it is off: at the table it stays on (the table's popups), and
// starting it again made every GUI texture load a second time.
const int kStartGuiWhenOff = -1;
// The two blocks are copied by byte count between m_vars and an MpGameVars, so a smaller struct
// would make those memcpy calls run past its end.
static_assert(sizeof(MpGameVars) >= (size_t)kRecordBytes, "the record's two blocks lie at the start of MpGameVars");

// The cast is unchecked: the context must be the PreMpGameCC that SetupCallbacks handed to the
// control.
PreMpGameCC* Self(void* context) { return (PreMpGameCC*)context; }

void InitScreenS(MpPreGameControl*, void* c) { Self(c)->InitAndStartScreen(); }
void SetupButtonsS(MpPreGameControl*, void* c) { Self(c)->SetupButtons(); }
void UpdateButtonsS(MpPreGameControl*, void* c) { Self(c)->UpdateButtons(); }
void ClearButtonsS(MpPreGameControl*, void* c) { Self(c)->ClearButtons(); }
void* ServerVarsS(MpPreGameControl*, char mode, const void* data, EngUInt32* size, void* c) {
    return Self(c)->GetOrFillServerVars(mode, data, size);
}
void FillSettingsS(MpPreGameControl*, void* block, EngUInt32* size, void* c) { Self(c)->FillPlayerSettings(block, size); }
char StartGameS(MpPreGameControl*, void* c) { return Self(c)->StartGame(); }
void ReturnS(MpPreGameControl*, void* c) { Self(c)->ReturnToScreen(); }
void GraphicsS(MpPreGameControl*, char created, void* c) { Self(c)->GraphicsCreatedOrDestroyed(created); }
char TimedOutS(MpPreGameControl*, char reset, void* c) { return Self(c)->PlayTimedOut(reset); }
char TakeOverS(MpPreGameControl*, char seat, MpPgPlayerLeftReason reason, void* c) {
    return Self(c)->TakeOverPlayer(seat, reason);
}
void DisconnectedS(MpPreGameControl*, MpPgPlayerLeftReason reason, const char* text, void* c) {
    Self(c)->DisconnectedFromGame(reason, text);
}
const char* WinsCellS(int row, int column, void* c) { return Self(c)->PanelCell(row, column); }

// Points into the user's saved options, so repairs in InitAndStartScreen and the copy in StartGame
// change the options themselves. Null without a game, user or options.
MpGameVars* OptionsMpGameVars(Game* game) {
    UserOptions* options = game && game->GetUser() ? game->GetUser()->GetOptions() : nullptr;
    return options ? &options->mp_options.game_vars : nullptr;
}

}  // namespace

// The two choices stand for a table of three or four seats. With 2 people, choice 0 gives 0 - 2 +
// 3 = 1 computer player and choice 1 gives 2; with 3 people they give 0 and 1.
int PreMpGameCompCountFromChoice(int people, int choice) { return choice - people + 3; }
// Inverse of the function above, and the two must change together: 2 people with 2 computer
// players give 2 + 2 - 3 = choice 1.
int PreMpGameChoiceFromCompCount(int people, int count) { return count + people - 3; }

PreMpGameCC::PreMpGameCC(MWinScreens* screens) : GameScreenCC(screens, "PreMpGame", &kPreMpGameWindow) {
    m_control = nullptr;
    m_chat = nullptr;
    memset(&m_link, 0, sizeof(m_link));
    m_panel_model = nullptr;
    SetHideText("Exit");
    // The control calls in before the screen is first shown: the GUI is known from the start.
    m_mwin = screens ? screens->GetMWin() : nullptr;
    // RemoveVars clears the buttons and InitVars the record; neither does the other's part, so a
    // new object needs both.
    RemoveVars();
    InitVars();
}

// The panel model belongs to this object; SetupCallbacks also deletes the old one before it makes
// another.
PreMpGameCC::~PreMpGameCC() { delete m_panel_model; }

// Forgets the record, including the wins and the dealer, when a game is left or the connection
// ends. The control, the link and the buttons are kept, so this alone does not detach the screen
// from the control.
void PreMpGameCC::InitVars() {
    m_players_panel = nullptr;
    memset(&m_vars, 0, sizeof(m_vars));
    m_vars.dealer = -1;
    m_comp_player_index = 0;
    m_rules_title_alpha = 0;
    m_wins_text[0] = 0;
    m_last_status[0] = 0;
    // MirrorControl computes a value from 0 to 3, so -1 never matches and the Start button is set
    // on the next pass.
    m_last_start = -1;
}

// The panel pointer has to go together with m_b, as it is a copy of m_b.players and would
// otherwise point at a removed button.
void PreMpGameCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    memset(&m_b, 0, sizeof(m_b));
    m_players_panel = nullptr;
}

char PreMpGameCC::AddControls(int layout) {
    UserScreensControl controls[PRE_MP_NUM_CONTROLS];
    PreMpGameLayoutControls(&m_b, controls);
    const char ok = AddControlsFromTable(controls, PRE_MP_NUM_CONTROLS, layout);
    if (m_b.comm_status) m_b.comm_status->Hide();
    // The alpha lives in the object and not in the button, so a layout rebuilt in the middle of
    // the fade continues where it was.
    if (m_b.rules_title) m_b.rules_title->SetTransparency(m_rules_title_alpha);
    // The new buttons have not yet been given the control's status and Start state, so the
    // remembered values are dropped to make MirrorControl compare afresh.
    m_last_status[0] = 0;
    m_last_start = -1;
    return ok;
}

char PreMpGameCC::SetupCallbacks(MpPreGameControl* control, const PreMpGameLink* link) {
    DebugInfoAlt(__PRETTY_FUNCTION__, ".");
    if (!control) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    m_control = control;
    // The link is copied, so the caller's struct may be temporary, but its context must stay valid
    // as long as the callbacks are used. A null link keeps the one set before.
    if (link) m_link = *link;
    // The entries are matched by position. Several share one signature, so two of them swapped
    // would still compile and silently call the wrong method.
    MpPgScreenCallbacks cbs = {InitScreenS, SetupButtonsS, UpdateButtonsS, ClearButtonsS, ServerVarsS, FillSettingsS,
                               StartGameS,  ReturnS,       GraphicsS,      TimedOutS,     TakeOverS,   DisconnectedS};
    control->SetupCallbacks(&cbs, this);
    delete m_panel_model;
    // A failed allocation leaves null here instead of throwing, which is why the uses of
    // m_panel_model elsewhere test it first.
    m_panel_model = new (std::nothrow) MpPlayersPanel(control);
    if (m_panel_model) m_panel_model->SetExtraColumns(1, WinsCellS, this, 20);
    // Chat options that were never set take the usual size and full opacity.
    UserOptions* options = GetGame() && GetGame()->GetUser() ? GetGame()->GetUser()->GetOptions() : nullptr;
    if (options) {
        if (options->mp_options.chat_size_percent == 0) options->mp_options.chat_size_percent = 75;
        if (options->mp_options.chat_fade_percent == 0) options->mp_options.chat_fade_percent = 100;
    }
    return 1;
}

// Detaches the screen from a control that is about to go. The other methods test m_control just
// for null, so a pointer left behind would still be used by the next TickCB. The panel model stays
// allocated but must drop its own pointer as well.
void PreMpGameCC::EndNetworkGame() {
    m_control = nullptr;
    m_players_panel = nullptr;
    if (m_panel_model) m_panel_model->ForgetControl();
}

void PreMpGameCC::InitAndStartScreen() {
    DebugInfoAlt(__PRETTY_FUNCTION__, ".");
    // Until SetupButtons sets this again, UpdateButtons refuses to work.
    m_players_panel = nullptr;
    Game* game = GetGame();
    MpGameVars* options = OptionsMpGameVars(game);
    if (options) {
        // One or two people need at least one computer player to reach three seats, so a count
        // below 1 at index 1 or 2 marks the saved options as unusable.
        if (options->num_comp_players[1] < 1 || options->num_comp_players[2] < 1) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Game vars num comp players not ok.");
            PlayersSetDefaultNumComputerPlayersForMpGames(options);
        }
        if (!RulesAreRulesOk(&options->rules)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Game vars rules not ok.");
            RulesSetDefaultRules(&options->rules);
        }
        memcpy(m_vars.game_vars, options, PRE_MP_GAME_VARS_GAME_VARS);
        // The players block directly follows the game vars in MpGameVars, hence the offset; the
        // record keeps the two as separate arrays.
        memcpy(m_vars.players, (const EngUInt8*)options + PRE_MP_GAME_VARS_GAME_VARS, PRE_MP_GAME_VARS_PLAYERS);
    }
    if (m_control) m_control->SetDebugLevels(1, 1, 0, 1);
    // SyncRulesFromGame copies nothing unless the game reports that a network game is being set up
    // or played, so the game is told before rules are exchanged.
    if (game) game->SetSettingUpOrPlayingMultiplayerGameVar(1);
    SyncRulesToGame();
    if (m_mwin && m_mwin->GetScreensIfAny()) {
        MWinScreens* screens = m_mwin->GetScreensIfAny();
        // With screens already showing, the change is made inside them; StartScreen is kept for
        // when they are off.
        if (screens->AreScreensOn()) {
            screens->GotoScreen(PRE_MP_GAME_SCREEN_ID, nullptr);
        } else {
            screens->StartScreen(PRE_MP_GAME_SCREEN_ID, kStartGuiWhenOff);
        }
    }
}

void PreMpGameCC::StartingCB(void*) {
    Game* game = GetGame();
    CountryCreateGraphics();
    Davave* davave = game ? game->GetDavave() : nullptr;
    // A table left from another game is ended here, but one that the link reports as running is
    // the network game itself and must survive a visit to this screen. Without a game_running
    // callback it counts as not running.
    if (davave && !(m_link.game_running && m_link.game_running(m_link.context))) davave->EndGame();
    if (m_control) m_control->OnStartingCB();
}

void PreMpGameCC::SetupButtons() {
    m_players_panel = (MWinTabPanel*)m_b.players;
    if (m_panel_model && m_players_panel) m_panel_model->Setup(m_players_panel, -1);
}

// The control's status line and Start button, as the control last set them.
void PreMpGameCC::MirrorControl() {
    if (!m_control) return;
    const char* status = m_control->GetStatusText();
    if (m_b.status && status && strcmp(status, m_last_status) != 0) {
        snprintf(m_last_status, sizeof(m_last_status), "%s", status);
        m_b.status->SetText(status[0] ? status : "Ok");
    }
    // Bit 0 is enabled and bit 1 is resuming, so one comparison notices a change in either: 3 is
    // an active "Resume", 2 a disabled "Resume" and 1 an active "Start".
    const int start = (m_control->IsStartEnabled() ? 1 : 0) | (m_control->AreWeResumingAGame() ? 2 : 0);
    if (m_b.start && start != m_last_start) {
        m_last_start = start;
        m_b.start->SetText(start & 2 ? "Resume" : "Start");
        m_b.start->Enable((char)(start & 1));
    }
}

void PreMpGameCC::TickCB() {
    // The control ticks first, so that a status it changes now is shown in the same frame.
    if (m_control) m_control->OnTickCB();
    MirrorControl();
    if (m_rules_title_alpha < 1 && m_b.rules_title && m_players_panel) {
        // Used as the length of a frame in seconds, despite its name, with 1/60 as the fallback.
        // At 1/60 the alpha grows by 0.025 a tick, so the fade from 0.1 to 1 takes about 36 ticks,
        // or 0.6 seconds.
        const float step = eng_main_frames_per_second > 0 ? eng_main_frames_per_second : 1.0f / 60;
        m_rules_title_alpha += 1.5f * step;
        if (m_rules_title_alpha > 1) m_rules_title_alpha = 1;
        m_b.rules_title->SetTransparency(m_rules_title_alpha);
    }
}

void PreMpGameCC::UpdateButtons() {
    // The pointer set by SetupButtons must still be the current layout's button. After a rebuild
    // it is null until SetupButtons runs again, and the control's update is refused until then.
    if (!m_players_panel || m_players_panel != (MWinTabPanel*)m_b.players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Buttons not setup.");
        return;
    }
    if (!m_b.rules_change) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Buttons not setup (2).");
        return;
    }
    if (m_panel_model) m_panel_model->Setup(m_players_panel, -1);
    MirrorControl();
    // A record whose rules fail the check is replaced by defaults, which also go to the game's
    // copy. Clearing it resets set_up too, so the code below takes the branch for a record that is
    // not set up.
    if (m_vars.set_up && !RulesAreRulesOk((const GameRules*)m_vars.game_vars)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad game vars for server.");
        memset(&m_vars, 0, sizeof(m_vars));
        PlayersSetDefaultNumComputerPlayersForMpGames(VarsOfRecord());
        RulesSetDefaultRules(&VarsOfRecord()->rules);
        SyncRulesToGame();
    }
    // A guest is here until the host's record arrives, and again after each finished game, because
    // GameFinished clears set_up. The rules and computer players are unknown then, so their
    // buttons are hidden, disabled or emptied.
    if (!m_vars.set_up) {
        if (m_b.comp_players) m_b.comp_players->Hide();
        if (m_b.comp_players_text) m_b.comp_players_text->Hide();
        if (m_b.comp_players_select) m_b.comp_players_select->Hide();
        m_b.rules_change->Disable();
        if (m_b.rules) ((MWinScriptButton*)m_b.rules)->ClearText();
        return;
    }
    UpdateCompPlayersButtons();
    m_b.rules_change->Enable(1);
    m_b.rules_change->SetText(m_control && m_control->IsHost() ? "Change" : "Info.");
    // The rules in force are the record's from its start and from every record that came in; they are not copied
    // again here, so that the host's changes on the rules screen stand until JustLeftRulesScreen sends them.
    DavaveScreens* screens = GetGame() ? GetGame()->GetScreens() : nullptr;
    if (screens && screens->GetRulesCC() && m_b.rules) {
        screens->GetRulesCC()->SetScriptButtonWithCurrentRules((MWinScriptButton*)m_b.rules);
    }
}

// The labels must agree with PreMpGameCompCountFromChoice: item 1 reads "2" with two people and
// "1" with three. The number of people is read on each call, and any other number or item gets an
// empty text.
const char* PreMpGameCC_FillCompPlayersChoiceCB(int item, MWinButton*, void* context) {
    PreMpGameCC* self = (PreMpGameCC*)context;
    const int people = self && self->GetControl() ? self->GetControl()->GetNumPlayers() : 0;
    static const char* const kTwo[] = {"1", "2"};
    static const char* const kThree[] = {"0", "1"};
    if (item < 0 || item > 1) return "";
    if (people == 2) return kTwo[item];
    if (people == 3) return kThree[item];
    return "";
}

void PreMpGameCC::UpdateCompPlayersButtons() {
    const int n = m_control ? m_control->GetNumPlayers() : 0;
    // n is 0 without a control, so this test also protects the direct uses of m_control below.
    if (n < 1 || !m_b.comp_players || !m_b.comp_players_text || !m_b.comp_players_select || !m_b.players) return;
    const char host = m_control->IsHost();
    if (n >= 4) {
        m_b.comp_players->Hide();
        m_b.comp_players_text->Hide();
        m_b.comp_players_select->Hide();
    } else {
        m_b.comp_players->ChoiceSetStringsCallback(2, PreMpGameCC_FillCompPlayersChoiceCB, this);
        // The count is stored per number of people, so each group size keeps its own setting; with
        // 3 people and 1 computer player the selection is 1 + 3 - 3 = 1.
        m_b.comp_players->ChoiceSetSel(PreMpGameChoiceFromCompCount(n, VarsOfRecord()->num_comp_players[n]));
        m_b.comp_players->Show();
        m_b.comp_players_text->Show();
        // Guests see the number of computer players but do not get the button that picks them.
        m_b.comp_players_select->Show(host);
    }
    m_b.comp_players->Enable(host);
    m_b.comp_players_select->Enable(host);
    // The table reaches down to the row, or over it when the row is hidden.
    const _Dimension* row = m_b.comp_players->GetOrigArea();
    _Dimension table = *m_b.players->GetOrigArea();
    if (n >= 4) {
        // Heights are worked out from the layout's areas. With the table at y 100 and the row at y
        // 500 and 40 high, four people give 500 + 40 - 100 = 440. With fewer, a table that comes
        // nearer than 10 to the row is cut to 500 - 10 - 100 = 390, which also undoes the longer
        // table when the fourth person leaves.
        table.height = row->y + row->height - table.y;
    } else if (table.y + table.height > row->y - 10) {
        table.height = row->y - 10 - table.y;
    }
    m_b.players->SetOrigArea(&table);
}

void PreMpGameCC::CompPlayersNumCB() {
    if (!m_control || !m_b.comp_players) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return;
    }
    const int n = m_control->GetNumPlayers();
    // The number of people is used as the array index, so it has to lie within the stored counts.
    if (n < 1 || n >= PRE_MP_COMP_COUNTS) return;
    // The record is changed before the control is notified, so a record requested in answer to the
    // notice already holds the new count.
    VarsOfRecord()->num_comp_players[n] = (EngInt8)PreMpGameCompCountFromChoice(n, m_b.comp_players->ChoiceGetSel());
    m_control->ServerVarsUpdated();
}

// Picks the computer players one after another: first set to 1 starts at index 0, and
// AfterCompPlayerChosen calls again with 0 for each further one. The graphics are created once at
// the start and destroyed once after the last choice.
void PreMpGameCC::CompPlayersSelectCB(char first) {
    if (!m_control) return;
    const int n = m_control->GetNumPlayers();
    const int count = n >= 1 && n < PRE_MP_COMP_COUNTS ? VarsOfRecord()->num_comp_players[n] : 0;
    DavaveScreens* screens = GetGame() ? GetGame()->GetScreens() : nullptr;
    PlayersCC* players = screens ? screens->GetPlayersCC() : nullptr;
    if (first) {
        if (count <= 0) {
            DebugInfoAlt(__PRETTY_FUNCTION__, "No computer players.");
            if (m_mwin) m_mwin->PopupMessage("There are no computer players.");
            return;
        }
        m_comp_player_index = 0;
        if (players) players->CreateGraphics();
    } else {
        m_comp_player_index++;
    }
    if (players) {
        // The lambda captures nothing, so it can serve as a plain callback, and the screen travels
        // as the context pointer. The choice is made on the record's own players block.
        players->ChangePlayerCB(m_comp_player_index, PlayersOfRecord(),
                                [](char result, int, int, void* c) { Self(c)->AfterCompPlayerChosen(result); }, this);
    }
}

void PreMpGameCC::AfterCompPlayerChosen(char) {
    const int n = m_control ? m_control->GetNumPlayers() : 0;
    // Read again after every choice, since the number of people, and with it the count, may have
    // changed while the chooser was open.
    const int count = n >= 1 && n < PRE_MP_COMP_COUNTS ? VarsOfRecord()->num_comp_players[n] : 0;
    // With a count of 2, index 0 is below 1 and the chooser opens again; index 1 is not, so the
    // round ends.
    if (m_comp_player_index < count - 1) {
        if (m_mwin) m_mwin->PopupNoticeForTime(nullptr, "Choose Next Computer Player", 1.0f, 1);
        CompPlayersSelectCB(0);
        return;
    }
    DavaveScreens* screens = GetGame() ? GetGame()->GetScreens() : nullptr;
    if (screens && screens->GetPlayersCC()) screens->GetPlayersCC()->DestroyGraphics();
    // The control is told once, after the last choice, and not for every computer player picked.
    if (m_control) m_control->ServerVarsUpdated();
}

// Mode 1 builds the host's record and returns a newly allocated block, which is not freed here and
// passes to the caller. Mode 0 takes in a received record and returns null on success as well as
// on failure, so its result tells the caller nothing; the log does.
void* PreMpGameCC::GetOrFillServerVars(char mode, const void* data, EngUInt32* size) {
    if (mode > 1 || !m_control || !size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return nullptr;
    }
    if (mode == 1) {
        if (!m_control->IsHost()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Not server.");
            return nullptr;
        }
        const int n = m_control->GetNumPlayers();
        // No record is built until every seat is ready and has a name. This also covers seat 0,
        // whose name is read below without another null test.
        for (int seat = 0; seat < n; seat++) {
            MpPgPlayerDetails* d = m_control->GetPlayerDetails((char)seat);
            if (!d) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Player %d not ready.", seat);
                return nullptr;
            }
            if (d->status < MPPG_STATUS_READY || !d->name[0]) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Player %d [%d %.20s] not ready.", seat, (int)d->status, d->name);
                return nullptr;
            }
        }
        snprintf(m_vars.host_name, sizeof(m_vars.host_name), "%.*s", (int)sizeof(m_vars.host_name) - 1,
                 m_control->GetPlayerDetails(0)->name);
        // Done only for the first record of a session. Later calls keep the wins and the dealer
        // that GameFinished has moved on. The dealer is drawn from the people's seats, 0 to 3 with
        // four of them, and the test for n <= 1 avoids a modulo by zero.
        if (!m_vars.set_up) {
            memset(m_vars.games_won, 0, sizeof(m_vars.games_won));
            m_vars.dealer = (EngInt8)(n <= 1 ? 0 : rand() % n);
            DebugInfoAlt(__PRETTY_FUNCTION__, "Set up server vars (dealer: %d  players: %d).", (int)m_vars.dealer, n);
            m_vars.set_up = 1;
        }
        // Picks up rules the host changed on the rules screen, which live in the game's copy until
        // now.
        SyncRulesFromGame();
        EngUInt8* out = (EngUInt8*)EngMalloc(PRE_MP_GAME_VARS_SIZE, __PRETTY_FUNCTION__, 0);
        if (!out) return nullptr;
        PreMpGameVarsEncode(&m_vars, out);
        *size = PRE_MP_GAME_VARS_SIZE;
        DebugInfoAlt(__PRETTY_FUNCTION__, "Get SV: [%d,%s] [%d %d %d %d] [%d %d %d]", (int)m_vars.set_up,
                     m_vars.host_name, m_vars.games_won[0], m_vars.games_won[1], m_vars.games_won[2],
                     m_vars.games_won[3], m_vars.game_vars[0], m_vars.game_vars[1], m_vars.game_vars[8]);
        return out;
    }
    if (*size != PRE_MP_GAME_VARS_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad size %u.", (unsigned)*size);
        return nullptr;
    }
    PreMpGameVars v;
    const char* reason = nullptr;
    // Decoding goes into a local record, and m_vars is replaced only after the size, the format
    // and the rules have passed, so a rejected block leaves the current record untouched.
    if (!PreMpGameVarsDecode(data, *size, &v, &reason)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad incoming vars (%s).", reason ? reason : "?");
        return nullptr;
    }
    if (!RulesAreRulesOk((const GameRules*)v.game_vars)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad incoming vars (rules).");
        return nullptr;
    }
    m_vars = v;
    DebugInfoAlt(__PRETTY_FUNCTION__, "Fill SV: [%d,%s] [%d %d %d %d] [%d %d %d]", (int)m_vars.set_up,
                 m_vars.host_name, m_vars.games_won[0], m_vars.games_won[1], m_vars.games_won[2], m_vars.games_won[3],
                 m_vars.game_vars[0], m_vars.game_vars[1], m_vars.game_vars[8]);
    if (!m_vars.set_up || !m_vars.host_name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad incoming vars [%d,%s].", (int)m_vars.set_up, m_vars.host_name);
    }
    // The game reads its rules from its own copy, so that copy has to follow each accepted record.
    SyncRulesToGame();
    // Restarts the fade in TickCB, so the rules title fades in again whenever a record arrives.
    m_rules_title_alpha = 0.1f;
    return nullptr;
}

// Asked first for the size (no block), then to fill a zeroed block of that size (no size).
void PreMpGameCC::FillPlayerSettings(void* block, EngUInt32* size) {
    if (!m_control || (!block && !size)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return;
    }
    if (m_control->GetLocalPlayer() < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No local player.");
        return;
    }
    // The settings are a single byte, and its size is reported to host and guest alike.
    if (size) *size = 1;
    // The host leaves its block as it was given. A guest takes over the first byte of seat 0, the
    // host's, provided that seat has details and at least one byte of settings; otherwise its
    // block stays unchanged too.
    if (!block || m_control->IsHost()) return;
    const MpPgPlayerSettings* host = m_control->GetPlayerSettings(0);
    if (m_control->GetPlayerDetails(0) && host && host->data && host->size >= 1) ((EngUInt8*)block)[0] = host->data[0];
}

char PreMpGameCC::StartGame() {
    if (!m_control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return 0;
    }
    if (!m_link.start_game) return 0;
    MpGameVars* options = OptionsMpGameVars(GetGame());
    // The host's agreed rules and computer players are saved to the user's options, from which
    // InitAndStartScreen fills the next record. A guest's own options are left alone, as the rules
    // played are not its choice.
    if (m_control->IsHost() && options) {
        SyncRulesFromGame();
        memcpy(options, m_vars.game_vars, PRE_MP_GAME_VARS_GAME_VARS);
        memcpy((EngUInt8*)options + PRE_MP_GAME_VARS_GAME_VARS, m_vars.players, PRE_MP_GAME_VARS_PLAYERS);
    }
    // The table is started by the linked callback; its failure is passed on as 0 to the control.
    if (!m_link.start_game(m_control, m_link.context)) return 0;
    m_control->SetDebugLevels(1, 1, 0, 1);
    return 1;
}

// Takes the result into the record for the next game. The host counts wins and moves the dealer
// on, while a guest just marks its record as not set up and waits for the host's next one.
void PreMpGameCC::GameFinished(const GameServerVars* vars) {
    if (!m_control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return;
    }
    if (m_control->GetLocalPlayer() < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Local player not set.");
        return;
    }
    if (!vars) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No vars.");
        return;
    }
    if (!m_control->IsHost()) {
        m_vars.set_up = 0;
        return;
    }
    char text[512];
    text[0] = 0;
    int winners = 0;
    for (int i = 0; i < vars->num_winners && i < GS_MAX_PLAYERS; i++) {
        const int seat = vars->winners[i];
        // Seats outside the server's players or the 11 win counters are skipped, so they neither
        // index past an array nor appear in the message.
        if (seat < 0 || seat >= GS_MAX_PLAYERS || seat >= 11) continue;
        DebugInfoAlt(__PRETTY_FUNCTION__, "Player %d (%s) won the game.", seat, vars->players[seat].name);
        m_vars.games_won[seat]++;
        // Each name is appended at the current end with the space that is left, so long names are
        // cut off and the text stays terminated. Two winners A and B give "A and B have won the
        // game."
        const size_t used = strlen(text);
        snprintf(text + used, sizeof(text) - used, "%s%s", winners ? " and " : "", vars->players[seat].name);
        winners++;
    }
    const int n = m_control->GetNumPlayers();
    // The deal passes around the people's seats and wraps: with 3 people, dealer 2 is followed by
    // 0.
    m_vars.dealer = (EngInt8)(m_vars.dealer + 1 >= n ? 0 : m_vars.dealer + 1);
    DebugInfoAlt(__PRETTY_FUNCTION__, "Games won: %d %d %d %d]", m_vars.games_won[0], m_vars.games_won[1],
                 m_vars.games_won[2], m_vars.games_won[3]);
    if (!winners) return;
    const size_t used = strlen(text);
    snprintf(text + used, sizeof(text) - used, winners == 1 ? " has won the game." : " have won the game.");
    m_control->SendChatTextToAllPlayers(1, -1, -1, text);
}

// Submits the result of a finished game. Guests return early, so the result is sent from the host
// alone; every other unmet condition is logged and ends the call as well.
void PreMpGameCC::GameIsOver() {
    if (!m_control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return;
    }
    if (!m_control->IsHost()) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Not server.");
        return;
    }
    Davave* davave = GetGame() ? GetGame()->GetDavave() : nullptr;
    GameServer* server = davave ? davave->GetGameServer() : nullptr;
    if (!server) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No game server.");
        return;
    }
    Mp* mp = GetGame()->GetMp();
    if (!mp) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mp");
        return;
    }
    const GameServerVars* vars = server->GetVars();
    if (!vars->game_over) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Game is not over.");
        return;
    }
    // Only games of people alone, three or four of them, are rated.
    const int type = m_control->GetGameType();
    const int people = m_control->GetNumPlayers();
    // The server's player count includes computer seats, so three people with one computer player
    // compare 3 with 4 and are not submitted.
    if ((type != MPPG_GAME_COMPETITIVE && type != MPPG_GAME_CASUAL) || people < 3 || people != vars->num_players) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Not submitting as game type %d, players %d.", type, people);
        return;
    }
    mp->NetworkGameHasBeenFinished();
    if (SubmitGameToServer(server, mp)) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Submitted game to server.");
        return;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not submit games to server.");
    // A popup that is already on is not replaced by this notice.
    if (m_mwin && !m_mwin->PopupIsOn()) m_mwin->PopupNoticeForTime("ERROR", "Could not submit games results.", 2.0f, 1);
}

char PreMpGameCC::SubmitGameToServer(GameServer* server, Mp* mp) {
    const GameServerVars* vars = server->GetVars();
    if (!vars->setup) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Game vars are not setup.");
        return 0;
    }
    // The nine rules the game was agreed with and two zeros, one digit each: a rule outside 0..9 makes the text too
    // long.
    const GameRules* r = (const GameRules*)m_vars.game_vars;
    char rules[32];
    snprintf(rules, sizeof(rules), "%d%d%d%d%d%d%d%d%d%d%d", r->game_length, r->pip_values, r->must_break_hearts,
             r->qs_breaks_hearts, r->bonus_card, r->points_in_first_trick, r->first_leader, r->passing,
             r->shoot_scoring, 0, 0);
    // Nine rules and two zeros of one digit each make 11 characters; a rule of 10 would make 12,
    // and the digits could no longer be told apart by position.
    if (strlen(rules) != 11) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Rules problem.");
        return 0;
    }
    // Starts at zero, so seats without a player are submitted with 0. The loop is bounded by the
    // player count and by both array sizes, as either array may be the shorter.
    EngInt16 totals[MPPG_MAX_SEATS] = {0};
    for (int i = 0; i < vars->num_players && i < GS_MAX_PLAYERS && i < MPPG_MAX_SEATS; i++) {
        totals[i] = (EngInt16)vars->players[i].total;
    }
    return mp->SubmitGameToServer(rules, totals, 1);
}

// Brings the host or a guest back from the table. The control is reset and the table stopped
// before the mode changes to menus and the screen is shown, so this screen starts with no game
// running and its StartingCB finds the old table gone.
void PreMpGameCC::ReturnToScreen() {
    if (!m_control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return;
    }
    DebugInfoAlt(__PRETTY_FUNCTION__, "Returning to mp pmg screen...");
    m_control->SetupUserMessageCallbacks(nullptr, nullptr, nullptr);
    m_control->ResetForRestartingAfterGameEnd();
    if (m_link.stop_game) m_link.stop_game(m_link.context);
    if (GetGame()) GetGame()->SetMode(GAME_MODE_MENUS);
    MWinScreens* screens = m_mwin ? m_mwin->GetScreensIfAny() : nullptr;
    if (!screens) return;
    // Screens that are off are started, another screen is switched, and if this one is already
    // showing nothing is done, so it is not set up twice.
    if (!screens->AreScreensOn()) {
        screens->StartScreen(PRE_MP_GAME_SCREEN_ID, kStartGuiWhenOff);
    } else if (screens->GetCurrentScreen() != PRE_MP_GAME_SCREEN_ID) {
        screens->GotoScreen(PRE_MP_GAME_SCREEN_ID, nullptr);
    }
}

// Called for both directions, so what is created here, the panel's graphics and the player
// textures, must be matched in the other branch.
void PreMpGameCC::GraphicsCreatedOrDestroyed(char created) {
    DebugInfoAlt(__PRETTY_FUNCTION__, "%d.", (int)created);
    Davave* davave = GetGame() ? GetGame()->GetDavave() : nullptr;
    if (created) {
        if (m_panel_model) m_panel_model->CreateGraphics();
        if (davave) davave->LoadPlayerTextures(1);
    } else {
        if (m_panel_model) m_panel_model->DestroyGraphics();
        if (davave) davave->DestroyPlayerTextures();
    }
}

char PreMpGameCC::PlayTimedOut(char reset) {
    // Asked every frame; only a running table has a play timer.
    if (!m_link.game_running || !m_link.game_running(m_link.context)) return 0;
    Davave* davave = GetGame() ? GetGame()->GetDavave() : nullptr;
    if (!davave) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal error.");
        return 0;
    }
    return davave->LocalPlayerTimedOut(reset);
}

// Returns 1 when the seat was taken over or no table is running and nothing has to be done, and 0
// when the takeover failed or the seat is the local player's own.
char PreMpGameCC::TakeOverPlayer(char seat, int reason) {
    if (!m_control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    if (seat == m_control->GetLocalPlayer()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "We have left.");
        return 0;
    }
    // This is only logged; the takeover goes ahead even if the control does not yet count the
    // player as gone.
    if (!m_control->HasPlayerLeft(seat)) DebugInfoAlt(__PRETTY_FUNCTION__, "Warning: Player %d has not left.", seat);
    if (!m_link.game_running || !m_link.game_running(m_link.context)) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Ignoring take over player %d as game not started.", seat);
        return 1;
    }
    // The table's network front hands the seat to a computer and, when the seat hosted, moves the game server here
    // or to the new host.
    Davave* davave = GetGame() ? GetGame()->GetDavave() : nullptr;
    DavaveMp* front = davave ? davave->GetDavaveMp() : nullptr;
    // Starts empty, so the chat gets a line only if the takeover wrote one.
    char line[128] = "";
    if (!front || !front->TakeOverPlayer(seat, (MpPgPlayerLeftReason)reason, line, sizeof(line))) return 0;
    if (m_chat && line[0]) m_chat->GetChat()->IncomingChatText("", line, 0);
    return 1;
}

// Cleans up after the connection has ended. The control exits first, then the record is forgotten,
// then the game leaves network mode and goes to the main menu.
void PreMpGameCC::DisconnectedFromGame(int reason, const char* text) {
    if (!m_control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return;
    }
    if (text && text[0]) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Disconnected [r:%d] [%s]", reason, text);
    } else {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Disconnected [r:%d]", reason);
    }
    m_control->Exit();
    InitVars();
    // The table drops the network game and the facade goes with the control; the menu's road back then leads to
    // the main menu, as the table is no longer a network game's.
    Game* game = GetGame();
    if (game) {
        game->MultiplayerGameHasBeenEnded();
        // The direct return is the fallback for when the menu's own way back reports that it did
        // not act.
        if (!game->MenuReturnToMainMenu()) game->ReturnToMainMenu();
    }
    // The reason comes up after the change to the main menu, and not at all if the text is null or
    // empty.
    if (m_mwin && text && text[0]) m_mwin->PopupMessage(text);
}

void PreMpGameCC::PauseGame() {
    MWinScreens* screens = m_mwin ? m_mwin->GetScreensIfAny() : nullptr;
    if (screens) screens->StartScreen(PAUSED_MP_GAME_SCREEN_ID, kStartGuiWhenOff);
}

// A game that is not over is logged, but the screen is shown all the same.
void PreMpGameCC::ReturnToPreGameScreen(char game_over) {
    if (!game_over) DebugErrorAlt(__PRETTY_FUNCTION__, "Game is not over.");
    if (m_control) ReturnToScreen();
}

void PreMpGameCC::LocalPlayerExiting() {
    // Exit is called only on a control that is set up, whereas the record is cleared in either
    // case.
    if (m_control && m_control->IsSetup()) m_control->Exit();
    InitVars();
}

void PreMpGameCC::LocalPlayerSuspending(char suspended) {
    if (!m_control) return;
    Davave* davave = GetGame() ? GetGame()->GetDavave() : nullptr;
    // Without a table the callback's context is null.
    m_control->LocalPlayerSuspendedGame(suspended, 1, &DavaveMp::EndGameDelayForMessagesTickCB_Static,
                                        davave ? davave->GetDavaveMp() : nullptr);
}

// The rules screen edits the game's copy, so the rules must be fetched into the record before the
// control is notified; the other way round, the old rules could go out. Only the host may do this.
void PreMpGameCC::JustLeftRulesScreen() {
    if (!m_control || !m_control->IsHost()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not server.");
        return;
    }
    SyncRulesFromGame();
    m_control->ServerVarsUpdated();
}

// Supplies the extra "Wins" column of the players panel. A negative row asks for the heading, and
// other rows are seats.
const char* PreMpGameCC::PanelCell(int row, int column) {
    if (row < 0) return column == MP_PANEL_BASE_COLUMNS ? "Wins" : "";
    if (!m_control || row >= m_control->GetNumPlayers()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad row %d (%d).", row, m_control ? m_control->GetNumPlayers() : 0);
        return "";
    }
    if (column != MP_PANEL_BASE_COLUMNS || row >= 11) return "";
    // The text is written to one shared member buffer, so a returned pointer holds its value only
    // until the next cell is asked for.
    snprintf(m_wins_text, sizeof(m_wins_text), "%d", m_vars.games_won[row]);
    return m_wins_text;
}

// The rules in force while the network game is set up are the record's; the game hub reads them from its own copy.
void PreMpGameCC::SyncRulesToGame() {
    Game* game = GetGame();
    if (!game) return;
    memcpy(game->GetMpGameVars(), m_vars.game_vars, PRE_MP_GAME_VARS_GAME_VARS);
    memcpy((EngUInt8*)game->GetMpGameVars() + PRE_MP_GAME_VARS_GAME_VARS, m_vars.players, PRE_MP_GAME_VARS_PLAYERS);
}

void PreMpGameCC::SyncRulesFromGame() {
    Game* game = GetGame();
    // Outside a network game the game's copy does not belong to this session, so the record keeps
    // its own rules.
    if (!game || !game->IsSettingUpOrPlayingMultiplayerGame()) return;
    memcpy(m_vars.game_vars, game->GetMpGameVars(), PRE_MP_GAME_RULES_SIZE);
}

void PreMpGameCC::QuitCB() {
    if (!m_control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return;
    }
    // Confirmation is asked for only if someone else would be affected and there is a GUI to ask
    // with; a player alone leaves at once.
    if (m_control->IsAnotherPlayerPresent() && m_mwin) {
        m_mwin->PopupOkCancel(nullptr,
                              "Are you sure you want to quit the game?\n\nThe network connection will be terminated "
                              "if you continue.",
                              QuitAnswerCB, this);
        return;
    }
    m_control->LocalPlayerLeft(MPPG_LEFT_FROM_PRE_GAME);
}

void PreMpGameCC::QuitAnswerCB(MWin*, char result, void* context) {
    PreMpGameCC* self = Self(context);
    // The control is tested again because EndNetworkGame may have cleared it while the question
    // was open. Any result other than 1 leaves the game as it is.
    if (result == 1 && self && self->m_control) self->m_control->LocalPlayerLeft(MPPG_LEFT_FROM_PRE_GAME);
}

void PreMpGameCC::RulesChangeCB() {
    if (!m_control) return;
    // The button stays enabled for guests, but it just explains who may change the rules.
    if (!m_control->IsHost()) {
        if (m_mwin) {
            m_mwin->PopupMessage(
                "Only the game creator can change the game rules.\n\nYou should agree on the rules over chat before you "
                "start the game.");
        }
        return;
    }
    // The control lets go of the buttons before the screen that holds them is left.
    m_control->ClearButtons();
    if (m_mwin && m_mwin->GetScreensIfAny()) m_mwin->GetScreensIfAny()->GotoScreen(RULES_SCREEN_ID, nullptr);
}

// Returns 1 for a button that belongs to this screen and 0 for one it does not know. A click on
// the players panel counts as handled although nothing is done for it.
char PreMpGameCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    if (IsBackButton(button)) {
        QuitCB();
    } else if (button == m_b.start) {
        if (m_control) m_control->OnStartCB();
    } else if (button == m_b.players) {
    } else if (button == m_b.rules_change) {
        RulesChangeCB();
    } else if (button == m_b.comp_players) {
        CompPlayersNumCB();
    } else if (button == m_b.comp_players_select) {
        CompPlayersSelectCB(1);
    } else {
        return 0;
    }
    return 1;
}
