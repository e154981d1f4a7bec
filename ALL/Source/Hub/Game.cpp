// Game.cpp: the game hub's children and accessors, what the game does around a player's load and unload, the
// network game's settings and flag, and starting and leaving a game at the table.
#include "Game.h"
#include "MpGameScreens.h"

#include <cstring>
#include <new>

#include "Account.h"
#include "Cameras.h"
#include "Cards.h"
#include "CardsScreens.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveCards.h"
#include "DavaveScreenIds.h"
#include "DavaveScreens.h"
#include "DisplayControl.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngScreens.h"
#include "EngSound.h"
#include "GameMenu.h"
#include "GameScreenCC.h"
#include "GetFileWin.h"
#include "HelpControl.h"
#include "GameTime.h"
#include "LoadCards.h"
#include "MWin.h"
#include "MWinScreens.h"
#include "Misc.h"
#include "PortMapping.h"
#include "Program.h"
#include "Resolution.h"
#include "Scores.h"
#include "ScoresControl.h"
#include "Sets.h"
#include "Sound.h"
#include "Stats.h"
#include "UserClass.h"
#include "UserScreens.h"
#include "UserInfoHooks.h"

namespace {

// Owns the parts of the card game and moves it between its modes: choosing a player, the menus and
// the table. The constructor builds the children and links them; AfterUserLoaded prepares them for
// a player and leads to the menus or the table, and UserIsBeingUnloaded saves and goes back.
// Starting or continuing a game ends in EnterTable, and ReturnToMainMenu saves and leaves the
// table. m_mode and the network flag m_mp_game are shared by these steps and decide which rules
// apply and whether a game may be saved, so the order in which they change matters.
const char kGameName[] = "Davave";

// The program-wide switch (the display settings' sound flag joins it).
char game_sound_on = 1;

// Reports a failed allocation under the constructor's name and still hands the pointer on, null or
// not. The allocations use std::nothrow, so a failure arrives here as null and not as an
// exception.
template <typename T>
T* Made(T* object, const char* what) {
    DebugAssertAlt(object != nullptr, "Game::Game(const char*, Program*)", "No memory (%s)", what);
    return object;
}

// The boards' current index is the loaded player's option.
SetOptionsNew* GameSetOptions(void* game) {
    // The context must be the Game itself, since the cast is unchecked. The options are looked up
    // at each call, so no pointer to them is kept here.
    return &static_cast<Game*>(game)->GetUserOptions()->sets;
}

}  // namespace

// Both switches must be on: the one in this file and the sound engine's own.
char GameIsSoundSwitchedOn() {
    return game_sound_on && EngSoundIsOn();
}

// Lasts for the rest of the run, as nothing in this file sets the switch back to 1.
void GameSwitchSoundOff() {
    game_sound_on = 0;
}

// The order of creation matters. The user comes before the card loader, which is given the
// addresses of the player's options, and the statistics come before the awards, which are given a
// pointer to them. The children receive this game while it is still being built, so those created
// later do not exist yet for the earlier ones.
Game::Game(const char* name, Program* program)
    : m_program(program),
      m_user(nullptr),
      m_sets(nullptr),
      m_texture_quality(1),
      m_menu_bg_ready(0),
      m_deck_generation_pending(0),
      m_user_graphics_next(-1),
      m_user_graphics_menu_drawn(0),
      m_last_movement(0),
      m_mp_game(0),
      m_mp(nullptr),
      m_mp_pre_game_setup(nullptr),
      m_mp_pre_game_context(nullptr),
      m_mp_options_refresh(nullptr),
      m_mp_options_refresh_context(nullptr),
      m_mp_remove_countdown(0),
      m_mp_suspend_memo(255),
      m_saves_display_settings(0),
      m_mwin(nullptr),
      m_screens(nullptr),
      m_menu(nullptr),
      m_mode(GAME_MODE_NOT_STARTED),
      m_mouse{0, 0},
      m_mouse_ratioed{0, 0},
      m_graphics_made(0),
      m_table_pending(0),
      m_redraw_needed(1),
      m_frame_once(0),
      m_frame_area_due(0),
      m_frame_area{0, 0, 0, 0},
      m_clock_held_by_pause(0),
      m_kept_look_ok{0, 0},
      m_clean_frames(0),
      m_last_draw_time(0),
      m_menu_activity(-1),
      m_use_test_seed(0),
      m_test_seed(0),
      m_file_win(nullptr),
      m_file_done(nullptr),
      m_file_context(nullptr) {
    EngSafeStrcpy(m_name, name ? name : "Game", sizeof(m_name));
    memset(&m_pvars, 0, sizeof(m_pvars));
    memset(&m_render_vars, 0, sizeof(m_render_vars));
    for (TexCoords& tc : m_menu_button_tc) tc = {0.01f, 0.01f, 0.99f, 0.99f};
    m_cameras = Made(new (std::nothrow) Cameras(this), "cameras");
    m_menu = Made(new (std::nothrow) GameMenu(this), "menu");
    UserInfoInstallGameLink();
    m_user = Made(new (std::nothrow) UserClass(this, kGameName, 1, USER_STORAGE_ENCRYPTED_READ_PLAIN), "user");
    m_cards = Made(new (std::nothrow) Cards(this), "cards");
    LoadCardsGameLink link;
    // Cleared first, so that link fields not set below are null or 0.
    memset(&link, 0, sizeof(link));
    link.deck_options = &m_user->GetOptions()->decks;
    link.card_loading_option = &m_user->GetOptions()->card_texture_quality;
    link.texture_quality = &m_texture_quality;
    link.decks_vars = &m_decks_vars;
    m_load_cards = Made(new (std::nothrow) LoadCards(this, m_cards, &link), "load cards");
    m_davave = Made(new (std::nothrow) Davave(this), "davave");
    m_davave_cards = Made(new (std::nothrow) DavaveCards(this), "davave cards");
    m_misc = Made(new (std::nothrow) GameMisc(this), "misc");
    m_sets = Made(new (std::nothrow) Sets(GameSetOptions, this), "sets");
    m_sounds = Made(new (std::nothrow) Sounds(this), "sounds");
    m_time = Made(new (std::nothrow) GameTime(this), "time");
    m_stats = Made(new (std::nothrow) Stats(this), "stats");
    m_awards = Made(new (std::nothrow) DavaveAwards(this, m_stats), "awards");
    // Closes the circle: the awards know the statistics, and the statistics tell the awards of
    // each recorded game.
    if (m_stats) m_stats->SetAwards(m_awards);
    memset(&m_mp_game_vars, 0, sizeof(m_mp_game_vars));
    // The network game has rules of its own, apart from the player's options, and they start from
    // the defaults.
    RulesSetDefaultRules(&m_mp_game_vars.rules);
    PlayersSetDefaultNumComputerPlayersForMpGames(&m_mp_game_vars);
}

// Network play goes first, while the other parts still exist. The user goes before the table,
// because deleting the account's holder can call ForgetAccountPicture, which reaches for m_davave.
// Each pointer is cleared after its delete, so later checks for null work.
Game::~Game() {
    MpDestroyAll();
    delete m_file_win;
    m_file_win = nullptr;
    delete m_menu;
    m_menu = nullptr;
    delete m_user;
    m_user = nullptr;
    delete m_cards;
    m_cards = nullptr;
    delete m_load_cards;
    m_load_cards = nullptr;
    delete m_davave;
    m_davave = nullptr;
    delete m_davave_cards;
    m_davave_cards = nullptr;
    delete m_misc;
    m_misc = nullptr;
    delete m_sets;
    m_sets = nullptr;
    if (m_sounds) m_sounds->Exit();
    delete m_sounds;
    m_sounds = nullptr;
    delete m_cameras;
    m_cameras = nullptr;
    delete m_time;
    m_time = nullptr;
    // The statistics and the awards point at each other; the link to the awards is cut before they
    // are deleted, and the statistics go after them.
    if (m_stats) m_stats->SetAwards(nullptr);
    delete m_awards;
    m_awards = nullptr;
    delete m_stats;
    m_stats = nullptr;
    m_own_font.Destroy();
}

UserInfo* Game::GetUserInfo() {
    DebugAssertAlt(m_user != nullptr, __PRETTY_FUNCTION__, "No user.");
    return m_user ? m_user->GetInfo() : nullptr;
}

UserOptions* Game::GetUserOptions() {
    DebugAssertAlt(m_user != nullptr, __PRETTY_FUNCTION__, "No user.");
    return m_user ? m_user->GetOptions() : nullptr;
}

Davave* Game::GetDavave() const {
    DebugAssertAlt(m_davave != nullptr, __PRETTY_FUNCTION__, "No hearts.");
    return m_davave;
}

ScoresClass* Game::GetScores() const {
    return GetDavave()->GetScores();
}

// A game made without a Program falls back on its own font, which the destructor releases.
EngFont* Game::GetFont() {
    return m_program ? m_program->GetTableFont() : &m_own_font;
}

// The text is borrowed from the player's record, except for the fixed "You" when there is no
// loaded player or the name is empty.
const char* Game::GetPlayerName() {
    return m_user && m_user->IsLoaded() && GetUserInfo()->name[0] ? GetUserInfo()->name : "You";
}

// 0 stands for no loaded player. The id is cut to 16 bits, the width the statistics' user_id has
// too.
EngUInt16 Game::GetPlayerId() {
    return m_user && m_user->IsLoaded() ? (EngUInt16)GetUserInfo()->user_id : 0;
}

// The texture stays the account's, so the caller must not destroy it and must let go of it when
// ForgetAccountPicture is called. A picture that is not ready is reported as null.
EngTexture* Game::GetAccountAvatar() {
    Account* account = m_user ? m_user->GetAccount(1) : nullptr;
    EngTexture* picture = account ? account->GetAvatarTexture() : nullptr;
    return picture && picture->IsOk() ? picture : nullptr;
}

void Game::ForgetAccountPicture() {
    // Called while the holder is deleted too, before the table goes.
    if (m_davave) m_davave->ForgetBorrowedPictures();
}

// With flag set, just the sounds are dropped and no player is set up. Otherwise the record is
// repaired first, because sounds, graphics and table are then prepared from its options, and the
// choice of screen comes last, when everything it may show is ready.
void Game::AfterUserLoaded(char, char flag) {
    if (flag) {
        if (m_sounds->AreSoundsLoaded()) m_sounds->Exit();
        return;
    }
    UserInfo* info = GetUserInfo();
    // Read before the repair, so the note below gives the version the record had when it was
    // loaded.
    const float version = m_user->GetGameVersion(info);
    if (UserInfoRepairAfterLoad(info)) {
        // Older records had no photo in the account: the player's picture file becomes it.
        Account* account = m_user->GetAccount(1);
        char* photo = m_user->GetFileName(".png");
        // The file is used only if the account has no picture of its own yet, so a picture already
        // there is never replaced.
        if (account && account->IsConnected() && !account->GetRecord()->avatar_blend_type && photo &&
            EngFileExists(photo)) {
            DebugNoteAlt(0, __PRETTY_FUNCTION__, "Updating user photo [V%.2f]", version);
            m_user->UpdatePhotoFromFile(photo);
        }
        // The file name was allocated for this caller and is released whether or not the photo was
        // used.
        EngFree(photo, 0, "Game");
    }
    // Sounds still loaded from before are released, so that the load below starts from an empty
    // set.
    if (m_sounds->AreSoundsLoaded()) m_sounds->Exit();
    m_sounds->LoadAllSounds();
    // Without a graphics device this step is passed over. With one, a failure ends the program,
    // since the game cannot be shown.
    if (eng_main_device && !CreateUserGraphics()) {
        EngMainShowErrorAndLogFilePopupOnExit();
        EngMiscExitProgramNow(0);
        return;
    }
    m_davave->InitCardGroups();
    m_davave->UpdateTimeVars();
    m_mode = GAME_MODE_MENUS;
    m_misc->UpdateButtonPositions();
    UpdateCardSoundsOnOrOff();
    m_cards->AnimSetOverallSpeed(UserInfoGetDefaultAnimSpeed());
    m_sounds->UpdateCardSoundsVolume();
    DisplayApplyBatteryOptions(this);
    info->times_loaded++;
    // The loaded games may belong to the player before; dropping them makes the next use read this
    // player's file.
    if (m_stats) m_stats->Free();
    if (m_awards) m_awards->AfterUserLoaded();
    GoToMenusOrTable();
}

// The flag only decides whether a missing player is noted in the log. The result is that of the
// player's own save; the display settings do not affect it.
char Game::SaveUser(char flag) {
    if (!m_user || !m_user->IsLoaded()) {
        if (flag) DebugNoteAlt(0, __PRETTY_FUNCTION__, m_user ? "User is not loaded." : "No user.");
        return 0;
    }
    // The award levels go with the player; a level reached and not saved would be announced again at every load.
    if (m_awards) m_awards->Save();
    const char saved = m_user->Save(1);
    // The window as it is now (a key may have switched it to full screen or back) is what the next start opens.
    if (m_saves_display_settings) {
        ResolutionUpdateSettingsFromCurrent();
        ResolutionSaveSettings();
    }
    return saved;
}

// The save must come before Unload, because SaveUser refuses a player who is not loaded. Its
// result is not looked at: the unload goes ahead even if saving failed.
void Game::UserIsBeingUnloaded() {
    if (!m_user) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "No user.");
        return;
    }
    if (!m_user->IsLoaded()) {
        DebugNoteAlt(0, __PRETTY_FUNCTION__, "User is not loaded.");
        return;
    }
    SaveUser(0);
    m_user_graphics_next = -1;
    // Network play ends with the player; the router's mappings of the game ports go with the player who asked
    // for them to be closed on exit.
    MpUserIsBeingUnloaded();
    m_user->Unload();
    m_mode = GAME_MODE_PLAYERS;
}

// Null is stored as an empty name. The value changes in memory at once but reaches the disk only
// when this game is set to save the display settings.
void Game::SetLastPlayerName(const char* name) {
    EngSafeStrcpy(resolution.last_player, name ? name : "", sizeof(resolution.last_player));
    if (m_saves_display_settings) ResolutionSaveSettings();
}

void Game::SetLanguageChosen(const char* english_name) {
    EngSafeStrcpy(resolution.language, english_name ? english_name : "", sizeof(resolution.language));
    resolution.language_chosen = 1;
    if (m_saves_display_settings) ResolutionSaveSettings();
}

const char* Game::GetLastPlayerName() const {
    return resolution.last_player;
}

// Each link in the chain may still be missing, for example before SetGui, and then the answer is
// 0.
char Game::HasMainMenu() const {
    MWinScreens* screens = m_mwin ? m_mwin->GetScreensIfAny() : nullptr;
    EngScreens* stack = screens ? screens->GetEngScreens() : nullptr;
    return stack && stack->HasScreen(USER_SCREEN_MAIN_MENU) ? 1 : 0;
}

void Game::GoToMenusOrTable() {
    if (HasMainMenu()) {
        m_mwin->GotoScreen(USER_SCREEN_MAIN_MENU, nullptr);
        // The About screen once, when the display settings ask for it; its Back leads to the main menu.
        if (resolution.show_about_once == 1 && GameScreensHave(m_mwin, ABOUT_SCREEN_ID)) {
            // 1 means still to be shown and 2 already shown. The change is saved before the screen
            // opens, so the next start does not show it again.
            resolution.show_about_once = 2;
            ResolutionSaveSettings();
            m_mwin->GotoScreen(ABOUT_SCREEN_ID, nullptr);
        }
        return;
    }
    // Until the screen set has a main menu, a loaded player sits down at the table at once.
    m_table_pending = 1;
}

// GetUserInfo is read here, so the user object must exist by now; the constructor sees to that.
void Game::SetGui(MWin* mwin, DavaveScreens* screens) {
    m_mwin = mwin;
    m_screens = screens;
    // A hand-over binds the network game's screens and chat to its control.
    if (screens && screens->GetMpGameScreens()) {
        SetMpPreGameSetup(&MpGameScreens::SetupPreGameCB, screens->GetMpGameScreens());
    }
    // The deck screens work on the game's card adapter, its player and its mode byte, and choose custom backs
    // and the picture editor in the game's file chooser.
    if (screens && screens->GetCardsScreens()) {
        DeckScreensLink link;
        memset(&link, 0, sizeof(link));
        link.loader = m_load_cards;
        link.user = GetUserInfo();
        link.game_mode = &m_mode;
        link.choose_file = ChooseFileCB;
        // The lambdas capture nothing and so fit plain function pointers. They cast their argument
        // to Game*, which is why user_data below is this game.
        link.return_to_table = [](void* game) { HelpDoneCB((Game*)game); };
        link.is_internet_tested = [](void* game) { return ScoreIsInternetTested((Game*)game, 1); };
        link.user_data = this;
        screens->GetCardsScreens()->SetLink(&link);
    }
}

// The chooser window is created on first use and kept for later ones until CloseFileChooser. On a
// return of 0 done will not be called.
char Game::ChooseFileCB(MWin* mwin, const char* title, const char* folder, const char* const* extensions,
                        void (*done)(void* context, const char* path, const char* folder), void* context) {
    Game* game = mwin ? mwin->GetGame() : nullptr;
    if (!game) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No game");
        return 0;
    }
    if (!game->m_file_win) game->m_file_win = new (std::nothrow) GetFileWin();
    if (!game->m_file_win) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    const char* e[10] = {nullptr};
    // The list of extensions ends with a null entry. At most ten are passed on, and the unused
    // places in e stay null.
    for (int i = 0; extensions && extensions[i] && i < 10; i++) e[i] = extensions[i];
    // The callback is set only once the window has started, so a failed start leaves neither an
    // old nor a new callback waiting.
    game->m_file_done = nullptr;
    if (!game->m_file_win->StartGetFile(mwin, title, folder, 1, 0, FileChosenCB, game, e[0], e[1], e[2], e[3], e[4],
                                        e[5], e[6], e[7], e[8], e[9])) {
        return 0;
    }
    game->m_file_done = done;
    game->m_file_context = context;
    game->m_redraw_needed = 1;
    return 1;
}

// The waiting callback is dropped without being called, so its owner hears nothing of the closing.
void Game::CloseFileChooser() {
    m_file_done = nullptr;
    delete m_file_win;
    m_file_win = nullptr;
}

// Result 2 is ignored and leaves the callback waiting. Any other result ends the choice: done gets
// the path for result 1 with a name that is not empty, and null otherwise, along with the last
// folder in both cases.
void Game::FileChosenCB(GetFile* gf, char result, void* data) {
    Game* game = (Game*)data;
    if (!game || !gf || result == 2) return;
    auto done = game->m_file_done;
    // Cleared before the call, as done may open the chooser again; clearing afterwards would wipe
    // out the callback set by that new request.
    game->m_file_done = nullptr;
    game->m_redraw_needed = 1;
    const char* path = gf->GetFilename();
    if (done) done(game->m_file_context, result == 1 && path && path[0] ? path : nullptr, gf->GetLastDir());
}

void Game::SetSettingUpOrPlayingMultiplayerGameVar(char flag) {
    // The cast makes a negative char large, so -1 becomes 255 and is caught too. A bad value is
    // logged and taken as 1.
    if ((unsigned char)flag > 1) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        flag = 1;
    }
    m_mp_game = flag;
}

char Game::IsGameOver() const {
    return GetDavave()->IsGameOver();
}

void Game::SetGameType(int type) {
    GetDavave()->SetGameType(type);
}

int Game::GetGameType() const {
    return GetDavave()->GetGameType();
}

void Game::UpdateAllCardGroupZRots() {
    GetDavave()->UpdateAllCardGroupZRots();
}

void Game::MovementOccurred() {
    // The time is kept above 0, so a movement at the very start still differs from the 0 the
    // constructor sets.
    m_last_movement = eng_main_current_time > 0 ? eng_main_current_time : 1e-6;
    m_redraw_needed = 1;
}

void Game::CardsAnimMovementCB_Static(int, char, char, void* game) {
    ((Game*)game)->MovementOccurred();
}

// Must be called again whenever the option changes, since the card animation keeps the callback it
// was last given.
void Game::UpdateCardSoundsOnOrOff() {
    if (GetUserOptions()->card_sounds) {
        m_cards->SetAnimPlaySoundCallback(SoundPlay, m_sounds);
    } else {
        m_cards->SetAnimPlaySoundCallback(nullptr, nullptr);
    }
}

// The saved game against the computer taken up where it was, its clock too; a new one when there is none.
char Game::ContinueOrStartGameAgainstComputer() {
    FinishUserGraphics();
    if (m_davave->IsSavedGameOk()) {
        // Cleared before the game is resumed, so that RulesGetGameRules answers with the player's
        // own rules from here on.
        SetSettingUpOrPlayingMultiplayerGameVar(0);
        if (m_davave->ResumeSavedGame()) return EnterTable(1);
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not resume the saved game; starting a new one.");
    }
    // Reached when there is no usable saved game, and also when resuming one failed.
    return StartNewGameAgainstComputer();
}

// Only a type 1 game at the table outside network play is saved; in any other state nothing is
// written and the answer is 0.
char Game::SaveGameAtTable() {
    if (m_mode != GAME_MODE_TABLE || IsSettingUpOrPlayingMultiplayerGame() || GetGameType() != 1) return 0;
    return m_davave->SaveCurrentGame();
}

char Game::StartNewGameAgainstComputer() {
    FinishUserGraphics();
    // Done before the setup, so rules asked for during it are the player's and not the network
    // game's. If the setup fails, the flag stays cleared and the mode is unchanged.
    SetSettingUpOrPlayingMultiplayerGameVar(0);
    if (!m_davave->SetupNewGame(1)) {
        return 0;
    }
    return EnterTable();
}

// The shared last step of starting and continuing. A continued game keeps its clock and tells the
// scores; a new one starts the clock afresh. The mode is set before the view and the card groups
// are brought up to date, and the movement noted at the end asks for a redraw.
char Game::EnterTable(char continued) {
    FinishUserGraphics();
    if (continued) {
        m_time->GameBeingContinued();
        GetScores()->GameBeingContinued();
    } else {
        m_time->ResetForNewGame();
    }
    m_mode = GAME_MODE_TABLE;
    if (m_cameras) m_cameras->SetView(-1);
    CameraChanged();
    m_davave->UpdateCardGroups();
    m_misc->TurnOnMenuButton(1);
    MovementOccurred();
    return 1;
}

char Game::MenuReturnToMainMenu() {
    if (!m_menu) return 0;
    m_menu->ReturnToMainMenu();
    return 1;
}

void Game::ReturnToMainMenu() {
    // The in-game menu's return: the clock text is brought up to date, the game saved and the menus shown. The
    // clock stands in the menus, whether or not it is shown there: Continue Game counts on from where it stood.
    if (m_mode == GAME_MODE_TABLE) {
        m_time->GameLeft();
        // Must come before the flag, the type and the mode are changed below. SaveGameAtTable
        // refuses a network game by that flag, and after the resets one could pass for a game
        // against the computer.
        SaveGameAtTable();
    }
    SetSettingUpOrPlayingMultiplayerGameVar(0);
    SetGameType(1);
    // With no loaded player there is nobody to show the menus for, so the player choice comes up
    // instead.
    m_mode = m_user && m_user->IsLoaded() ? GAME_MODE_MENUS : GAME_MODE_PLAYERS;
    if (eng_main_device && m_cameras) {
        m_cameras->SetView(10);
        CameraChanged();
    }
    if (m_mode == GAME_MODE_MENUS && HasMainMenu()) m_mwin->StartScreensAtScreen(USER_SCREEN_MAIN_MENU, -1);
}

// Ready means that the GUI is on and no other popup is showing; before SetGui the answer is 0.
char Game::IsGuiReadyForPopup() const {
    return m_mwin && m_mwin->IsOn() && !m_mwin->PopupIsOn() ? 1 : 0;
}

char Game::ShowPopupMessage(const char* title, const char* text) {
    // Null texts are replaced for the log only, because %s needs a real string; the popup gets the
    // original pointers.
    DebugInfoAlt(__PRETTY_FUNCTION__, "%s: %s", title ? title : "", text ? text : "");
    return m_mwin ? m_mwin->PopupMessage(title, text) : 0;
}

char Game::ShowYesNoPopup(const char* title, const char* text, const char* yes, const char* no,
                          void (*cb)(class MWin*, char, void*), void* context) {
    DebugInfoAlt(__PRETTY_FUNCTION__, "%s: %s", title ? title : "", text ? text : "");
    if (!m_mwin) return 0;
    // The button texts apply to the next popup, so they must be set right before it is opened.
    // Without a GUI the function has already returned 0 and cb is never called.
    m_mwin->PopupChangeButtonTextsForNextPopup(yes, no);
    return m_mwin->PopupYesNo(title, text, cb, context);
}
