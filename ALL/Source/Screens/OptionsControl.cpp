// OptionsControl.cpp: the Options screen: its four controls, the page choice, lending a page's controls to this
// window and placing them under the choice, in the menus or over the table.
#include "OptionsControl.h"

#include <cstdio>
#include <cstring>

#include "CardsScreens.h"
#include "DavaveScreens.h"
#include "DecksControl.h"
#include "EngDebug.h"
#include "Game.h"
#include "HelpControl.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "OptionsPage.h"
#include "OptionsScreens.h"
#include "Resolution.h"
#include "SetsEditControl.h"
#include "UserInfo.h"

namespace {

// Back has to stay the last entry: TypeCB treats each button behind it in the window as part of
// the shown page and removes it when the page changes. The four numbers after the language token
// are x, y, width and height. The choice at y 66 with height 33 ends at 99, and MoveButtons
// measures from that edge when it places a page.
const UserScreensControl kControls[] = {
    OPTIONS_CONTROL("OptionsTitle", MWIN_BUTTON_PUSH, "Back1", "OPTIONS", "Options_Title", 9, 4, 627, 48, 1.6f,
                    1.85f, MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("TypeBg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, 9, 56, 627, 380, 0.9f, 1.8f,
                    MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Type", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", nullptr, 19, 66, 609, 33, 1.3f, 1.3f,
                    MWIN_ALIGN_CENTRE),
    OPTIONS_CONTROL("Back", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Back", "Common_ButtonGoBack", 275, 440, 90,
                    30, 1, 1.1f, MWIN_ALIGN_CENTRE),
};

// The choice's items when the language has none, in page order.
const char* const kPageTitles[OPTIONS_NUM_PAGES] = {"General", "Display", "Card Decks", "Boards", "Startup",
                                                    "Cameras", "Lights",  "System",     "Keys"};

// The target must hold OPTIONS_ID_SIZE chars. An id longer than 31 characters is cut and still
// terminated, so a later lookup would search for the shortened name.
void CopyId(char* to, const char* id) {
    snprintf(to, OPTIONS_ID_SIZE, "%s", id);
}

// Finds a remembered button, or remembers the given one; a null or empty id takes its default.
MWinButton* Remembered(MWinWindow* window, MWinButton* given, char* id, const char* fallback) {
    // Ids are kept instead of pointers because TypeCB removes a page's buttons, which would leave
    // a stored pointer dangling. The lookup at the end may find nothing, so MoveButtons tests each
    // result.
    if (!id[0]) CopyId(id, fallback);
    if (given) {
        CopyId(id, given->GetID());
        return given;
    }
    return window->GetButtonFromID(id, 0);
}

// Only y changes; a negative delta moves the button up.
void MoveDown(MWinButton* b, float delta) {
    const _Dimension* a = b->GetOrigArea();
    b->SetOrigPosNoBoundsCheck(a->x, a->y + delta, a->width, a->height);
}

// The deck screens use their own names for this screen and page. If either side's value is changed
// alone, the build stops here.
static_assert(DECK_SCREEN_OPTIONS == OPTIONS_SCREEN, "the deck screens name the Options screen");
static_assert((int)DECK_OPTIONS_PAGE == (int)OPTIONS_PAGE_DECKS, "the deck screens know their Options page");

}  // namespace

// The ids start empty so that the first MoveButtons call falls back to this screen's own controls.
// Without a screen stack m_mwin stays null until CreateCollection, and TheGame then returns null.
OptionsCC::OptionsCC(MWinScreens* screens, OptionsScreens* set)
    : MWinCollectionController(screens), m_set(set), m_mwin(screens ? screens->GetMWin() : nullptr),
      m_window(nullptr), m_title(nullptr), m_type_bg(nullptr), m_type(nullptr), m_back(nullptr) {
    m_bg_id[0] = m_title_id[0] = m_back_id[0] = 0;
}

// An index outside the nine pages gives an empty string, not null, so the result can go straight
// to SetText.
const char* OptionsCC::PageTitle(int page) {
    return page >= 0 && page < OPTIONS_NUM_PAGES ? kPageTitles[page] : "";
}

Game* OptionsCC::TheGame() const {
    return m_mwin ? m_mwin->GetGame() : nullptr;
}

// Also 0 when there is no game, so callers then take the branch for a page over the table.
char OptionsCC::InMenus() const {
    Game* game = TheGame();
    return game && game->GetMode() == GAME_MODE_MENUS;
}

// The page number lives in the player's options, not in this object, so it outlasts the window. It
// changes as soon as TypeCB or OpenPage stores a new one, which matters to callers that still need
// the old page.
int OptionsCC::CurrentPage() const {
    Game* game = TheGame();
    return game ? game->GetUserOptions()->options_page : 0;
}

// Only a missing window makes this fail. Controls that could not be added are logged and the
// screen carries on, which is why the other methods test each button pointer before use.
char OptionsCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = UserScreensAddMainWin(mwin, "Options", this, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    if (!UserScreensAddControls(m_window, kControls, (int)(sizeof(kControls) / sizeof(kControls[0])), 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
    }
    m_title = m_window->GetButtonFromID("OptionsTitle", 0);
    m_type_bg = m_window->GetButtonFromID("TypeBg", 0);
    m_type = m_window->GetButtonFromID("Type", 0);
    m_back = m_window->GetButtonFromID("Back", 0);
    return 1;
}

// The decks page is released first, while m_window still holds the window it has to be told about.
// It needs this separate call because ResetPageVars goes through GetPage, which returns null for
// the decks page.
void OptionsCC::RemoveVars() {
    if (DecksCC* decks = static_cast<DecksCC*>(PageController(OPTIONS_PAGE_DECKS))) decks->LetGoOfWindow(m_window);
    m_window = nullptr;
    m_title = m_type_bg = m_type = m_back = nullptr;
    if (m_set) m_set->ResetPageVars();
}

// Finds who runs a page: the decks page belongs to the game's card screens, the others to m_set.
// Null means that the page has no controller at the moment, and callers then do nothing for it.
MWinCollectionController* OptionsCC::PageController(int page) const {
    Game* game = TheGame();
    if (page == OPTIONS_PAGE_DECKS) {
        DavaveScreens* screens = game ? game->GetScreens() : nullptr;
        CardsScreens* cards = screens ? screens->GetCardsScreens() : nullptr;
        return cards ? cards->GetDecks() : nullptr;
    }
    return m_set ? m_set->GetPage(page) : nullptr;
}

// Adds the page's controls to this screen's window, behind Back. The cast to DecksCC holds because
// PageController returns only the card screens' deck controller for that page number. A missing
// controller gives 0, and TypeCB then skips the page's start.
char OptionsCC::AddPageButtons(int page) {
    if (page == OPTIONS_PAGE_DECKS) {
        DecksCC* decks = static_cast<DecksCC*>(PageController(page));
        return decks ? decks->AddMainWinWindowButtonsToWindowNormal(m_window) : 0;
    }
    ModulePageCC* p = m_set ? m_set->GetPage(page) : nullptr;
    return p ? p->AddMainWinWindowButtonsToWindowNormal(m_window) : 0;
}

void OptionsCC::StartingCB(void*) {
    Game* game = TheGame();
    DebugAssertAlt(game && game->GetScreens(), __PRETTY_FUNCTION__, "No game screens");
    DebugAssertAlt(m_set != nullptr, __PRETTY_FUNCTION__, "No modules screens");
    DebugAssertAlt(game && game->GetScreens() && game->GetScreens()->GetCardsScreens(), __PRETTY_FUNCTION__,
                   "No cards screens");
    DebugAssertAlt(game && game->GetScreens() && game->GetScreens()->GetMpGameScreens(), __PRETTY_FUNCTION__,
                   "No mp screens");
    if (!game || !m_window) return;
    // Set before TypeCB runs, because over the table MoveButtons hands Escape to the page's own
    // back control and that choice has to stand.
    if (m_back) m_window->SetEscapeButton(m_back);
    if (m_type) {
        UserOptions* o = game->GetUserOptions();
        // A stored page number past the last one, 12 for example, becomes 0 before it is used as a
        // selection.
        if (o->options_page >= OPTIONS_NUM_PAGES) o->options_page = 0;
        if (!m_type->ChoiceSetStringsLanguageToken(OPTIONS_NUM_PAGES, "Options_SelectList")) {
            m_type->ChoiceSetStrings(OPTIONS_NUM_PAGES, const_cast<const char**>(kPageTitles));
        }
        // The page names differ in length: each tab takes its name's width rather than a ninth of the row.
        m_type->ChoiceSizeItemsToTexts(1);
        // TypeCB reads the page from the choice and not from the options, so the selection must be
        // in place first. The null info then keeps it from finishing a page that was never shown.
        m_type->ChoiceSetSel(o->options_page, 0);
        TypeCB(nullptr);
    }
    if (!InMenus()) {
        // Over the table: only the choice and the page's own controls.
        if (m_back) m_back->Hide();
        if (m_title) m_title->Hide();
        if (m_type_bg) m_type_bg->Hide();
        if (m_type) {
            const _Dimension* a = m_type->GetOrigArea();
            m_type->SetOrigPosNoBoundsCheck(60, a->y, 520, a->height);
        }
    }
    // The nulls reuse the ids left by TypeCB, so the page is laid out once more after the shared
    // controls were hidden and the choice was narrowed.
    OptionsControlMoveButtons(game, nullptr, nullptr, nullptr);
}

void OptionsCC::TypeCB(MWinButtonCallbackInfo* info) {
    // The old page must be finished before the new number is stored below, since BackCB finds the
    // page to finish through CurrentPage. Its null argument keeps the screen open.
    if (info) BackCB(nullptr);
    if (!m_type) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No type button");
        return;
    }
    Game* game = TheGame();
    if (!game) return;
    int page = m_type->ChoiceGetSel();
    if (page < 0 || page >= OPTIONS_NUM_PAGES) page = 0;
    game->GetUserOptions()->options_page = (EngUInt8)page;
    // Without Back the loop below would have no stopping mark and would strip the whole window.
    if (!m_back || !m_window) return;
    // Everything after Back belongs to the page being left.
    while (m_window->GetLastButton() && m_window->GetLastButton() != m_back) {
        // A button that cannot be removed would stay last for good, so the loop gives up instead
        // of spinning.
        if (!m_window->RemoveButton(m_window->GetLastButton())) break;
    }
    if (DecksCC* decks = static_cast<DecksCC*>(PageController(OPTIONS_PAGE_DECKS))) decks->LetGoOfWindow(m_window);
    MWinCollectionController* controller = PageController(page);
    // A page the program does not have yet leaves the choice alone under the title.
    m_bg_id[0] = m_title_id[0] = m_back_id[0] = 0;
    // The controls must exist before the page's StartingCB looks for them. That callback may
    // itself reach MoveButtons and record the page's ids, so the ids were emptied before this
    // point and not after it.
    if (controller && AddPageButtons(page)) {
        controller->StartingCB(nullptr);
        // The decks page belongs to the card-deck set, which leaves its placing to this screen.
        if (page == OPTIONS_PAGE_DECKS) {
            DecksCC* decks = static_cast<DecksCC*>(controller);
            MoveButtons(decks->Button("Bg"), decks->Button("Title"), decks->Button("Done"));
        }
    }
    if (InMenus() && m_title) m_title->SetText(PageTitle(page));
    // Places the page by whatever ids are now remembered. A page already placed gives a delta of
    // 0, so this call does not shift it twice.
    MoveButtons(nullptr, nullptr, nullptr);
    game->RedrawNeeded();
}

// Lines the page up under the choice by moving its controls as one block. The distance is taken
// from where the background stands now, so repeated calls settle. In menus the choice ends at 99
// and the background goes to 109: one standing at 56 moves by 53. Over the table the gap is 5, so
// it goes to 104.
void OptionsCC::MoveButtons(MWinButton* bg, MWinButton* title, MWinButton* back) {
    if (!m_window || !m_title) return;
    bg = Remembered(m_window, bg, m_bg_id, "TypeBg");
    if (!bg || !m_type) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    title = Remembered(m_window, title, m_title_id, "OptionsTitle");
    back = Remembered(m_window, back, m_back_id, "Back");
    if (!title || !back) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IER2);
        return;
    }
    const _Dimension* choice = m_type->GetOrigArea();
    float delta;
    if (InMenus()) {
        // In menus the shared title and Back serve the page, so its own pair is hidden. Over the
        // table it is the other way round.
        if (title != m_title) title->Hide();
        if (back != m_back) back->Hide();
        delta = choice->y + choice->height + 2 + 8 - bg->GetOrigArea()->y;
    } else {
        title->Hide();
        // The choice is hidden while the shown buttons are centred, so that it takes no part in
        // that, and is shown again afterwards.
        m_type->Hide();
        if (m_type_bg) m_type_bg->Hide();
        m_window->CenterAllShownButtons(1, 0);
        m_type->Show();
        delta = choice->y + choice->height + 5 - bg->GetOrigArea()->y;
        m_window->SetEscapeButton(back);
    }
    if (delta == 0) return;
    // The page's run: from its background through its back control, in window order.
    for (MWinButton* b = bg; b; b = b->GetNext()) {
        // The background must come before the back control in window order; otherwise the loop
        // runs on to the last button. With a page's own controls the run starts behind Back, so
        // the choice stays where it is.
        MoveDown(b, delta);
        if (b == back) break;
    }
}

// Serves both a change of page and leaving the screen. TypeCB passes null and gets only the
// finishing and saving; a real info goes on to close the screen.
void OptionsCC::BackCB(MWinButtonCallbackInfo* info) {
    Game* game = TheGame();
    if (!game) return;
    const int page = CurrentPage();
    MWinCollectionController* controller = PageController(page);
    if (page == OPTIONS_PAGE_DECKS && controller) {
        static_cast<DecksCC*>(controller)->DoneCB(nullptr);
    } else if (m_set) {
        m_set->FinishPage(page);
    }
    // The card sounds and their volumes as the player left them.
    game->UpdateCardSoundsOnOrOff();
    game->UpdateCardSoundsVolume();
    ResolutionUpdateSettingsFromCurrent();
    ResolutionSaveSettings();
    if (!info) return;
    // Over the table there is no menu screen to return to, so the help screen's way out is used.
    if (game->GetMode() == GAME_MODE_TABLE) {
        HelpDoneCB(game);
    } else if (m_mwin) {
        m_mwin->GoBackToPreviousScreen();
    }
}

// Type and Back are handled here before the page sees them, so a page's own button must not use
// either id if its controller is to receive it. Other buttons go to the current page's controller,
// and 0 is returned when there is none.
char OptionsCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (!button) return 0;
    const char* id = button->GetID();
    if (!strcmp(id, "Type")) {
        TypeCB(info);
        return 1;
    }
    if (!strcmp(id, "Back") || (m_window && button == m_window->GetHideButton())) {
        // Back from the board editor leaves the editor for the Boards page.
        SetsEditCC* editor = m_set && m_set->GetModulesScreens() ? m_set->GetModulesScreens()->GetSetsEditCC() : nullptr;
        // The editor counts as open while its Which button exists. FinishPage then closes the
        // editor alone, and the Options screen stays.
        if (CurrentPage() == OPTIONS_PAGE_BOARDS && editor && editor->Button("Which")) {
            m_set->FinishPage(OPTIONS_PAGE_BOARDS);
            return 1;
        }
        BackCB(info);
        return 1;
    }
    const int page = CurrentPage();
    MWinCollectionController* controller = PageController(page);
    return controller ? controller->ButtonsCallback(button, info) : 0;
}

void OptionsCC::TickCB() {
    if (MWinCollectionController* controller = PageController(CurrentPage())) controller->TickCB();
}

void OptionsCC::RenderCB(MWinRenderStage stage) {
    const int page = CurrentPage();
    // Over the table the table itself is behind the page; only the decks page draws its cards.
    if (page == OPTIONS_PAGE_DECKS || (InMenus() && m_set && m_set->PageDrawsTable(page))) {
        // The Lights page has its picture drawn by the Cameras controller.
        if (MWinCollectionController* controller = PageController(page == OPTIONS_PAGE_LIGHTS ? OPTIONS_PAGE_CAMERAS
                                                                                                 : page)) {
            controller->RenderCB(stage);
        }
    }
}

// Works only while the Options screen is the current one. The page number is not range-checked, so
// callers must pass one of the OPTIONS_PAGE values.
void OptionsCC::OpenPage(int page) {
    Game* game = TheGame();
    if (!m_window || !m_mwin || m_mwin->GetCurrentScreen() != OPTIONS_SCREEN) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not in options screen.");
        return;
    }
    if (!m_type || !game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IER2);
        return;
    }
    game->GetUserOptions()->options_page = (EngUInt8)page;
    m_type->ChoiceSetSel(page, 1);
}

void OptionsCC::OpenDisplayOptions() {
    OpenPage(OPTIONS_PAGE_DISPLAY);
}

void OptionsCC::OpenSetsOptions() {
    OpenPage(OPTIONS_PAGE_BOARDS);
}

// The way back for pages that hold no OptionsCC: OptionsPageCC::MoveButtons and the module
// screens' link both arrive here. A missing screen set is reported and nothing moves.
void OptionsControlMoveButtons(Game* game, MWinButton* bg, MWinButton* title, MWinButton* back) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    if (!game) return;
    DavaveScreens* screens = game->GetScreens();
    OptionsCC* options = screens && screens->GetOptionsScreens() ? screens->GetOptionsScreens()->GetOptions() : nullptr;
    DebugAssertAlt(options != nullptr, __PRETTY_FUNCTION__, "No cc");
    if (options) options->MoveButtons(bg, title, back);
}
