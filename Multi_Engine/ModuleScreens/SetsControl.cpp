// SetsControl.cpp: the boards screen: the list bound to the current board, the texture quality, Create (a name
// asked for, the new board opened in the editor), Edit, Delete, and the menus' preview of the board.
#include "SetsControl.h"

#include <cstring>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "ModulesScreens.h"
#include "Resolution.h"
#include "SetsEditControl.h"
#include "UserOptions.h"

namespace {

// Runs the boards page and owns the plain preview picture that the board editor shows too. The
// panel writes the chosen row straight into the current-board index kept by Sets; the handlers
// bring that index into range, have the game build the board and then refresh the preview frame.
// In the Options window the editor takes over this page's place, so the code looks controls up by
// id to learn which of the two pages is present. Controls must therefore exist before the viewport
// or the frame's picture is set up.
#define CONTROL(id, type, texbut, text, token, x, y, w, h, sx, sy, align) \
    MODULE_PAGE_CONTROL(id, type, texbut, text, token, x, y, w, h, sx, sy, align)

const UserScreensControl kControls[] = {
    CONTROL("Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, 19, 93, 291, 294, 1.1f, 1.2f, MWIN_ALIGN_CENTRE),
    CONTROL("Set", MWIN_BUTTON_PANEL, "MWIN_TEXBUT_DEFAULT", "", nullptr, 59, 102, 211, 200, 0.9f, 0.95f,
            MWIN_ALIGN_CENTRE),
    CONTROL("TexQualText", MWIN_BUTTON_STATIC, "MWIN_TEXBUT_NONE", "Board Texture Quality", "Boards_TexQualText", 59,
            308, 211, 17, 1.0f, 1.1f, MWIN_ALIGN_CENTRE),
    CONTROL("TexQual", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", nullptr, 64, 326, 200, 22, 1.1f, 1.2f,
            MWIN_ALIGN_CENTRE),
    CONTROL("TexQualInfo", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "?", nullptr, 272, 328, 23, 18, 1.1f, 1.2f,
            MWIN_ALIGN_CENTRE),
    CONTROL("Create", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Create New Board", "Boards_Create", 30, 357, 143, 22,
            0.95f, 1.1f, MWIN_ALIGN_CENTRE),
    CONTROL("Edit", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Edit", "Boards_Edit", 181, 357, 55, 22, 0.95f, 1.1f,
            MWIN_ALIGN_CENTRE),
    CONTROL("Delete", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Delete", "Boards_Delete", 241, 357, 60, 22, 0.95f,
            1.1f, MWIN_ALIGN_CENTRE),
    CONTROL("Title", MWIN_BUTTON_PUSH, "Back1", "Boards", "Boards_Title", 19, 57, 291, 36, 1.3f, 1.4f,
            MWIN_ALIGN_CENTRE),
    CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 109, 390, 112, 29, 1.0f,
            1.1f, MWIN_ALIGN_CENTRE),
    CONTROL("RenderBg", MWIN_BUTTON_PUSH, "Back3", "", nullptr, 330, 110, 291, 294, 1.1f, 1.2f, MWIN_ALIGN_CENTRE),
};

const char* const kQualities[] = {"Low", "Medium", "High"};

// SetupPanel() hands over the Sets pointer as the context. The cast is unchecked, so both places
// must agree on the type.
const char* BoardName(int item, MWinButton*, void* sets) {
    return static_cast<Sets*>(sets)->GetSetNameDesktop(item);
}

}  // namespace

// The control count comes from the size of kControls, so a row added to the table needs no other
// change here.
SetsCC::SetsCC(MWinScreens* screens, ModulesScreens* set)
    : ModulePageCC(screens, "Sets", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))), m_set(set) {
    EngDeviceResetViewportStruct(&m_viewport);
    m_new_name[0] = 0;
}

// The assertion does not stop the null from being returned, so callers must test the result before
// using it.
Sets* SetsCC::TheSets() const {
    Sets* sets = m_set ? m_set->GetSets() : nullptr;
    DebugAssertAlt(sets != nullptr, __PRETTY_FUNCTION__, "No sets");
    return sets;
}

void SetsCC::RemoveVars() {
    ModulePageCC::RemoveVars();
}

void SetsCC::StartingCB(void*) {
    MWinButton* bg = Button("Bg");
    if (!m_window || !bg || !bg->GetWindow()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No main window");
        return;
    }
    Sets* sets = TheSets();
    if (!sets) return;
    sets->GetSetsDesktop();
    // Goes before SetupPanel(): it puts an out-of-range index back to 0, and the panel is then
    // scrolled to that index.
    SetupButtons();
    const ModuleScreensLink* link = m_set->GetLink();
    const char menus = m_set->InMenus();
    if (menus) {
        if (link->menu_view) link->menu_view(link->game);
        UpdateViewport();
    }
    SetupPanel();
    BindChoice("TexQual", &resolution.table_texture_quality, "Decks_TeqQualList", 3, kQualities);
    if (menus) {
        // Passing 1 asks for a rescan of the boards first. UpdateMenuBgTex() calls the same method
        // with 0, as the list is then taken as current.
        CreateGraphics(1);
        UpdateMenuBgTex();
    } else if (MWinButton* frame = Button("RenderBg")) {
        // During play the real table is behind the screen.
        frame->SetOrigPosNoBoundsCheck(bg->GetOrigArea());
        frame->Hide();
    }
    if (link->move_buttons) link->move_buttons(link->game, bg, Button("Title"), Button("Done"));
}

void SetsCC::SetupPanel() {
    MWinButton* panel = Button("Set");
    Sets* sets = TheSets();
    if (!panel || !sets) return;
    const int count = sets->GetNumSetsDesktop();
    // The row figure stops at 10: 4 boards give 4, 50 boards give 10.
    panel->PanelSetStringsCallback(count, count < 10 ? count : 10, BoardName, sets);
    // The panel is bound to the index inside Sets, which is why the "Set" handler copies no
    // selection.
    panel->PanelRegisterInt16Variable(sets->GetCurSetVarDesktop(), 0);
    panel->PanelSetPos(*sets->GetCurSetVarDesktop(), 0, 1);
}

void SetsCC::SetupButtons() {
    Sets* sets = TheSets();
    if (!sets) return;
    short* cur = sets->GetCurSetVarDesktop();
    // Writes the correction back through the pointer: with 12 boards, an index of 12 or -1 becomes
    // 0.
    if (*cur < 0 || *cur >= sets->GetNumSetsDesktop()) *cur = 0;
    const short index = *cur;
    sets->GetSetsDesktop();
    // Built-in boards take the indexes below SETS_NUM_BUILT_IN; those from there on are the
    // player's and can be changed.
    EnableIf("Edit", index >= SETS_NUM_BUILT_IN);
    EnableIf("Delete", index >= SETS_NUM_BUILT_IN);
    EnableIf("Create", sets->GetNumSetsDesktop() < SETS_MAX_SETS);
}

// The build comes first because the frame then takes whatever background picture it left. The
// frame is refreshed even when the build fails, and without a build function the result is 0.
char SetsCC::UpdateBoard() {
    const ModuleScreensLink* link = m_set->GetLink();
    const char built = link->update_board ? link->update_board(link->game) : 0;
    UpdateMenuBgTex();
    return built;
}

// Leaves the table's picture alone, so the editor can call it for a change to the background.
void SetsCC::UpdateBgTex() {
    Sets* sets = TheSets();
    if (!sets) return;
    sets->BoardLoadBackgroundTexture();
    UpdateMenuBgTex();
}

// The pointers are tested before they are used, so a missing screen stack or missing options
// simply means no preview. EditCB() swaps controls in the Options window without changing screen,
// so the test can hold for the editor as well.
char SetsCC::PreviewShown() const {
    MWinScreens* screens = m_set->GetScreens();
    const UserOptions* o = m_set->Options();
    return screens && screens->AreScreensOn() && o && m_set->InMenus() &&
           screens->GetCurrentScreen() == MODULES_SCREEN_OPTIONS && o->options_page == MODULES_OPTIONS_PAGE_BOARDS;
}

MWinButton* SetsCC::PreviewFrame() const {
    if (MWinButton* own = Button("RenderBg")) return own;
    SetsEditCC* editor = m_set->GetSetsEditCC();
    return editor ? editor->Button("RenderBg") : nullptr;
}

// Returns 1 also when there is nothing to make: no preview, a background that is not plain, or a
// picture already made. A 0 means no boards or a texture that could not be created. Callers that
// need the picture must test m_plain_tex itself.
char SetsCC::CreateGraphics(char rescan) {
    if (!PreviewShown()) return 1;
    Sets* sets = TheSets();
    if (!sets) return 0;
    if (rescan) sets->GetSetsDesktop();
    if (sets->GetCurrentSetDesktop()->BG_TYPE != 0 || m_plain_tex.IsOk()) return 1;
    if (!m_plain_tex.CreateEmptyTexture(256, 256, 0)) return 0;
    // Grey is a start value; UpdateMenuBgTex() paints the board's own colour over it.
    m_plain_tex.SetPartColour(0, 0, 256, 256, 0.5f, 0.5f, 0.5f, 1);
    return 1;
}

void SetsCC::DestroyGraphics() {
    m_plain_tex.Destroy();
}

// Shows the background picture if it loaded, else a plain colour, else nothing. With BG_TYPE 2 and
// a picture that failed to load, CreateGraphics(0) returns 1 without making anything: the frame
// then shows BG_COL_1 if the plain picture exists from before, and is emptied if not.
void SetsCC::UpdateMenuBgTex() {
    if (!PreviewShown()) return;
    MWinButton* frame = PreviewFrame();
    Sets* sets = TheSets();
    if (!frame || !sets) return;
    const SetDesktop* board = sets->GetCurrentSetDesktop();
    if (board->BG_TYPE != 0 && sets->GetBackgroundTexture()->IsOk()) {
        frame->PictureAttachTextureToButton(sets->GetBackgroundTexture(), 0);
        return;
    }
    CreateGraphics(0);
    if (!m_plain_tex.IsOk()) {
        frame->PictureRemoveTextureFromButton();
        return;
    }
    m_plain_tex.SetColour(1, 1, 1, 1);
    m_plain_tex.SetPartColour(0, 0, 256, 256, board->BG_COL_1.r, board->BG_COL_1.g, board->BG_COL_1.b, 1);
    frame->PictureAttachTextureToButton(&m_plain_tex, 0);
}

void SetsCC::RestoreBgTex() {
    // Asks for the boards directly instead of through TheSets(), so a missing Sets raises no
    // assertion here.
    Sets* sets = m_set ? m_set->GetSets() : nullptr;
    if (sets && sets->GetBackgroundTexture()->IsOk()) sets->GetBackgroundTexture()->PositionRatioed(0, 0, 640, 480);
}

void SetsCC::UpdateViewport() {
    if (!PreviewShown()) return;
    // The frame is found by id, so this must run once the page's or the editor's controls are in
    // the window.
    ModulePageFrameViewport(PreviewFrame(), &m_viewport);
}

// Draws at the stage before the popups, so that they come out on top of the preview.
void SetsCC::RenderCB(MWinRenderStage stage) {
    if (stage != MWIN_RENDER_BEFORE_POPUP || !eng_main_device) return;
    SetsEditCC* editor = m_set->GetSetsEditCC();
    // With the editor in this page's place and its file chooser open, the preview is left out, as
    // it would be drawn while the chooser is showing.
    if (!Button("Edit") && editor && editor->IsChoosingFile()) return;
    const ModuleScreensLink* link = m_set->GetLink();
    if (!link->render_preview || m_viewport.width <= 0 || m_viewport.height <= 0) return;
    eng_main_device->SetViewportToViewportStruct(&m_viewport);
    link->render_preview(link->game);
    // Without this, whatever is drawn next would stay confined to the preview frame.
    eng_main_device->SetViewportFullScreen();
}

char SetsCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (!button) return 0;
    SetsEditCC* editor = m_set->GetSetsEditCC();
    // The editor's controls, shown in this page's place, go to the editor.
    if (!Button("Edit") && editor && editor->Button("Which")) return editor->ButtonsCallback(button, info);
    Sets* sets = TheSets();
    if (!sets) return 0;
    const char* id = button->GetID();
    const ModuleScreensLink* link = m_set->GetLink();
    if (!strcmp(id, "Set")) {
        // The panel has already stored the new index; this checks its range before the board is
        // built from it.
        SetupButtons();
        UpdateBoard();
    } else if (!strcmp(id, "TexQual")) {
        // The new quality must reach Sets before the rebuild below.
        sets->BoardSetupTableAndBackgroundTexturesQuality(resolution.table_texture_quality);
        UpdateBoard();
    } else if (!strcmp(id, "TexQualInfo")) {
        if (m_mwin) {
            m_mwin->PopupMessage(EngLanguagesGetStringIfExists("Boards_TexQualText", "Board Texture Quality"),
                                 EngLanguagesGetStringIfExists(
                                     "Boards_TexQualTextMessage",
                                     "The quality of the table's and the background's pictures. Higher qualities "
                                     "look sharper on large screens and take longer to build."));
        }
    } else if (!strcmp(id, "Create")) {
        CreateCB();
    } else if (!strcmp(id, "Edit")) {
        EditCB();
    } else if (!strcmp(id, "Delete")) {
        DeleteCB();
    } else if (!strcmp(id, "Done")) {
        RestoreBgTex();
        if (link->done) link->done(link->game);
    } else {
        // A 0 tells the caller that the id is not one of this page's.
        return 0;
    }
    return 1;
}

void SetsCC::CreateCB() {
    Sets* sets = TheSets();
    if (!sets || !m_mwin) return;
    const char* title = EngLanguagesGetStringIfExists("Boards_CreateNew", "Create New Board");
    // Counts the boards afresh instead of relying on the Create button's state, which dates from
    // the last SetupButtons().
    if (sets->GetSetsDesktop() >= SETS_MAX_SETS) {
        m_mwin->PopupMessage(title, EngLanguagesGetStringIfExists("Boards_NoMoreBoards",
                                                                  "You can not create more than 50 boards."));
        return;
    }
    m_new_name[0] = 0;
    // The name is typed after this method has returned, so the buffer has to be a member and not a
    // local.
    m_mwin->PopupGetText(title, EngLanguagesGetStringIfExists("Boards_EnterName", "Enter the name of the new board:"),
                         m_new_name, SETS_NAME_SIZE, NewNameDone_Static, this);
}

void SetsCC::NewNameDone_Static(MWin* mwin, char result, void* context) {
    SetsCC* cc = static_cast<SetsCC*>(context);
    Sets* sets = cc ? cc->TheSets() : nullptr;
    if (result != 1 || !sets || !mwin) return;
    sets->GetSetsDesktop();
    const char first = cc->m_new_name[0];
    // Refuses an empty name or one that starts with a space or tab: " Oak" fails here, "Oak 2"
    // goes on.
    if (!first || first == ' ' || first == '\t') {
        mwin->PopupMessage("Invalid new board name");
        return;
    }
    // A negative result means the name is taken, 0 that creating failed, and a positive one that
    // the board was made.
    const char made = sets->CreateNewSetDesktop(cc->m_new_name);
    if (made < 0) {
        mwin->PopupMessage("This board already exists.\n\nChoose another name.");
        return;
    }
    if (made == 0) {
        // A name a file may not take is refused here too (the log says why).
        mwin->PopupMessage("Error creating new board.\n\nSee log file for more details.");
        return;
    }
    sets->GetSetsDesktop();
    short* cur = sets->GetCurSetVarDesktop();
    // Put back when the lookup below finds no player's board, so the selection stays as it was.
    // The same range check keeps a bad index out of the cast to short.
    const short before = *cur;
    const int index = sets->GetSetNumFromNameDesktop(cc->m_new_name);
    if (index < SETS_NUM_BUILT_IN || index >= sets->GetNumSetsDesktop()) {
        *cur = before;
        return;
    }
    *cur = (short)index;
    cc->UpdateBoard();
    // Part 1 is the table, so a new board opens in the editor with its table being edited.
    if (UserOptions* o = cc->m_set->Options()) o->sets.edit_part = 1;
    cc->EditCB();
}

void SetsCC::DeleteCB() {
    Sets* sets = TheSets();
    if (!sets || !m_mwin) return;
    sets->GetSetsDesktop();
    const short index = *sets->GetCurSetVarDesktop();
    if (index < SETS_NUM_BUILT_IN || index >= SETS_MAX_SETS) return;
    m_mwin->PopupOkCancel(nullptr,
                          EngLanguagesGetStringIfExists("Boards_DeleteThisBoardSet",
                                                        "Do you really want to delete this board?"),
                          DeleteDone_Static, this);
}

void SetsCC::DeleteDone_Static(MWin*, char result, void* context) {
    SetsCC* cc = static_cast<SetsCC*>(context);
    Sets* sets = cc ? cc->TheSets() : nullptr;
    if (result != 1 || !sets) return;
    sets->GetSetsDesktop();
    sets->DeleteCurrentSetDesktop();
    // The panel needs the new count. SetupButtons() then corrects the index before the build: if
    // the delete leaves index 12 with 12 boards, it becomes 0.
    cc->SetupPanel();
    cc->SetupButtons();
    cc->UpdateBoard();
}

void SetsCC::EditCB() {
    Sets* sets = TheSets();
    SetsEditCC* editor = m_set->GetSetsEditCC();
    if (!sets || !editor || !m_mwin) return;
    const short index = *sets->GetCurSetVarDesktop();
    if (index < SETS_NUM_BUILT_IN || index >= SETS_MAX_SETS) return;
    // The editor may show the same picture elsewhere, so it goes back to full-screen placement
    // before this page gives way.
    RestoreBgTex();
    if (!m_set->InMenus()) {
        m_mwin->GotoScreen(MODULES_SCREEN_SETS_EDIT, nullptr);
        return;
    }
    // In the Options window the editor's controls take this page's place after the window's Back.
    MWinWindow* window = m_window;
    // Checked before anything is removed; otherwise the window could lose this page with no place
    // to put the editor.
    if (!window || !window->GetButtonFromID("Back", 0)) return;
    // Once the controls are gone, looking up "Edit" fails, and that is how ButtonsCallback() knows
    // to pass events to the editor.
    RemoveVars();
    editor->ReplaceControlsAfter(window, "Back");
}
