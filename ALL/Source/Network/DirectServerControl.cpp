// DirectServerControl.cpp: the manual connection host screen: the addresses shown and copied, and the server on
// the player's network port.
#include "DirectServerControl.h"

#include <string.h>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScreens.h"
#include "MpClientServer.h"
#include "MpSystemGetIp.h"
#include "Various.h"

// Hosts a game from a screen: entering it makes the client-server, shows this computer's addresses
// and starts listening, and the buttons stop or restart that, change the port or copy an address.
// m_hosting is the state the rest follows: HostCB flips it, SetupButtons brings the controls in
// line with it and TickCB does nothing without it. StartingCB has to run before HostCB can work,
// since it makes m_server. Leaving by QuitCB or by the destructor goes through ExitDirectServer,
// which deletes the server.
DirectServerCC::DirectServerCC(MWinScreens* screens)
    : GameScreenCC(screens, "DirectServer", &kGameScreenFullWindow),
      m_hosting(0),
      m_client_connected(0),
      m_server(nullptr),
      m_fallback_port(0) {
    m_mwin = screens ? screens->GetMWin() : nullptr;
    memset(m_debug, 0, sizeof(m_debug));
    RemoveVars();
}

DirectServerCC::~DirectServerCC() {
    ExitDirectServer();
}

void DirectServerCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    // The control pointers become null, which the checks in the other methods rely on; m_server
    // and m_hosting keep their values, so clearing the controls does not stop a running server.
    memset(&m_b, 0, sizeof(m_b));
}

char DirectServerCC::AddControls(int layout) {
    UserScreensControl controls[DIRECT_SERVER_NUM_CONTROLS];
    DirectServerLayoutControls(&m_b, EngSettingsGetString(ENG_SETTING_IP_LOOKUP_CAPTION), controls);
    const char ok = AddControlsFromTable(controls, DIRECT_SERVER_NUM_CONTROLS, layout);
    DirectLayoutFinish(m_b.status, layout);
    return ok;
}

void DirectServerCC::SetDebugLevels(char info, char server, char base) {
    m_debug[0] = info;
    m_debug[1] = server;
    m_debug[2] = base;
}

void DirectServerCC::StartingCB(void*) {
    // A server left from an earlier start is kept with its hosting state; a new one resets the two
    // flags.
    if (!m_server) {
        m_server = MpDirectStartNetwork("DirectServer", this, m_debug);
        if (!m_server) {
            GoBack();
            return;
        }
        m_hosting = 0;
        m_client_connected = 0;
    }
    SetupButtons();
    // The order follows the first three outputs of MpSystemGetIpAddresses, so fields, copies and
    // addresses share one index; CopyIpCB counts the other way round, with 0 for lip1.
    MWinButton* fields[3] = {m_b.iip, m_b.lip2, m_b.lip1};
    MWinButton* copies[3] = {m_b.copy_iip, m_b.copy_lip2, m_b.copy_lip1};
    for (MWinButton* f : fields) {
        if (f) f->SetText("");
    }
    if (m_mwin) m_mwin->PopupNoticeShowItAndRemoveIt(nullptr, "Getting IP Addresses...");
    char addresses[3][MP_IP_ADDRESS_SIZE];
    memset(addresses, 0, sizeof(addresses));
    MpSystemGetIpAddresses(addresses[0], addresses[1], addresses[2], nullptr, nullptr);
    for (int i = 0; i < 3; i++) {
        if (fields[i]) fields[i]->SetText(addresses[i]);
        if (copies[i]) copies[i]->Enable(addresses[i][0] != 0);
    }
    // HostCB is a toggle, so calling it while a kept server is hosting would stop it.
    if (!m_hosting) HostCB();
}

void DirectServerCC::SetupButtons() {
    if (!m_b.port) return;
    PortCB();
    if (m_b.quit) m_b.quit->SetEscapeButtonForParentWindow();
    m_b.port->Enable(!m_hosting);
    if (!m_hosting && m_b.status) m_b.status->SetText("Press \"Host Game\" to start hosting a game.");
    TickCB();
}

void DirectServerCC::PortCB() {
    EngUInt16* port = MpDirectOptionsPort(GetGame(), &m_fallback_port);
    // The value is corrected in place through the pointer, so a port of 80 becomes 1024 where it
    // is stored; the 16-bit type bounds it above.
    if (*port < 1024) *port = 1024;
    if (m_b.port) m_b.port->TextEditRegisterUInt16Variable(port, 7);
}

// Needs m_server and m_b.host to be non-null, which HostCB checks first. On failure m_hosting
// stays 0, so the SetupButtons call that follows leaves the port editable for another try.
char DirectServerCC::HostGame() {
    const int port = *MpDirectOptionsPort(GetGame(), &m_fallback_port);
    if (!m_server->CreateServer(1, port)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create server");
        MpDirectStartFailed(m_server, m_mwin, "Could not host a game.\n\nTry changing the port number.");
        return 0;
    }
    m_b.host->SetText("Stop Hosting");
    m_hosting = 1;
    m_client_connected = 0;
    m_status.Restart();
    return 1;
}

void DirectServerCC::HostCB() {
    if (!m_server || !m_b.host) return;
    if (m_hosting) {
        m_server->Exit();
        m_b.host->SetText("Host Game");
        m_hosting = 0;
    } else {
        HostGame();
    }
    SetupButtons();
}

void DirectServerCC::CopyIpCB(int which) {
    MWinButton* fields[3] = {m_b.lip1, m_b.lip2, m_b.iip};
    if (which < 0 || which > 2 || !fields[which]) return;
    if (!fields[which]->HasText()) return;
    char copy[64];
    EngSafeStrcpy(copy, fields[which]->GetTextP(), sizeof(copy));
    if (copy[0]) VariousCopyClipboardFromString(copy);
}

void DirectServerCC::ExitDirectServer() {
    m_hosting = 0;
    m_client_connected = 0;
    delete m_server;
    m_server = nullptr;
}

void DirectServerCC::QuitCB() {
    ExitDirectServer();
    GoBack();
}

void DirectServerCC::TickCB() {
    if (!m_hosting || !m_server) return;
    MpClientServerMessageInfo info;
    memset(&info, 0, sizeof(info));
    // Messages are taken off the queue and freed unread; a connection is noticed by the opponent
    // count below.
    while (m_server->GetAnyMessages(&info, 0)) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Server> Movement");
        if (info.data) m_server->FreeMessage(&info);
    }
    if (!m_client_connected && m_server->ServerGetNumOpponentsConnected() > 0) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "Server> %d clients connected.", m_server->ServerGetNumOpponentsConnected());
        // Set on the first connection and kept until hosting starts again or the server is
        // deleted; the restarted status line gets its new text on the next tick.
        m_client_connected = 1;
        m_status.Restart();
        return;
    }
    m_status.Show(m_b.status, m_client_connected, "Waiting for opponent to connect", "Got connection from client");
}

char DirectServerCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    if (button == m_b.port) {
        PortCB();
    } else if (button == m_b.host) {
        HostCB();
    } else if (button == m_b.copy_lip1) {
        CopyIpCB(0);
    } else if (button == m_b.copy_lip2) {
        CopyIpCB(1);
    } else if (button == m_b.copy_iip) {
        CopyIpCB(2);
    } else if (button == m_b.quit) {
        QuitCB();
    } else if (button == m_b.iip_lookup) {
        VariousGoOnlineNow(EngSettingsGetString(ENG_SETTING_IP_LOOKUP_PAGE));
    } else {
        return 0;
    }
    return 1;
}
