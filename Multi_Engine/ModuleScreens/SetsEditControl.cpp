// SetsEditControl.cpp: the board editor: its controls bound to the part being edited, enabled as the part's type
// and colouring allow, each change rebuilding that part's picture, and the picture file chosen through the game.
#include "SetsEditControl.h"

#include <cstring>

#include "EngDebug.h"
#include "EngFolders.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinColour.h"
#include "MWinWindow.h"
#include "ModulesScreens.h"
#include "SetsControl.h"
#include "UserOptions.h"

namespace {

// Edits the current board in place: controls are bound to fields of its SetDesktop, so a change is
// in the board before the callback runs. The callback then sets up the controls again where the
// choice affects others, and rebuilds the background or the table. Which of the two is edited
// comes from edit_part in the user's options, read through TablePart(). The preview belongs to
// SetsCC, which finds this page's frame when its own is gone. Pictures arrive later through a
// chooser callback, and the board is saved after such a choice and on Done.
#define LABEL(id, text, token, y, h)                                                                            \
    MODULE_PAGE_CONTROL(id, MWIN_BUTTON_STATIC, "MWIN_TEXBUT_NONE", text, token, 25, y, 70, h, 0.75f, 0.9f, \
                        MWIN_ALIGN_RIGHT)
#define FIELD(id, type, texbut, text, x, y, w, h) \
    MODULE_PAGE_CONTROL(id, type, texbut, text, nullptr, x, y, w, h, 0.75f, 0.9f, MWIN_ALIGN_CENTRE)

// Rows are 20 units apart for fields 15 high, and 35 apart for the colour fields 30 high (255,
// 290, 325). A moved field needs its label moved with it.
const UserScreensControl kControls[] = {
    MODULE_PAGE_CONTROL("Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, 19, 93, 291, 305, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("WhichText", MWIN_BUTTON_STATIC, "MWIN_TEXBUT_NONE", "Edit Part", "EditBoard_WhichText", 113,
                        98, 103, 20, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("Which", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "BACKGROUND", nullptr, 25, 120, 275, 20,
                        1, 1.1f, MWIN_ALIGN_CENTRE),
    LABEL("TypeText", "Type", "EditBoard_TypeText", 155, 15),
    // Not "Type": the Options window, which lends its place to this page, has a choice of that id.
    FIELD("PartType", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 100, 155, 200, 15),
    LABEL("ShapeText", "Shape", "EditBoard_ShapeText", 175, 15),
    FIELD("Shape", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 100, 175, 200, 15),
    LABEL("FileText", "File", "EditBoard_FileText", 195, 15),
    FIELD("Filename", MWIN_BUTTON_PUSH, "Back3", "", 100, 195, 135, 15),
    LABEL("LitText", "Lighting", nullptr, 215, 15),
    FIELD("Lit", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 100, 215, 200, 15),
    LABEL("GradientText", "Gradient", "EditBoard_GradientText", 235, 15),
    // A drop-down list: eight colourings side by side would not be readable.
    FIELD("Gradient", MWIN_BUTTON_LIST, "MWIN_TEXBUT_DEFAULT", "Row 1", 100, 235, 200, 15),
    FIELD("Browse", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Browse...", 245, 195, 55, 15),
    LABEL("Colour1Text", "Colour 1", "EditBoard_Colour1Text", 255, 30),
    FIELD("Colour1", MWIN_BUTTON_COLOUR, "MWIN_TEXBUT_DEFAULT", " ", 100, 255, 200, 30),
    LABEL("Colour2Text", "Colour 2", "EditBoard_Colour2Text", 290, 30),
    FIELD("Colour2", MWIN_BUTTON_COLOUR, "MWIN_TEXBUT_DEFAULT", " ", 100, 290, 200, 30),
    LABEL("XTilingText", "Horz. Tiling", "EditBoard_XTilingText", 325, 15),
    FIELD("XTiling", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 100, 325, 200, 15),
    LABEL("YTilingText", "Vert. Tiling", "EditBoard_YTilingText", 345, 15),
    FIELD("YTiling", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 100, 345, 200, 15),
    LABEL("ExtraWidthText", "Extra Size", nullptr, 365, 15),
    FIELD("ExtraWidth", MWIN_BUTTON_HORZ_SCROLLBAR, "MWIN_TEXBUT_DEFAULT", "", 100, 365, 85, 15),
    FIELD("ExtraHeight", MWIN_BUTTON_HORZ_SCROLLBAR, "MWIN_TEXBUT_DEFAULT", "", 190, 365, 85, 15),
    MODULE_PAGE_CONTROL("ExtraWidthInfo", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "?", nullptr, 285, 365, 15, 15, 1,
                        1.1f, MWIN_ALIGN_CENTRE),
    // The standard textures' list lies over the file name; only one of the two shows.
    FIELD("Textures", MWIN_BUTTON_LIST, "MWIN_TEXBUT_DEFAULT", "Row 1", 100, 195, 200, 15),
    MODULE_PAGE_CONTROL("Title", MWIN_BUTTON_PUSH, "Back1", "Edit Board", "EditBoard_Title", 19, 57, 291, 36, 1.3f,
                        1.4f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Done", "Common_ButtonDone", 109, 400, 112,
                        29, 1, 1.1f, MWIN_ALIGN_CENTRE),
    MODULE_PAGE_CONTROL("RenderBg", MWIN_BUTTON_PUSH, "Back3", "", nullptr, 330, 110, 291, 294, 1, 1.1f,
                        MWIN_ALIGN_CENTRE),
};

// The position of a text in these lists is the value stored in the board, so the order is fixed by
// the code that tests it: type 1 is a standard texture and 2 a picture file, gradient 0 uses no
// colour, 1 uses the first, and higher values use both.
const char* const kParts[] = {"BACKGROUND", "TABLE"};
const char* const kBgTypes[] = {"Plain Colour", "Standard Texture", "Picture File"};
const char* const kTableTypes[] = {"No Table", "Standard Texture", "Picture File"};
const char* const kNoYes[] = {"No", "Yes"};
const char* const kGradients[SETS_NUM_GRADIENTS] = {"None",        "Colour 1",       "Top to Bottom",
                                                    "Left to Right", "Top Left",      "Top Right",
                                                    "Bottom Right", "Bottom Left"};
const char* const kTilings[] = {"None", "2 Copies", "2 Mirrored", "4 Copies", "4 Mirrored"};
// The array takes its size from SETS_NUM_SHAPES; raising that without adding texts would leave
// null entries at the end.
const char* const kShapes[SETS_NUM_SHAPES] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};

const char* TextureName(int item, MWinButton*, void*) {
    return Sets::GetStandardTextureName(item);
}

// Turns the chooser's plain function call into a method call. The context must be the SetsEditCC
// that BrowseCB() passed.
void ChooserDone(void* context, const char* path, const char* folder) {
    static_cast<SetsEditCC*>(context)->GetPicFilenameDone(path, folder);
}

}  // namespace

SetsEditCC::SetsEditCC(MWinScreens* screens, ModulesScreens* set)
    : ModulePageCC(screens, "SetsEdit", kControls, (int)(sizeof(kControls) / sizeof(kControls[0]))), m_set(set),
      m_starting(0), m_choosing_bg(0), m_choosing_table(0) {}

Sets* SetsEditCC::TheSets() const {
    Sets* sets = m_set ? m_set->GetSets() : nullptr;
    DebugAssertAlt(sets != nullptr, __PRETTY_FUNCTION__, "No sets");
    return sets;
}

// Without options the answer is 0, so the background counts as the part being edited.
char SetsEditCC::TablePart() const {
    const UserOptions* o = m_set->Options();
    return o && o->sets.edit_part != 0;
}

void SetsEditCC::StartingCB(void*) {
    MWinButton* done = Button("Done");
    if (!done || !done->GetWindow()) return;
    // Makes Escape act as Done, so leaving by the keyboard saves the board too.
    done->GetWindow()->SetEscapeButton(done);
    Sets* sets = TheSets();
    if (!sets) return;
    // Setting up the controls may call back into ButtonsCallback(). While this is set, the colour
    // and tiling handlers return early, so opening the editor does not rebuild pictures through
    // them.
    m_starting = 1;
    sets->GetSetsDesktop();
    SetupButtons();
    const ModuleScreensLink* link = m_set->GetLink();
    SetsCC* page = m_set->GetSetsCC();
    if (m_set->InMenus()) {
        if (link->menu_view) link->menu_view(link->game);
        // The preview's state lives in the boards page. Its methods find this page's "RenderBg",
        // so the viewport and picture can be set up from here once the controls exist.
        page->UpdateViewport();
        page->CreateGraphics(1);
        page->UpdateMenuBgTex();
        if (link->move_buttons) link->move_buttons(link->game, Button("Bg"), Button("Title"), done);
    } else {
        if (MWinButton* frame = Button("RenderBg")) {
            if (MWinButton* bg = Button("Bg")) frame->SetOrigPosNoBoundsCheck(bg->GetOrigArea());
            frame->Hide();
        }
        // A force of 0 lets the board's plain colour show during play, where no preview frame is
        // drawn.
        if (link->clear_colour) link->clear_colour(link->game, 0);
    }
    m_starting = 0;
}

void SetsEditCC::SetLabel(const char* id, const char* token, const char* text) {
    if (MWinButton* b = Button(id)) b->SetText(EngLanguagesGetStringIfExists(token, text));
}

// The shortened text is for display; the board keeps the full path. The text on the button must
// not be read back as a file name.
void SetsEditCC::ShowFilename(const char* path) {
    char shown[32];
    SetsShortenFilename(path, shown, sizeof(shown));
    if (MWinButton* b = Button("Filename")) b->SetText(shown);
}

// Binds the controls to the part being edited and enables those that its type and gradient use.
// The bindings are pointers into the current board, so this has to run again when the part
// changes, and also when the type or gradient changes what may be used.
void SetsEditCC::SetupButtons() {
    Sets* sets = TheSets();
    UserOptions* o = m_set->Options();
    if (!sets || !o || !m_window) return;
    short* cur = sets->GetCurSetVarDesktop();
    // The index is brought into range before the board is fetched, since the bindings below point
    // into that board.
    if (*cur < 0 || *cur >= sets->GetNumSetsDesktop()) *cur = 0;
    SetDesktop* s = sets->GetCurrentSetDesktop();
    BindChoice("Which", &o->sets.edit_part, "EditBoard_WhichList", 2, kParts);
    // Uses the language's list if there is a token, the language has it and the control accepts
    // it; if one of these fails, the built-in texts are set. A null token, as for the shapes'
    // numbers, goes straight to the built-in texts.
    const auto bind_int = [&](const char* id, EngInt32* field, const char* token, int count, const char* const* items) {
        MWinButton* b = Button(id);
        if (!b) return;
        if (!token || !EngLanguagesGetStringIfExists(token, nullptr) || !b->ChoiceSetStringsLanguageToken(count, token)) {
            b->ChoiceSetStrings(count, const_cast<const char**>(items));
        }
        b->ChoiceRegisterIntVariable(reinterpret_cast<int*>(field), 0);
    };
    const auto show = [&](const char* id, char on) {
        if (MWinButton* b = Button(id)) on ? b->Show() : b->Hide();
    };
    const auto bind_colour = [&](const char* id, ColourRGB* c) {
        MWinButton* b = Button(id);
        // The type is checked because the static_cast would not notice a control of another class.
        if (b && b->GetType() == MWIN_BUTTON_COLOUR) static_cast<MWinColour*>(b)->RegisterVariable(c);
    };
    bind_int("Shape", &s->TABLE_SHAPE, nullptr, SETS_NUM_SHAPES, kShapes);
    if (MWinButton* list = Button("Textures")) {
        list->ListSetStringsCallback(SETS_NUM_STD_TEXTURES, TextureName, nullptr);
        // Takes x and width from Shape, y and height from Filename. With the table above that is x
        // 100, width 200, y 195, height 15: the list fills the whole field column, while the file
        // name is 135 wide to leave room for Browse.
        if (MWinButton* shape = Button("Shape"); shape && Button("Filename")) {
            const _Dimension* a = shape->GetOrigArea();
            const _Dimension* f = Button("Filename")->GetOrigArea();
            list->SetOrigPosNoBoundsCheck(a->x, f->y, a->width, f->height);
        }
    }
    // The branches below mostly switch these off, so they start enabled; otherwise a control
    // disabled for an earlier type would stay disabled.
    for (const char* id : {"Textures", "Gradient", "Colour1", "Colour2"}) EnableIf(id, 1);
    const char table = TablePart();
    // From here the type and gradient are reached through pointers, so one set of bindings and
    // tests serves both parts.
    EngInt32* type = table ? &s->TABLE_TYPE : &s->BG_TYPE;
    EngInt32* gradient = table ? &s->TABLE_GRADIENT_TYPE : &s->BG_GRADIENT_TYPE;
    bind_int("PartType", type, table ? "EditBoard_TableTypeList" : "EditBoard_BgTypeList", 3, table ? kTableTypes : kBgTypes);
    if (MWinButton* list = Button("Gradient")) {
        if (!EngLanguagesGetStringIfExists("EditBoard_GradientList", nullptr) ||
            !list->ListSetStringsLanguageToken(SETS_NUM_GRADIENTS, "EditBoard_GradientList")) {
            list->ListSetStrings(SETS_NUM_GRADIENTS, const_cast<const char**>(kGradients));
        }
        list->ListRegisterIntVariable(reinterpret_cast<int*>(gradient));
    }
    bind_colour("Colour1", table ? &s->TABLE_COL_1 : &s->BG_COL_1);
    bind_colour("Colour2", table ? &s->TABLE_COL_2 : &s->BG_COL_2);
    // The board stores a texture's name, so it is turned into a row number for the list.
    if (MWinButton* list = Button("Textures")) {
        list->ListSetPos(sets->GetStandardTextureNumDesktop(table ? s->TABLE_STD_TEX : s->BG_STD_TEX), 0);
    }
    ShowFilename(table ? s->TABLE_FILENAME : s->BG_FILENAME);
    MWinButton* lit = Button("Lit");
    if (lit) {
        if (!EngLanguagesGetStringIfExists("Common_NoYesList", nullptr) ||
            !lit->ChoiceSetStringsLanguageToken(2, "Common_NoYesList")) {
            lit->ChoiceSetStrings(2, const_cast<const char**>(kNoYes));
        }
    }
    // For type 0 both are 0: the label keeps its last text and the texture list is shown, though
    // the branches below disable it.
    const char file = *type == 2, texture = *type == 1;
    if (file) SetLabel("FileText", "EditBoard_File", "File");
    if (texture) SetLabel("FileText", "EditBoard_Texture", "Texture");
    show("Browse", file);
    show("Filename", file);
    show("Textures", !file);
    if (table) {
        if (lit) {
            lit->Enable(1);
            lit->ChoiceRegisterCharVariable(reinterpret_cast<char*>(&s->TABLE_LIT), 0);
        }
        // Type 0 means no table, so there is nothing to shape, tile or colour.
        EnableIf("Shape", *type > 0);
        if (*type <= 0) {
            for (const char* id : {"Textures", "Gradient", "Colour1", "Colour2"}) EnableIf(id, 0);
        } else {
            // Gradient 0 switches both colours off, as it also passes the second test; 1 leaves
            // Colour 1 on; 2 and above leave both on.
            if (*gradient == 0) EnableIf("Colour1", 0);
            if (*gradient <= 1) EnableIf("Colour2", 0);
        }
        if (*type > 0) {
            bind_int("XTiling", &s->TABLE_TILING[0], "EditBoard_TilingList", 5, kTilings);
            bind_int("YTiling", &s->TABLE_TILING[1], "EditBoard_TilingList", 5, kTilings);
        }
        EnableIf("XTiling", *type > 0);
        EnableIf("YTiling", *type > 0);
        BindFloatBar("ExtraWidth", &s->TABLE_EXTRA_SIZE[0], 0, 3, 0.01f, 0.001f, 0);
        BindFloatBar("ExtraHeight", &s->TABLE_EXTRA_SIZE[1], 0, 3, 0.01f, 0.001f, 0);
        for (const char* id : {"ExtraWidth", "ExtraHeight", "ExtraWidthInfo"}) EnableIf(id, 1);
    } else {
        EnableIf("Shape", 0);
        if (lit) {
            // The variable is released before the selection is set to "No"; still bound, the
            // choice could write that 0 into the table's TABLE_LIT.
            lit->ChoiceRegisterCharVariable(nullptr, 0);
            lit->ChoiceSetSel(0, 0);
            lit->Enable(0);
        }
        // Colour 1 stays enabled here because a plain background is painted with BG_COL_1,
        // whatever the gradient says.
        if (*type == 0) {
            EnableIf("Textures", 0);
            EnableIf("Gradient", 0);
            EnableIf("Colour2", 0);
        } else {
            EnableIf("Colour1", *gradient != 0);
            EnableIf("Colour2", *gradient > 1);
        }
        // These fields exist for the table alone, so they are off while the background is edited.
        for (const char* id : {"XTiling", "YTiling", "ExtraWidth", "ExtraHeight", "ExtraWidthInfo"}) EnableIf(id, 0);
    }
}

// Rebuilds just the part being edited. The background goes through the boards page so that the
// preview frame gets the new picture as well.
void SetsEditCC::RebuildPart() {
    Sets* sets = TheSets();
    if (!sets) return;
    if (TablePart()) {
        sets->BoardLoadTable();
    } else {
        m_set->GetSetsCC()->UpdateBgTex();
    }
    const ModuleScreensLink* link = m_set->GetLink();
    // The clear colour may come from the board just changed, so it is set after the rebuild: black
    // in the menus, the board's plain colour during play.
    if (link->clear_colour) link->clear_colour(link->game, m_set->InMenus());
}

char SetsEditCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (!button) return 0;
    Sets* sets = TheSets();
    if (!sets) return 0;
    SetDesktop* s = sets->GetCurrentSetDesktop();
    const char* id = button->GetID();
    const char table = TablePart();
    if (!strcmp(id, "Which")) {
        SetupButtons();
    } else if (!strcmp(id, "PartType") || !strcmp(id, "Gradient")) {
        // A list reports several events, and a rebuild is made for event 1 alone. The others count
        // as handled, so the method returns 1 without doing anything. The type is a choice and
        // skips this test.
        if (!strcmp(id, "Gradient") && (!info || info->list_event != 1)) return 1;
        SetupButtons();
        RebuildPart();
    } else if (!strcmp(id, "Shape")) {
        // No test of the part is needed, as SetupButtons() enables Shape for the table alone.
        sets->BoardLoadTable();
    } else if (!strcmp(id, "Textures")) {
        if (!info || info->list_event != 1) return 1;
        const char* name = Sets::GetStandardTextureName(button->ListGetPos());
        // The handler copies the name itself because the list is not bound to a board field as the
        // gradient's is.
        EngSafeStrcpy(table ? s->TABLE_STD_TEX : s->BG_STD_TEX, name, SETS_NAME_SIZE);
        RebuildPart();
    } else if (!strcmp(id, "Browse")) {
        BrowseCB();
    } else if (!strcmp(id, "Colour1") || !strcmp(id, "Colour2")) {
        // The picture is built once the slider is let go.
        if (m_starting || (info && info->colour_flag)) return 1;
        RebuildPart();
    } else if (!strcmp(id, "XTiling") || !strcmp(id, "YTiling")) {
        if (m_starting) return 1;
        SetupButtons();
        if (table) sets->BoardLoadTable();
    } else if (!strcmp(id, "ExtraWidth") || !strcmp(id, "ExtraHeight")) {
        // The extra size changes where the table lies and not its picture, so no texture is built
        // while the bar moves.
        sets->BoardUpdateTablePosition();
    } else if (!strcmp(id, "ExtraWidthInfo")) {
        if (m_mwin) {
            m_mwin->PopupMessage(
                "This allows you to increase the table size so that it can cover the entire screen.\n\nThis does "
                "not affect the layouts of the cards.");
        }
    } else if (!strcmp(id, "Done")) {
        DoneCB(info);
    } else {
        return 0;
    }
    const ModuleScreensLink* link = m_set->GetLink();
    // Reached after a handled change; the early returns above skip it. After Done the controls may
    // be gone, so nothing below may touch the button.
    if (link->update_lights) link->update_lights(link->game);
    return 1;
}

void SetsEditCC::BrowseCB() {
    UserOptions* o = m_set->Options();
    const ModuleScreensLink* link = m_set->GetLink();
    if (!o || !m_mwin) return;
    if (!link->choose_file) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No file chooser");
        return;
    }
    const char table = TablePart();
    // The part is noted when the chooser opens, since the answer comes through a callback. Both
    // flags are set before the call, so an answer given during it would find them ready.
    m_choosing_table = table;
    m_choosing_bg = !table;
    // Without a remembered folder the chooser starts on the desktop.
    if (!o->last_photo_folder[0]) EngMiscGetDesktopDirectory(o->last_photo_folder, sizeof(o->last_photo_folder));
    const char* title = table ? EngLanguagesGetStringIfExists("EditBoard_ChooseTex", "Choose a Table Picture")
                              : EngLanguagesGetStringIfExists("EditBoard_ChooseBg", "Choose a Background Picture");
    if (!link->choose_file(m_mwin, title, o->last_photo_folder, ChooserDone, this)) {
        // The chooser did not open, so no callback will come to clear the flags.
        m_choosing_table = m_choosing_bg = 0;
    }
}

// Stores the chosen path in the part noted by BrowseCB(), saves the board and rebuilds that part.
// A null path, from a cancelled chooser, changes neither the board nor the remembered folder and
// just clears the flags.
void SetsEditCC::GetPicFilenameDone(const char* path, const char* folder) {
    Sets* sets = TheSets();
    UserOptions* o = m_set->Options();
    if (!sets || !o) return;
    SetDesktop* s = sets->GetCurrentSetDesktop();
    const char bg = m_choosing_bg, table = m_choosing_table;
    if (path) {
        // An empty or overlong path is logged and the old file name stays; the code below then
        // shows and rebuilds from that old name. The length test uses >= because the ending zero
        // needs a place too.
        if (!path[0]) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        } else if (strlen(path) >= SETS_FILENAME_SIZE) {
            // A path that does not fit the board's field is refused rather than cut to another file's name.
            DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long <%s>", path);
        } else {
            if (bg) EngSafeStrcpy(s->BG_FILENAME, path, sizeof(s->BG_FILENAME));
            if (table) EngSafeStrcpy(s->TABLE_FILENAME, path, sizeof(s->TABLE_FILENAME));
            sets->SaveCurSetDesktop();
        }
        // Kept even when the path was refused, so the next chooser opens where the player last
        // looked.
        if (folder) EngSafeStrcpy(o->last_photo_folder, folder, sizeof(o->last_photo_folder));
        if (bg) {
            ShowFilename(s->BG_FILENAME);
            m_set->GetSetsCC()->UpdateBgTex();
        }
        if (table) {
            ShowFilename(s->TABLE_FILENAME);
            sets->BoardLoadTable();
        }
    }
    m_choosing_bg = m_choosing_table = 0;
}

void SetsEditCC::DoneCB(MWinButtonCallbackInfo* info) {
    Sets* sets = TheSets();
    // The controls have been changing the board in memory, so types, colours, tilings and sizes
    // are saved here.
    if (sets) sets->SaveCurSetDesktop();
    SetsCC* page = m_set->GetSetsCC();
    // Done before the controls go, so the background picture is back at full-screen size for what
    // comes next.
    page->RestoreBgTex();
    // Copied before RemoveVars(), so the window can still be used whatever that call does to
    // m_window.
    MWinWindow* window = m_window;
    RemoveVars();
    // In the Options window the Boards page comes back in the editor's place.
    if (m_set->InMenus() && window && window->GetButtonFromID("Back", 0)) {
        page->ReplaceControlsAfter(window, "Back");
        return;
    }
    const ModuleScreensLink* link = m_set->GetLink();
    // A null info saves the board and takes the controls down without calling the game's done, so
    // a caller can close the editor without that step.
    if (info && link->done) link->done(link->game);
}
