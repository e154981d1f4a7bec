// OptionsScreens.cpp: the Options screen set: its controllers, their registration and the pages' lookup.
#include "OptionsScreens.h"

#include <new>

#include "CamerasControl.h"
#include "DavaveScreens.h"
#include "DisplayControl.h"
#include "EngDebug.h"
#include "EngPictureChooser.h"
#include "GetFileWin.h"
#include "Game.h"
#include "GameName.h"
#include "GeneralControl.h"
#include "HelpControl.h"
#include "KeysControl.h"
#include "LightsControl.h"
#include "MWin.h"
#include "ModulesScreens.h"
#include "OptionsControl.h"
#include "OptionsPage.h"
#include "SetsControl.h"
#include "SetsEditControl.h"
#include "StartupControl.h"
#include "SystemControl.h"

namespace {

// What the module screens ask of the game.
Game* G(void* game) {
    // No null test is needed in the callbacks below: the constructor hands over the link only when
    // there is a game, and the pointer in it is that game.
    return static_cast<Game*>(game);
}
UserOptions* LinkOptions(void* game) {
    return G(game)->GetUserOptions();
}
// The same test as OptionsCC::InMenus, so module pages and the Options screen agree on which
// layout applies.
char LinkInMenus(void* game) {
    return G(game)->GetMode() == GAME_MODE_MENUS;
}
void LinkUpdateLights(void* game) {
    G(game)->UpdateLights();
    G(game)->RedrawNeeded();
}
// The view is set and a redraw requested in either case; CameraChanged is called only when the
// caller says that something changed.
void LinkApplyCamera(void* game, char changed) {
    G(game)->SetCameraView(-1);
    if (changed) G(game)->CameraChanged();
    G(game)->RedrawNeeded();
}
void LinkRestoreCamera(void* game, int num) {
    G(game)->RestoreCameraToDefault(num);
}
void LinkRenderPreview(void* game) {
    G(game)->RenderTablePreview();
}
// Leads back to OptionsCC::MoveButtons, which records the ids of the buttons given and uses
// remembered ones for nulls.
void LinkMoveButtons(void* game, MWinButton* bg, MWinButton* title, MWinButton* back) {
    OptionsControlMoveButtons(G(game), bg, title, back);
}
// The same exit that OptionsCC::BackCB takes over the table.
void LinkDone(void* game) {
    HelpDoneCB(G(game));
}
Sets* LinkSets(void* game) {
    return G(game)->GetSets();
}
char LinkUpdateBoard(void* game) {
    return G(game)->UpdateBoard();
}
void LinkClearColour(void* game, char force) {
    G(game)->SetClearColour(force);
    G(game)->RedrawNeeded();
}
// Lights come first, then the view, then the notice of the change. Unlike LinkApplyCamera it
// requests no redraw itself.
void LinkMenuView(void* game) {
    G(game)->UpdateLights();
    G(game)->SetCameraView(10);
    G(game)->CameraChanged();
}
// This callback is given the window system instead of the game, so it walks from there to the
// screen set that owns the chooser. A gap anywhere on the way gives 0, as a chooser that could not
// be opened does.
char LinkChooseFile(MWin* mwin, const char* title, const char* folder, ModuleScreensFileCB done, void* context) {
    Game* game = mwin ? mwin->GetGame() : nullptr;
    DavaveScreens* screens = game ? game->GetScreens() : nullptr;
    OptionsScreens* options = screens ? screens->GetOptionsScreens() : nullptr;
    return options ? options->ChooseFile(title, folder, done, context) : 0;
}

}  // namespace

// Builds the controllers without registering them; AddScreens does that. A failed allocation
// leaves a null member, which AddScreens reports. OptionsCC receives this object before it is
// complete, but its constructor only stores the pointer.
OptionsScreens::OptionsScreens(MWinScreens* screens)
    : m_screens(screens), m_options(nullptr), m_general(nullptr), m_display(nullptr), m_startup(nullptr),
      m_keys(nullptr), m_modules(nullptr), m_chooser(nullptr), m_chooser_done(nullptr), m_chooser_context(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    Game* game = screens && screens->GetMWin() ? screens->GetMWin()->GetGame() : nullptr;
    // The entries are matched to the fields of ModuleScreensLink by position, so both must keep
    // the same order. The struct is a local and is gone when the constructor returns.
    const ModuleScreensLink link = {game,           LinkOptions,       LinkInMenus,       LinkUpdateLights,
                                    LinkApplyCamera, LinkRestoreCamera, LinkRenderPreview, LinkMoveButtons,
                                    LinkDone,        MainGetGameName(), MainGetGameVersion(), LinkSets,
                                    LinkUpdateBoard, LinkClearColour,   LinkMenuView,        LinkChooseFile};
    m_modules = new (std::nothrow) ModulesScreens(screens, game ? &link : nullptr);
    m_options = new (std::nothrow) OptionsCC(screens, this);
    m_general = new (std::nothrow) GeneralCC(screens);
    m_display = new (std::nothrow) DisplayCC(screens);
    m_startup = new (std::nothrow) StartupCC(screens);
    m_keys = new (std::nothrow) KeysCC(screens);
}

// The chooser holds this object as its callback context, so it goes before the rest. Members that
// were never created are null, which delete accepts.
OptionsScreens::~OptionsScreens() {
    delete m_chooser;
    delete m_options;
    delete m_general;
    delete m_display;
    delete m_startup;
    delete m_keys;
    delete m_modules;
}

char OptionsScreens::AddScreens() {
    // Tested before the first registration, so a set with a controller missing registers nothing
    // at all.
    if (!m_screens || !m_options || !m_general || !m_display || !m_startup || !m_keys || !m_modules) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = m_screens->AddScreen(OPTIONS_SCREEN, m_options);
    // The call stands left of the && so that it runs even after an earlier failure. If General
    // fails, ok becomes 0, Display is still added, and the result stays 0.
    ok = m_screens->AddScreen(OPTIONS_SCREEN_GENERAL, m_general) && ok;
    ok = m_screens->AddScreen(OPTIONS_SCREEN_DISPLAY, m_display) && ok;
    ok = m_screens->AddScreen(OPTIONS_SCREEN_STARTUP, m_startup) && ok;
    ok = m_screens->AddScreen(OPTIONS_SCREEN_KEYS, m_keys) && ok;
    ok = m_modules->AddScreens() && ok;
    return ok;
}

// The decks page yields null from GetPage and is skipped here; OptionsCC::RemoveVars releases it
// itself.
void OptionsScreens::ResetPageVars() {
    for (int page = 0; page < OPTIONS_NUM_PAGES; page++) {
        if (ModulePageCC* p = GetPage(page)) p->RemoveVars();
    }
    // The board editor may have stood in the Boards page's place.
    if (m_modules) m_modules->GetSetsEditCC()->RemoveVars();
}

// The decks page and unknown numbers fall to the default and give null. The set keeps ownership of
// what is returned.
ModulePageCC* OptionsScreens::GetPage(int page) const {
    switch (page) {
        case OPTIONS_PAGE_GENERAL:
            return m_general;
        case OPTIONS_PAGE_DISPLAY:
            return m_display;
        case OPTIONS_PAGE_STARTUP:
            return m_startup;
        case OPTIONS_PAGE_KEYS:
            return m_keys;
        case OPTIONS_PAGE_CAMERAS:
            return m_modules ? m_modules->GetCamerasCC() : nullptr;
        case OPTIONS_PAGE_LIGHTS:
            return m_modules ? m_modules->GetLightsCC() : nullptr;
        case OPTIONS_PAGE_BOARDS:
            return m_modules ? m_modules->GetSetsCC() : nullptr;
        case OPTIONS_PAGE_SYSTEM:
            return m_modules ? m_modules->GetSystemCC() : nullptr;
        default:
            return nullptr;
    }
}

// Only General and Boards have something to finish; for other pages this does nothing.
void OptionsScreens::FinishPage(int page) {
    if (page == OPTIONS_PAGE_GENERAL && m_general) m_general->DoneCB(nullptr);
    if (page == OPTIONS_PAGE_BOARDS && m_modules) {
        // The board being edited is saved; the background goes back over the whole screen.
        SetsEditCC* editor = m_modules->GetSetsEditCC();
        // The Which button exists only while the editor stands in the page's place, and
        // OptionsCC::ButtonsCallback relies on the same test. Changing page with the editor open
        // therefore closes it through its own DoneCB.
        if (editor && editor->Button("Which")) {
            editor->DoneCB(nullptr);
        } else {
            m_modules->GetSetsCC()->RestoreBgTex();
        }
    }
}

// OptionsCC::RenderCB asks this only in the menus.
char OptionsScreens::PageDrawsTable(int page) const {
    return page == OPTIONS_PAGE_CAMERAS || page == OPTIONS_PAGE_LIGHTS || page == OPTIONS_PAGE_BOARDS;
}

// Returns 1 once the chooser object exists; the picked file arrives later through done. Without a
// window system or a callback it returns 0 and leaves an open chooser alone.
char OptionsScreens::ChooseFile(const char* title, const char* folder, ModuleScreensFileCB done, void* context) {
    MWin* mwin = m_screens ? m_screens->GetMWin() : nullptr;
    if (!mwin || !done) return 0;
    // Replacing a chooser also replaces its callback and context, so the earlier request gets no
    // answer from here. The new pair is stored before the chooser is built, ready for
    // ChooserFinished_Static.
    delete m_chooser;
    m_chooser_done = done;
    m_chooser_context = context;
    m_chooser = new (std::nothrow) EngPictureChooser(mwin, title, folder, ChooserFinished_Static, this);
    return m_chooser != nullptr;
}

// A finished chooser stays allocated until the next ChooseFile or the destructor, so the test is
// whether its window is on, not whether the object exists.
char OptionsScreens::TickChooser() {
    GetFileWin* win = m_chooser ? m_chooser->GetWindow() : nullptr;
    if (!win || !win->IsOn()) return 0;
    m_chooser->Tick();
    return 1;
}

void OptionsScreens::ChooserFinished_Static(EngPictureChooser* chooser, char chosen, void* options) {
    OptionsScreens* o = static_cast<OptionsScreens*>(options);
    if (!o || !o->m_chooser_done) return;
    const ModuleScreensFileCB done = o->m_chooser_done;
    // Cleared before the call so that each request is answered at most once; a second report stops
    // at the test above.
    o->m_chooser_done = nullptr;
    // A null filename tells the receiver that nothing was chosen, while the directory is passed in
    // both cases.
    done(o->m_chooser_context, chosen && chooser ? chooser->GetFilename() : nullptr,
         chooser ? chooser->GetDirectory() : nullptr);
}
