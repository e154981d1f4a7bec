// MainControl.h: the main menu 'MAIN', the hub once a player is loaded: a game against the computer (new or
// continued), the network game, the game's other screens, the change of player, the account and the way out.
#pragma once

#include "EngTexture.h"
#include "GameScreenCC.h"

class MainCC final : public GameScreenCC {
public:
    explicit MainCC(MWinScreens* screens);
    ~MainCC();

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // The shared title and the heart picture; 1.
    char CreateGraphics();
    void DestroyGraphics();

    // Ends the screens and sits the player down at the table: type 1 against the computer, 2 a network game;
    // with resume set the saved game is played on. A game that cannot be set up returns to this menu.
    char StartGame(char type, char resume);
    // Drops the saved game: its file, the clock and the scores.
    void QuitGameCB();
    // The network game's start, from the network glue.
    void StartNewMpGame(char flag);
    // The visit to the other games (the Other Games button's): the catalogue prepared, the first visit marked.
    void OtherGamesCB();

private:
    char AddControls(int layout) override;
    void NewGameCB();
    void ContinueGameCB();
    void MpGameCB();
    void ConnectCB();
    void ChangePlayerCB();
    void UpdateContinueButton();
    static void MpGameConnectAccountCB_Static(MWin* mwin, char result, void* context);
    // The screen a button leads to, 0 for the buttons with an action of their own.
    EngUInt32 Destination(const MWinButton* button) const;

    MWinButton* m_title;
    MWinButton* m_new_game;
    MWinButton* m_continue_game;
    MWinButton* m_mp_game;
    MWinButton* m_options;
    MWinButton* m_rules;
    MWinButton* m_players;
    MWinButton* m_help;
    MWinButton* m_stats;
    MWinButton* m_awards;
    MWinButton* m_about;
    MWinButton* m_other_games;
    MWinButton* m_exit;
    MWinButton* m_heart;
    MWinButton* m_welcome;
    MWinButton* m_change_player;
    MWinButton* m_connect;
    MWinButton* m_rankings;
    MWinButton* m_version;
    EngTexture m_heart_tex;
    float m_blink;
};
