// PlayersControl.h: the players screen 'PLRS': 3 or 4 players at the table, and which of the 17 computer persons
// plays each computer seat, chosen from the "CHOOSE PLAYER" list with their pictures and flags; locked while a
// saved game lasts.
#pragma once

#include "GameScreenCC.h"
#include "Players.h"

class EngTexture;

// Told when a caller's "CHOOSE PLAYER" list closes: the result (1 OK), the seat and the person chosen.
typedef void (*PlayersDoneCB)(char result, int seat, int person, void* context);

class PlayersCC final : public GameScreenCC {
public:
    explicit PlayersCC(MWinScreens* screens);
    ~PlayersCC();

    void RemoveVars() override;
    void StartingCB(void* param) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Opens the "CHOOSE PLAYER" list for computer seat k (0 to 2). With a target and a callback the choice is
    // written there and the callback told, OK or not; otherwise it goes to the player's options.
    void ChangePlayerCB(int seat, GamePlayers* target, PlayersDoneCB done, void* context);
    // The pictures of the 17 persons; 1 when every one was loaded.
    char CreateGraphics();
    void DestroyGraphics();

private:
    char AddControls(int layout) override;
    void NumPlayersCB();
    void BackCB();
    void UnlockCB();
    void PlayerPanelDoneCB(char result);
    // enabled -1 keeps the stored state.
    void UpdateButtons(char enabled);
    // The picture and flag of a person: n 91 to 93 for the seats' picture buttons, else a list row n.
    void PlayerPanelExtraRenderCB(MWinButton* button, _Dimension* area, int n);
    GamePlayers* Players();

    static const char* PlayerPanelStringsCB_Static(int row, MWinButton* button, void* context);
    static void PlayerPanelExtraRenderCB_Static(MWinButton* button, _Dimension* area, MWinTextureState state,
                                                int value, void* context);
    static void PlayerPanelDoneCB_Static(MWin* mwin, char result, void* context);

    MWinButton* m_frame;
    MWinButton* m_num_text;
    MWinButton* m_num;
    // Per computer seat: label, picture and name.
    MWinButton* m_seat_text[3];
    MWinButton* m_seat_pic[3];
    MWinButton* m_seat_name[3];
    int m_num_players_sel;
    int m_chosen_person;
    int* m_chosen_person_p;
    int m_changing_seat;
    GamePlayers* m_target_players;
    PlayersDoneCB m_done_cb;
    void* m_done_context;
    EngTexture* m_person_textures[PLAYERS_NUM_AI_PLAYERS];
    EngInt16 m_person_countries[PLAYERS_NUM_AI_PLAYERS];
    EngInt8 m_settings_enabled;
};
