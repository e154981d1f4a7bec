// NetworkControlScreen.cpp: the lobby controller's screen side: the lobby panel made and fed with its settings,
// the lobby screen started, its buttons, title, popups and in-lobby status, the screens it shows on request, the
// lobby chat, and the panel's drawing and input over every screen.
#include <cstdio>
#include <cstring>
#include <new>

#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "Game.h"
#include "GameScreenCC.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinDesktop.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "MpChat.h"
#include "MpLobbyPanel.h"
#include "MpScreens.h"
#include "MpSystem.h"
#include "NetworkCC.h"
#include "NetworkControl.h"
#include "NetworkControlThread.h"
#include "UserOptionBlocks.h"
#include "Various.h"

namespace {

// Ties three separately living things together: the panel (m_mpsi), the chat (m_chat) and the
// lobby screen's controls (m_cc). The panel and chat outlast the screen, so they borrow its
// buttons: StartingCB hands them over when the screen starts, and ScreenControlsGoing takes them
// back before its windows are removed. Button presses go from ButtonsCallback to this class, the
// panel or the chat. Input is offered to the chat first and then to the panel. Each change of
// screen ends with UpdateInLobbyStatus, which tells the lobby client whether the player is in the
// lobby.
const char* const kPlayersInfo =
    "The \"Awards\" column shows the online awards this player has earned. The awards are shown in the same order "
    "as in the online awards listed in the game's \"Awards\" section.\n\nInformation about the \"Level\" (ranking) "
    "column is shown in your profile page.\n\nPlayers who's names are shown darker have not verified their account "
    "yet.";
const char* const kChatInfo =
    "As well as typing in the field provided, you can also press the Spacebar key to start a chat, and the Enter "
    "key to send it.\n\nOnly players that are listed as \"In Lobby\", \"Hosting\" and \"Joining\" can see and reply "
    "to chat texts.";

// The lobby's font: the GUI's main font, as the network game's screens use.
EngFont* LobbyFont(Game* game) {
    MWin* mwin = game->GetMWin();
    // The game's own font covers both a missing GUI and a GUI without font 0.
    EngFont* font = mwin ? mwin->GetFont(0) : nullptr;
    return font ? font : game->GetFont();
}

}  // namespace

// Needs the lobby thread and its client, and does nothing while a panel exists. If memory runs out
// m_mpsi stays null, which the other methods take as having no panel.
void NetworkControl::CreatePanel() {
    if (m_mpsi || !m_thread || !m_thread->GetMpSystem()) return;
    char name[32];
    snprintf(name, sizeof(name), "%s:MPSI", m_game->GetName());
    m_mpsi = new (std::nothrow) MpSystemInterface(m_thread->GetMpSystem(), this, name,
                                                  m_setup.switches[NC_SWITCH_PANEL] > 1 ? 2 : 0);
    if (!m_mpsi) return;
    // The settings are filled in before Setup, so the panel is not set up with empty ones.
    UpdateMpSystemVariables();
    m_mpsi->Setup();
    // The chat is not tied to the panel: DestroyPanel leaves it alone, so a panel made again finds
    // the chat already there.
    if (!m_chat && m_game->GetMWin()) {
        m_chat = new (std::nothrow) MpChat(m_game, LobbyFont(m_game), m_game->GetMWin(), 0);
        // Named once the login is through.
        if (m_chat) m_chat->Setup(nullptr, 0, 1);
    }
}

// The login may finish while another screen is showing. The chat then gets no buttons here, and
// StartingCB hands them over when the lobby screen starts.
void NetworkControl::ChatLoggedIn() {
    if (!m_chat) return;
    m_chat->Setup(m_game->GetPlayerName(), 0, 0);
    m_chat->SetSendTextCB(&SendChatTextCB, this, 0);
    const MpLobbyButtons* b = m_cc && IsLobbyScreenShowing() ? m_cc->GetButtons() : nullptr;
    if (b) {
        m_chat->SetButtons((MWinTabPanel*)b->chat_texts, b->chat_entry, b->chat_send);
    } else {
        m_chat->SetButtons(nullptr, nullptr, nullptr);
    }
}

// Takes back the name, the send callback and the buttons that ChatLoggedIn gave, so nothing typed
// is sent after the logout.
void NetworkControl::ChatLoggedOut() {
    if (!m_chat) return;
    m_chat->ClearPlayerName();
    m_chat->SetSendTextCB(nullptr, nullptr, 0);
    m_chat->SetButtons(nullptr, nullptr, nullptr);
}

// Setting the pointer to null lets CreatePanel build a new panel later.
void NetworkControl::DestroyPanel() {
    delete m_mpsi;
    m_mpsi = nullptr;
}

// Empty text, or text sent when there is no lobby client, is dropped silently.
void NetworkControl::SendChatTextCB(const char*, const char* text, void* context) {
    NetworkControl* nc = (NetworkControl*)context;
    MpSystem* mps = nc ? nc->GetMpSystem() : nullptr;
    if (mps && text && text[0]) mps->RequestChatText(text);
}

void NetworkControl::DeliverChatLine(const char* name, const char* text) {
    Log("NC> Chat: %s: %s", name, text);
    if (m_chat) m_chat->IncomingChatText(name, text, 0);
}

// Refills all of the panel's settings from the options, the GUI and the current screen, so it can
// be called again whenever one of them changes. Gives 0 only when there is no panel.
char NetworkControl::UpdateMpSystemVariables() {
    if (!m_mpsi) return 0;
    MpSystemInterfaceSettings* s = m_mpsi->GetSettings();
    const UserOptions* options = m_game->GetUserOptions();
    // Without user options the count is not shown.
    s->show_count = options ? (char)(options->mp_options.show_num_online != 0) : 0;
    s->screen_w = 640;
    s->screen_h = 480;
    s->font = LobbyFont(m_game);
    s->mwin = m_game->GetMWin();
    s->text_sx = s->text_sy = 1.0f;
    s->text_y_offset = 0;
    const float colour[4] = {0.7f, 0.6f, 0.4f, 1.0f};
    memcpy(s->box_colour, colour, sizeof(colour));
    s->max_alpha = 0.8f;
    s->fading = 1;
    s->min_alpha = 0.3f;
    // The box's highest alpha is the settings' until the corner buttons' fading sets another (SetTransparency); a
    // new layout keeps it.
    m_mpsi->GetBox()->SetFading(s->fading, s->max_alpha, s->min_alpha);
    snprintf(s->texture_file, sizeof(s->texture_file), "%s", "Online.png");
    s->awards_cb = m_setup.draw_awards;
    s->awards_context = m_setup.awards_context;
    // Cleared first, so that buttons of an earlier screen are not kept when m_cc is null and the
    // block below is skipped.
    m_mpsi->ClearControls(0);
    if (m_cc) {
        const MpLobbyButtons* b = m_cc->GetButtons();
        MWinWindow* w = m_cc->GetWindow();
        s->controls[MPSI_PLAYERS] = b->players;
        s->controls[MPSI_GAMES] = b->games;
        s->controls[MPSI_CREATE] = b->create_game;
        s->controls[MPSI_JOIN] = b->join_game;
        s->controls[MPSI_STATUS] = b->status;
        s->controls[MPSI_INFO] = b->info;
        // The panel's Back control is the window's own hide button, which exists only while the
        // window does.
        s->controls[MPSI_BACK] = w ? w->GetHideButton() : nullptr;
        s->controls[MPSI_GAME_PLAYERS] = b->game_players;
        s->controls[MPSI_INVITE] = b->game_invite;
        s->controls[MPSI_START] = b->game_start;
        s->controls[MPSI_END] = b->game_end;
    }
    if (m_thread) UpdateThreadsDetails();
    // These two come last because they work with the settings and controls put in place above.
    m_mpsi->UpdateRenderVariables();
    m_mpsi->UpdateButtons(0, 0);
    return 1;
}

// The result is 1 whatever Login does; it says nothing about being logged in.
char NetworkControl::SetupMpSystemControlAndLogin(char) {
    UpdateMpSystemVariables();
    Login();
    return 1;
}

// Run when the lobby screen starts, with its controls made. A null cc is reported by the
// assertion, but the code below uses cc without testing it, so the caller must pass a real one.
void NetworkControl::StartingCB(NetworkCC* cc) {
    DebugAssertAlt(cc != nullptr, __PRETTY_FUNCTION__, "No cc");
    // Stored first, because UpdateMpSystemVariables and UpdateTitleButton both read the screen's
    // controls through m_cc.
    m_cc = cc;
    UpdateMpSystemVariables();
    // Logged in already (Back from the lobby keeps the login), the login request finds nothing to do.
    SetupMpSystemControlAndLogin(0);
    UpdateTitleButton();
    // With a panel the status text starts empty and the buttons are refreshed. Without one there
    // is no lobby to report on, so the status button is hidden and the info says offline.
    if (m_mpsi) {
        m_mpsi->SetStatusButtonText("");
        m_mpsi->UpdateButtons(1, 1);
    } else if (cc->GetButtons()->status) {
        cc->GetButtons()->status->Hide();
        if (cc->GetButtons()->info) cc->GetButtons()->info->SetText("You are offline.");
    }
    const MpLobbyButtons* b = cc->GetButtons();
    if (m_chat) m_chat->SetButtons((MWinTabPanel*)b->chat_texts, b->chat_entry, b->chat_send);
    UpdateInLobbyStatus();
}

// The title follows the game type in m_mp's details, and is plain "Lobby" while there is no m_mp.
void NetworkControl::UpdateTitleButton() {
    MWinWindow* w = m_cc ? m_cc->GetWindow() : nullptr;
    if (!w) return;
    if (!m_mp) {
        w->SetTitle("Lobby");
        return;
    }
    const MpDetails* d = m_mp->Details();
    char title[128];
    switch (d->game_type) {
        case 2: snprintf(title, sizeof(title), "Competitive Games Lobby"); break;
        case 3: snprintf(title, sizeof(title), "Casual Games Lobby"); break;
        case 10:
            // The room is named only once the thread's details are marked as set up: a room "Den"
            // then gives Lobby for "Den", and before that the title is "Private Lobby".
            if (m_thread && m_thread->GetDetails()->set_up == 1) {
                snprintf(title, sizeof(title), "Lobby for \"%s\"", d->room);
            } else {
                snprintf(title, sizeof(title), "Private Lobby");
            }
            break;
        case 11: snprintf(title, sizeof(title), "Local Network Games Lobby"); break;
        default: snprintf(title, sizeof(title), "Online Lobby"); break;
    }
    w->SetTitle(title);
}

// Reads the screen showing at the moment of the call, so it has to be called after a screen change
// and not before it.
void NetworkControl::UpdateInLobbyStatus() {
    MpSystem* mps = GetMpSystem();
    if (!mps) return;
    mps->SetPlayerIsInLobbyVar(IsLobbyScreenShowing());
}

// Has to run while the controls still exist: afterwards neither the chat nor the panel holds a
// pointer into the screen.
void NetworkControl::ScreenControlsGoing() {
    if (m_chat) m_chat->SetButtons(nullptr, nullptr, nullptr);
    // The controls are only touched while the screen's window stands.
    if (m_mpsi) m_mpsi->ClearControls(m_cc && m_cc->GetWindow() ? 1 : 0);
}

// The order matters: the chat and panel let go of the controls, then the windows are removed, and
// last m_cc forgets its pointers to them.
void NetworkControl::ClearScreenVariables() {
    ScreenControlsGoing();
    if (!m_cc) return;
    MWinWindow* w = m_cc->GetWindow();
    MWinCollection* collection = w ? w->GetCollection() : nullptr;
    if (collection) {
        MWinDesktop* desktop = collection->GetDesktop();
        if (desktop) {
            char id[64];
            // Copied so that the id handed to RemoveCollection does not rest on the collection
            // being removed.
            snprintf(id, sizeof(id), "%s", collection->GetID());
            desktop->RemoveCollection(id);
        } else {
            collection->RemoveAllWindows();
        }
    }
    m_cc->RemoveVars();
}

// Does nothing when the lobby is already showing, so a repeated request does not tear down the
// live screen.
void NetworkControl::GotoListScreenCB() {
    if (IsLobbyScreenShowing()) return;
    ClearScreenVariables();
    MWin* mwin = m_game->GetMWin();
    if (mwin && mwin->PopupIsOn()) return;
    if (m_setup.go_to_screen) m_setup.go_to_screen(1, 0, m_setup.context);
    UpdateInLobbyStatus();
}

// The popup test comes before the clearing, so a screen under a popup keeps its controls. The
// flags are the reverse of those in GotoListScreenCB: 0, 1 asks for the options and 1, 0 for the
// lobby.
void NetworkControl::DoGotoOptionsScreenCB() {
    MWin* mwin = m_game->GetMWin();
    if (mwin && mwin->PopupIsOn()) return;
    ClearScreenVariables();
    if (m_setup.go_to_screen) m_setup.go_to_screen(0, 1, m_setup.context);
    UpdateInLobbyStatus();
}

void NetworkControl::BackCB() {
    if (m_asleep) {
        Log("Should not be called while asleep");
        return;
    }
    MWin* mwin = m_game->GetMWin();
    // An open popup is closed rather than allowed to block Back.
    if (mwin && mwin->PopupIsOn()) mwin->PopupTurnOff();
    AfterBackPopupCB(1);
}

void NetworkControl::AfterBackPopupCB(char) {
    MWin* mwin = m_game->GetMWin();
    DavaveScreens* screens = m_game->GetScreens();
    // Read before the screen is cleared and left, as it decides where Back leads.
    const EngUInt32 previous = screens ? screens->GetPreviousScreen() : 0;
    ClearScreenVariables();
    if (mwin) {
        // Coming from the multiplayer options, select or network screen, or from none (0), Back
        // leads to the main screen, so the player is not sent round among those screens. From
        // another screen it returns there.
        if (previous == MP_OPTIONS_SCREEN_ID || previous == MP_SELECT_SCREEN_ID || previous == MP_NETWORK_SCREEN_ID ||
            !previous) {
            GameScreensGoto(mwin, m_setup.main_screen_id);
        } else {
            mwin->GoBackToPreviousScreen();
        }
    }
    UpdateInLobbyStatus();
}

void NetworkControl::HelpCB() {
    MWin* mwin = m_game->GetMWin();
    if (!mwin || !mwin->IsOn() || mwin->PopupIsOn()) return;
    // The texts apply to the next popup, so they are set just before it. AfterHelpPopupCB gets 1
    // for "Help Page" and 2 for "Forums".
    mwin->PopupChangeButtonTextsForNextPopup("Help Page", "Forums", "Cancel");
    mwin->PopupYesNoCancel(nullptr, "Go online to the network help page or to the forums?", &AfterHelpPopupCB_Static,
                           this);
}

void NetworkControl::AfterHelpPopupCB_Static(MWin*, char result, void* context) {
    if (context) ((NetworkControl*)context)->AfterHelpPopupCB(result);
}

// Anything but 1 or 2 counts as Cancel and keeps the login. Otherwise the player is logged out and
// taken off the lobby screen before the page is opened.
void NetworkControl::AfterHelpPopupCB(char result) {
    if (result != 1 && result != 2) return;
    Logout();
    AfterBackPopupCB(1);
    // No question; at full screen the program ends before the page opens, in a window it opens at once.
    VariousGoOnlineToPlondervik(m_game->GetMWin(), nullptr, result == 1 ? "network/help" : "davave/forums/index.html",
                                0, 0, 1, 0);
}

void NetworkControl::PlayersInfoCB() {
    MWin* mwin = m_game->GetMWin();
    if (mwin && mwin->IsOn() && !mwin->PopupIsOn()) mwin->PopupMessage(kPlayersInfo);
}

void NetworkControl::ChatInfoCB() {
    MWin* mwin = m_game->GetMWin();
    if (mwin && mwin->IsOn() && !mwin->PopupIsOn()) mwin->PopupMessage(kChatInfo);
}

// Gives 1 when the press was dealt with here; otherwise the chat's answer, or 0 without a chat.
// The null test on button at the top also keeps it from matching a control that is null.
char NetworkControl::ButtonsCallback(NetworkCC* cc, MWinButton* button, _MWinButtonCallbackInfo* info) {
    if (!cc || !button) return 0;
    const MpLobbyButtons* b = cc->GetButtons();
    MWinWindow* w = cc->GetWindow();
    if (w && button == w->GetHideButton()) {
        BackCB();
    } else if (w && button == w->GetExtraButton()) {
        HelpCB();
    } else if (button == b->sleep) {
        SleepCB();
    } else if (button == b->sleep_info) {
        SleepInfoCB();
    } else if (button == b->players_info) {
        PlayersInfoCB();
    } else if (button == b->chat_info) {
        ChatInfoCB();
    } else if (m_mpsi && button == b->games) {
        m_mpsi->UpdateButtons(0, 0);
    } else if (m_mpsi && button == b->join_game) {
        m_mpsi->LobbyJoinGameCB();
    } else if (m_mpsi && button == b->create_game) {
        m_mpsi->LobbyCreateNewGameCB();
    } else if (m_mpsi && button == b->game_invite) {
        m_mpsi->LobbyInvitePlayersCB();
    } else if (m_mpsi && button == b->game_start) {
        m_mpsi->LobbyStartGameCB();
    } else if (m_mpsi && button == b->game_end) {
        m_mpsi->LobbyEndGameCB();
    } else {
        return m_chat ? m_chat->ButtonsCallback(button, info) : 0;
    }
    return 1;
}

void NetworkControl::ShowButton(char show, char immediate) {
    if (m_mpsi) m_mpsi->ShowButton(show, immediate);
}

void NetworkControl::SetTransparency(float alpha) {
    if (m_mpsi) m_mpsi->SetTransparency(alpha);
}

void NetworkControl::ResolutionChanged() {
    if (m_mpsi) m_mpsi->UpdateRenderVariables();
    if (m_chat) m_chat->ResolutionChanged();
}

// The panel is drawn over whichever screen is showing, the chat only over the lobby screen and not
// while a text field is being edited.
void NetworkControl::Render() {
    if (m_asleep) return;
    if (m_mpsi) m_mpsi->Render();
    if (m_chat && InChatArea(0)) m_chat->Render();
}

// A non-zero argument asks only whether the lobby screen is up with a chat; 0 also requires that
// no text is being edited, so that typing in a field does not reach the chat.
char NetworkControl::InChatArea(char any) {
    MWin* mwin = m_game->GetMWin();
    if (!m_chat || !mwin || !mwin->AreScreensOn() || !IsLobbyScreenShowing()) return 0;
    return any || !mwin->IsTextBeingEdited();
}

char NetworkControl::IsChatsChatModeOn() { return m_chat && m_chat->IsOn(); }

// Gives 1 when the input was taken. The chat is asked first, and what it leaves goes to the panel.
char NetworkControl::ProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2) {
    if (m_asleep) {
        Log("Should not be called while asleep");
        return 0;
    }
    // The Spacebar that opened the chat's entry line also arrives as a typed character: it is not the line's text.
    const char swallow_space = m_chat_space_pending;
    // The flag lasts for one input. Space pressed opens the line and sets it; if a typed ' ' comes
    // next it is swallowed, and if anything else comes next the flag is simply gone and later
    // spaces are kept.
    m_chat_space_pending = 0;
    if (swallow_space && type == ENG_INPUT_CHAR && parm1 == ' ') return 1;
    MWin* mwin = m_game->GetMWin();
    // A popup over the lobby screen keeps its keys.
    if (InChatArea(0) && !(mwin && mwin->PopupIsOn())) {
        const char was_on = m_chat->IsOn();
        if (m_chat->ProcessInput(type, parm1, parm2)) {
            // Set only if this very key press turned the chat on; a space typed into a chat
            // already open leaves it clear.
            m_chat_space_pending = !was_on && m_chat->IsOn() && type == ENG_INPUT_KEY_DOWN && parm1 == ' ';
            return 1;
        }
    }
    return m_mpsi ? m_mpsi->ProcessInput(type, parm1, parm2) : 0;
}

// Without a panel there is nothing to make, which counts as success.
char NetworkControl::CreateGraphics() {
    if (!m_mpsi) return 1;
    return m_mpsi->CreateGraphics(0, nullptr);
}

void NetworkControl::DestroyGraphics() {
    if (m_mpsi) m_mpsi->DestroyGraphics();
}
