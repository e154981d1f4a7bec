// PreMpGameControl.h: the pre-game screen 'PRMP' of a network game and the game's partner of the network game
// control: its twelve screen callbacks, the settings record the host sends, games won, the first dealer, the
// computer players and the take-over of a departed player.
#pragma once

#include "MpGameLayouts.h"
#include "PreMpGameVarsWire.h"

struct _GameServerVars;
class GameServer;
class Mp;
class MpPreGameControl;
class MpGameChat;
class MpPlayersPanel;
struct _GamePlayers;
class MWinTabPanel;
struct _MpGameVars;

// What the screen needs of the network game facade: the table's network game is started and stopped there.
struct PreMpGameLink {
    char (*start_game)(MpPreGameControl* control, void* context);  // 1 when the table's game started
    void (*stop_game)(void* context);
    char (*game_running)(void* context);
    void* context;
};

class PreMpGameCC final : public GameScreenCC {
public:
    explicit PreMpGameCC(MWinScreens* screens);
    ~PreMpGameCC();

    void InitVars();
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Binds the screen to a network game's control (its callbacks and the players table's extra column).
    char SetupCallbacks(MpPreGameControl* control, const PreMpGameLink* link);
    // Network play ends: the control is about to be deleted, and the screen lets go of it.
    void EndNetworkGame();
    void SetChat(MpGameChat* chat) { m_chat = chat; }
    MpPreGameControl* GetControl() const { return m_control; }
    const PreMpGameVars* GetServerVars() const { return &m_vars; }
    const PreMpGameButtons* GetButtons() const { return &m_b; }

    // The game was played to its end (the host tallies the winners of the table's state) and the players return.
    void GameFinished(const _GameServerVars* vars);
    // The table saw its game over: the host reports a rated game's result.
    void GameIsOver();
    // The finished game's rules and totals sent to the web service through the facade; 1 when it was stored.
    char SubmitGameToServer(GameServer* server, Mp* mp);
    void JustLeftRulesScreen();
    // Leaving the table of a running network game: the paused screen; leaving a finished one: this screen.
    void PauseGame();
    void ReturnToPreGameScreen(char game_over);
    void LocalPlayerExiting();
    // The computer goes to sleep (1) or woke (0): the others are told, the machine kept running until the notice
    // is out.
    void LocalPlayerSuspending(char suspended);

    // The twelve callbacks, reached through the control.
    void InitAndStartScreen();
    void SetupButtons();
    void UpdateButtons();
    void ClearButtons() { m_players_panel = nullptr; }
    void* GetOrFillServerVars(char mode, const void* data, EngUInt32* size);
    void FillPlayerSettings(void* block, EngUInt32* size);
    char StartGame();
    void ReturnToScreen();
    void GraphicsCreatedOrDestroyed(char created);
    char PlayTimedOut(char reset);
    char TakeOverPlayer(char seat, int reason);
    void DisconnectedFromGame(int reason, const char* text);

    // The computer-player row: the choice's entries and the count it stands for.
    void CompPlayersNumCB();
    void CompPlayersSelectCB(char first);
    // The players table's cells and their colours.
    const char* PanelCell(int row, int column);

private:
    char AddControls(int layout) override;
    void QuitCB();
    void MirrorControl();
    void RulesChangeCB();
    void UpdateCompPlayersButtons();
    void SyncRulesToGame();
    void SyncRulesFromGame();
    _MpGameVars* VarsOfRecord() { return (_MpGameVars*)m_vars.game_vars; }
    _GamePlayers* PlayersOfRecord() { return (_GamePlayers*)m_vars.players; }
    void AfterCompPlayerChosen(char result);
    static void QuitAnswerCB(MWin* mwin, char result, void* context);

    PreMpGameButtons m_b;
    MpPreGameControl* m_control;
    MpGameChat* m_chat;
    PreMpGameLink m_link;
    MWinTabPanel* m_players_panel;
    PreMpGameVars m_vars;
    int m_comp_player_index;
    float m_rules_title_alpha;
    char m_wins_text[32];
    char m_last_status[96];
    int m_last_start;
    MpPlayersPanel* m_panel_model;
};

// The choice's entries: with two people "1" and "2", with three "0" and "1", otherwise empty.
const char* PreMpGameCC_FillCompPlayersChoiceCB(int item, MWinButton* button, void* context);
// The count of computer seats that a choice entry means for n people, and back.
int PreMpGameCompCountFromChoice(int people, int choice);
int PreMpGameChoiceFromCompCount(int people, int count);
