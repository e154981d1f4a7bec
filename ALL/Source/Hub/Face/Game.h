// Game.h: the game hub: owns the player holder, the card engine, the table and the smaller game modules; routes each
// frame, input event and device event by its mode; holds the table layout and the table's idle sleep.
#pragma once

#include "Decks.h"
#include "EngFont.h"
#include "EngPicture.h"
#include "EngTexture.h"
#include "EngTypes.h"
#include "MpGameVars.h"
#include "PlatformVars.h"
#include "UserInfo.h"

class DavaveScreens;
class MWin;
class MWinButton;
class UserClass;
class Program;
class Cards;
class LoadCards;
class Davave;
class DavaveCards;
class Cameras;
class Sounds;
class GameTime;
class GameMisc;
class ScoresClass;
class EngTexture;
class Stats;
class DavaveAwards;
class GameMenu;
class GetFile;
class GetFileWin;
class Mp;
class MpPreGameControl;
class NetworkControl;
class Sets;
typedef struct _DavaveScreensMpLink DavaveScreensMpLink;

// The hub owns everything the program does after start-up; the menus and the network part join it as they are
// built. Until the network pre-game screen exists it keeps that screen's network-game settings.
enum {
    // What the program shows.
    GAME_MODE_NOT_STARTED = 255,
    GAME_MODE_PLAYERS = 1,
    GAME_MODE_MENUS = 2,
    GAME_MODE_TABLE = 3,
    GAME_MODE_DECKS = 4,
    GAME_MODE_DESIGNER = 5,
    // The network game's kinds; none without network play.
    GAME_NETWORK_NONE = 0,
    GAME_NETWORK_COMPETITIVE = 2,
    GAME_NETWORK_CASUAL = 3,
    GAME_NETWORK_PRIVATE = 10
};

// Whether a frame is drawn: the last frame stands, it is drawn in full, only a one-frame change is due, or only one
// small area of a still frame has changed (GetFrameArea).
enum { GAME_FRAME_STILL = 0, GAME_FRAME_FULL = 1, GAME_FRAME_ONCE = 2, GAME_FRAME_AREA = 3 };

// The program-wide sound switch: off for good once the sound system failed to start.
char GameIsSoundSwitchedOn();
void GameSwitchSoundOff();

class Game {
public:
    // program may be null for a hub without a window (tests, the headless table).
    explicit Game(const char* name = nullptr, Program* program = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const char* GetName() const { return m_name; }
    // The player holder for the whole run, its record and options block (all zero while no player is loaded).
    UserClass* GetUser() { return m_user; }
    UserInfo* GetUserInfo();
    UserOptions* GetUserOptions();
    MpGameVars* GetMpGameVars() { return &m_mp_game_vars; }
    DeckOptionsNew* GetDeckOptions() { return &GetUserOptions()->decks; }
    EngInt32* GetGameSecondsInProfile() { return &GetUserInfo()->game_seconds; }
    // The loaded player's name and number for the local seat ("You" and 0 without a player).
    const char* GetPlayerName();
    EngUInt16 GetPlayerId();
    // The account's picture when it has one, else null (borrowed).
    EngTexture* GetAccountAvatar();
    // The account is about to be deleted: the table forgets the picture it borrowed of it.
    void ForgetAccountPicture();

    // After a player was created or loaded: with the flag set only stops the game's sounds; otherwise repairs the
    // record, loads the sounds and graphics, and goes to the menus.
    void AfterUserLoaded(char created, char flag);
    // Saves the loaded player: its award levels, its record and (once the program asks for it) the display settings
    // as the window stands; with the flag set, notes when there is none.
    char SaveUser(char flag);
    // Saves and unloads the player.
    void UserIsBeingUnloaded();
    // The display settings' last player: set by every save, cleared by every full load; written to the display
    // settings' file at once once the program asks for it.
    void SetLastPlayerName(const char* name);
    const char* GetLastPlayerName() const;
    // The language the person chose: its English name is kept in the display settings for the next start.
    void SetLanguageChosen(const char* english_name);
    void SetSavesDisplaySettings(char on) { m_saves_display_settings = on; }

    // The GUI and the screen set the program made for the game (null before).
    void SetGui(MWin* mwin, DavaveScreens* screens);
    MWin* GetMWin() const { return m_mwin; }
    DavaveScreens* GetScreens() const { return m_screens; }
    // The in-game menu and hot keys, for the whole run.
    GameMenu* GetMenu() const { return m_menu; }
    // The in-game menu's one road from the table back to the menus; 0 (nothing done) before the menu exists.
    char MenuReturnToMainMenu();

    // 1 while a network game is set up or played; a value above 1 is logged and stored as 1.
    void SetSettingUpOrPlayingMultiplayerGameVar(char flag);
    char IsSettingUpOrPlayingMultiplayerGame() const { return m_mp_game; }
    // The network game's kind (GAME_NETWORK_*): the facade's game type while network play runs, none without it.
    int GetNetworkGameKind() const;

    // Network play (GameNetwork.cpp): the facade lives from MpSetup to MpRemove.
    Mp* GetMp() const { return m_mp; }
    // Starts network play of a kind (GAME_NETWORK_*) in a room; 0 without an account or when the facade fails.
    char MpSetup(char game_type, const char* room, char go_to_lobby);
    // First in every tick while network play runs: 1 makes the game skip the rest of its tick. A removal asked
    // for (MpRequestRemoval) happens on the third tick after the request.
    char MpTick();
    // The facade's drawing over everything and its first look at every input while network play runs.
    void MpRender();
    char MpProcessInput(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2);
    void MpRemove();
    void MpDestroyAll();
    // A network game is over for this machine (it left or lost the game for good): the table drops the network
    // game and the facade goes.
    void MultiplayerGameHasBeenEnded();
    void MpRequestRemoval() { m_mp_remove_countdown = 3; }
    // The lobby controller of the running network play, or null.
    NetworkControl* GetNetworkControl() const;
    // The network options screen installs its refresh; the lobby controller calls it after a state change
    // (quiet: say nothing when the screen does not show).
    typedef void (*MpOptionsRefreshCB)(Game* game, char quiet, void* context);
    void SetMpOptionsScreenRefresh(MpOptionsRefreshCB cb, void* context) {
        m_mp_options_refresh = cb;
        m_mp_options_refresh_context = context;
    }
    void MpOptionsScreenRefresh(char quiet) {
        if (m_mp_options_refresh) m_mp_options_refresh(this, quiet, m_mp_options_refresh_context);
    }
    // The rest of the game's network hooks (GameNetwork.cpp).
    char MpCreateGraphics();
    void MpDestroyGraphics();
    void MpWindowWasResized();
    // 1 when the computer goes to sleep, 0 when it wakes.
    void MpGameSuspended(char suspending);
    EngUInt8 GetMpSuspendMemo() const { return m_mp_suspend_memo; }
    void MpUserIsBeingUnloaded();
    // The callbacks the facade and the lobby controller make into the game.
    void MpGoToScreenCB(char go_to_lobby, char go_to_options);
    char MpCanUseLoginNowCB();
    void MpOnlineOptionsDoneCB();
    void MpNetworkControlDestroyedCB();
    // Another player's badges from the award letters of their extra info, centred in the cell.
    void MpDrawAwardsCB(const Dimension* cell, const char* extra_info, int length);
    char MpGoToPreMpGameScreenCB();
    // The pre-game screen: the local player suspends (1) or returns (0).
    void LocalPlayerSuspendingMpGame(char suspending);
    // At shut-down: the other players hear that this one quit, and the network game's control ends.
    void LocalPlayerQuittingMpGame();
    // Who takes the network game's control at a hand-over (registers its callbacks): without one installed here,
    // the screen set's pre-game screen 'PRMP' takes it with the table's network game behind it.
    typedef char (*MpPreGameSetupCB)(Game* game, MpPreGameControl* control, void* context);
    void SetMpPreGameSetup(MpPreGameSetupCB cb, void* context) {
        m_mp_pre_game_setup = cb;
        m_mp_pre_game_context = context;
    }
    // The lobby as the screens see it: whether its player is logged in, its button shown, its panel and box
    // following a new layout, and its hold on the screens' controls let go once the screens end.
    char MpIsLobbyLoggedIn() const;
    void MpShowLobbyButton();
    void MpLobbyLayoutChanged();
    void MpLobbyScreensGone();
    // How the screen set makes and frees the network screens it holds.
    const DavaveScreensMpLink* GetMpScreensLink() const;
    // The table's network game, once the pre-game screen started play through the table's network front.
    char StartNewNetworkGame();
    // The facade's question at a hand-over: the pre-game screen takes the control.
    char MpSetupPreMpGame(Mp* mp);

    // Children.
    Cards* GetCards() const { return m_cards; }
    LoadCards* GetLoadCards() const { return m_load_cards; }
    Davave* GetDavave() const;
    Cameras* GetCameras() const { return m_cameras; }
    Sounds* GetSounds() const { return m_sounds; }
    GameTime* GetGameTime() const { return m_time; }
    GameMisc* GetGameMisc() const { return m_misc; }
    // The boards: the list, the current board and the table's and background's pictures.
    Sets* GetSets() const { return m_sets; }
    Stats* GetStats() const { return m_stats; }
    DavaveAwards* GetAwards() const { return m_awards; }
    ScoresClass* GetScores() const;
    EngFont* GetFont();
    EngTexture* GetScoresBgTexture() { return &m_scores_bg_tex; }

    // Life cycle, called by the program (GameGraphics.cpp).
    void InitVars();
    char PreCreateWindow() { return 1; }
    char Pre3dInit() { return 1; }
    char CreateGraphics();
    char Post3dInit();
    void DeleteGraphics();
    void Pre3dExit();
    void Post3dExit();
    void PostResolutionChangeCB();
    void WindowResizedCB() { PostResolutionChangeCB(); }
    // The window minimised (1) or restored (0): the lobby may sleep or wake.
    void WindowWasMinimized(char minimised);
    // 1 while the lobby sleeps: the program neither ticks the rest of the game, draws nor takes input.
    char MpIsAsleep();
    // The lobby's panel and box over the table take the corner buttons' opacity; nothing without a lobby controller.
    void MpSetLobbyTransparency(float alpha);
    // 1 while a network chat's entry line is on: the keys typed there are not the game's hot keys.
    char MpIsChatModeOn();
    void ComputerSleepingCB(char sleeping);
    void GameSuspended(char suspending);
    void SaveAllPreSwitchingOrExitingAppCB();

    // Each frame and event (GameFrame.cpp).
    char Tick();
    void HoldClockForPause(char paused);
    // The award notices, drawn over everything else of the frame.
    void RenderAwards();
    // Whether this frame is drawn (GAME_FRAME_*): at the table a still picture keeps its last frame.
    char FrameDue();
    // The player's graphics the main menu does without (the deck, the board and the boards page) are made after
    // its first frame, a part a tick, while it stays in front; anything that shows them has the rest made at once
    // first (FinishUserGraphics). StepUserGraphics is the tick's share.
    void StepUserGraphics();
    void FinishUserGraphics();
    char UserGraphicsPending() const { return m_user_graphics_next >= 0; }
    // The menu background or the table.
    void Render();
    // The text cursor's two looks kept as whole frames (0 without, 1 with the cursor): a blink alone draws the kept
    // look instead of the frame, within the cursor's area (640 x 480) and shown there alone (presented set) where the
    // platform can, else whole for the next swap. DrawKeptLook is 0 when that look is not kept; KeepLook keeps the
    // frame just drawn (once_only: nothing but a one-frame change since the last), a look of -1 lets them go.
    char DrawKeptLook(int look, const _Dimension* area, char* presented);
    void KeepLook(int look, char once_only);
    void ForgetKeptLooks(char release);
    // Something the next frame shows has changed: the still table draws again.
    void RedrawNeeded() { m_redraw_needed = 1; }
    // Something within a small area of the table (640 x 480) has changed, such as a corner's clock: a still frame
    // draws that area alone, and the table and the screens over it stay still.
    void RedrawAreaNeeded(const _Dimension* area);
    // The area a GAME_FRAME_AREA frame draws.
    const _Dimension* GetFrameArea() const { return &m_frame_area; }
    char InputCB(EngDesktopInputType type, EngInputParm1 parm1, EngInputParm2 parm2);
    char MoveMouse(int x, int y);
    char MouseButtonPressed(int button, char pressed);
    char KeyDown(int key);
    void EscapeOnMainMenu();
    // The player screen's status control in front while the screens are on, else null.
    MWinButton* GetLoadingButton();
    static void AfterEscapePressedWindowedCB(MWin* mwin, char result, void* game);
    static void AfterEscapePressedFullscreenCB(MWin* mwin, char result, void* game);
    void MovementOccurred();
    void SleepIfNoMovement();
    // The movement is forgotten once nothing has moved for the idle time.
    void AgeMovement();
    // The menus' idle step: busy says something on the screens changes now (input, a fade, a control's animation),
    // once that a one-frame change came (a text cursor's blink). The frame (GAME_FRAME_*) is drawn in full while
    // anything changed in the last idle time and as often as the background's drift needs; an idle menu draws a
    // one-frame change alone.
    char MenuFrameDue(char busy, char once);
    // The same step for a popup or screens over the table: while they change, the frame is drawn; once they are
    // idle, only a one-frame change is drawn, and the table's own still rule decides the rest.
    void NoteGuiOverTable(char busy, char once);
    char IsMenuIdle() const;
    // Sleeps a little each tick while the menu is idle.
    void SleepIfMenuIdle();
    // The seconds between the idle menu's frames.
    double MenuIdleInterval() const;
    double GetLastDrawTime() const { return m_last_draw_time; }
    double GetLastMovementTime() const { return m_last_movement; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) {
        if (mode == GAME_MODE_TABLE || mode == GAME_MODE_DECKS) FinishUserGraphics();
        m_mode = (EngUInt8)mode;
        m_redraw_needed = 1;
    }

    // The table and the menus.
    char StartNewGameAgainstComputer();
    // The player's saved game when there is a usable one, else a new game against the computer.
    char ContinueOrStartGameAgainstComputer();
    // Saves the game at the table (against the computer only) before the table is left.
    char SaveGameAtTable();
    void ReturnToMainMenu();
    char IsGameOver() const;
    void SetGameType(int type);
    int GetGameType() const;
    char IsMultiplayerGame() const { return GetGameType() == 2; }
    // Popups over the table through the GUI; without it they are logged and not shown (0).
    char IsGuiReadyForPopup() const;
    char ShowPopupMessage(const char* title, const char* text);
    char ShowYesNoPopup(const char* title, const char* text, const char* yes, const char* no,
                        void (*cb)(class MWin*, char, void*), void* context);

    // What the screens ask of the table (GameTableAccess.cpp); each does nothing without its part of the table.
    void UpdateCornerButtons();
    void TurnOnMenuButton(char force);
    void TurnOffMenuButton(char force);
    void ReadBatterySoon();
    // The board's table and corner furniture, drawn for a settings page's preview.
    void RenderTablePreview();
    // The game time's text brought up to date while the clock stays paused.
    void RefreshGameTimeText();
    // The bottom of the table's small score box (640 x 480) while the table shows it, else 0.
    float ShownScoresBoxBottom() const;
    // At the table, every seat's name plate and picture on the 640 x 480 screen (two areas a seat, at most max);
    // their number, 0 elsewhere.
    int GetSeatsScreenAreas(Dimension* areas, int max) const;
    // At the table, the point cards each seat shows (one area a seat that shows any, at most max); their number.
    int GetPointCardsScreenAreas(Dimension* areas, int max) const;
    // The game time, the corner buttons and the scores back to a new game's.
    void ResetTableClockAndScores();
    void InitTableCardGroups();
    void ReloadPlayerTextures();
    char IsTableSavedGameOk();
    void RemoveTableSavedGame();
    void UpdateCardSoundsVolume();
    void SetCameraView(int view);
    void RestoreCameraToDefault(int num);

    // Layout, lights, camera and drawing services (GameGraphics.cpp, GameLayout.cpp).
    const PlatformVars* GetPlatformVars() const { return &m_pvars; }
    const PlatformRenderVars* GetRenderVars() const { return &m_render_vars; }
    void UpdatePlatformVars();
    char LoadPlatformVarsFromFile();
    void PlatformVarsFinalAdjustments();
    void UpdateRenderVars();
    void UpdateLights();
    void CameraChanged();
    void UpdateCamera();
    // Black with force set, else during play the plain colour of a board without a background picture.
    void SetClearColour(char force);
    // Loads the current board and builds its background and table pictures; the table's build result.
    char UpdateBoard();
    void UpdatePerspectiveNearAndFarPlanes();
    void UpdateCardSoundsOnOrOff();
    void DrawMenuButton(const Dimension* area, float alpha, char highlighted);
    float MeasureStatusText(const char* text);
    void UpdateAllCardGroupZRots();

    // Test seam: with it set, every new game deals from seed plus the number of deals so far.
    void SetDealSeedForTest(char use, EngUInt32 seed) {
        m_use_test_seed = use;
        m_test_seed = seed;
    }
    char GetDealSeedForTest(EngUInt32* seed) const {
        if (seed) *seed = m_test_seed;
        return m_use_test_seed;
    }

    // The file chooser the deck screens open over the GUI (null until one was opened).
    GetFileWin* GetFileChooser() const { return m_file_win; }
    // Closes the file chooser without an answer; before the GUI goes.
    void CloseFileChooser();

private:
    static void CardsAnimMovementCB_Static(int slot, char started, char ended, void* game);
    // The deck screens' file chooser: opens it, then hands its outcome back once.
    static char ChooseFileCB(MWin* mwin, const char* title, const char* folder, const char* const* extensions,
                             void (*done)(void* context, const char* path, const char* folder), void* context);
    static void FileChosenCB(GetFile* gf, char result, void* game);
    char TickScreensOff();
    void RenderGame();
    void RenderMenuBg();
    char CreateUserGraphics();
    int CreateUserGraphicsPart(int part);
    // After the player's graphics: the background, the account's picture (with account), then AfterMenuGraphics.
    void AfterCreateGraphics(char account);
    // Makes the next part left for after the menu's first frame, and what follows the last; 0 once none is left.
    char MakeNextUserGraphicsPart();
    // The player screen's status control with the share of the player's graphics made after this part, drawn.
    void ShowLoadingProgress(MWinButton* progress, int part);
    // The steps after the player's graphics that the menus need too: the cameras and the layout.
    void AfterMenuGraphics();
    // The player's lights sent to the engine, in any mode.
    void ApplyLights();
    char StartWithoutScreens();
    // Shows the table once a game was set up or resumed; a resumed game's clock counts on from the player record's
    // seconds.
    char EnterTable(char continued = 0);
    // Where a loaded player goes: the main menu when the screen set has one, else a game at the table.
    void GoToMenusOrTable();
    char HasMainMenu() const;

    char m_name[16];
    Program* m_program;
    UserClass* m_user;
    Cameras* m_cameras;
    Cards* m_cards;
    LoadCards* m_load_cards;
    Davave* m_davave;
    DavaveCards* m_davave_cards;
    GameMisc* m_misc;
    Sets* m_sets;
    Sounds* m_sounds;
    GameTime* m_time;
    Stats* m_stats;
    DavaveAwards* m_awards;
    DecksVars m_decks_vars;
    EngUInt8 m_texture_quality;
    EngPicture m_menu_bg;
    char m_menu_bg_ready;
    char m_deck_generation_pending;
    // The next part of the player's graphics left for after the main menu's first frame (-1: none), and whether a
    // menu frame was drawn since they were left.
    int m_user_graphics_next;
    char m_user_graphics_menu_drawn;
    double m_last_movement;
    MpGameVars m_mp_game_vars;
    char m_mp_game;
    Mp* m_mp;
    MpPreGameSetupCB m_mp_pre_game_setup;
    void* m_mp_pre_game_context;
    MpOptionsRefreshCB m_mp_options_refresh;
    void* m_mp_options_refresh_context;
    EngInt8 m_mp_remove_countdown;
    EngUInt8 m_mp_suspend_memo;
    char m_saves_display_settings;
    MWin* m_mwin;
    DavaveScreens* m_screens;
    GameMenu* m_menu;
    EngUInt8 m_mode;
    EngTexture m_menu_buttons_tex;
    TexCoords m_menu_button_tc[2];
    EngTexture m_scores_bg_tex;
    EngTexture m_misc_tex;
    IVector2d m_mouse;
    Vector2d m_mouse_ratioed;
    PlatformVars m_pvars;
    PlatformRenderVars m_render_vars;
    char m_graphics_made;
    // A player was loaded while there is no main menu: the table opens at the next tick, outside the screen's
    // own input handling.
    char m_table_pending;
    char m_redraw_needed;
    // A one-frame change waits to be drawn.
    char m_frame_once;
    // A change within m_frame_area waits to be drawn.
    char m_frame_area_due;
    _Dimension m_frame_area;
    // The game clock was paused because the pause screen came over the table.
    char m_clock_held_by_pause;
    EngTexture m_kept_look[2];
    char m_kept_look_ok[2];
    int m_clean_frames;
    double m_last_draw_time;
    double m_menu_activity;
    char m_use_test_seed;
    EngUInt32 m_test_seed;
    GetFileWin* m_file_win;
    void (*m_file_done)(void* context, const char* path, const char* folder);
    void* m_file_context;
    EngFont m_own_font;
};
