// TourScreens.cpp: the tournament screen set, the shared start of its screens, the list and the view screen.
#include "TourScreens.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Account.h"
#include "EngDebug.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "TourNewControl.h"

namespace {

// Runs the tournament list and the view of a single tournament, and owns the controllers of all
// four tournament screens. At each start a screen asks the set for the service through
// FetchService; if that fails, a flag makes TickCB go back. The list screen downloads the
// tournaments, fills its table through a static callback that finds the controller in the panel's
// context, and hands the chosen record to the view screen, which copies it. The set creates the
// controllers in its constructor, and AddScreens must then succeed before the screens can be
// reached by their codes.
#define AT(x, y, w, h) SCREEN_AT_ALL_LAYOUTS(x, y, w, h)

const MWinTextAlign kLeft = MWIN_ALIGN_LEFT, kCentre = MWIN_ALIGN_CENTRE;
// Serves as column headings in the list and as row labels in the view. Both FillExistingCB methods
// pick their values by position, so a change of order here must be made in their switches as well.
const char* const kHeadings[4] = {"Name", "Type", "Num Players", "Num Games Played"};

}  // namespace

// The service pointer stays null until StartingCB fetches it, so methods that can run earlier have
// to allow for that.
TourScreenCC::TourScreenCC(TourScreens* set, MWinScreens* screens, const char* collection_id)
    : UserScreenCC(screens, collection_id), m_set(set), m_tours(nullptr), m_leave(0) {}

// Carries out the departure that FetchService asked for. The flag is cleared first, so one failed
// start causes a single step back.
void TourScreenCC::TickCB() {
    if (!m_leave) return;
    m_leave = 0;
    GoBack();
}

// Looks the service up anew at each start, so a change of source through SetToursSource takes
// effect the next time a screen opens. The signature is the caller's, which makes the log name the
// screen that failed.
char TourScreenCC::FetchService(char need_account, const char* signature) {
    // Drops a request to leave that is still pending from an earlier start, which would otherwise
    // close a screen that has now started properly.
    m_leave = 0;
    m_tours = m_set ? m_set->GetTours() : nullptr;
    if (!m_tours) {
        DebugErrorAlt(signature, "No tours");
    } else if (need_account && !m_tours->GetAccount()) {
        DebugErrorAlt(signature, "No account");
        // The service exists but is of no use to this screen, so the pointer is cleared as well.
        // That leaves one test for success below, and later callbacks see null.
        m_tours = nullptr;
    } else if (!m_mwin || !m_mwin->GetGame()) {
        DebugErrorAlt(signature, "Not setup ok.");
        m_tours = nullptr;
    }
    if (m_tours) return 1;
    // The game offers no tournaments: the screen is left rather than the program.
    m_leave = 1;
    return 0;
}

void TourScreenCC::GoBack() {
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
}

// Gives null when the service, its account or the account's record is missing, so callers need
// just one check.
AccountRecord* TourScreenCC::Record() const {
    Account* account = m_tours ? m_tours->GetAccount() : nullptr;
    return account ? account->GetRecord() : nullptr;
}

// The list screen.

ToursCC::ToursCC(TourScreens* set, MWinScreens* screens) : TourScreenCC(set, screens, "Tours") {
    m_text[0] = 0;
    RemoveVars();
}

void ToursCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_bottom = m_frame = m_back = m_logged_in = m_login = m_create = m_view = m_join = nullptr;
    m_table = nullptr;
}

char ToursCC::AddControls(int) {
    // The table row needs the address of an MWinButton pointer, while the member is an
    // MWinTabPanel pointer. The control is therefore received in a local and converted once the
    // table has been processed.
    MWinButton* table = nullptr;
    const UserScreensControl controls[] = {
        {&m_title, "Title", MWIN_BUTTON_STATIC, "Title", "Tournaments", nullptr, AT(0, 0, 640, 35), 1, 1.2f, kLeft},
        {&m_bottom, "Bottom", MWIN_BUTTON_STATIC, "Title", "", nullptr, AT(0, 450, 640, 30), 1, 1.2f, kLeft},
        {&m_frame, "GamesBg", MWIN_BUTTON_FRAME, mwt_none_id, "Existing Tournaments", nullptr, AT(50, 75, 540, 280),
         1, 1.2f, kLeft},
        {&table, "Existing", MWIN_BUTTON_TABLE, "Back1", "", nullptr, AT(60, 115, 520, 190), 1, 1.2f, kCentre},
        {&m_back, "Back", MWIN_BUTTON_PUSH, mwt_default_id, "Back", nullptr, AT(575, 5, 60, 23), 1, 1.2f, kCentre},
        {&m_logged_in, "LoggedInText", MWIN_BUTTON_STATIC, mwt_none_id, "Not Logged In", nullptr,
         AT(70, 455, 248, 20), 0.9f, 1, kLeft},
        {&m_login, "Login", MWIN_BUTTON_PUSH, mwt_default_id, "Login", nullptr, AT(5, 455, 60, 20), 0.9f, 1.2f,
         kCentre},
        {&m_create, "Create", MWIN_BUTTON_PUSH, mwt_default_id, "Create New Tournament", nullptr,
         AT(240, 375, 160, 30), 0.9f, 1.2f, kCentre},
        {&m_view, "View", MWIN_BUTTON_PUSH, mwt_default_id, "View", nullptr, AT(500, 315, 80, 30), 0.9f, 1.2f,
         kCentre},
        {&m_join, "Join", MWIN_BUTTON_PUSH, mwt_default_id, "Join", nullptr, AT(280, 315, 80, 30), 0.9f, 1.2f,
         kCentre},
    };
    const char ok = AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
    m_table = (MWinTabPanel*)table;
    return ok;
}

// Needs an account as well as the service, because UpdateButtons shows the login state from its
// record.
void ToursCC::StartingCB(void*) {
    if (!FetchService(1, __PRETTY_FUNCTION__)) return;
    if (m_back) m_back->SetEscapeButtonForParentWindow();
    // Behind a popup the last list stays; otherwise it is fetched again.
    if (m_mwin && !m_mwin->PopupIsOn()) {
        // Sets the screen up from the data already held before the download, which does not return
        // until the reply has been read.
        UpdateButtons();
        m_mwin->PopupNoticeShowItAndRemoveIt(nullptr, "Getting tournaments...");
        // The result is not needed: the service empties its list before asking, so a failure shows
        // as an empty table with View and Join disabled.
        m_tours->GetToursList();
    }
    // The table was given its row count as a number, so it has to be set up again after the
    // download. This call also covers the case where a popup prevented the download.
    UpdateButtons();
}

// Brings the login text, the table and the buttons into line with the account record and the
// current list. It must be called again whenever the number of tournaments changes.
void ToursCC::UpdateButtons() {
    AccountRecord* record = Record();
    if (!record) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No account options.");
        return;
    }
    if (!m_tours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No m_tours_p.");
        return;
    }
    // Both flags are required before the user name is shown and the button reads "Settings"
    // instead of "Login".
    const char connected = record->verified && record->set_up;
    if (m_logged_in) {
        if (connected) {
            m_logged_in->SetTextPrintf("Network account: %s", record->user_name);
        } else {
            m_logged_in->SetText("Not logged in.");
        }
    }
    if (m_login) m_login->SetText(connected ? "Settings" : "Login");
    const int count = m_tours->GetList()->GetNumTours();
    if (m_table) {
        // The callback registered below is static and gets its controller back from this context;
        // without it each cell would come out empty.
        m_table->SetContext(this);
        m_table->SetRenderPreferences(0, 0, 0, 0, 1, -1, -1, 1, 0.6f, 1, -1);
        m_table->SetPreferences(1, 1, 0, 1, 0, 0, 0);
        m_table->SetRenderPreferences(0, 0, 0, 0, 1, -1, -1, 1, 0.9f, 1, -1);
        m_table->SetEntryCallback(count, 4, -1, FillExistingCB_Static);
        m_table->SetColumnTextAlign(0, MWIN_ALIGN_LEFT);
        m_table->SetColumnTextAlign(1, MWIN_ALIGN_LEFT);
        m_table->SetColumnWidthPercentage(0, 40);
    }
    // With an empty list there is no tournament for these buttons to act on.
    if (m_view) m_view->Enable(count > 0);
    if (m_join) m_join->Enable(count > 0);
}

// Supplies the text of one cell. A negative row asks for a heading; rows from 0 are positions in
// the service's list. A row beyond the list gives an empty string, so a table set up for a longer
// list does no harm.
const char* ToursCC::FillExistingCB(int row, int column) {
    if (row < 0) return column >= 0 && column < 4 ? kHeadings[column] : "";
    const TourInfo* tour = m_tours ? m_tours->GetList()->GetTour(row) : nullptr;
    if (!tour) return "";
    switch (column) {
        case 0:
            return tour->name;
        case 1:
            return ToursGetTypeAsString(tour->type, nullptr, nullptr);
        case 2:
            // Both number columns are formatted into the same buffer, so the returned text holds
            // only until the next number is asked for.
            snprintf(m_text, sizeof(m_text), "%d", (int)tour->players);
            return m_text;
        case 3:
            snprintf(m_text, sizeof(m_text), "%d", (int)tour->games_played);
            return m_text;
        default:
            return "";
    }
}

// Bridges from the panel's plain function pointer to the controller that UpdateButtons stored as
// the context.
const char* ToursCC::FillExistingCB_Static(int row, int column, MWinTabPanel* panel) {
    ToursCC* cc = panel ? (ToursCC*)panel->GetContext(0) : nullptr;
    return cc ? cc->FillExistingCB(row, column) : "";
}

// Opens the creation screen for an account that is set up and otherwise explains that a login is
// needed. The creation screens do not ask FetchService for an account, so this is where it is
// checked.
void ToursCC::CreateCB() {
    AccountRecord* record = Record();
    if (!record) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No account options.");
        return;
    }
    if (record->set_up) {
        UserScreensGoto(m_mwin, TOUR_SCREEN_NEW, nullptr);
    } else if (m_mwin) {
        m_mwin->PopupMessage(
            "You need to be logged in to your Plondervik Network or Forums account first.\n\nPress the \"Login\" "
            "button below to login.");
    }
}

char ToursCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    if (button == m_create) {
        CreateCB();
    } else if (button == m_back) {
        GoBack();
    } else if (button == m_view && m_table) {
        // The chosen tournament (the first one when none is chosen) is shown on the view screen.
        const int row = m_table->GetFirstSelectedRow();
        // A negative row means that nothing is selected and becomes row 0; a selected row 2 stays
        // 2. GetTour checks the range, so an empty list gives null and the screen does not change.
        const TourInfo* tour = m_tours ? m_tours->GetList()->GetTour(row >= 0 ? row : 0) : nullptr;
        if (!tour) return 0;
        // The cast drops const because the screen parameter is a plain pointer. The view screen
        // does not write through it; it copies the record.
        UserScreensGoto(m_mwin, TOUR_SCREEN_VIEW, (void*)tour);
    } else {
        return 0;
    }
    return 1;
}

// The view screen.

TourViewCC::TourViewCC(TourScreens* set, MWinScreens* screens)
    : TourScreenCC(set, screens, "TourView"), m_set_up(0), m_has_tour(0) {
    memset(&m_tour, 0, sizeof(m_tour));
    m_text[0] = 0;
    // Labels are drawn in half-transparent white and values in full white, so the values stand
    // out.
    m_label_colour = {1, 1, 1, 0.5f};
    m_value_colour = {1, 1, 1, 1};
    RemoveVars();
}

void TourViewCC::RemoveVars() {
    m_window = nullptr;
    m_name = m_frame = m_back = nullptr;
    m_table = nullptr;
}

char TourViewCC::AddControls(int) {
    MWinButton* table = nullptr;
    const UserScreensControl controls[] = {
        {&m_name, "Name", MWIN_BUTTON_PUSH, "Title", "Name", nullptr, AT(0, 0, 640, 35), 1, 1.2f, kLeft},
        {&m_frame, "GamesBg", MWIN_BUTTON_FRAME, mwt_default_id, "Tournament Games", nullptr, AT(50, 100, 540, 280),
         0.9f, 1.2f, kLeft},
        {&table, "Existing", MWIN_BUTTON_TABLE, mwt_default_id, "", nullptr, AT(60, 135, 520, 230), 1, 1.2f,
         kCentre},
        {&m_back, "Back", MWIN_BUTTON_PUSH, mwt_default_id, "Back", nullptr, AT(578, 5, 60, 23), 1, 1.2f, kCentre},
    };
    const char ok = AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
    m_table = (MWinTabPanel*)table;
    return ok;
}

// The parameter must point to a whole TourInfo, because its full size is copied. A copy is needed
// because the list the record comes from is emptied by the next download.
void TourViewCC::StartingCB(void* param) {
    // Set on each start, because a null parameter leaves the previous tournament's bytes in
    // m_tour, and this flag keeps them from being shown.
    m_has_tour = param != nullptr;
    if (param) memcpy(&m_tour, param, sizeof(m_tour));
    if (!FetchService(1, __PRETTY_FUNCTION__)) return;
    if (m_back) m_back->SetEscapeButtonForParentWindow();
    UpdateButtons();
}

// Lays the table out in one of two ways: four rows of label and value for an account that is set
// up, or a single blank cell. m_set_up is stored because the cell callbacks run later and have to
// agree with the layout chosen here.
void TourViewCC::UpdateButtons() {
    AccountRecord* record = Record();
    m_set_up = record && record->set_up;
    if (m_name) m_name->SetText(m_has_tour && m_tour.name[0] ? m_tour.name : "Name");
    if (!m_table) return;
    m_table->SetContext(this);
    m_table->SetRenderPreferences(0, 0, 0, 0, 1, -1, -1, 1, 0.6f, 1, -1);
    m_table->SetPreferences(0, 0, 0, 0, 0, 0, 0);
    m_table->SetEntryTextColourCallback(GetExistingTextColourCB_Static);
    if (m_set_up) {
        m_table->SetRenderPreferences(0, 0, 0, 0, 1, -1, -1, 1, 0.9f, 1, -1);
        m_table->SetEntryCallback(4, 2, -1, FillExistingCB_Static);
        m_table->SetColumnTextAlign(0, MWIN_ALIGN_RIGHT);
        m_table->SetColumnWidthPercentage(0, 40);
        m_table->SetColumnTextAlign(1, MWIN_ALIGN_LEFT);
    } else {
        m_table->SetRenderPreferences(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // The single cell stays blank, because FillExistingCB returns an empty string while
        // m_set_up is 0.
        m_table->SetEntryCallback(1, 1, -1, FillExistingCB_Static);
    }
}

// Here the rows are the fields and column 0 holds the labels, the other way round from the list.
// With 8 players, row 2 gives "Num Players" in column 0 and " 8" in column 1. Values share one
// buffer, so a value's text holds until the next one is formatted.
const char* TourViewCC::FillExistingCB(int row, int column) {
    // The upper limit also protects kHeadings, which has four entries.
    if (!m_set_up || row < 0 || row > 3) return "";
    if (column == 0) return kHeadings[row];
    if (column != 1 || !m_has_tour) return "";
    // A blank keeps the value off its right-aligned label.
    switch (row) {
        case 0:
            snprintf(m_text, sizeof(m_text), " %s", m_tour.name);
            break;
        case 1:
            snprintf(m_text, sizeof(m_text), " %s", ToursGetTypeAsString(m_tour.type, nullptr, nullptr));
            break;
        case 2:
            snprintf(m_text, sizeof(m_text), " %d", (int)m_tour.players);
            break;
        default:
            snprintf(m_text, sizeof(m_text), " %d", (int)m_tour.games_played);
            break;
    }
    return m_text;
}

// Returns the address of a member and not of a temporary, so the colour remains valid after the
// call.
const _ColourRGBA* TourViewCC::GetExistingTextColourCB(int, int column) {
    return !m_set_up || column == 0 ? &m_label_colour : &m_value_colour;
}

const char* TourViewCC::FillExistingCB_Static(int row, int column, MWinTabPanel* panel) {
    TourViewCC* cc = panel ? (TourViewCC*)panel->GetContext(0) : nullptr;
    return cc ? cc->FillExistingCB(row, column) : "";
}

const _ColourRGBA* TourViewCC::GetExistingTextColourCB_Static(int row, int column, MWinTabPanel* panel) {
    TourViewCC* cc = panel ? (TourViewCC*)panel->GetContext(0) : nullptr;
    return cc ? cc->GetExistingTextColourCB(row, column) : nullptr;
}

char TourViewCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button || button != m_back) return 0;
    GoBack();
    return 1;
}

// The set.

TourScreens::TourScreens(MWinScreens* screens)
    : m_screens(screens), m_list(nullptr), m_view(nullptr), m_new(nullptr), m_league(nullptr) {
    DebugAssertAlt(screens != nullptr, __PRETTY_FUNCTION__, "No screens");
    // A failed allocation gives null instead of an exception; AddScreens checks for that.
    m_list = new (std::nothrow) ToursCC(this, screens);
    m_view = new (std::nothrow) TourViewCC(this, screens);
    m_new = new (std::nothrow) TourNewCC(this, screens);
    m_league = new (std::nothrow) TourLeagueSetupCC(this, screens);
}

// Deletes through the concrete types, because TourScreenCC's destructor is protected and not meant
// for deletion through the base. A controller that could not be allocated is null, which delete
// accepts.
TourScreens::~TourScreens() {
    delete m_list;
    delete m_view;
    delete m_new;
    delete m_league;
}

char TourScreens::AddScreens() {
    // Nothing is registered unless all four controllers exist, so a shortage of memory cannot
    // leave half a set from this step.
    if (!m_screens || !m_list || !m_view || !m_new || !m_league) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = m_screens->AddScreen(TOUR_SCREEN_LIST, m_list);
    // The call stands to the left of "&& ok" on purpose: with ok first, one failure would skip the
    // remaining screens.
    ok = m_screens->AddScreen(TOUR_SCREEN_VIEW, m_view) && ok;
    ok = m_screens->AddScreen(TOUR_SCREEN_NEW, m_new) && ok;
    ok = m_screens->AddScreen(TOUR_SCREEN_LEAGUE, m_league) && ok;
    return ok;
}
