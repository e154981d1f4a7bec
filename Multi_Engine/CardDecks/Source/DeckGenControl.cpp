// DeckGenControl.cpp: the deck designer's main window, its pages and reactions, element editing and Done.
#include "DeckGenControl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Cards.h"
#include "DeckGen.h"
#include "Decks.h"
#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngFolders.h"
#include "EngLanguages.h"
#include "EngLaunch.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMiscAnim.h"
#include "EngSystem.h"
#include "LoadCards.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinScrollbar.h"
#include "MWinWindow.h"
#include "UserInfo.h"
#include "UserScreens.h"

// Runs the deck designer, where a deck's settings are edited page by page beside a few sample
// cards. CreateCollection builds the fixed buttons; StartingCB loads the settings, puts the game
// into designer mode, makes the textures and binds the controls to the settings' fields. From then
// on ButtonsCallback and TickCB react to changes, normally remaking just the samples of the shown
// page. DoneCB saves, remakes the whole deck if samples were regenerated, and puts the game mode
// back. m_regenerated and m_saved_game_mode carry that state between the calls.
const int dg_num_cards_displayed[DECK_GEN_NUM_PAGES] = {4, 2, 6, 4, 13, 4, 4, 4, 4};
// A rank character and a suit character, read by Rank and Suit and also used as the picture's
// filename, as in "4s.tga". Each row needs at least as many cards as dg_num_cards_displayed gives
// for its page.
const char dg_cards_displayed[DECK_GEN_NUM_PAGES][DECK_GEN_MAX_SAMPLES][3] = {
    {"4s", "5d", "9c", "kh"},
    {"2c", "qh"},
    {"3h", "5s", "8d", "jc", "qh", "as"},
    {"2h", "7s", "jd", "kc"},
    {"as", "2h", "3c", "4d", "5s", "6h", "7c", "8d", "9s", "th", "jc", "qd", "ks"},
    {"ah", "as", "ac", "ad"},
    {"kh", "ks", "kc", "kd"},
    {"qh", "qs", "qc", "qd"},
    {"jh", "js", "jc", "jd"},
};

namespace {

const char kCollection[] = "DeckGen";

// One fixed control of the main window. The id is what Button() looks it up by; the text may be
// plain or a language token.
struct Spec {
    const char* id;
    MWinButtonType type;
    const char* texbut;
    const char* text;
    float x, y, w, h;
    MWinTextAlign align;
};

const Spec kMain[] = {
    {"NameText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "DeckGen_NameText", 15, 6, 114, 19, MWIN_ALIGN_RIGHT},
    {"Name", MWIN_BUTTON_PUSH, "Back3", "", 132, 6, 169, 19, MWIN_ALIGN_CENTRE},
    {"TexQualText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "DeckGen_TexQualText", 14, 29, 115, 19, MWIN_ALIGN_RIGHT},
    {"TexQual", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 132, 29, 347, 19, MWIN_ALIGN_CENTRE},
    {"FadeText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "DeckGen_FadeText", 501.02f, 29, 34.66f, 19, MWIN_ALIGN_RIGHT},
    {"Fade", MWIN_BUTTON_HORZ_SCROLLBAR, "MWIN_TEXBUT_DEFAULT", "", 535.12f, 29, 97.88f, 19, MWIN_ALIGN_CENTRE},
    {"EditText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "DeckGen_EditText", 15, 53, 114, 19, MWIN_ALIGN_RIGHT},
    {"EditSet", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 132, 53, 501, 19, MWIN_ALIGN_CENTRE},
    {"Config", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "DeckGen_Config", 6.4f, 453.87f, 70.41f, 21.47f, MWIN_ALIGN_CENTRE},
    {"CardsBg", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "", 6, 193, 65, 23, MWIN_ALIGN_CENTRE},
    {"ElemName", MWIN_BUTTON_PUSH, "Back2", "", 6, 247, 93, 19, MWIN_ALIGN_CENTRE},
    {"EditElem", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "DeckGen_EditElem", 105, 247, 30, 19, MWIN_ALIGN_CENTRE},
    {"Pic", MWIN_BUTTON_PUSH, "Back3", "", 6, 270, 129, 182, MWIN_ALIGN_CENTRE},
    {"Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Common_ButtonDone", 565, 440, 68, 30, MWIN_ALIGN_CENTRE},
    {"Note", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "This deck is located in <>", 143, 460, 359, 20, MWIN_ALIGN_CENTRE},
};

// A token without a translation is shown as it stands, so the result is usable even when the
// string is missing.
const char* Text(const char* token) { return EngLanguagesGetStringIfExists(token, token); }

// The buttons that show a page's sample cards.
void SampleButtonId(int page, int i, char* id, size_t size) {
    // Three families of buttons share the same area: page 1 uses the two biggest, pages 2 and 4
    // the small ones, the others the four big ones. Page 4 with i = 12 gives "CardPic13".
    if (page == 1) {
        snprintf(id, size, "CardBiggestPic%d", i + 1);
    } else if (page == 2 || page == 4) {
        snprintf(id, size, "CardPic%d", i + 1);
    } else {
        snprintf(id, size, "CardBigPic%d", i + 1);
    }
}

// The ace is 1, not 14, and 't' stands for 10. An unknown character gives 0, which
// RegenerateCurrentCards skips.
int Rank(char c) {
    if (c >= '2' && c <= '9') return c - '0';
    switch (c) {
        case 't': return 10;
        case 'j': return 11;
        case 'q': return 12;
        case 'k': return 13;
        case 'a': return 1;
        default: return 0;
    }
}

// Hearts are 0, and so is any character not tested for here.
int Suit(char c) { return c == 's' ? 1 : c == 'd' ? 2 : c == 'c' ? 3 : 0; }

}  // namespace

// A saved mode of -1 means that none is saved; real modes are stored in an unsigned byte, so they
// cannot be mistaken for it.
DeckGenCC::DeckGenCC(MWinScreens* screens, const DeckScreensLink* link)
    : MWinCollectionController(screens), m_mwin(nullptr), m_element_time(0), m_saved_game_mode(-1), m_next_poll(0),
      m_regenerated(0), m_regenerations(0) {
    SetLink(link);
    RemoveVars();
}

DeckGenCC::~DeckGenCC() { DestroyGraphics(); }

// Copies the structure, so later changes to the caller's own do not arrive here. A null link
// clears every member, which is why they are tested before use.
void DeckGenCC::SetLink(const DeckScreensLink* link) {
    memset(&m_link, 0, sizeof(m_link));
    if (link) m_link = *link;
}

// Only forgets the window and its buttons, deleting nothing. The textures stay until
// DestroyGraphics.
void DeckGenCC::RemoveVars() {
    m_window = nullptr;
    m_num_buttons = 0;
    memset(m_buttons, 0, sizeof(m_buttons));
    memset(m_set_buttons, 0, sizeof(m_set_buttons));
}

// Gives null before the window exists or for an id it does not have, so callers test the result.
MWinButton* DeckGenCC::Button(const char* id) const {
    return m_window ? m_window->GetButtonFromID(id, 0) : nullptr;
}

// A stored page out of range counts as page 0, so the result can index the page arrays directly.
int DeckGenCC::Page() const {
    const int page = m_link.user ? m_link.user->options.deck_gen_page : 0;
    return page >= 0 && page < DECK_GEN_NUM_PAGES ? page : 0;
}

// Gives 0 only when the window cannot be made. A button that could not be added is reported and
// the rest of the window still stands.
char DeckGenCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = UserScreensAddMainWin(mwin, kCollection, this, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    auto add = [&](const char* id, MWinButtonType type, const char* texbut, const char* text, float x, float y,
                   float w, float h, MWinTextAlign align) {
        MWinButton* b = type == MWIN_BUTTON_HORZ_SCROLLBAR ? m_window->AddHorzScrollbar(id, texbut, text, x, y, w, h)
                                                            : m_window->AddButton(id, type, texbut, text, x, y, w, h);
        if (!b) return (MWinButton*)nullptr;
        b->SetFont("Main");
        b->SetTextColour(1, 1, 1, 0.7f);
        b->SetTextScale(1, 1.1f);
        b->SetTextAlign(align);
        // A button beyond the array's end still belongs to the window; it is just not listed here.
        if (m_num_buttons < (int)(sizeof(m_buttons) / sizeof(m_buttons[0]))) m_buttons[m_num_buttons++] = b;
        return b;
    };
    char ok = 1;
    for (const Spec& s : kMain) {
        // An underscore and no space marks a language token: "DeckGen_NameText" is looked up,
        // while "This deck is located in <>" and empty texts are used as they are.
        const bool token = strchr(s.text, '_') && !strchr(s.text, ' ');
        ok &= add(s.id, s.type, s.texbut, token ? Text(s.text) : s.text, s.x, s.y, s.w, s.h, s.align) != nullptr;
    }
    char id[24];
    const float row_x[7] = {141, 194, 247, 300, 353, 406, 459};
    // Two rows of seven: i = 8 is "CardPic9" at x 194 and y 362, the second place of the lower
    // row.
    for (int i = 0; i < 14; i++) {
        snprintf(id, sizeof(id), "CardPic%d", i + 1);
        ok &= add(id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "", row_x[i % 7], i < 7 ? 270 : 362, 52, 90,
                  MWIN_ALIGN_CENTRE) != nullptr;
    }
    // Steps of 91 with a width of 88 leave gaps of 3, at x 146, 237, 328 and 419.
    for (int i = 0; i < 4; i++) {
        snprintf(id, sizeof(id), "CardBigPic%d", i + 1);
        ok &= add(id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "", 146.0f + 91 * i, 284, 88, 149, MWIN_ALIGN_CENTRE) !=
              nullptr;
    }
    for (int i = 0; i < 2; i++) {
        snprintf(id, sizeof(id), "CardBiggestPic%d", i + 1);
        ok &= add(id, MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "", i ? 333 : 187, 274, 129, 176, MWIN_ALIGN_CENTRE) !=
              nullptr;
    }
    if (!ok) DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
    return 1;
}

// Adds the controls of every set. The count is tested first because DeckGenAddSetToWindow fills
// the set's row of m_set_buttons.
char DeckGenCC::AddControls() {
    for (int set = 0; set < DECK_GEN_NUM_SETS; set++) {
        if (deck_gen_sets[set].count > DECK_GEN_MAX_SET_CONTROLS ||
            !DeckGenAddSetToWindow(m_window, set, m_set_buttons[set])) {
            return 0;
        }
    }
    return 1;
}

void DeckGenCC::StartingCB(void*) {
    if (!m_link.loader || !m_link.user || !m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No deck link");
        return;
    }
    // "ShapeText" comes from the sets, so finding it means they were added by an earlier start and
    // must not be added twice.
    if (!m_window->GetButtonFromID("ShapeText", 0) && !AddControls()) return;
    const int n = m_link.loader->GetLink()->deck_options->cur_deck;
    // Only a user's own deck can be edited; with another one current the designer goes straight
    // back, before the game mode is touched.
    if (!DeckGenIsUserDeck(m_link.loader, n)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid deck num %d", n);
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return;
    }
    // Comes before the graphics and the binding, since both work from the current deck's settings.
    DeckGenLoadSettings(m_link.loader);
    // Saved only when nothing is saved yet. Otherwise a repeated start would take the designer's
    // mode for the game's and restore the wrong one.
    if (m_link.game_mode && m_saved_game_mode < 0) {
        m_saved_game_mode = *m_link.game_mode;
        *m_link.game_mode = DECK_MODE_DESIGNER;
    }
    // Has to follow the change of mode, because CreateGraphics does nothing outside designer mode.
    CreateGraphics();
    // Generating may end with another deck current. The start is then repeated for that deck, with
    // the mode put back first so that an early return for a deck that cannot be edited leaves the
    // game in its own mode.
    if (m_link.loader->GetLink()->deck_options->cur_deck != n) {
        RestoreGameState();
        StartingCB(nullptr);
        return;
    }
    // Nothing has been changed in this visit yet, so Done need not remake the deck.
    m_regenerated = 0;
    if (MWinButton* name = Button("Name")) name->SetText(DeckGenGetCurrentDeckName(m_link.loader));
    if (MWinButton* note = Button("Note")) note->Hide();
    BindControls();
    char id[24];
    for (int i = 0; i < 14; i++) {
        snprintf(id, sizeof(id), "CardPic%d", i + 1);
        if (MWinButton* b = Button(id)) b->SetBackTexButToNone();
    }
    for (int i = 0; i < 4; i++) {
        snprintf(id, sizeof(id), "CardBigPic%d", i + 1);
        if (MWinButton* b = Button(id)) b->SetBackTexButToNone();
    }
    for (int i = 0; i < 2; i++) {
        snprintf(id, sizeof(id), "CardBiggestPic%d", i + 1);
        if (MWinButton* b = Button(id)) b->SetBackTexButToNone();
    }
    // Escape then leaves by way of Done, which saves and restores the game mode.
    if (MWinButton* done = Button("Done")) done->SetEscapeButtonForParentWindow();
    // Records the element file's time now, so that the first poll does not take an old file for a
    // fresh edit.
    CheckCustomFileModifiedTime(1);
    UpdateButtons();
    UpdateButtonPictures();
}

// Ties the controls to the settings themselves, so the reactions can read new values from there.
// The pointers belong to the current deck's settings, which is why this runs at every start and
// not once with the window.
void DeckGenCC::BindControls() {
    Cards* cards = m_link.loader->GetCards();
    if (MWinButton* set = Button("EditSet")) {
        set->ChoiceSetStringsLanguageToken(DECK_GEN_NUM_PAGES, "DeckGen_EditList");
        // Each page's name in a box as wide as it needs.
        set->ChoiceSizeItemsToTexts(1);
        // The choice works on the user's stored page, the same field that Page() reads, so the
        // designer opens on the page last shown.
        set->ChoiceRegisterCharVariable((char*)&m_link.user->options.deck_gen_page, 0);
    }
    if (MWinButton* fade = Button("Fade")) {
        MWinScrollbar* bar = static_cast<MWinScrollbar*>(fade);
        bar->SetValuesFloat(0, 1, 0.1f, 0.0025f);
        bar->RegisterFloatVariable(&cards->DecksGetCurrentGenSettings()->fade_level, 1, 0);
    }
    for (int set = 0; set < DECK_GEN_NUM_SETS; set++) {
        for (int i = 0; i < deck_gen_sets[set].count; i++) {
            DeckGenBindControl(m_set_buttons[set][i], &deck_gen_sets[set].controls[i], cards);
        }
    }
    // The base colour can be picked only while the deck uses one; React keeps this up to date
    // later.
    if (MWinButton* base = Button("BaseCol")) base->Enable(cards->DecksGetCurrentGenSettings()->use_base_col != 0);
    if (MWinButton* q = Button("TexQual")) {
        q->ChoiceSetStringsLanguageToken(4, "Decks_TeqQualList");
        q->ChoiceRegisterCharVariable((char*)m_link.loader->GetLink()->texture_quality, 0);
    }
}

// Gives 0 for a page that uses a standard element or, like pages 0 and 1, has no type at all.
// UpdateButtons takes anything else as the deck's own picture.
int DeckGenCC::ElementType(int page) const {
    const CardsDeckSettings* d = m_link.loader->GetCards()->DecksGetCurrentDeckSettings();
    switch (page) {
        case 2: return d->base_type;
        case 3: return d->suits_type;
        case 4: return d->ranks_type;
        case 5: return d->aces_type;
        case 6: return d->kings_type;
        case 7: return d->queens_type;
        case 8: return d->jacks_type;
        default: return 0;
    }
}

char DeckGenCC::CreateGraphics() {
    if (!m_link.loader || !m_link.game_mode || *m_link.game_mode != DECK_MODE_DESIGNER) return 1;
    // This first call only asks whether there is work, so the notice appears just when cards will
    // be made; the call below makes them.
    if (m_link.loader->GenerateDeckIfNeeded(1, 0) > 0) {
        if (m_mwin) {
            m_mwin->PopupNotice(nullptr, Text("DeckGen_GenDeckMessage"));
            // Drawn by hand because the generating below holds up the main loop, and the notice
            // would not be seen until it was over.
            EngMiscRenderAndSwapBuffers(1, 0);
            EngMiscRenderAndSwapBuffers(1, 0);
        }
        m_link.loader->GenerateDeckIfNeeded(0, 0);
        if (m_mwin && m_mwin->PopupIsOn()) m_mwin->PopupTurnOff();
    }
    LoadCardGraphics(0);
    LoadElementTexture();
    return 1;
}

// Frees the samples of every page, not just the shown one, since each visited page may have loaded
// its own.
void DeckGenCC::DestroyGraphics() {
    for (auto& page : m_samples) {
        for (EngTexture& t : page) t.Destroy();
    }
    m_element.Destroy();
}

// With all_pages 0 only the shown page is loaded and the textures of the others stay as they were.
// The pictures come from the current deck's folder below the generator's path.
void DeckGenCC::LoadCardGraphics(char all_pages) {
    if (!m_link.loader) return;
    const std::string folder = std::string(m_link.loader->GetCards()->DecksGetDeckGenPath()) + "/" +
                               DeckGenGetCurrentDeckName(m_link.loader);
    for (int page = 0; page < DECK_GEN_NUM_PAGES; page++) {
        if (!all_pages && page != Page()) continue;
        for (int i = 0; i < dg_num_cards_displayed[page]; i++) {
            // Destroyed before the path is tested, so a path too long leaves no picture rather
            // than an old one.
            m_samples[page][i].Destroy();
            const std::string path = folder + "/" + dg_cards_displayed[page][i] + ".tga";
            if (path.size() < 1024) m_samples[page][i].LoadFromFile(path.c_str(), 1, 0, 0);
        }
    }
}

void DeckGenCC::LoadElementTexture() {
    m_element.Destroy();
    const int page = Page();
    // Page 0 has no element, and the aces page has one only while its type is above 0. The old
    // texture is already gone, so UpdateButtonPictures then empties the picture box.
    if (page < 1 || (page == 5 && ElementType(5) <= 0)) return;
    // Elements are counted from 0 and start with page 1, hence the page less one: page 2 asks for
    // element 1.
    const char* path = m_link.loader->GetCards()->GenerateLoadElementTexture(page - 1, &m_element, 0);
    MWinButton* name = Button("ElemName");
    if (path && name) {
        const char* slash = strrchr(path, '/');
        const char* back = strrchr(path, '\\');
        // Cuts at whichever separator comes last, so a path mixing both kinds still leaves just
        // the filename. Without a separator the whole path is shown.
        if (back > slash) slash = back;
        name->SetText(slash ? slash + 1 : path);
    }
}

void DeckGenCC::UpdateButtonPictures() {
    if (MWinButton* pic = Button("Pic")) {
        if (m_element.IsOk()) {
            pic->PictureAttachTextureToButton(&m_element, 0);
        } else {
            pic->PictureRemoveTextureFromButton();
        }
    }
    char id[24];
    // The three pages stand for the three button families, 2, 14 and 4 buttons. All are emptied
    // first, because the previous page may have used another family whose pictures would otherwise
    // stay behind.
    for (int page : {1, 2, 0}) {
        for (int i = 0; i < (page == 1 ? 2 : page == 2 ? 14 : 4); i++) {
            SampleButtonId(page, i, id, sizeof(id));
            if (MWinButton* b = Button(id)) b->PictureRemoveTextureFromButton();
        }
    }
    const int page = Page();
    for (int i = 0; i < dg_num_cards_displayed[page]; i++) {
        SampleButtonId(page, i, id, sizeof(id));
        MWinButton* b = Button(id);
        if (b && m_samples[page][i].IsOk()) b->PictureAttachTextureToButton(&m_samples[page][i], 0);
    }
}

// Brings showing and enabling in line with the page and the settings. It changes no setting, so it
// can be called after any change.
void DeckGenCC::UpdateButtons() {
    if (!m_window) return;
    const int page = Page();
    const int current = DeckGenSetOfPage(page);
    const bool own_element = page >= 2 && ElementType(page) != 0;
    for (const char* id : {"ElemName", "EditElem"}) {
        if (MWinButton* b = Button(id)) b->Show(page >= 2 && own_element);
    }
    // The order follows the pages: row 0 is page 6, row 1 page 7 and row 2 page 8. The court pages
    // share one set of controls, and these are the ones that belong to a single court.
    const char* court_only[3][3] = {{"SysKings", "KingsText", "Kings"},
                                    {"SysQueens", "QueensText", "Queens"},
                                    {"SysJacks", "JacksText", "Jacks"}};
    for (int set = 0; set < DECK_GEN_NUM_SETS; set++) {
        for (int i = 0; i < deck_gen_sets[set].count; i++) {
            MWinButton* b = m_set_buttons[set][i];
            const DeckGenControl& c = deck_gen_sets[set].controls[i];
            bool show = set == current;
            if (show && set == DECK_GEN_SET_COURTS) {
                for (int court = 0; court < 3; court++) {
                    for (const char* id : court_only[court]) {
                        // Controls not named in the table keep the value from above and so appear
                        // on all three court pages.
                        if (!strcmp(c.id, id)) show = page == 6 + court;
                    }
                }
            }
            // A page's list of standard elements stands only while the page uses a standard element.
            if (show && c.kind == DECK_GEN_LIST && set != DECK_GEN_SET_SHAPES) show = !own_element;
            if (b) b->Show(show);
        }
    }
    const CardsGenSettings* g = m_link.loader->GetCards()->DecksGetCurrentGenSettings();
    // Only the low byte of the setting counts: 1 enables the controls, while 0x100 would leave
    // them disabled.
    for (const char* id : {"MainPipW", "MainPipH", "MainPipsW", "MainPipsH", "MainPipsX", "MainPipsY"}) {
        if (MWinButton* b = Button(id)) b->Enable((g->main_pips_on & 0xFF) != 0);
    }
    for (const char* id : {"SidePipsX", "SidePipsY", "SidePipsW", "SidePipsH"}) {
        if (MWinButton* b = Button(id)) b->Enable((g->side_pips_on & 0xFF) != 0);
    }
    if (MWinButton* b = Button("Shape")) b->Hide();
    const bool colours = g->suits_no_colours == 0;
    const bool four = m_link.loader->GetCards()->DecksGetFourColourSetting() != 0;
    for (const char* id : {"DavaveCol", "SpadesCol"}) {
        if (MWinButton* b = Button(id)) b->Enable(colours);
    }
    // Diamonds and clubs need a four-colour deck as well as coloured suits; the pair above needs
    // only the latter.
    for (const char* id : {"DiamondsCol", "ClubsCol"}) {
        if (MWinButton* b = Button(id)) b->Enable(colours && four);
    }
    for (const char* id : {"DiamondsLock", "ClubsLock"}) {
        if (MWinButton* b = Button(id)) b->Hide();
    }
    for (const char* id : {"RankX", "RankY", "RankW", "RankH"}) {
        if (MWinButton* b = Button(id)) b->Enable((g->ranks_on & 0xFF) != 0);
    }
    for (const char* id : {"AcesCenterPipText", "AcesCenterPip"}) {
        if (MWinButton* b = Button(id)) b->Enable(ElementType(5) > 0);
    }
    m_link.loader->GetCards()->DecksGetAcesTypeAndCenterPipSettingsForCurrentDeckSettings();
}

// Remakes just the samples of the shown page, so other pages' pictures lag behind until they are
// opened or Done is pressed. m_regenerated records that.
void DeckGenCC::RegenerateCurrentCards() {
    Cards* cards = m_link.loader->GetCards();
    DeckGenApplyFilenameSettings(m_link.loader, 0);
    if (!cards->GeneratePrepareForGenerating()) {
        // When preparing fails the whole deck is done again instead, and m_regenerated is left as
        // it was.
        RegenerateDeck();
        return;
    }
    const int page = Page();
    for (int i = 0; i < dg_num_cards_displayed[page]; i++) {
        const char* card = dg_cards_displayed[page][i];
        // "qh" becomes suit 0 and rank 12, "2c" suit 3 and rank 2.
        const int rank = Rank(card[0]);
        if (rank > 0) cards->GenerateASingleCard(Suit(card[1]), rank);
    }
    // Pairs with the successful prepare above, and runs before the new files are loaded.
    cards->GenerateCleanupAfterGenerating();
    LoadCardGraphics(0);
    m_regenerated = 1;
    m_regenerations++;
}

// The order matters: the settings are saved and the old files deleted before CreateGraphics asks
// whether the deck needs generating. The buttons come last, when the new textures exist.
void DeckGenCC::RegenerateDeck() {
    DeckGenSaveSettings(m_link.loader);
    DeckGenDeleteGeneratedFilesForCurrentDeck(m_link.loader);
    DestroyGraphics();
    CreateGraphics();
    UpdateButtons();
    UpdateButtonPictures();
}

// Watches the file of the deck's own element. With arm it records the file's time and gives 0;
// without, it gives 1 once per change. With 1000 recorded and the file saved at 1005, the next
// call gives 1 and records 1005, and the one after gives 0. Pages without an own element, or whose
// file is missing, give 0 and keep the recorded time.
char DeckGenCC::CheckCustomFileModifiedTime(char arm) {
    const int page = Page();
    if (page < 2 || ElementType(page) == 0) return 0;
    const char* path = m_link.loader->GetCards()->GenerateLoadElementTexture(page - 1, nullptr, 1);
    if (!path || !EngFileExists(path)) return 0;
    const EngUInt32 time = EngFileGetLastModifiedTime(path);
    if (arm) {
        m_element_time = time;
        return 0;
    }
    // Any difference counts, so putting back an older file is noticed too.
    if (time == m_element_time) return 0;
    m_element_time = time;
    return 1;
}

// Looks at the element file once a second, which is how a picture saved in the outside editor
// reaches the cards.
void DeckGenCC::TickCB() {
    if (!m_link.loader || !m_window) return;
    if (!EngMiscHasTimeRepeated(&m_next_poll, 1.0)) return;
    // The element and the samples are loaded before the buttons are given their pictures.
    if (CheckCustomFileModifiedTime(0)) {
        LoadElementTexture();
        RegenerateCurrentCards();
        UpdateButtonPictures();
    }
}

// Gives 1 for a button dealt with here and 0 for any other. Fixed buttons are compared by id
// first; the rest are found in the control tables, whose reaction says what to do.
char DeckGenCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    if (!button || !m_link.loader) return 0;
    const char* id = button->GetID();
    if (!strcmp(id, "EditSet")) {
        // Earlier changes remade only the samples of the page then shown, so this page's files may
        // be out of date.
        if (m_regenerated) RegenerateCurrentCards();
        LoadCardGraphics(0);
        LoadElementTexture();
        UpdateButtons();
        UpdateButtonPictures();
        // The new page's picture as it is now: only a later change by the editor regenerates.
        CheckCustomFileModifiedTime(1);
        return 1;
    }
    // The comma drops the function's own result: the click counts as handled even if no editor was
    // opened.
    if (!strcmp(id, "EditElem")) return EditElemCB(), 1;
    if (!strcmp(id, "Config")) return ConfigCB(), 1;
    if (!strcmp(id, "Done")) return DoneCB(info), 1;
    if (!strcmp(id, "TexQual")) {
        // The new quality must reach the generation details before the samples are made from them.
        m_link.loader->UpdateGenerationDetailsWithTextureQuality(0);
        RegenerateCurrentCards();
        return 1;
    }
    if (!strcmp(id, "Fade")) {
        // A callback with scrollbar_flag set generates nothing; cards are made when the flag is
        // clear or no info is given.
        if (!info || !info->scrollbar_flag) RegenerateCurrentCards();
        return 1;
    }
    const DeckGenControl* control = DeckGenFindAnyControl(id, nullptr);
    if (!control || control->reaction == DECK_GEN_NOTHING) return 0;
    React(control, info);
    return 1;
}

// Keeps kings, queens and jacks alike: the value of the control just changed is written to all
// three and their buttons are brought up to date. A choice carries the type, any other kind the
// index. Choosing type 1 for the kings sets kings_type, queens_type and jacks_type to 1.
void DeckGenCC::CopyCourt(const DeckGenControl* control) {
    CardsDeckSettings* d = m_link.loader->GetCards()->DecksGetCurrentDeckSettings();
    const bool types = control->kind == DECK_GEN_CHOICE;
    const EngInt32 value = *(EngInt32*)DeckGenFieldPointer(m_link.loader->GetCards(), control);
    EngInt32* fields[3] = {types ? &d->kings_type : &d->kings_index, types ? &d->queens_type : &d->queens_index,
                           types ? &d->jacks_type : &d->jacks_index};
    const char* ids[3] = {types ? "Kings" : "SysKings", types ? "Queens" : "SysQueens", types ? "Jacks" : "SysJacks"};
    for (int i = 0; i < 3; i++) {
        *fields[i] = value;
        MWinButton* b = Button(ids[i]);
        if (!b) continue;
        // A choice is given its selection directly, while a list reads it again from its variable,
        // which has just been written.
        if (types) {
            b->ChoiceSetSel(value, 0);
        } else {
            b->PanelUpdateFromRegisteredVariable(0);
        }
    }
}

void DeckGenCC::React(const DeckGenControl* control, MWinButtonCallbackInfo* info) {
    // The common answer to a change of element. With arm_first the file's time is taken before the
    // cards are made, so an edit saved meanwhile still shows up at the next poll; otherwise it is
    // taken once everything is loaded.
    auto page_change = [&](bool arm_first) {
        if (arm_first) CheckCustomFileModifiedTime(1);
        RegenerateCurrentCards();
        LoadElementTexture();
        UpdateButtons();
        UpdateButtonPictures();
        if (!arm_first) CheckCustomFileModifiedTime(1);
    };
    switch (control->reaction) {
        case DECK_GEN_COURT_TYPE:
            // Comes first so that the cards are made with the value already copied to all three
            // courts.
            CopyCourt(control);
            page_change(false);
            break;
        case DECK_GEN_COURT_LIST:
            CopyCourt(control);
            page_change(true);
            break;
        case DECK_GEN_PAGE:
            page_change(false);
            break;
        case DECK_GEN_STANDARD:
            page_change(true);
            break;
        case DECK_GEN_SLIDER:
            if (!info || !info->scrollbar_flag) RegenerateCurrentCards();
            break;
        case DECK_GEN_COLOUR_DRAG:
            // Works like the sliders, with colour_flag holding back the generating.
            if (!info || !info->colour_flag) RegenerateCurrentCards();
            break;
        case DECK_GEN_REGENERATE:
            RegenerateCurrentCards();
            break;
        // For settings that also decide which other controls are enabled.
        case DECK_GEN_REGEN_UPDATE:
            RegenerateCurrentCards();
            UpdateButtons();
            break;
        case DECK_GEN_USE_BASE_COLOUR:
            if (MWinButton* base = Button("BaseCol")) {
                base->Enable(m_link.loader->GetCards()->DecksGetCurrentGenSettings()->use_base_col != 0);
            }
            RegenerateCurrentCards();
            break;
        default:
            break;
    }
}

// Lets the user pick the picture editor, starting in the applications directory whatever folder
// was stored before. The game mode is put back before the chooser opens, which also clears the
// saved mode, so the next StartingCB saves it and switches again.
void DeckGenCC::ConfigCB() {
    DeckGenOptions* o = &m_link.user->options.deck_gen;
    EngMiscGetApplicationsDirectory(o->editor_app_folder, sizeof(o->editor_app_folder));
    RestoreGameState();
    if (!m_link.choose_file ||
        !m_link.choose_file(m_mwin, Text("DeckGen_SelectPhotoEditor"), o->editor_app_folder,
                            deck_screens_application_extensions, EditorChosenCB, this)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No file chooser");
    }
}

void DeckGenCC::EditorChosenCB(void* context, const char* path, const char* folder) {
    DeckGenCC* self = (DeckGenCC*)context;
    // A null path means that nothing was chosen, and the stored editor stays.
    if (!path) return;
    DeckGenOptions* o = &self->m_link.user->options.deck_gen;
    // A folder or path that does not fit is passed over whole rather than cut short, leaving the
    // earlier value in place.
    if (folder && strlen(folder) < sizeof(o->editor_app_folder)) {
        EngSafeStrcpy(o->editor_app_folder, folder, sizeof(o->editor_app_folder));
    }
    if (path[0] && strlen(path) < sizeof(o->editor_app)) EngSafeStrcpy(o->editor_app, path, sizeof(o->editor_app));
    self->UpdateButtons();
}

// Opens the page's element file in the chosen editor. It needs an editor that still exists and a
// game running in a window, and tells the user when either is lacking. It does not wait for the
// edit: TickCB notices the saved file.
char DeckGenCC::EditElemCB() {
    const char* editor = m_link.user->options.deck_gen.editor_app;
    if (!editor[0] || !EngFileExists(editor)) {
        if (m_mwin) m_mwin->PopupMessage(Text("DeckGen_ConfigMessage"));
        return 0;
    }
    if (!eng_main_window_windowed) {
        if (m_mwin) m_mwin->PopupMessage(Text("DeckGen_RestartWindowed"));
        return 0;
    }
    const int page = Page();
    if (page < 1) return 0;
    // Asks only for the path, giving no texture to load into.
    const char* path = m_link.loader->GetCards()->GenerateLoadElementTexture(page - 1, nullptr, 1);
    return path && path[0] ? EngMiscOpenWithApplication(editor, path) : 0;
}

// Saves the settings and frees the textures in every case, but remakes the deck only if samples
// were regenerated. With null info it stops after restoring the game mode and stays on the screen.
void DeckGenCC::DoneCB(MWinButtonCallbackInfo* info) {
    DeckGenSaveSettings(m_link.loader);
    DestroyGraphics();
    if (m_regenerated) {
        if (m_mwin) {
            m_mwin->PopupNotice(nullptr, Text("DeckGen_GenDeckMessage"));
            EngMiscRenderAndSwapBuffers(1, 0);
            EngMiscRenderAndSwapBuffers(1, 0);
        }
        Cards* cards = m_link.loader->GetCards();
        const int deck = m_link.loader->GetLink()->deck_options->cur_deck;
        const char four = cards->DecksGetFourColourSetting();
        // Both colour variants' pictures go; the current one is made again below, the other when next needed.
        for (int pass = 0; pass < 2; pass++) {
            // The path depends on the colour setting, so it is updated after the switch. With
            // four-colour on, pass 0 empties that folder and pass 1 the folder of the two-colour
            // deck.
            if (pass == 1) cards->DecksSetFourColourSetting(!four);
            cards->DecksUpdateGeneratedPathForDeck(deck);
            DirList dir;
            const std::string folder = cards->GenerateGetGeneratedCardsPath();
            if (dir.OpenDir(folder.c_str(), nullptr, nullptr) && dir.PrepareToGetFilenamesInDir()) {
                for (;;) {
                    const char* name = dir.GetNextFilenameInDir();
                    if (!name || !name[0]) break;
                    const size_t n = strlen(name);
                    // Deletes only names ending in ".tga" with something before it: "4s.tga" goes,
                    // a bare ".tga" stays.
                    if (n > 4 && strcmp(name + n - 4, ".tga") == 0) EngFileDelete(dir.GetFilenameWithPath(name), 1);
                }
                dir.CleanupAfterGettingFilenamesInDir();
                dir.CloseDir();
            }
            // Setting and path both go back, or the generating below would work on the other
            // colour variant.
            if (pass == 1) {
                cards->DecksSetFourColourSetting(four);
                cards->DecksUpdateGeneratedPathForDeck(deck);
            }
        }
        // Must precede the next call, which otherwise might find nothing to do.
        cards->SetCardsNeedGeneratingFlag();
        m_link.loader->GenerateDeckIfNeeded(0, 0);
        if (m_mwin && m_mwin->PopupIsOn()) m_mwin->PopupTurnOff();
        DecksCheckIfDeckChanged(m_link.loader, DECKS_CHECK_DECK_EDITED, 1);
        m_regenerated = 0;
    }
    // Has to come before the test of the game mode below, which would otherwise still see the
    // designer's mode.
    RestoreGameState();
    if (!info) return;
    // Opened from play the designer returns to the table; opened from the decks page, to that page.
    const char from_page = m_mwin && m_mwin->GetPreviousScreen() != 0;
    if (!from_page && m_link.return_to_table && m_link.game_mode && *m_link.game_mode == DECK_MODE_TABLE) {
        m_link.return_to_table(m_link.user_data);
    } else if (m_mwin) {
        m_mwin->GoBackToPreviousScreen();
    }
}

// Leaves as if Done had been pressed. The cleared info is passed because a null one would keep
// DoneCB from changing the screen. Without a saved mode the designer is not active and nothing is
// done.
void DeckGenCC::Exit() {
    if (m_saved_game_mode < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Save game state not set.");
        return;
    }
    MWinButtonCallbackInfo info;
    memset(&info, 0, sizeof(info));
    DoneCB(&info);
}

// Gives 1 when a mode was put back. Marking it as not saved makes a second call harmless: it gives
// 0 and leaves the game's mode alone.
char DeckGenCC::RestoreGameState() {
    if (m_saved_game_mode < 0) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Not set.");
        return 0;
    }
    if (m_link.game_mode) *m_link.game_mode = (EngUInt8)m_saved_game_mode;
    m_saved_game_mode = -1;
    return 1;
}
