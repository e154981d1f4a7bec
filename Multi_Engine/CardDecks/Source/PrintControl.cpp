// PrintControl.cpp: the print screen's layout, its options and the print job.
#include "PrintControl.h"

#include <cstring>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "LoadCards.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "PrintJob.h"
#include "UserInfo.h"
#include "UserScreens.h"

namespace {

// Builds the print screen from a table, ties three option controls to the player's stored option
// bytes and runs the print job. CreateCollection makes the window and its buttons, and StartingCB
// then looks them up by id and registers the bytes with them. DoCreateFiles hands the same bytes
// to the job, so there is no step that copies the choices back. Both need the loader and user from
// the link, and ButtonsCallback sends each press to a help text, the job or the previous screen.
const char kCollection[] = "Print";

struct Spec {
    const char* id;
    MWinButtonType type;
    const char* texbut;
    const char* token;
    float x, y, w, h;
    float sx, sy;
    MWinTextAlign align;
};

// The ids are keys: StartingCB and ButtonsCallback find controls by these exact strings, so a
// renamed row must be renamed there too. Positions are absolute and rows touch: the title ends at
// 67 + 36 = 103, where "Bg" starts, and "Bg" ends at 103 + 311 = 414, where "Done" starts.
const Spec kSpecs[] = {
    {"Title", MWIN_BUTTON_PUSH, "Back1", "Print_Title", 86, 67, 465, 36, 1.3f, 1.4f, MWIN_ALIGN_CENTRE},
    {"Bg", MWIN_BUTTON_PUSH, "Back1", nullptr, 86, 103, 465, 311, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"Info", MWIN_BUTTON_PUSH, "Back1", nullptr, 94, 111, 449, 155, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"CardShapeText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Print_CardShapeText", 101.22f, 273, 144.78f, 21, 1, 1.1f, MWIN_ALIGN_RIGHT},
    {"CardShape", MWIN_BUTTON_LIST, "MWIN_TEXBUT_DEFAULT", nullptr, 245, 273, 210, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"CardShapeInfo", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", nullptr, 463, 273, 23.02f, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"ImagesSizeText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Print_ImagesSizeText", 101.22f, 298, 144.78f, 21, 1, 1.1f, MWIN_ALIGN_RIGHT},
    {"ImagesSize", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", nullptr, 245, 298, 210, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"ImagesSizeInfo", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", nullptr, 463, 298, 23.02f, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"BlurCardsText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Print_BlurCardsText", 101.22f, 323, 144.78f, 21, 1, 1.1f, MWIN_ALIGN_RIGHT},
    {"BlurCards", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", nullptr, 245, 323, 210, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"BlurInfo", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", nullptr, 463, 323, 23.02f, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"CreateFiles", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Print_CreateFiles", 226.5f, 355, 187, 28, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"Note1", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Print_Note1", 89, 390, 465, 18, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Common_ButtonDone", 264, 414, 112, 29, 1, 1.1f, MWIN_ALIGN_CENTRE},
};

const char* Text(const char* token) { return EngLanguagesGetStringIfExists(token, token); }

// The help buttons beside the three options ("CardShapeInfo", "ImagesSizeInfo", "BlurInfo") show "?"; the panel
// "Info" is no button of theirs.
char IsHelpButton(const char* id) {
    // The length test keeps out "Info" itself (4 characters) and also stops the pointer from going
    // before the start of a short id such as "Bg". "BlurInfo" has 8, so its last four are compared
    // and match.
    const size_t len = strlen(id);
    return len > 4 && !strcmp(id + len - 4, "Info");
}

}  // namespace

PrintCC::PrintCC(MWinScreens* screens, const DeckScreensLink* link)
    : MWinCollectionController(screens), m_mwin(nullptr), m_window(nullptr) {
    SetLink(link);
}

// The struct is copied, so the caller's need not outlive the call, but the loader and user it
// points to must. A null link leaves all fields zero, which StartingCB and DoCreateFiles test for.
void PrintCC::SetLink(const DeckScreensLink* link) {
    memset(&m_link, 0, sizeof(m_link));
    if (link) m_link = *link;
}

// Only the pointer is dropped; from then on Button() returns null, which its callers here accept.
void PrintCC::RemoveVars() { m_window = nullptr; }

MWinButton* PrintCC::Button(const char* id) const { return m_window ? m_window->GetButtonFromID(id, 0) : nullptr; }

char PrintCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = UserScreensAddMainWin(mwin, kCollection, this, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    for (const Spec& s : kSpecs) {
        const char* text = s.token ? Text(s.token) : (IsHelpButton(s.id) ? "?" : "");
        MWinButton* b = m_window->AddButton(s.id, s.type, s.texbut, text, s.x, s.y, s.w, s.h);
        if (!b) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
            return 0;
        }
        b->SetFont("Main");
        b->SetTextColour(1, 1, 1, 0.7f);
        b->SetTextScale(s.sx, s.sy);
        b->SetTextAlign(s.align);
    }
    return 1;
}

void PrintCC::StartingCB(void*) {
    // Set before the checks below, so escape works even when the link is missing.
    if (MWinButton* done = Button("Done")) done->SetEscapeButtonForParentWindow();
    if (!m_link.loader || !m_link.user || !m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No deck link");
        return;
    }
    const int deck = m_link.loader->GetLink()->deck_options->cur_deck;
    // Valid decks run from 0 to the count less one; with no decks even 0 fails, and the screen
    // goes back at once.
    if (deck < 0 || deck >= m_link.loader->GetCards()->DecksGetNumDecks()) {
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return;
    }
    // A pointer into the player's options, not a copy. The bytes are not in screen order: 0 is the
    // images size, 1 the card shape and 2 the blur, the order DeckPrintCreateFiles reads them in.
    EngUInt8* o = m_link.user->options.print_cards.choices;
    if (MWinButton* info = Button("Info")) info->SetMultilineText(Text("Print_MainMessage"));
    if (MWinButton* shape = Button("CardShape")) {
        shape->ListSetStringsLanguageToken(3, "Print_ShapeList");
        shape->ListRegisterCharVariable((char*)&o[1]);
    }
    if (MWinButton* size = Button("ImagesSize")) {
        size->ChoiceSetStringsLanguageToken(2, "Print_ImagesSizeList");
        size->ChoiceRegisterCharVariable((char*)&o[0], 0);
    }
    if (MWinButton* blur = Button("BlurCards")) {
        blur->ChoiceSetStringsLanguageToken(2, "Common_NoYesList");
        blur->ChoiceRegisterCharVariable((char*)&o[2], 0);
    }
}

char PrintCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    const char* id = button->GetID();
    struct Help {
        const char* id;
        const char* title;
        const char* message;
    };
    const Help helps[] = {{"CardShapeInfo", "Print_CardShapeText", "Print_ShapeInfoMessage"},
                          {"ImagesSizeInfo", "Print_ImagesSizeText", "Print_ImagesSizeMessage"},
                          {"BlurInfo", "Print_Blur", "Print_BlurMessage"}};
    for (const Help& h : helps) {
        if (!strcmp(id, h.id)) {
            if (m_mwin) m_mwin->PopupMessage(Text(h.title), Text(h.message));
            return 1;
        }
    }
    // The job's result is dropped: the press counts as handled even when it fails, since
    // DoCreateFiles has already shown the outcome.
    if (!strcmp(id, "CreateFiles")) return DoCreateFiles(), 1;
    if (!strcmp(id, "Done")) {
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    return 0;
}

char PrintCC::DoCreateFiles(const char* output_folder) {
    // Without a link this returns 0 and shows no popup.
    if (!m_link.loader || !m_link.user) return 0;
    const char ok = DeckPrintCreateFiles(m_link.loader, m_link.user->options.print_cards.choices, output_folder);
    if (m_mwin) {
        if (ok) {
            m_mwin->PopupMessage(nullptr, Text("Print_CreatedOkMessageDownloads"));
        } else {
            m_mwin->PopupMessage("ERROR", "Problem generating deck");
        }
    }
    return ok;
}
