// GameGraphics.cpp: the hub's device life: its children's graphics made and released in order, the player's graphics
// step by step, the lights, the camera and the clear colour, the table's corner button look, and the start-up
// and shut-down steps.
#include <cmath>
#include <cstdio>

#include "Battery.h"
#include "Cameras.h"
#include "Cards.h"
#include "Davave.h"
#include "DavaveAwards.h"
#include "DavaveCards.h"
#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLayouts.h"
#include "EngLights.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngSystem.h"
#include "Game.h"
#include "GameTime.h"
#include "LoadCards.h"
#include "MWin.h"
#include "MWinButton.h"
#include "Misc.h"
#include "ModulesScreens.h"
#include "OptionsScreens.h"
#include "Program.h"
#include "Resolution.h"
#include "Scores.h"
#include "Sets.h"
#include "SetsControl.h"
#include "Sound.h"
#include "UserClass.h"
#include "UserLoadControl.h"
#include "UserScreens.h"
#include "UserSelectControl.h"
#include "UsersControl.h"

namespace {

const char kStandInPlayer[] = "Player";
// A player's graphics come in 13 parts; the progress text shows part / 0.13 per cent.
const double kLoadingParts = 0.13;

struct LightPlace {
    float x, y;
};

const LightPlace kLightPlaces[9] = {{0, 25},  {0, 0},  {0, -20},  {-20, 25}, {-20, 0},
                                    {-20, -20}, {20, 25}, {20, 0}, {20, -20}};

// The Options screen's boards page, which keeps the menus' preview of the board; null without the screens.
SetsCC* BoardsPage(DavaveScreens* screens) {
    OptionsScreens* options = screens ? screens->GetOptionsScreens() : nullptr;
    ModulesScreens* modules = options ? options->GetModulesScreens() : nullptr;
    return modules ? modules->GetSetsCC() : nullptr;
}

}  // namespace

void Game::InitVars() {
    m_cards->AnimSetAnyAnimStartedOrEndedCallback(CardsAnimMovementCB_Static, this);
    m_davave_cards->Init(ENG_LAYOUT_CURRENT);
    m_mode = GAME_MODE_NOT_STARTED;
}

char Game::CreateGraphics() {
    m_redraw_needed = 1;
    m_menu_bg_ready = 0;
    if (m_menu_bg.GetNumLayers() == 0) {
        m_menu_bg.LoadFromFile(".", "MenuBg.ttx", 0);
    }
    if (m_menu_bg.CreateGraphics() && m_menu_bg.GetNumLayers() > 0 && m_menu_bg.GetNumTextures() > 0) {
        m_menu_bg_ready = 1;
        m_menu_bg.SetDrawArea(0, 0, 640, 480);
    }
    if (!m_menu_buttons_tex.LoadFromFile("MenuButtons.png", 1, 2, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load menu buttons texture");
        return 0;
    }
    if (!m_scores_bg_tex.LoadFromFile("ScoresBg.png", 1, 2, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load score bg texture");
        return 0;
    }
    if (!m_misc_tex.LoadFromFile("ME_Misc.png", 1, 2, 0)) {
        return 0;
    }
    // Without its picture the battery indicator is left undrawn.
    if (BatterySetTextureFilename("Battery.tga")) BatteryCreateGraphics();
    m_misc->CreateGraphics();
    if (!m_davave->CreateGraphics()) {
        return 0;
    }
    if (m_awards) m_awards->CreateGraphics();
    m_graphics_made = 1;
    return CreateUserGraphics() >= 0 ? 1 : 0;
}

MWinButton* Game::GetLoadingButton() {
    if (!m_mwin || !m_mwin->AreScreensOn() || !m_screens || !m_screens->GetUserScreens()) return nullptr;
    UserScreens* users = m_screens->GetUserScreens();
    switch (m_mwin->GetCurrentScreen()) {
        case USER_SCREEN_START:
            return users->GetUsersCC() ? users->GetUsersCC()->GetLoadProgressButton() : nullptr;
        case USER_SCREEN_LOAD:
            return users->GetUserLoadCC() ? users->GetUserLoadCC()->GetLoadProgressButton() : nullptr;
        case USER_SCREEN_SELECT:
            return users->GetUserSelectCC() ? users->GetUserSelectCC()->GetLoadProgressButton() : nullptr;
        default: return nullptr;
    }
}

char Game::CreateUserGraphics() {
    m_user_graphics_next = -1;
    if (!m_user || !m_user->IsLoaded()) {
        return 1;
    }
    m_user->CreateGraphics();
    // The table made its pictures before the account's was made again (a new device): the person's own comes back.
    m_davave->LoadPlayerTextures(1);
    // The player screen in front shows how far the player's graphics are.
    MWinButton* progress = eng_main_device ? GetLoadingButton() : nullptr;
    // A player who goes on to the main menu sees it before the deck and the board are made: it needs neither.
    if (m_mwin && HasMainMenu() && eng_main_device) {
        if (progress) {
            ShowLoadingProgress(progress, 0);
        }
        m_user_graphics_next = 0;
        m_user_graphics_menu_drawn = 0;
        MpCreateGraphics();
        AfterMenuGraphics();
        return 1;
    }
    if (progress) {
        progress->Show();
        EngMiscRenderAndSwapBuffers(1, 0);
        EngMiscRenderAndSwapBuffers(1, 0);
    }
    for (int part = 0;; part++) {
        const int result = CreateUserGraphicsPart(part);
        if (result == 0) break;
        if (result < 0) {
            if (eng_main_program) eng_main_program->ForceExitNow("Error", "Internal Error 0x03");
            return 0;
        }
        if (progress && m_mwin->AreScreensOn()) ShowLoadingProgress(progress, part);
    }
    AfterCreateGraphics(1);
    return 1;
}

void Game::ShowLoadingProgress(MWinButton* progress, int part) {
    char text[96];
    snprintf(text, sizeof(text), "Loading Player %s: %d%%", GetPlayerName(), (int)std::lround(part / kLoadingParts));
    progress->SetText(text);
    progress->Show();
    EngMiscRenderAndSwapBuffers(1, 0);
}

void Game::StepUserGraphics() {
    if (m_user_graphics_next < 0) return;
    const char menu_in_front = m_mode == GAME_MODE_MENUS && m_mwin && m_mwin->AreScreensOn() &&
                               m_mwin->GetCurrentScreen() == USER_SCREEN_MAIN_MENU;
    if (!menu_in_front) {
        FinishUserGraphics();
    } else if (m_user_graphics_menu_drawn) {
        // The menu's first frame came first; then a part each tick.
        MakeNextUserGraphicsPart();
    }
}

void Game::FinishUserGraphics() {
    while (MakeNextUserGraphicsPart()) {
    }
}

char Game::MakeNextUserGraphicsPart() {
    if (m_user_graphics_next < 0) return 0;
    const int result = CreateUserGraphicsPart(m_user_graphics_next);
    if (result > 0) {
        m_user_graphics_next++;
        return 1;
    }
    m_user_graphics_next = -1;
    if (result < 0) {
        if (eng_main_program) eng_main_program->ForceExitNow("Error", "Internal Error 0x03");
        return 0;
    }
    // The account's picture was made with the menu.
    AfterCreateGraphics(0);
    return 0;
}

int Game::CreateUserGraphicsPart(int part) {
    if (part == 0) {
        m_deck_generation_pending = 0;
        return 1;
    }
    if (part == 1) {
        if (IS_DESKTOP()) {
            const int pending = m_load_cards->GenerateDeckIfNeeded(1, 0);
            m_deck_generation_pending = pending != 0;
        }
        return 1;
    }
    if (part == 2) {
        if (m_deck_generation_pending && m_load_cards->GenerateDeckIfNeeded(0, 0) < 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not generate deck");
            return -1;
        }
        m_deck_generation_pending = 0;
        return 1;
    }
    if (part == 3) {
        // The board: the table's place around the cards, its pictures at the display's texture quality.
        if (IS_DESKTOP() && m_sets) {
            m_sets->BoardSetTableDimensions(0, 0, 75 * 1.03f, 60 * 1.03f, 1, 1);
            m_sets->BoardSetupTableAndBackgroundTexturesQuality(resolution.table_texture_quality);
            m_sets->GetSetsDesktop();
            m_sets->BoardLoadTable();
        }
        return 1;
    }
    if (part >= 6 && part <= 10) {
        if (!m_davave_cards->CreateGraphics(part - 6)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load cards [%d]", part - 6);
            return -1;
        }
        return 1;
    }
    if (part == 12) {
        SetsCC* boards = BoardsPage(m_screens);
        if (boards) boards->CreateGraphics(1);
        return 1;
    }
    return part < 13 ? 1 : 0;
}

void Game::AfterCreateGraphics(char account) {
    // The background is built through the boards page, whose preview in the menus shows it too: a screen started
    // again with the new device found no background yet.
    SetsCC* boards = BoardsPage(m_screens);
    if (boards) {
        boards->UpdateBgTex();
    } else if (m_sets) {
        m_sets->BoardLoadBackgroundTexture();
    }
    if (account) MpCreateGraphics();
    AfterMenuGraphics();
}

void Game::AfterMenuGraphics() {
    UpdatePerspectiveNearAndFarPlanes();
    // The new device started with the engine's default lights; the menus keep the lights the table had (the
    // boards and cameras previews show them), so they are set again here whatever the mode.
    if (eng_main_device) ApplyLights();
    m_cameras->SetView(-1);
    CameraChanged();
    PostResolutionChangeCB();
}

void Game::DeleteGraphics() {
    m_user_graphics_next = -1;
    ForgetKeptLooks(1);
    MpDestroyGraphics();
    if (m_user) m_user->DestroyGraphics();
    m_menu_buttons_tex.Destroy();
    m_scores_bg_tex.Destroy();
    m_misc_tex.Destroy();
    BatteryDestroyGraphics();
    m_menu_bg.DestroyGraphics();
    m_menu_bg_ready = 0;
    m_misc->DestroyGraphics();
    if (m_sets) m_sets->BoardDestroyGraphics();
    if (SetsCC* boards = BoardsPage(m_screens)) boards->DestroyGraphics();
    m_davave_cards->DestroyGraphics();
    m_davave->DestroyGraphics();
    if (m_awards) m_awards->DestroyGraphics();
    m_graphics_made = 0;
}

char Game::Post3dInit() {
    PostResolutionChangeCB();
    m_mode = GAME_MODE_PLAYERS;
    // With a GUI the player screens come first; a loaded player goes on from there.
    return m_mwin ? 1 : StartWithoutScreens();
}

// A hub without a GUI loads the last player (or makes one) and opens the table.
char Game::StartWithoutScreens() {
    if (!m_user->IsLoaded()) {
        const char* last = GetLastPlayerName();
        const char* name = last && last[0] ? last : kStandInPlayer;
        if (!m_user->DoesUserFileExist(name) || !m_user->LoadUser(name, 0, nullptr, nullptr)) {
            if (!m_user->CreateNewUser(name, "GB", 0)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Could not make the player \"%s\".", name);
                return 0;
            }
        }
        m_user->AfterUserCreatedOrLoaded(0, 0);
    }
    return ContinueOrStartGameAgainstComputer();
}

void Game::Pre3dExit() {
    // A network game is left first, while its connections still run.
    LocalPlayerQuittingMpGame();
    // The game at the table is kept while its player is still loaded.
    SaveGameAtTable();
    SaveUser(1);
    UserIsBeingUnloaded();
    m_davave->Exit();
}

void Game::Post3dExit() {
    m_sounds->Exit();
}

void Game::ComputerSleepingCB(char sleeping) {
    DebugInfo("%d", sleeping);
    GameSuspended(sleeping);
}

void Game::GameSuspended(char suspending) {
    MpGameSuspended(suspending);
    if (!m_user || !m_user->IsLoaded()) return;
    m_user->GameSuspended(suspending);
    if (suspending) SaveAllPreSwitchingOrExitingAppCB();
}

void Game::SaveAllPreSwitchingOrExitingAppCB() {
    if (!m_user || !m_user->IsLoaded()) return;
    // Quitting or the computer going to sleep keeps the game at the table.
    SaveGameAtTable();
    SaveUser(1);
}

void Game::PostResolutionChangeCB() {
    m_redraw_needed = 1;
    ForgetKeptLooks(0);
    MpWindowWasResized();
    if (eng_main_device) {
        eng_main_device->ForceClearDepthBuffer();
        eng_main_device->TurnOffDepthBuffer();
    }
    UpdatePerspectiveNearAndFarPlanes();
    CameraChanged();
    UpdatePlatformVars();
    m_davave_cards->SetupDimensions(0, 0, ENG_LAYOUT_CURRENT);
    m_davave->UpdateCardGroups();
    m_misc->UpdateButtonPositions();
    if (m_sets) m_sets->BoardUpdateTablePosition();
    if (m_mode == GAME_MODE_MENUS) {
        m_cameras->SetView(10);
        CameraChanged();
    }
    m_davave->ResolutionChanged();
    // The display settings follow the window as it now is, and the next switch between window and full screen goes
    // to their sizes.
    if (m_saves_display_settings) {
        ResolutionUpdateSettingsFromCurrent();
        ResolutionSetupFullscreenToggleVars();
    }
}

void Game::UpdatePerspectiveNearAndFarPlanes() {
    if (!eng_main_device) return;
    eng_main_device->SetPerspectiveNearAndFarPlanes(0.1f, 200.0f, 1);
    if (m_user && m_user->IsLoaded()) {
        m_cameras->SetView(-1);
    }
}

void Game::UpdateCamera() {
    m_cameras->Update();
}

void Game::CameraChanged() {
    m_cameras->Update();
    UpdateLights();
}

void Game::UpdateLights() {
    if (!eng_main_device) return;
    if (m_mode != GAME_MODE_MENUS) ApplyLights();
    SetClearColour(1);
}

void Game::ApplyLights() {
    const LightOptions* l = &GetUserOptions()->lights;
    EngLightsSetOverallAmbientLightColour(l->ambient, l->ambient, l->ambient);
    if (l->system == 0) {
        EngLightsSetLightSystem(ENG_LIGHT_SYSTEM_DIRECTIONAL);
        EngLightsSetDirectionalLightDirection(100, -100, 150);
        EngLightsSetDirectionalLightColour(l->red, l->green, l->blue);
    } else {
        EngLightsSetLightSystem(ENG_LIGHT_SYSTEM_ONE_POINT);
        const LightPlace place = l->position < 9 ? kLightPlaces[l->position] : kLightPlaces[1];
        EngLightsPointInfo info;
        EngLightsSetPointInfoAttrDefaults_GL(&info);
        EngLightsSetPointInfoAttrColours(&info, l->red, l->green, l->blue, 0, 0, 0);
        EngLightsSetPointInfoAttrSpecularColours(&info, l->red, l->green, l->blue);
        EngLightsSetPointInfoAttrPos(&info, place.x, place.y, l->height);
        EngLightsSetPointInfoAttrAttenuation(&info, 1, 0, 0);
        EngLightsSetPointLightAttributesEx(0, &info);
    }
    EngLightsSetupLights();
}

void Game::SetClearColour(char force) {
    if (!eng_main_device) return;
    const SetDesktop* board = m_sets ? m_sets->GetCurrentSetDesktop() : nullptr;
    if (!force && board && board->BG_TYPE == 0 && m_mode != GAME_MODE_MENUS) {
        eng_main_device->SetClearColour(board->BG_COL_1.r, board->BG_COL_1.g, board->BG_COL_1.b);
    } else {
        eng_main_device->SetClearColour(0, 0, 0);
    }
}

char Game::UpdateBoard() {
    if (!m_sets) return 0;
    m_sets->LoadCurSetDesktop();
    SetClearColour(1);
    m_sets->BoardLoadBackgroundTexture();
    m_redraw_needed = 1;
    return m_sets->BoardLoadTable();
}

void Game::DrawMenuButton(const Dimension* area, float alpha, char highlighted) {
    if (!area || !m_menu_buttons_tex.IsOk()) return;
    const TexCoords* tc = &m_menu_button_tc[highlighted ? 1 : 0];
    const float b = highlighted ? 1.0f : 0.7f;
    m_menu_buttons_tex.PositionRatioed(area);
    m_menu_buttons_tex.SetTextureCoordinates(tc->left_u, tc->top_v, tc->right_u, tc->bottom_v);
    m_menu_buttons_tex.SetColour(b, b, b, alpha);
    m_menu_buttons_tex.DrawInParts(4, 2, 0.08f, 0.04f, 1);
    m_menu_buttons_tex.RestoreColour();
}

float Game::MeasureStatusText(const char* text) {
    EngFont* font = GetFont();
    if (!font || !font->IsCreated() || !text) return 0;
    font->SetScale(m_render_vars.status_text_scale.x, m_render_vars.status_text_scale.y);
    const float w = font->GetStringWidth(text);
    font->SetScale(1, 1);
    return w;
}
