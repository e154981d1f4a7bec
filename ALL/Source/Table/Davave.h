// Davave.h: the table controller: one game at a time with its server and clients, the deal, the table's state
// machine, its card groups and their layout, and the table's drawing.
#pragma once

#include "DavaveCardGroups.h"
#include "DavaveState.h"
#include "EngTexture.h"
#include "GameTableLink.h"
#include "Rules.h"
#include "TableComputer.h"

class Game;
class Cards;
class GameServer;
class GameClient;
class Passing;
class Playing;
class ScoresClass;
class Effects2;
class TableScripts;
class DavaveMp;
struct _AiPlayer;

enum {
    DAVAVE_GAME_NONE = 0,
    DAVAVE_GAME_COMPUTER = 1,
    DAVAVE_GAME_NETWORK = 2,
    DAVAVE_DEALING_NOT_STARTED = 0,
    DAVAVE_DEALING_RUNNING = 2,
    DAVAVE_DEALING_DONE = 255,
    // The seats' highlight marks.
    DAVAVE_SEAT_INACTIVE = 0,
    DAVAVE_SEAT_ACTIVE = 1,
    DAVAVE_SEAT_TURN = 2
};

// The table effects' state: cleared to stop every effect; not part of a saved game.
typedef struct _DavaveEffectsState {
    EngUInt8 broken_on;
    float broken_progress;
    Vector3d broken_pos;
    EngUInt8 bonus_on;
    float bonus_progress;
    Vector3d bonus_pos;
    EngUInt8 lady_on;
    float lady_progress;
    Vector3d lady_pos;
    float lady_angle;
    EngUInt8 moon_on;
    float moon_progress;
    Vector3d moon_pos;
} DavaveEffectsState;

class Davave {
public:
    explicit Davave(Game* game);
    ~Davave();
    Davave(const Davave&) = delete;
    Davave& operator=(const Davave&) = delete;

    // A game (Davave.cpp).
    // Without deal the server and clients of a game against the computer are made but no game is begun: the
    // caller hands them a whole state and sets the clients up (DoResumeGame).
    char SetupNewGame(int type, char deal = 1);
    void Tick();
    void MouseButtonPressed(int button, char pressed);
    void MoveMouse(int x, int y);
    char KeyDown(int key) { return 0; }
    void AbortGame();
    void EndGame();
    void Exit() { EndGame(); }
    void GameIsOver();
    void GameHasFinishedPlaying();
    void MultiplayerGameHasBeenEnded();
    char LocalPlayerTimedOut(char reset);

    // The saved game against the computer and the statistics (DavaveSavedGame.cpp). A file name of null means the
    // current player's file, the only one there is.
    char* GetCurrentSavedGameFilename(const char* filename = nullptr, char create = 0);
    char SaveCurrentGame(const char* filename = nullptr);
    // A checked record (EngFree) or null; a file that does not fit is deleted.
    EngUInt8* GetSavedGameData(const char* filename = nullptr);
    char IsSavedGameOk(const char* filename = nullptr);
    char ResumeSavedGame(const char* filename = nullptr);
    char DoResumeGame(const char* filename = nullptr);
    void RemoveSavedGameForCurrentGame(const char* filename = nullptr);
    void RemoveAllSavedGamesForCurrentUser() { RemoveSavedGameForCurrentGame(nullptr); }
    // Adds the finished game to the player's statistics once, which judges the award tasks again.
    void RecordGameInStats();

    // Messages between the clients and the server (Davave.cpp).
    char SendMessageFromGameClientToGameServer(int seat, int id, const void* data, int size);
    char IncomingMessageFromGameServerForLocalGameClient(int id, const void* data, int size);
    char SendMessageToMpOpp(int seat, int id, const void* data, int size);
    char IncomingMessageFromGameClientForGameServer(int seat, int id, const void* data, int size);
    char HasGameClient(int seat);
    GameClient* GetGameClient(int seat);
    GameServer* GetGameServer() const { return m_server; }

    // The deal and following the server (DavaveDeal.cpp).
    void StartDealing();
    void DoDealAnims();
    void DealAnimsDone();
    void ReadyToStartDealing();
    char IsClientReadyForDealing(int seat);
    // A game is set up and its hand is still to be dealt out: its state awaited, the deal waited for or under way.
    char IsDealStillToEnd() const;
    char UpdateStateFromServerVars(char reload_pictures);
    char PutChosenCardsInPassPile(int seat, const CardBasic* chosen, int count);
    void LayOutPassesFromVars(const PassingState* before, char keep_sent);
    char ServerVarsAboutToBeUpdated() { return FinishAnyAnimations(); }
    char FinishAnyAnimations();
    void StopAllAnimations();

    // Seats, status and services to the phases (Davave.cpp).
    void SetPlayersActive(int seat, int state);
    void SetPlayersInactive(int seat) { SetPlayersActive(seat, DAVAVE_SEAT_INACTIVE); }
    EngInt8 GetCompPersonForPlayer(int seat, const GameServerVars* vars);
    const struct _AiPlayer* GetAIPlayerForPlayer(int seat, const GameServerVars* vars);
    char IsHandFaceUp(int seat) const;
    char IsMpServer() const;
    int GetCardNumberInGroupThatCursorIsOver(CardGroup* group);
    void SetStatusBarText(const char* text);
    void StatusBarPrintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    const char* GetStatusBarText() const { return m_state.status; }
    // Why a card may not be played (null clears it): shown in the status box in place of the status text until
    // the status changes. Not part of the stored state.
    void SetMessageStr(const char* text);
    // The text the status box shows now, and the box's place on the 640 x 480 screen (0 while it shows nothing).
    const char* GetShownStatusText() const;
    char GetStatusBoxArea(Dimension* box) const;
    void AnimSetAnimationSounds(char dealing);
    void AnimSetAnimationSounds(char pickup, char drop);
    static int AnimGetCardDropSound();
    static int AnimGetCardPickupSound();
    static int AnimGetCardDealSound();
    void TurnOffAnyEffects();
    void UpdateTimeVars();
    void ResolutionChanged();
    void GameLoaded();

    // Card groups and their layout (DavaveCardGroups.cpp).
    void SetupCardGroups() { LayoutCardGroups(1); }
    void UpdateCardGroups() { LayoutCardGroups(0); }
    void InitCardGroups();
    void UpdatePointersInCardGroups();
    void SetCardSizes();
    void UpdateCardGroupsCardSizes();
    void UpdateAllCardGroupZRots();
    char GetPlayersHandPos(int seat, float* x, float* y, float* angle, char add_offset);
    char GetPlayersHandPos(int seat, Vector3d* pos, float* angle, char add_offset);
    char IsLocalPlayersPictureBeingShown(char flag);
    char LocalPlayerHandIsAFan() const { return 1; }
    void SetDeckPosAndAngle();
    void UpdatePlayersPicturesPositions();
    char SetupPlayPiles(char setup, char fix_overlap);
    void SetupDeckGroup();
    int GetPlayerRenderNum(int seat) const;

    // Drawing and the table's pictures (DavaveRender.cpp).
    char CreateGraphics();
    void DestroyGraphics();
    char LoadPlayerTextures(char keep);
    void DestroyPlayerTextures();
    // Forgets the borrowed pictures (the account's) before their owner frees them; the owned ones stay.
    void ForgetBorrowedPictures();
    void RenderCards();
    void Render();
    void RenderStatusText();
    void DrawStatusBox(float x, float y, float width, float height, float r, float g, float b, float a,
                       char blending);
    void RenderPlayerPicture(int seat);
    // The name's text scale across: the layout's, made smaller for a name wider than its plate.
    float NameTextScale(int seat);

    // Access for the phases, the scores, the effects and the drawing.
    Game* GetGame() const { return m_game; }
    Cards* GetCards() const { return m_cards; }
    Passing* GetPassing() const { return m_passing; }
    Playing* GetPlaying() const { return m_playing; }
    ScoresClass* GetScores() const { return m_scores; }
    Effects2* GetEffects() const { return m_effects; }
    GameServerVars* GetVars() const { return m_vars; }
    char AreVarsSetup() const { return m_vars && m_vars->setup == 1; }
    int GetLocalPlayer() const { return m_local_player; }
    DavaveTableState* GetTableState() { return &m_state; }
    DavaveCardGroups* GetCardGroups() { return &m_groups; }
    DavavePlayerCardGroups* GetPlayerGroups(int seat) { return &m_groups.players[seat]; }
    DavaveEffectsState* GetEffectsState() { return &m_effects_state; }
    int GetGameType() const { return m_state.game_type; }
    void SetGameType(int type) { m_state.game_type = (EngUInt8)type; }
    char IsGameOver() const { return m_state.game_over; }
    // Whether the seats' tricks (their win piles) are drawn: not under the final score table.
    char AreTricksShown() const;
    int GetClientState() const { return m_state.client_state; }
    const Vector2d* GetCursorPoint() const { return &m_cursor; }
    // Where a seat's name plate, picture (empty without one) and name text lie on the 640 x 480 screen in the
    // current view: the bounding boxes of their projected corners.
    char GetSeatScreenAreas(int seat, Dimension* plate, Dimension* picture, Dimension* name);
    // Where the seat's point cards lie on the 640 x 480 screen; 0 while it shows none.
    char GetPointCardsScreenArea(int seat, Dimension* area);
    // The seats' plates and pictures as the last drawn table showed them (empty areas for what was not drawn).
    const Dimension* GetDrawnSeatAreas(int* count) const {
        *count = DAVAVE_MAX_SEATS * 2;
        return m_seat_screen;
    }
    // The seats' pass piles (their cards face down before they travel) as the last drawn table showed them, one
    // per seat (empty areas for a pile without cards).
    const Dimension* GetDrawnPassAreas(int* count) const {
        *count = DAVAVE_MAX_SEATS;
        return m_pass_screen;
    }
    // Where a group's cards lie on the 640 x 480 screen in the current view: the box of their projected corners.
    char GetGroupScreenArea(CardGroup* group, Dimension* out) const;
    EngTexture* GetPlayerPicture(int seat) const { return m_pictures[seat]; }
    // The computer seats' decisions: the scripts from each new game on, the built-in player where they cannot run;
    // a link installed here stands instead of both (null gives the choice back).
    void SetComputerLink(const TableComputerLink* link);
    const TableComputerLink* GetComputerLink() const { return &m_computer; }

    // The network front, for the whole run (DavaveNetwork.cpp).
    DavaveMp* GetDavaveMp() const { return m_mp; }
    // A departed person's seat becomes a computer seat played at this machine (the host only).
    char SetupGameClientForComputerPlayerReplacingMpOpp(int seat);
    // The host has gone: this machine runs the game server from its own seat's state.
    char TakeOverGameServerRole(int departed);
    // The state a new host's server starts from, rebuilt from what this table shows: every pile from its card
    // group, the pass choices from the table's state; passed and played cards go back into the hands, so that the
    // pass and the trick in progress are made again.
    char UpdateServerVarsFromLocalState(GameServerVars* vars);

private:
    void MainTick();
    void DeleteServerAndClients();
    void SetupTableLink();
    void CreateNetworkFront();
    char SetupNetworkGame();
    // The picture another person of a network game sent before the start, loaded for the seat (the caller owns
    // it); null without one.
    EngTexture* LoadNetworkSeatPicture(int seat);
    char SetupComputerGame(char deal);
    void ChooseComputerPlayer(const GameRules* rules);
    void LayoutCardGroups(char setup);
    void SetupHandsCardGroups(char setup);
    void SetupPassPiles(char setup);
    void SetupWinPiles(char setup);
    void SetupScoresPiles(char setup);
    void PileOffset(const Vector2d* per_seat, const Vector2d* no_pics, const Vector2d* no_upic, int r, Vector2d* out);
    void RenderHandPart(int seat, char second_part);
    void MoveToClientState(int state, const char* why);
    void MeasureShownStatusText();
    void FillGroupsFromVars();
    const char* SeatName(int seat) const;

    Game* m_game;
    Cards* m_cards;
    EngTexture m_status_tex;
    float m_status_width;
    // The seats' plates and pictures on the screen as the last frame drew them, which the winner banner keeps
    // clear of (it is placed while drawing in two dimensions, where nothing can be projected).
    Dimension m_seat_screen[DAVAVE_MAX_SEATS * 2];
    Dimension m_pass_screen[DAVAVE_MAX_SEATS];
    char m_message[DAVAVE_STATUS_SIZE];
    double m_next_deal_time;
    float m_deck_angle;
    float m_deck_x, m_deck_y;
    EngUInt8 m_game_over_pending;
    EngUInt8 m_versions_incompatible;
    DavaveTableState m_state;
    GameServer* m_server;
    GameClient* m_clients[DAVAVE_MAX_SEATS];
    EngUInt8 m_stopping_animations;
    char m_saved_game_path[512];
    double m_log_timers[3];
    // The game over has had its log line.
    char m_game_over_logged = 0;
    Passing* m_passing;
    Playing* m_playing;
    ScoresClass* m_scores;
    Effects2* m_effects;
    GameServerVars* m_vars;
    EngInt8 m_local_player;
    EngUInt8 m_all_hands_face_up;
    EngUInt8 m_layout_flag;
    Vector2d m_cursor;
    EngTexture* m_pictures[DAVAVE_MAX_SEATS];
    EngUInt8 m_picture_owned[DAVAVE_MAX_SEATS];
    EngInt32 m_picture_person[DAVAVE_MAX_SEATS];
    Vector3d m_picture_pos[DAVAVE_MAX_SEATS];
    float m_picture_rot[DAVAVE_MAX_SEATS];
    Vector2d m_hand_offsets[DAVAVE_MAX_SEATS];
    DavaveCardGroups m_groups;
    DavaveEffectsState m_effects_state;
    EngUInt8 m_other_cards_face_up;
    GameTableLink m_link;
    TableComputerLink m_computer;
    char m_computer_installed;
    TableScripts* m_table_scripts;
    DavaveMp* m_mp;
    // The rules of the running network game, as the pre-game screen agreed them.
    GameRules m_mp_rules;
    char m_group_name[32];
};

// Fills a group with the cards of a list (face up or down), re-laid out; 0 with 'BAPA' for bad arguments.
char Davave_FillCardGroupFromBasicCards(CardGroup* group, const CardBasic* cards, EngInt8 num, char face_up);
// Copies a group's cards into a list of at most max; 0 when it held more ("Too many cards (%d,%d).").
char Davave_FillBasicCardsFromCardGroup(CardBasic* cards, EngInt8* num, CardGroup* group, EngInt8 max);
// The card engine's adjustment callback: the game turns no card.
void Davave_SetCardAdjustment(Card* card, void* context);
