// UsersControl.cpp: the start screen 'uUSR'.
#include "UsersControl.h"

#include <cstdio>
#include <cstring>

#include "Countries.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLanguages.h"
#include "EngLayouts.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngSystem.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinSettings.h"
#include "MWinWindow.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserGameLink.h"
#include "UserLoadControl.h"
#include "UserModule.h"
#include "UserScreens.h"
#include "Various.h"

namespace {

// Runs the screen that offers to continue with the last player, or to go on to loading, setting up
// a player, choosing a language or leaving. StartingCB checks the last player, sets the controls
// to match, puts up the splash and, when that player is to be loaded always, hides the choices and
// arms m_auto_time. TickCB fires that timer into ContinueCB, the same path the Continue button
// takes, and a load that fails leads to ShowChoices. The language popup and the lost-files notice
// answer through static callbacks.
const char kCollection[] = "Users";
const double kAutoContinueDelay = 0.1;

// The splash holds until the screen ends it.
char UsersControlSplashWaitCB(double, void*) {
    return 0;
}

}  // namespace

// A country number of -1 means no flag is drawn. m_lost_files_told is set to 0 here and not in
// StartingCB, so opening the screen again doesn't repeat the notice.
UsersCC::UsersCC(MWinScreens* screens, UserScreens* user_screens)
    : UserScreenCC(screens, kCollection), m_user_screens(user_screens), m_country_num(-1), m_auto_time(0),
      m_language(0), m_language_binding(&m_language), m_lost_files_told(0) {
    DebugAssertAlt(user_screens != nullptr, __PRETTY_FUNCTION__, "No user screens");
    m_country[0] = 0;
    RemoveVars();
}

// Phones show only the ways on; tablets all nine controls, larger.
char UsersCC::AddControls(int layout) {
    // The columns follow the layout numbers, and {0} leaves a control out, so Device, Exit,
    // AlwaysLoad and LangFlag are null on phones. LoadProgress shares Continue's area in the four
    // device layouts; in Normal it differs until StartingCB moves it over Continue.
    const UserScreensControl controls[] = {
        {&m_continue, "Continue", MWIN_BUTTON_PUSH, mwt_default_id, "Continue", nullptr,
         {{215, 430, 210, 35}, {170, 300, 300, 60}, {190, 340, 260, 55}, {195, 400, 250, 45}, {205, 425, 230, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_new, "New", MWIN_BUTTON_PUSH, mwt_default_id, "Setup Player", nullptr,
         {{15, 430, 120, 35}, {170, 380, 140, 50}, {20, 410, 180, 55}, {20, 420, 150, 45}, {15, 425, 130, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_manage, "Manage", MWIN_BUTTON_PUSH, mwt_default_id, "Load Player", "Users_Load",
         {{15, 385, 120, 35}, {330, 380, 140, 50}, {440, 410, 180, 55}, {20, 365, 150, 45}, {15, 375, 130, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_device, "Device", MWIN_BUTTON_PUSH, mwt_default_id, "Device", nullptr,
         {{505, 385, 120, 35}, {0}, {0}, {470, 365, 150, 45}, {495, 375, 130, 40}}, 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_exit, "Exit", MWIN_BUTTON_PUSH, mwt_default_id, "Exit Game", "Users_Exit",
         {{505, 430, 120, 35}, {0}, {0}, {470, 420, 150, 45}, {495, 425, 130, 40}}, 1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_title, "TitlePic", MWIN_BUTTON_STATIC, mwt_none_id, "", nullptr,
         {{170, 10, 300, 90}, {110, 20, 420, 80}, {110, 10, 420, 80}, {170, 10, 300, 90}, {170, 10, 300, 90}},
         0.7f, 1, MWIN_ALIGN_CENTRE},
        {&m_progress, "LoadProgress", MWIN_BUTTON_PUSH, "Back3", "Loading: 0%", nullptr,
         {{375, 445, 75, 30}, {170, 300, 300, 60}, {190, 340, 260, 55}, {195, 400, 250, 45}, {205, 425, 230, 40}},
         1, 1.1f, MWIN_ALIGN_CENTRE},
        {&m_always, "AlwaysLoad", MWIN_BUTTON_CHECKBOX, mwt_none_id, "Always Load This Player:", "Users_AlwaysLoad",
         {{215, 410, 210, 15}, {0}, {0}, {195, 375, 250, 20}, {205, 402, 230, 18}}, 0.9f, 0.95f,
         MWIN_ALIGN_CENTRE},
        {&m_lang, "LangFlag", MWIN_BUTTON_PUSH, "Main", "", nullptr,
         {{595, 5, 40, 35}, {0}, {0}, {585, 5, 50, 40}, {590, 5, 45, 38}}, 1, 1.1f, MWIN_ALIGN_RIGHT},
    };
    if (!AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), layout)) return 0;
    // Replaces the shared text colour of the player screens, so it has to follow the creation of
    // the controls.
    if (m_title) m_title->SetTextColour(0, 0, 0, 0.7f);
    if (m_always) m_always->SetTextColour(1, 1, 1, 0.354f);
    const char phone = layout == ENG_LAYOUT_IPHONE_PORTRAIT || layout == ENG_LAYOUT_IPHONE_LANDSCAPE;
    if (phone && m_progress) m_progress->SetBackTexButToTexBut("Back1");
    return 1;
}

// Drops the pointers without freeing anything. A layout may lack some controls, so the rest of the
// class treats null as a normal state.
void UsersCC::RemoveVars() {
    m_window = nullptr;
    m_continue = m_new = m_manage = m_device = m_exit = m_title = m_progress = m_always = m_lang = nullptr;
}

// Changes the tick alone; the automatic continue itself is armed through m_auto_time in
// StartingCB.
void UsersCC::AutoLoadUser(char on) {
    if (m_always) m_always->CheckboxSet(on, 0);
}

void UsersCC::StartingCB(void*) {
    // Cleared before the first early return, so a timer left from an earlier opening can't fire on
    // this one.
    m_auto_time = 0;
    if (!ModulesGetItemFilenameCB()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Users module is not setup");
        return;
    }
    AutoLoadUser(0);
    if (!m_continue) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No continue button.");
    } else {
        m_continue->SetExtraRenderCB(ContinueExtraRenderCB, 0, this);
        if (!m_progress) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No load progress button.");
        } else {
            const _Dimension* c = m_continue->GetOrigArea();
            // The progress control covers Continue with a margin of 1 on each side: in the Normal
            // layout 215, 430, 210, 35 becomes 214, 429, 212, 37.
            m_progress->SetOrigPosNoBoundsCheck(c->x - 1, c->y - 1, c->width + 2, c->height + 2);
        }
    }
    UserLoadCC* load = m_user_screens->GetUserLoadCC();
    if (!load) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No ul_cc.");
    } else {
        // Fills the list first, because the count that enables Load Player comes from it.
        load->SetupUserNameList();
        if (m_manage) {
            m_manage->Enable(load->GetNumUsers() > 0);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No manage button");
        }
    }
    char always_load = 0;
    // Emptied before the call that may fill it, so with no list or no stored country the code
    // stays empty and m_country_num becomes -1.
    m_country[0] = 0;
    char last_ok = load ? load->IsLastUserLoadedOk(&always_load, m_country) : 0;
    // Once per player: the flag is drawn every frame, and a code missing from the table is logged only here.
    m_country_num = m_country[0] ? CountryGetCountryNumFromCode(m_country) : -1;
    if (m_continue) {
        const char* text = UserScreensText("Users_ContinuePlayer", last_ok ? "Continue Player" : "Continue User");
        if (last_ok) {
            // The language text goes in as an argument and not as the format, so a percent sign in
            // a translation does no harm.
            m_continue->SetTextPrintf("%s: %s", text, UserGetLastPlayerName(m_mwin ? m_mwin->GetGame() : nullptr));
            m_continue->Show();
        } else {
            m_continue->SetText(text);
            m_continue->Hide();
        }
    }
    if (!m_always) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No always load button");
    } else {
        m_always->Show(last_ok);
    }
    // A splash that is already on is kept, for instance when the screen is reloaded after a
    // language change. The placing and starting steps run when the setup succeeds.
    if (!SplashIsOn() && SplashSetupPicture(nullptr, "Splash.ttx", nullptr, nullptr, 0, 0, nullptr,
                                            UsersControlSplashWaitCB, nullptr, this)) {
        PlaceSplash();
        SplashStart();
        SplashShowNow();
    }
    const UserModule* m = ModulesGetUserModule();
    // The flag pictures serve two uses, players' countries and the language button, so they are
    // needed if either is on. This must come before UpdateFlag, which attaches the flags texture.
    if (!m->countries_off || (m->language_flag && EngLanguagesGetNumberOfLanguages() > 1)) CountryCreateGraphics();
    UsersControlCreateGraphics();
    UsersControlSetupTitleButton(m_title, 0);
    UpdateFlag();
    if (m_progress) m_progress->Hide();
    if (m_device) m_device->Hide();
    // Automatic continue: the choices are hidden so that nothing can be pressed before the load,
    // and the return skips the lost-files notice.
    if (last_ok && always_load) {
        for (MWinButton* b : {m_manage, m_exit, m_device, m_new, m_continue, m_lang}) {
            if (b) b->Hide();
        }
        if (m_always) {
            // The box is ticked although it is hidden next, because ContinueCB reads the tick when
            // the timer fires.
            m_always->CheckboxSet(1, 0);
            m_always->Hide();
        }
        SplashShowNow();
        // TickCB takes 0 as no timer. With the clock at 12.0 the continue runs on the first tick
        // at 12.1 or later.
        m_auto_time = eng_main_current_time + kAutoContinueDelay;
        return;
    }
    AutoLoadUser(0);
    if (!last_ok) NoticeLostFiles();
}

// The last player's file is gone (not merely damaged): once a run, the person learns where to find help.
void UsersCC::NoticeLostFiles() {
    const UserModule* m = ModulesGetUserModule();
    Game* game = m_mwin ? m_mwin->GetGame() : nullptr;
    const char* last = UserGetLastPlayerName(game);
    // An empty name means there was no last player to lose. If the player's file still exists, the
    // failure has another cause and this notice would mislead.
    if (!m->lost_files_notice || m_lost_files_told || !last[0] || UserScreensPlayerExists(last)) return;
    m_lost_files_told = 1;
    // A text too long for the buffer is cut by snprintf, and as the name stands last it is the
    // first part to go.
    char text[256];
    // The language text is no format: the name is put after it.
    snprintf(text, sizeof(text), "%s\n\n%s",
             UserScreensText("Users_LostFilesText",
                             "The files of this player could not be found. The forum tells how to get them back:"),
             last);
    // The button texts apply to the next popup, so they must be set directly before PopupOkCancel.
    m_mwin->PopupChangeButtonTextsForNextPopup(UserScreensText("Common_ButtonOK", "OK"),
                                               UserScreensText("Users_LostFilesForum", "Visit Forum"));
    m_mwin->PopupOkCancel(UserScreensText("Users_LostFilesTitle", "Player Files Missing"), text,
                          AfterLostUserFilesPopupCB, this);
}

void UsersCC::AfterLostUserFilesPopupCB(MWin* mwin, char answer, void*) {
    // The cancel button carries the text "Visit Forum", so the answer 0 is the one that opens the
    // forum, and any other just closes the notice.
    if (answer != 0) return;
    const UserModule* m = ModulesGetUserModule();
    if (!m->forum_path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No forum link set.");
        return;
    }
    VariousGoOnlineToPlondervik(mwin, nullptr, m->forum_path, 0, 0, 0, 0);
}

void UsersCC::LangCB() {
    if (!m_mwin) return;
    const int count = EngLanguagesGetNumberOfLanguages();
    if (count < 1) return;
    // Starts the bound value at the current language. It is a member because the popup is handed a
    // pointer to it that has to outlive this call.
    m_language = EngLanguagesGetCurrentLanguageNumber();
    m_language_binding = &m_language;
    const MWinLayoutSettings* layout = m_mwin->GetLayoutSettings();
    const float row = layout ? layout->standard_button_height : 0;
    // Makes the panel tall enough for one standard row per language: 5 languages at a row height
    // of 30 give 150. Without a usable row height it falls back to 100.
    const float height = row > 0 ? row * (float)count : 100;
    if (!m_mwin->PopupPanel(UserScreensText("Users_SelectALanguage", "Select a language"), nullptr, count, count, 200,
                            height, LangPanelTextCB, 0, &m_language_binding, LangPanelSelCB, nullptr, this)) {
        return;
    }
    // The popup's panel can be looked up once PopupPanel has succeeded. Alignment and flags are
    // extras, so a panel that isn't found leaves a plain list.
    MWinButton* panel = m_mwin->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "PANEL", 0);
    if (panel) {
        panel->SetTextAlign(MWIN_ALIGN_LEFT);
        panel->PanelSetPanelItemRenderCB(LangPanelItemRenderCB, this);
    }
}

const char* UsersCC::LangPanelTextCB(int index, MWinButton*, void*) {
    const char* name = EngLanguagesGetLanguageNameNative(index);
    return name ? name : "";
}

void UsersCC::LangPanelItemRenderCB(MWinButton*, _Dimension* area, MWinTextureState, int value, void*) {
    if (!area) return;
    // The row's value is used as the language number. A language whose flag code has no country
    // gives a negative number and is drawn without a flag.
    int num = CountryGetCountryNumFromCode(EngLanguagesGetLanguageCountryFlagCode(value));
    if (num >= 0) CountryDrawFlagOnRightSideOfButton(num, area);
}

void UsersCC::LangPanelSelCB(MWin* mwin, int entry, void* context) {
    UsersCC* cc = (UsersCC*)context;
    // Rejects an entry outside 0 to the number of languages less one before the popup is closed or
    // the language touched.
    if (!mwin || !cc || entry < 0 || entry >= EngLanguagesGetNumberOfLanguages()) return;
    mwin->PopupTurnOff();
    if (!EngLanguagesSetCurrentLanguage(entry)) return;
    // The order matters: the GUI and then the game's hook learn of the new language before the
    // screen is reloaded, so the controls are rebuilt when both have switched.
    mwin->NewLanguageSet();
    const UserGameLink* link = UserGetGameLink();
    Game* game = mwin->GetGame();
    if (game && link && link->language_chosen) link->language_chosen(game, EngLanguagesGetCurrentLanguageNameInEnglish());
    if (mwin->GetScreensIfAny()) mwin->ReloadCurrentScreen();
}

// The splash sits between the title and the always-load box, square on a wide screen.
void UsersCC::PlaceSplash() {
    // Without a title or checkbox the screen's own edges, 0 and 480, stand in; phones have no
    // checkbox.
    float top = 0, bottom = 480;
    if (m_title) top = m_title->GetOrigArea()->y + m_title->GetOrigArea()->height;
    if (m_always) bottom = m_always->GetOrigArea()->y;
    // The width is scaled by the widescreen ratio and x is set to keep the picture centred on 320.
    // At a ratio of 0.75 the width is 180 and x is 230. With a title ending at 100 and a checkbox
    // at 410, the middle is 255 and y is 135.
    const float w = 240 * eng_main_window_x_widescreen_ratio, h = 240;
    const char narrow = eng_main_window_x_widescreen_ratio < 1;
    SplashSetPictureDimension(320 - w / 2, (top + bottom) / 2 - h / 2, w, h, narrow);
}

void UsersCC::TickCB() {
    if (!IS_DESKTOP() || !m_mwin || m_mwin->GetCurrentScreen() != USER_SCREEN_START) return;
    SplashTick();
    if (m_auto_time > 0 && eng_main_current_time >= m_auto_time) {
        // Cleared before the call, so a load that fails is not started again on every tick.
        m_auto_time = 0;
        ContinueCB();
    }
}

void UsersCC::RenderCB(MWinRenderStage stage) {
    // Drawing at the stage before the popups lets the language list and the notices appear on top
    // of the splash.
    if (stage != MWIN_RENDER_BEFORE_POPUP || !IS_DESKTOP() || !m_mwin ||
        m_mwin->GetCurrentScreen() != USER_SCREEN_START) {
        return;
    }
    SplashRender(0);
}

// The ways that leave the screen end the splash first. Continue doesn't, since ContinueCB ends it
// after a successful load and it must stay up until then; the language list keeps the person on
// this screen.
char UsersCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (button == m_continue) {
        ContinueCB();
    } else if (button == m_new) {
        SplashEnd();
        // A local player is set up on the new-player screen until the account screens join.
        UserScreensGoto(m_mwin, m_user_screens->IsAccountScreenOn() ? USER_ACCOUNT_SCREEN_ID : USER_SCREEN_NEW,
                        nullptr);
    } else if (button == m_manage) {
        SplashEnd();
        UserScreensGoto(m_mwin, USER_SCREEN_LOAD, nullptr);
    } else if (button == m_lang) {
        LangCB();
    } else if (button == m_exit) {
        SplashEnd();
        EngMiscCloseProgram();
    } else {
        return 0;
    }
    return 1;
}

void UsersCC::ContinueCB() {
    const char ticked = m_always ? m_always->CheckboxGet() : 0;
    Game* game = m_mwin ? m_mwin->GetGame() : nullptr;
    UserClass* user = UserFromGame(game);
    char name[USER_NAME_SIZE];
    // Copies the last player's name, so that the load doesn't depend on the place it was read
    // from.
    EngSafeStrcpy(name, UserGetLastPlayerName(game), sizeof(name));
    if (user && user->LoadUser(name, 0, nullptr, nullptr)) {
        if (user->IsLoaded()) {
            user->AfterUserCreatedOrLoaded(0, 0);
            if (ticked) user->AlwaysLoadThisUser(0);
            SplashEnd();
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "User is not loaded.");
        }
        return;
    }
    ShowChoices();
}

// After a failed load (also an automatic one) the person chooses again.
void UsersCC::ShowChoices() {
    if (m_manage) m_manage->Enable(1);
    for (MWinButton* b : {m_exit, m_new, m_continue}) {
        if (b) b->Show();
    }
}

void UsersCC::UpdateFlag() {
    if (!m_lang) return;
    const UserModule* m = ModulesGetUserModule();
    // With one language there is nothing to choose, so the button is hidden even if the setting
    // asks for it.
    if (!m->language_flag || EngLanguagesGetNumberOfLanguages() <= 1) {
        m_lang->Hide();
        return;
    }
    m_lang->Show();
    int num = CountryGetCountryNumFromCode(EngLanguagesGetCurrentLanguageFlagCode());
    TexCoords tc;
    if (num >= 0 && CountryGetFlagTextureCoordinates(num, &tc)) {
        float width = 0, height_change = 0, inset = 0;
        CountryGetFlagSizesForDrawingOnButtons(&width, &height_change, &inset);
        m_lang->PictureAttachTextureToButton(CountryGetFlagsTexture(), 0);
        m_lang->PictureSetTextureCoordinates(&tc);
        // The side borders are widened by the inset that the country code gives for flags on
        // buttons; top and bottom keep the plain 2.
        m_lang->PictureSetBorders(2 + inset, 2, 2 + inset, 2);
    } else {
        // Takes away a picture left from an earlier language, so that the button doesn't show the
        // wrong flag.
        m_lang->PictureRemoveTextureFromButton();
    }
}

void UsersCC::ContinueExtraRenderCB(MWinButton* button, _Dimension* area, MWinTextureState, int, void* context) {
    UsersCC* cc = (UsersCC*)context;
    // Leaves before the crop is touched, so each path that lifts the crop also sets it again.
    if (!cc || !button || !area || cc->m_country_num < 0) return;
    // The flag lies outside the button's right edge and would be cut off by the button's crop
    // area, so the crop is lifted for the drawing and then put back for whatever is drawn next.
    button->RestoreAfterRenderAreaCrop();
    CountryDrawFlagOnOutsideRightOfButton(cc->m_country_num, area);
    button->CropRenderAreaToButtonNew2();
}
