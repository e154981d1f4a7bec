// DirectClientControl.h: the manual connection client screen 'mpDC': a saved or typed address and port, and a
// search for a host there; a host found shows on the status line.
#pragma once

#include "DirectIpList.h"
#include "MpDirectLayouts.h"

class MpClientServer;

#define MP_DIRECT_CLIENT_SEARCH_TEXT \
    "Enter or select and IP address and a port number and then press \"Search for game\"."

class DirectClientCC final : public GameScreenCC {
public:
    explicit DirectClientCC(MWinScreens* screens);
    ~DirectClientCC();
    DirectClientCC(const DirectClientCC&) = delete;
    DirectClientCC& operator=(const DirectClientCC&) = delete;

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Info lines, the network client's level and the network layer's level.
    void SetDebugLevels(char info, char client, char base);
    // The player's list file; "" without a loaded player.
    const char* GetIpListFilename();
    void SaveIpList();
    void SetupButtons();
    char IsIpValid();
    char SearchForGame();
    // Stops a search and deletes the network client.
    void ExitDirectClientCC();

    void SearchCB();
    void IpListCB(const MWinButtonCallbackInfo* info);
    void QuitCB();
    void IpCB();
    void IpAddCB();
    void IpAddAfterPopupCB(char result);
    void IpDelCB();
    void PasteIpCB();

    const DirectClientButtons* GetButtons() const { return &m_b; }
    const DirectIpList* GetList() const { return &m_list; }
    char IsSearching() const { return m_searching; }
    char IsFound() const { return m_found; }

private:
    char AddControls(int layout) override;
    static const char* FillIpListCB(int item, MWinButton* button, void* context);
    static void IpAddAfterPopupCB_Static(MWin* mwin, char result, void* context);
    void BindPort();
    void TakeMessages(const char* note);

    DirectClientButtons m_b;
    DirectIpList m_list;
    char m_invalid_ip;
    char m_searching;
    char m_found;
    char m_debug[3];
    MpClientServer* m_client;
    char m_path[1024];
    char m_new_name[DIRECT_IP_NAME_SIZE];
    char m_row[DIRECT_IP_ROW_SIZE];
    EngUInt16 m_fallback_port;
    MpDirectStatusLine m_status;
};
