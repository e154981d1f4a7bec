// DirectServerControl.h: the manual connection host screen 'mpDS': this computer's addresses to pass on, the port,
// and a server that waits for the other player's client screen; a connection shows on the status line.
#pragma once

#include "EngTypes.h"
#include "MpDirectLayouts.h"

class MpClientServer;

class DirectServerCC final : public GameScreenCC {
public:
    explicit DirectServerCC(MWinScreens* screens);
    ~DirectServerCC();
    DirectServerCC(const DirectServerCC&) = delete;
    DirectServerCC& operator=(const DirectServerCC&) = delete;

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    void SetDebugLevels(char info, char server, char base);
    void SetupButtons();
    void PortCB();
    char HostGame();
    void HostCB();
    // 0 the first local address, 1 the second, 2 the Internet address.
    void CopyIpCB(int which);
    void QuitCB();
    // Stops hosting and deletes the client-server.
    void ExitDirectServer();

    const DirectServerButtons* GetButtons() const { return &m_b; }
    char IsHosting() const { return m_hosting; }
    char IsClientConnected() const { return m_client_connected; }

private:
    char AddControls(int layout) override;

    DirectServerButtons m_b;
    char m_hosting;
    char m_client_connected;
    char m_debug[3];
    MpClientServer* m_server;
    EngUInt16 m_fallback_port;
    MpDirectStatusLine m_status;
};
