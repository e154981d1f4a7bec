// UserScreens.cpp: the player screen set, the layout helpers of the player screens and their title graphics.
#include "UserScreens.h"

#include <cstring>
#include <new>

#include "CountryControl.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngLanguages.h"
#include "EngLayouts.h"
#include "EngPicture.h"
#include "EngTexture.h"
#include "MWinTabPanel.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinColour.h"
#include "MWinDesktop.h"
#include "MWinFrameButton.h"
#include "MWinGraph.h"
#include "MWinScreens.h"
#include "MWinScriptButton.h"
#include "MWinScrollbar.h"
#include "MWinTabPanel.h"
#include "MWinUtils.h"
#include "MWinWindow.h"
#include "Splash.h"
#include "UserClass.h"
#include "UserLoadControl.h"
#include "UserModule.h"
#include "UserNewControl.h"
#include "UserSelectControl.h"
#include "UsersControl.h"

// The title graphics shared by the player screens (and later the main menu and the account screens).
EngTexture uc_title_text_tex;
// The layered form of the title. UsersControlSetupTitleButton uses it only when the title texture
// is not loaded.
EngPicture uc_title_text_epic;
// This texture and the picture below are alternatives chosen by maker_source: 1 loads the texture,
// 2 the layered picture.
EngTexture uc_qv_text_tex;
EngPicture uc_qv_text_epic;

// The nothrow form leaves a null pointer when memory runs out, and AddScreens tests for that
// later. m_country also stays null when the caller wants no country screen.
UserScreens::UserScreens(MWinScreens* screens, char with_country_screen)
    : m_screens(screens), m_users(nullptr), m_load(nullptr), m_new(nullptr), m_country(nullptr),
      m_account_screen(0) {
    m_users = new (std::nothrow) UsersCC(screens, this);
    m_load = new (std::nothrow) UserLoadCC(screens, this);
    m_new = new (std::nothrow) UserNewCC(screens, this);
    if (with_country_screen) m_country = new (std::nothrow) CountryCC(screens);
    m_select = new (std::nothrow) UserSelectCC(screens, this);
}

// The controllers belong to this object. Deleting a null one is harmless, so a partly built set
// can be destroyed too. The shared title graphics are not released here;
// UsersControlDestroyGraphics does that.
UserScreens::~UserScreens() {
    delete m_users;
    delete m_load;
    delete m_new;
    delete m_country;
    delete m_select;
}

// A missing start, load or new-player controller stops everything before the first screen is
// registered. A missing country controller is just skipped, while a missing select controller
// makes the result 0 after the others were registered.
char UserScreens::AddScreens() {
    if (!m_screens || !m_users || !m_load || !m_new) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = m_screens->AddScreen(USER_SCREEN_START, m_users);
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, one failure would skip the remaining screens.
    ok = m_screens->AddScreen(USER_SCREEN_LOAD, m_load) && ok;
    ok = m_screens->AddScreen(USER_SCREEN_NEW, m_new) && ok;
    if (m_country) ok = m_screens->AddScreen(USER_SCREEN_COUNTRY, m_country) && ok;
    // Reached only on the phone and tablet layouts; registered everywhere.
    ok = m_select && m_screens->AddScreen(USER_SCREEN_SELECT, m_select) && ok;
    return ok;
}

UserNewCC* UserScreens::GetUserNewCC() const {
    DebugAssertAlt(m_new != nullptr, __PRETTY_FUNCTION__, "No user new controller");
    return m_new;
}

// Keeps the collection_id pointer without copying the text, so the string must live as long as the
// controller. UserNewCC passes a constant array.
UserScreenCC::UserScreenCC(MWinScreens* screens, const char* collection_id)
    : MWinCollectionController(screens), m_mwin(nullptr), m_window(nullptr), m_collection_id(collection_id) {}

// The window has to exist before the virtual AddControls puts the derived screen's controls into
// it. A null mwin is caught by UserScreensAddMainWin, which returns null, so the layout query
// below is not reached with it.
char UserScreenCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = UserScreensAddMainWin(mwin, m_collection_id, this, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    int layout = (int)mwin->GetScreenLayout();
    if (layout < 0 || layout >= USER_SCREENS_NUM_LAYOUTS) layout = ENG_LAYOUT_NORMAL;
    if (!AddControls(layout)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window <%s>", m_collection_id);
        return 0;
    }
    return 1;
}

char UserScreenCC::AddControlsFromTable(const UserScreensControl* controls, int count, int layout) {
    return UserScreensAddControls(m_window, controls, count, layout);
}

// Goes on after a failed control, so each slot is written with either the new button or null, and
// the result is 0 if at least one failed. A null window makes each visible row fail.
char UserScreensAddControls(MWinWindow* window, const UserScreensControl* controls, int count, int layout) {
    if (layout < 0 || layout >= USER_SCREENS_NUM_LAYOUTS) layout = ENG_LAYOUT_NORMAL;
    char ok = 1;
    for (int i = 0; i < count; i++) {
        const UserScreensControl& c = controls[i];
        const float* a = c.area[layout];
        MWinButton* b = nullptr;
        // A width of 0 means that the control does not exist in this layout. Its slot becomes null
        // and this is no error, so screens must test their control pointers before use.
        if (a[2] > 0) {
            // The language texts are laid out for the Normal layout only.
            const char* token = layout == ENG_LAYOUT_NORMAL ? c.token : nullptr;
            b = UserScreensAddButton(window, c.id, c.type, c.texbut_id, c.text, token, a[0], a[1], a[2], a[3],
                                     c.scale_x, c.scale_y, c.align);
            if (!b) ok = 0;
        }
        if (c.slot) *c.slot = b;
    }
    return ok;
}

// The caller passes its own function name as signature, so the log shows which screen failed. The
// window is attached to the controller last, when nothing more can fail.
MWinWindow* UserScreensAddMainWin(MWin* mwin, const char* collection_id, MWinCollectionController* controller,
                                  const char* signature) {
    if (!mwin) {
        DebugErrorAlt(signature, "No mwinp");
        return nullptr;
    }
    MWinDesktop* desktop = mwin->GetDesktop();
    if (!desktop) {
        DebugErrorAlt(signature, "Could not get default desktop");
        return nullptr;
    }
    MWinCollection* collection = desktop->AddCollection(collection_id);
    if (!collection) {
        DebugErrorAlt(signature, "Could not create collection <%s>", collection_id);
        return nullptr;
    }
    MWinWindowCreateInfo info;
    memset(&info, 0, sizeof(info));
    // Control rectangles are given in this 640 by 480 space, whatever the layout. The title setup
    // relies on it when it centres on x = 320.
    info.w = 640;
    info.h = 480;
    MWinCopyID(info.title_texbut_id, mwt_none_id);
    MWinCopyID(info.back_texbut_id, mwt_none_id);
    MWinCopyID(info.title_font_id, "MWIN_FONT_DEFAULT");
    MWinWindow* window = collection->AddWindow("MainWin", &info);
    if (!window) {
        DebugErrorAlt(signature, "Could not add window");
        return nullptr;
    }
    window->SetTitleTextColour(1, 1, 1, 1);
    window->SetController(controller);
    return window;
}

// Picks the creating call by type, then gives each kind of control the same font, colour, scale
// and alignment. Callers that want another look must set it afterwards. Script, table and graph
// controls are created without the text argument.
MWinButton* UserScreensAddButton(MWinWindow* window, const char* id, MWinButtonType type, const char* texbut_id,
                                 const char* text, const char* token, float x, float y, float w, float h,
                                 float scale_x, float scale_y, MWinTextAlign align) {
    if (!window) return nullptr;
    // The scrollbars, colour, formatted-text view, frame, table and graph are controls of their own classes.
    MWinButton* b = nullptr;
    if (type == MWIN_BUTTON_HORZ_SCROLLBAR) {
        b = window->AddHorzScrollbar(id, texbut_id, text, x, y, w, h);
    } else if (type == MWIN_BUTTON_VERT_SCROLLBAR) {
        b = window->AddVertScrollbar(id, texbut_id, text, x, y, w, h);
    } else if (type == MWIN_BUTTON_COLOUR) {
        b = window->AddColour(id, texbut_id, text, x, y, w, h);
    } else if (type == MWIN_BUTTON_SCRIPT) {
        b = window->AddScriptButton(id, texbut_id, x, y, w, h);
    } else if (type == MWIN_BUTTON_FRAME) {
        b = window->AddBackButton(id, texbut_id, text, x, y, w, h);
    } else if (type == MWIN_BUTTON_TABLE) {
        b = window->AddTabPanel(id, texbut_id, x, y, w, h);
    } else if (type == MWIN_BUTTON_GRAPH) {
        b = window->AddGraph(id, texbut_id, x, y, w, h);
    } else {
        b = window->AddButton(id, type, texbut_id, text, x, y, w, h);
    }
    if (!b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add button(s) to window");
        return nullptr;
    }
    b->SetFont("Main");
    b->SetTextColour(1, 1, 1, 0.7f);
    b->SetTextScale(scale_x, scale_y);
    b->SetTextAlign(align);
    // A token without a text in the language files leaves the initial text.
    if (token && EngLanguagesGetStringIfExists(token, nullptr)) b->SetTextLanguageToken(token);
    return b;
}

// Tries the translated strings first and falls back to items when the token is null, has no text
// or is rejected. count applies to both sources, so items needs that many entries. The button is
// tied to the caller's byte itself, which must outlive it.
void UserScreensBindChoice(MWinButton* b, void* byte, const char* token, int count, const char* const* items) {
    if (!b || !byte) return;
    if (!token || !EngLanguagesGetStringIfExists(token, nullptr) || !b->ChoiceSetStringsLanguageToken(count, token)) {
        b->ChoiceSetStrings(count, const_cast<const char**>(items));
    }
    b->ChoiceRegisterCharVariable((char*)byte, 0);
}

const char* UserScreensText(const char* token, const char* fallback) {
    return EngLanguagesGetStringIfExists(token, fallback);
}

// A player exists when the file built from the name exists; no list of players is consulted. The
// tests run from left to right, so a null or empty name ends before a path is built, and path is
// read only after it was filled.
char UserScreensPlayerExists(const char* name) {
    char path[USER_FILENAME_SIZE];
    return name && name[0] && UserGetUserFileName(name, path, USER_FILE_EXTENSION) && path[0] && EngFileExists(path);
}

void UserScreensGoto(MWin* mwin, EngUInt32 id, void* argument) {
    if (!mwin || !mwin->GetScreensIfAny()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No screens");
        return;
    }
    mwin->GotoScreen(id, argument);
}

// Can be called at each start of a screen: a graphic that is already loaded is skipped, and one
// that failed to load is tried again. Without a file name callback it returns before the splash
// graphics as well. The result is 1 in every case, so it does not tell whether something was
// loaded.
char UsersControlCreateGraphics() {
    ModulesSetEngPictureTextureFileOverwriteCB(nullptr);
    const UserModule* m = ModulesGetUserModule();
    ModulesItemFilenameCB item = ModulesGetItemFilenameCB();
    if (!item) return 1;
    if (m->title_source == USER_MODULE_TITLE_TEXTURE && !uc_title_text_tex.IsOk()) {
        const char* file = item(MODULES_ITEM_TITLE_PICTURE);
        if (file) {
            // Takes the last dot, so "title.v2.JPG" gives ".JPG" and matches in any case. A name
            // without a dot counts as a file that may have alpha.
            const char* dot = strrchr(file, '.');
            const bool no_alpha_file = dot && (!strcasecmp(dot, ".jpg") || !strcasecmp(dot, ".jpeg") ||
                                               !strcasecmp(dot, ".bmp"));
            if (m->title_tex_alpha) {
                uc_title_text_tex.LoadFromFile(file, 1, no_alpha_file ? 3 : 2, 0);
            } else {
                uc_title_text_tex.LoadFromFile(file, 0, 0, 0);
            }
        }
    }
    if (m->title_source == USER_MODULE_TITLE_PICTURE && !uc_title_text_epic.GetNumLayers()) {
        const char* file = item(MODULES_ITEM_TITLE_LAYERED_PICTURE);
        // The graphics are created only after a successful load.
        if (file && uc_title_text_epic.LoadFromFile(nullptr, file, 0)) uc_title_text_epic.CreateGraphics();
    }
    if (m->maker_source == 1 && !uc_qv_text_tex.IsOk()) {
        const char* file = item(MODULES_ITEM_MAKER_PICTURE);
        if (file) uc_qv_text_tex.LoadFromFile(file, 1, 2, 0);
    }
    if (m->maker_source == 2 && !uc_qv_text_epic.GetNumLayers()) {
        const char* file = item(MODULES_ITEM_MAKER_LAYERED_PICTURE);
        if (file && uc_qv_text_epic.LoadFromFile(nullptr, file, 0)) uc_qv_text_epic.CreateGraphics();
    }
    if (m->splash_on) SplashCreateGraphics();
    return 1;
}

// Releases both forms of each graphic, whichever was loaded. For the layered pictures the graphics
// go before the picture data.
void UsersControlDestroyGraphics() {
    uc_title_text_tex.Destroy();
    uc_title_text_epic.DestroyGraphics();
    uc_title_text_epic.Destroy();
    uc_qv_text_tex.Destroy();
    uc_qv_text_epic.DestroyGraphics();
    uc_qv_text_epic.Destroy();
    SplashDestroyGraphics();
}

// Clears the old picture, attaches the loaded title, then sets the size for the current layout and
// centres it. Call it after UsersControlCreateGraphics; with nothing loaded, the button gets its
// size but no picture.
void UsersControlSetupTitleButton(MWinButton* button, char keep_area) {
    if (!button) return;
    button->SetBackTexButToTexBut(mwt_none_id);
    button->PictureReset();
    if (uc_title_text_tex.IsOk()) {
        button->PictureAttachTextureToButton(&uc_title_text_tex, 0);
    } else if (uc_title_text_epic.GetNumLayers()) {
        button->PictureAttachPictureToButton(&uc_title_text_epic, 1);
    }
    // Of this area only y = 0 lasts, because x, width and height are replaced below. With
    // keep_area set, the button stays at its own height on the screen.
    if (!keep_area) button->SetOrigPosNoBoundsCheck(110, 0, 420, 80);
    static const float kSizes[5][2] = {{400, 90}, {620, 65}, {400, 90}, {460, 60}, {360, 75}};
    int layout = (int)EngLayoutsGetLayout(ENG_LAYOUT_CURRENT);
    if (layout < 0 || layout > 4) layout = 0;
    const UserModule* m = ModulesGetUserModule();
    float w = kSizes[layout][0], h = kSizes[layout][1];
    // Only the width is scaled. In layout 0 a scale of 1.5 makes 400 into 600, and the left edge
    // becomes 320 - 300 = 20. A scale of 0 or less keeps the table's width.
    if (m->title_width_scale > 0) w *= m->title_width_scale;
    const _Dimension* area = button->GetOrigArea();
    button->SetOrigPosNoBoundsCheck(320 - w / 2, area->y, w, h);
    // Each empty or zero setting leaves the button as it was: no id keeps the cleared background,
    // a scale_x of 0 keeps both scales, and an alpha of 0 keeps the text colour set by the screen.
    if (m->custom_title) {
        if (m->title_texbut_id[0]) button->SetBackTexButToTexBut(m->title_texbut_id);
        ModulesItemFilenameCB item = ModulesGetItemFilenameCB();
        const char* text = item ? item(MODULES_ITEM_TITLE_TEXT) : nullptr;
        if (text) button->SetText(text);
        if (m->title_text_scale_x != 0) button->SetTextScale(m->title_text_scale_x, m->title_text_scale_y);
        if (m->title_text_colour.a > 0) {
            button->SetTextColour(m->title_text_colour.r, m->title_text_colour.g, m->title_text_colour.b,
                                  m->title_text_colour.a);
        }
    }
}

// Only the module's device_button setting decides: 0 and 1 hide the button, 2 and above show it.
void UsersControlUpdateDeviceButton(MWin*, MWinButton* button, char*) {
    if (!button) return;
    if (ModulesGetUserModule()->device_button < 2) {
        button->Hide();
    } else {
        button->Show();
    }
}
