// PublishControl.cpp: the publish screen's layout, its start and Send.
#include "PublishControl.h"

#include <cstring>

#include "Countries.h"
#include "DeckGen.h"
#include "DeckPublish.h"
#include "Decks.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngSystem.h"
#include "LoadCards.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserInfo.h"
#include "UserScreens.h"

namespace {

// Builds the publish screen, fills in the publisher and country from the user's data and sends the
// current deck once both declarations are accepted. CreateCollection must come first, as it stores
// the buttons that StartingCB binds to variables and SendCB disables while it works.
// DeckPublishSendTheDeck reports progress through the static Status, which gets the screen back as
// its user pointer. The outcome travels in m_popup, which SendCB clears, the checks or the sender
// fill and ShowPopup displays.
const char kCollection[] = "Publish";
// The publisher name field takes at most this many characters.
const int kPublisherChars = 64;

struct Spec {
    const char* id;
    MWinButtonType type;
    const char* texbut;
    const char* token;
    float x, y, w, h;
    float sx, sy;
    MWinTextAlign align;
};

// Button() and the callbacks match these ids exactly, so "Name" and "NameText" stay distinct.
// CreateCollection stores one pointer per row, so m_buttons needs room for all 13.
const Spec kSpecs[] = {
    {"Title", MWIN_BUTTON_PUSH, "Back1", "Publish_Title", 134.45f, 50.47f, 371.1f, 36, 1.3f, 1.4f, MWIN_ALIGN_CENTRE},
    {"Bg", MWIN_BUTTON_PUSH, "Back1", nullptr, 134.45f, 86.5f, 371.1f, 307, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"NameText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Publish_NameText", 190.36f, 105.67f, 99.96f, 20, 0.9f, 0.95f, MWIN_ALIGN_RIGHT},
    {"Name", MWIN_BUTTON_TEXT_EDIT, "MWIN_TEXBUT_DEFAULT", nullptr, 294.55f, 105.67f, 155.09f, 20, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"CountryText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Publish_CountryText", 191.3f, 133.4f, 99.96f, 21, 0.9f, 0.95f, MWIN_ALIGN_RIGHT},
    {"Country", MWIN_BUTTON_LIST, "MWIN_TEXBUT_DEFAULT", nullptr, 294.55f, 133.4f, 155.09f, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"CopyText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Publish_CopyText", 141.46f, 182.4f, 357.08f, 21, 0.9f, 0.95f, MWIN_ALIGN_CENTRE},
    {"Copy", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", nullptr, 271.88f, 205.33f, 96.24f, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"AllowText", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_NONE", "Publish_AllowText", 141.46f, 242.4f, 357.08f, 21, 0.9f, 0.95f, MWIN_ALIGN_CENTRE},
    {"Allow", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", nullptr, 271.88f, 264.67f, 96.24f, 21, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"Status", MWIN_BUTTON_PUSH, "Black", nullptr, 143.91f, 304, 352.17f, 25, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"Send", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Publish_Send", 276, 346, 88, 30, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"Done", MWIN_BUTTON_PUSH, "MWIN_TEXBUT_DEFAULT", "Common_ButtonDone", 264, 393.4f, 112, 29.4f, 1, 1.1f, MWIN_ALIGN_CENTRE},
};

const char* Text(const char* token) { return EngLanguagesGetStringIfExists(token, token); }

}  // namespace

PublishCC::PublishCC(MWinScreens* screens, const DeckScreensLink* link)
    : MWinCollectionController(screens), m_mwin(nullptr), m_country(0), m_copy(0), m_allow(0) {
    SetLink(link);
    memset(&m_popup, 0, sizeof(m_popup));
    // Sets the window, the button count and the button array, which is why the initialiser list
    // leaves them out.
    RemoveVars();
}

void PublishCC::SetLink(const DeckScreensLink* link) {
    memset(&m_link, 0, sizeof(m_link));
    if (link) m_link = *link;
}

// Count and pointers are cleared together, so Button() finds nothing afterwards instead of
// returning a stale button. The buttons themselves are not deleted here.
void PublishCC::RemoveVars() {
    m_window = nullptr;
    m_num_buttons = 0;
    memset(m_buttons, 0, sizeof(m_buttons));
}

MWinButton* PublishCC::Button(const char* id) const {
    for (int i = 0; i < m_num_buttons; i++) {
        if (strcmp(m_buttons[i]->GetID(), id) == 0) return m_buttons[i];
    }
    return nullptr;
}

char PublishCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = UserScreensAddMainWin(mwin, kCollection, this, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    m_num_buttons = 0;
    for (const Spec& s : kSpecs) {
        MWinButton* b = m_window->AddButton(s.id, s.type, s.texbut, s.token ? Text(s.token) : "", s.x, s.y, s.w, s.h);
        if (!b) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
            return 0;
        }
        b->SetFont("Main");
        b->SetTextColour(1, 1, 1, 0.7f);
        b->SetTextScale(s.sx, s.sy);
        b->SetTextAlign(s.align);
        // Stored only after the null check, so entries below m_num_buttons can be used without
        // another test.
        m_buttons[m_num_buttons++] = b;
    }
    return 1;
}

void PublishCC::StartingCB(void*) {
    if (!m_link.loader || !m_link.user || !m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No deck link");
        return;
    }
    const int deck = m_link.loader->GetLink()->deck_options->cur_deck;
    if (deck < 0 || deck >= m_link.loader->GetCards()->DecksGetNumDecks()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid deck num %d", deck);
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return;
    }
    char* publisher = m_link.user->options.deck_gen.publisher;
    // Only an empty publisher gets the user's name, and it is written into the stored option
    // itself; a name entered earlier is kept.
    if (!publisher[0]) EngSafeStrcpy(publisher, m_link.user->name, 64);
    if (MWinButton* name = Button("Name")) {
        name->TextEditSetLength(kPublisherChars);
        // The field edits the stored option directly. The size passed is 64 + 1 = 65, leaving room
        // for the ending zero.
        name->TextEditRegisterStringVariable(publisher, kPublisherChars + 1);
    }
    m_country = CountryGetCountryNumFromCode(m_link.user->country_code);
    // A code that gives no valid index, such as -1, falls back to country 0, so the list and the
    // name lookup in SendCB start from a valid number. The choice lives in m_country and is not
    // written back to the user's country code here.
    if (m_country < 0 || m_country >= CountryGetNumCountries()) m_country = 0;
    if (MWinButton* country = Button("Country")) {
        country->ListSetStringsCallback(CountryGetNumCountries(), CountryGetCountryName, nullptr);
        country->ListRegisterIntVariable(&m_country);
    }
    // Both answers go back to No each time the screen starts, so consent given for one deck does
    // not carry over to the next.
    m_copy = m_allow = 0;
    for (const char* id : {"Copy", "Allow"}) {
        if (MWinButton* b = Button(id)) {
            b->ChoiceSetStringsLanguageToken(2, "Common_NoYesList");
            // The first letter picks the variable: "Copy" gets m_copy and "Allow" gets m_allow.
            // Another id added to this loop would need its own test.
            b->ChoiceRegisterCharVariable(id[0] == 'C' ? &m_copy : &m_allow, 0);
        }
    }
    if (MWinButton* status = Button("Status")) {
        status->SetText("");
        status->Hide();
    }
    if (MWinButton* done = Button("Done")) done->SetEscapeButtonForParentWindow();
}

char PublishCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    if (!strcmp(button->GetID(), "Done")) {
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    if (!strcmp(button->GetID(), "Send")) {
        SendCB();
        return 1;
    }
    return 0;
}

// Static so that it can be passed as a plain function pointer; user is the "this" that SendCB puts
// in the input. A null token hides the line.
void PublishCC::Status(void* user, const char* token) {
    PublishCC* self = (PublishCC*)user;
    MWinButton* status = self->Button("Status");
    if (!status) return;
    if (!token) {
        status->Hide();
        return;
    }
    status->SetText(Text(token));
    status->Show(1);
    // The request blocks the frame: the text is drawn and presented before it starts.
    for (int i = 0; i < 4; i++) EngMiscRenderAndSwapBuffers(1, 0);
}

int PublishCC::SendCB() {
    // Cleared before anything else, so a title or text from an earlier attempt cannot show up in
    // this one.
    memset(&m_popup, 0, sizeof(m_popup));
    if (!m_link.loader || !m_link.user) return DECK_PUBLISH_QUIET;
    // The connection is tested only when eng_main_window_windowed is zero and the link supplies
    // the callback. If the answer is 0, sending stops with the quiet result, for which ShowPopup
    // shows nothing.
    if (!eng_main_window_windowed && m_link.is_internet_tested && !m_link.is_internet_tested(m_link.user_data)) {
        return DECK_PUBLISH_QUIET;
    }
    if (m_copy != 1 || m_allow != 1) {
        EngSafeStrcpy(m_popup.text, m_copy != 1 ? "Publish_MustAcceptCopyright" : "Publish_MustAlllow",
                      sizeof(m_popup.text));
        // Makes ShowPopup look the text up as a language token; otherwise it is shown as it
        // stands.
        m_popup.text_is_token = 1;
        ShowPopup(DECK_PUBLISH_FAILED);
        return DECK_PUBLISH_FAILED;
    }
    MWinButton* send = Button("Send");
    MWinButton* done = Button("Done");
    // Both buttons stay off while the deck is sent. There is no return before they are enabled
    // again, and one added in between would leave them disabled.
    if (send) send->Enable(0);
    if (done) done->Enable(0);
    // Filled by position, so the values must keep the order of the fields in DeckPublishInput.
    const DeckPublishInput input = {m_link.user->options.deck_gen.publisher,
                                    CountryGetCountryName(m_country, nullptr, nullptr),
                                    m_link.user->name,
                                    (EngUInt16)m_link.user->user_id,
                                    Status,
                                    this};
    const int result = DeckPublishSendTheDeck(m_link.loader, &input, &m_popup);
    if (send) send->Enable(1);
    if (done) done->Enable(1);
    // Hides whatever progress text the sender showed last, before the popup appears.
    if (MWinButton* status = Button("Status")) status->Hide();
    ShowPopup(result);
    return result;
}

void PublishCC::ShowPopup(int result) {
    if (!m_mwin || result == DECK_PUBLISH_QUIET) return;
    const char* title = m_popup.title[0] ? Text(m_popup.title) : nullptr;
    const char* text = m_popup.text_is_token ? Text(m_popup.text) : m_popup.text;
    // Only a sent deck gets SentDoneCB, which leaves the screen. After a failure the player stays
    // here with the entries intact and can send again.
    m_mwin->PopupMessage(title, text, result == DECK_PUBLISH_SENT ? SentDoneCB : nullptr, this);
}

void PublishCC::SentDoneCB(MWin* mwin, char, void*) {
    if (mwin) mwin->GoBackToPreviousScreen();
}
