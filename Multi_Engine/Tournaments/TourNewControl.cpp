// TourNewControl.cpp: the tournament creation screen and the league setup screen.
#include "TourNewControl.h"

#include <cstring>

#include "EngDebug.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"

namespace {

// Builds the two screens a player goes through to create a tournament and ties their controls to
// the data behind them. The first screen's controls write straight into the tournament record held
// by the service; CheckNewTour judges that record, and if it finds no problem the player moves on
// to the second screen. No parameter is passed along, because both screens reach the same record
// through GetNewTour. The second screen keeps its choices in bytes of its own until its CreateCB
// turns them into settings characters and sends the request. StartingCB has to fetch the service
// first, so the methods that use it later check it for null.
#define AT(x, y, w, h) SCREEN_AT_ALL_LAYOUTS(x, y, w, h)

const MWinTextAlign kLeft = MWIN_ALIGN_LEFT, kCentre = MWIN_ALIGN_CENTRE, kRight = MWIN_ALIGN_RIGHT;
// The position is the value stored in the tournament's access field: 1 means Restricted, which
// UpdateButtons and CheckNewTour test for. Reordering these strings would change what the stored
// value means.
const char* tnc_access_strs[2] = {"Open", "Restricted"};
// The stored index is one less than the number shown, so ApplyChoices adds 1 before writing the
// setting.
const char* m_num_plays_strs[2] = {"1", "2"};
// Here the index is the setting itself, 0 for short and 1 for long, and ApplyChoices writes it
// unchanged.
const char* m_long_games_strs[2] = {"Short", "Long"};
const char* m_games_per_match_strs[2] = {"1", "2"};

// Compares against plain ASCII ranges, so the result does not depend on the locale, and bytes of
// 128 and above, such as those of accented UTF-8 letters, are refused.
bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Ties a two-way choice to one byte that holds the index of the chosen string. The count is fixed
// at 2, so the array passed in must have two entries. A control that was not created is skipped.
void BindChoice(MWinButton* choice, char* byte, const char** items) {
    if (!choice) return;
    choice->ChoiceSetStrings(2, items);
    choice->ChoiceRegisterCharVariable(byte, 0);
}

}  // namespace

// The creation screen.

TourNewCC::TourNewCC(TourScreens* set, MWinScreens* screens) : TourScreenCC(set, screens, "TourNew") {
    // The control pointers have no initialisers of their own, so they are cleared here before a
    // method can test them.
    RemoveVars();
}

// Forgets the window and its controls without deleting them. The other methods test these pointers
// for null, so a control added to the table in AddControls needs its pointer cleared here too, or
// a stale one would pass those tests.
void TourNewCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_frame = m_name = m_create = m_name_text = m_desc1 = m_desc_text = m_type = m_type_text = nullptr;
    m_access = m_access_text = m_password = m_password_text = m_access_info = m_type_info = m_back = nullptr;
    m_desc2 = m_password_info = m_test = nullptr;
}

char TourNewCC::AddControls(int) {
    const char* const none = mwt_none_id;
    const char* const def = mwt_default_id;
    // Each row starts with the address of the member that is to receive the control, followed by
    // its identifier, kind, style, text, place, scales and alignment. The rows are not in screen
    // order; the AT rectangle decides where a control appears.
    const UserScreensControl controls[] = {
        {&m_title, "Title", MWIN_BUTTON_PUSH, "Title", "Create Tournament", nullptr, AT(0, 0, 640, 35), 1, 1.2f,
         kLeft},
        {&m_frame, "GamesBg", MWIN_BUTTON_FRAME, def, "Tournament Details", nullptr, AT(120, 70, 410, 330), 1, 1.2f,
         kLeft},
        {&m_name, "Name", MWIN_BUTTON_TEXT_EDIT, def, "", nullptr, AT(230, 120, 280, 30), 1, 1.2f, kLeft},
        {&m_create, "Create", MWIN_BUTTON_PUSH, def, "Next", nullptr, AT(440, 360, 80, 30), 1, 1.2f, kCentre},
        {&m_name_text, "NameText", MWIN_BUTTON_PUSH, none, "Name:", nullptr, AT(130, 120, 100, 30), 1, 1.2f, kRight},
        {&m_desc1, "Desc1", MWIN_BUTTON_TEXT_EDIT, def, "", nullptr, AT(230, 199, 280, 30), 1, 1.2f, kLeft},
        {&m_desc_text, "DescText", MWIN_BUTTON_PUSH, none, "Description:", nullptr, AT(130, 210, 100, 40), 1, 1.2f,
         kRight},
        {&m_type, "Type", MWIN_BUTTON_CHOICE, def, "", nullptr, AT(230, 160, 240, 30), 1, 1.2f, kCentre},
        {&m_type_text, "TypeText", MWIN_BUTTON_PUSH, none, "Type:", nullptr, AT(130, 160, 100, 30), 1, 1.2f, kRight},
        {&m_access, "Access", MWIN_BUTTON_CHOICE, def, "", nullptr, AT(230, 270, 240, 30), 1, 1.2f, kCentre},
        {&m_access_text, "AccessText", MWIN_BUTTON_PUSH, none, "Access:", nullptr, AT(130, 270, 100, 30), 1, 1.2f,
         kRight},
        {&m_password, "Password", MWIN_BUTTON_TEXT_EDIT, def, "", nullptr, AT(230, 310, 120, 30), 1, 1.2f, kLeft},
        {&m_password_text, "PasswordText", MWIN_BUTTON_PUSH, none, "Password:", nullptr, AT(130, 310, 100, 30), 1,
         1.2f, kRight},
        {&m_access_info, "AccessInfo", MWIN_BUTTON_PUSH, def, "?", nullptr, AT(480, 270, 30, 30), 1, 1.2f, kCentre},
        {&m_type_info, "TypeInfo", MWIN_BUTTON_PUSH, def, "?", nullptr, AT(480, 160, 30, 30), 1, 1.2f, kCentre},
        {&m_back, "Back", MWIN_BUTTON_PUSH, def, "Back", nullptr, AT(578, 5, 60, 23), 1, 1.2f, kCentre},
        {&m_desc2, "Desc2", MWIN_BUTTON_TEXT_EDIT, def, "", nullptr, AT(230, 231, 280, 30), 1, 1.2f, kLeft},
        {&m_password_info, "PasswordInfo", MWIN_BUTTON_PUSH, def, "?", nullptr, AT(360, 310, 30, 30), 1, 1.2f,
         kCentre},
        {&m_test, "Test", MWIN_BUTTON_TITLE, none, "", nullptr, AT(530, 310, 100, 90), 1, 1.2f, kCentre},
    };
    // The row count comes from the array's own size, so a row can be added or removed without
    // changing a number here.
    return AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
}

// Binds the edit fields and choices directly to the service's new tournament, so there is no later
// step that copies the input across. When the service is missing, FetchService has already
// arranged to leave and nothing is bound.
void TourNewCC::StartingCB(void*) {
    if (!FetchService(0, __PRETTY_FUNCTION__)) return;
    TourInfo* tour = m_tours->GetNewTour();
    if (m_name) m_name->TextEditRegisterStringVariable(tour->name, TOUR_NAME_SIZE);
    if (m_type) {
        // The 4 must match the number of types ToursGetTypeAsString knows; a higher index would be
        // shown as "Unknown".
        m_type->ChoiceSetStringsCallback(4, ToursGetTypeAsString, nullptr);
        // The choice writes a single char through this pointer and the cast hides the field's real
        // type, so the field must stay one byte wide. The same holds for access below.
        m_type->ChoiceRegisterCharVariable((char*)&tour->type, 0);
    }
    if (m_desc1) m_desc1->TextEditRegisterStringVariable(tour->description1, TOUR_NAME_SIZE);
    if (m_desc2) m_desc2->TextEditRegisterStringVariable(tour->description2, TOUR_NAME_SIZE);
    BindChoice(m_access, (char*)&tour->access, tnc_access_strs);
    // The size is 12 + 1 = 13 bytes: twelve letters, as the popups promise, and the terminator.
    if (m_password) m_password->TextEditRegisterStringVariable(tour->password, TOUR_PASSWORD_MAX + 1);
    if (m_back) m_back->SetEscapeButtonForParentWindow();
    // Runs after the binding so that Password starts out matching the access value already in the
    // record.
    UpdateButtons();
}

// Reads access from the record and not from the control, so the choice must have stored its new
// index before this runs.
void TourNewCC::UpdateButtons() {
    if (!m_tours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No tours.");
        return;
    }
    if (m_password) m_password->Enable(m_tours->GetNewTour()->access == 1);
}

// Returns the first problem found, so the order of the checks decides which message the player
// sees. The password is looked at only for restricted tournaments. The title stays null except for
// a password with a character that is not a letter.
const char* TourNewCC::CheckNewTour(const TourInfo* tour, const char** title) {
    *title = nullptr;
    if (tour->access == 1) {
        if (!tour->password[0]) return "Restricted tournaments must have a password.";
        // Stops at the first character that is not a letter: "abc1" fails at the '1', and "two
        // words" fails at the blank.
        for (const unsigned char* p = (const unsigned char*)tour->password; *p; p++) {
            if (!IsAsciiLetter(*p)) {
                *title = "Invalid Password";
                return "Use one word (max. 12 letters) as a password.";
            }
        }
    }
    // A name is required, while the two description lines may be empty; punctuation from the
    // service's list is accepted in all three.
    if (!ToursIsStringValid(tour->name, 0, 1)) return "Invalid tournament name.";
    if (!ToursIsStringValid(tour->description1, 1, 1)) return "Invalid description line 1.";
    if (!ToursIsStringValid(tour->description2, 1, 1)) return "Invalid description line 2.";
    // The choice offers four types, but the league setup is the only next step there is, so other
    // types stop here.
    if (tour->type != TOUR_LEAGUE) return "Only leagues are currently supported.";
    return nullptr;
}

// Moves on when CheckNewTour finds nothing wrong and otherwise shows its message and stays on the
// screen, with the input still in the record. Nothing is sent to the server yet; that is left to
// the league setup screen.
void TourNewCC::CreateCB() {
    if (!m_tours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No tours.");
        return;
    }
    const char* title = nullptr;
    const char* problem = CheckNewTour(m_tours->GetNewTour(), &title);
    if (!problem) {
        UserScreensGoto(m_mwin, TOUR_SCREEN_LEAGUE, nullptr);
    } else if (m_mwin) {
        m_mwin->PopupMessage(title, problem);
    }
}

// Returns 1 for a button handled here and 0 for others. The edit fields and the Type choice need
// no branch, because they store their values through the variables bound in StartingCB.
char TourNewCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button || !m_mwin) return 0;
    if (button == m_create) {
        CreateCB();
    } else if (button == m_access) {
        // The new access value may turn the Password field on or off.
        UpdateButtons();
    } else if (button == m_access_info) {
        m_mwin->PopupMessage(
            "Open tournaments are available to all players of the game to join. The tournament creator accepts or "
            "rejects any join requests.\n\nFor restricted tournaments, any players joining must be invited to do so "
            "by the tournament creator.");
    } else if (button == m_password_info) {
        m_mwin->PopupMessage(
            "Must be set for restricted tournaments.\n\nAny players joining the tournament will need to know both "
            "the tournament's number and access password.\n\nUse a single word (12 letters max.) as a password.");
    } else if (button == m_type_info) {
        m_mwin->PopupMessage(
            "Tournament Types",
            "League: every player meets every other player, and the table of wins decides.\n\nCup, Knockout and "
            "Ladder tournaments are not offered yet.");
    } else if (button == m_back) {
        GoBack();
    } else {
        return 0;
    }
    return 1;
}

// The league setup screen.

TourLeagueSetupCC::TourLeagueSetupCC(TourScreens* set, MWinScreens* screens)
    : TourScreenCC(set, screens, "TourLeagueSetup"), m_num_plays_sel(0), m_long_games(1), m_games_per_match_sel(0) {
    RemoveVars();
}

// Clears the control pointers but leaves the three choice bytes alone, so controls built again
// later show the player's last picks.
void TourLeagueSetupCC::RemoveVars() {
    m_window = nullptr;
    m_title = m_frame = m_create = m_num_plays = nullptr;
    m_num_plays_text = m_back = m_games_length = m_games_length_text = m_games_per_match = nullptr;
    m_games_per_match_text = m_num_plays_info = m_games_length_info = m_games_per_match_info = nullptr;
}

char TourLeagueSetupCC::AddControls(int) {
    const char* const none = mwt_none_id;
    const char* const def = mwt_default_id;
    const UserScreensControl controls[] = {
        {&m_title, "Title", MWIN_BUTTON_PUSH, "Title", "Tournament League Setup", nullptr, AT(0, 0, 640, 35), 1,
         1.2f, kLeft},
        {&m_frame, "GamesBg", MWIN_BUTTON_FRAME, def, "League Details", nullptr, AT(60, 125, 520, 230), 1, 1.2f,
         kLeft},
        {&m_create, "Create", MWIN_BUTTON_PUSH, def, "Create", nullptr, AT(280, 315, 80, 30), 0.9f, 1.2f, kCentre},
        {&m_num_plays, "NumPlays", MWIN_BUTTON_CHOICE, def, "", nullptr, AT(350, 175, 180, 30), 1, 1.2f, kCentre},
        {&m_num_plays_text, "NumPlaysText", MWIN_BUTTON_PUSH, none, "Number of times players play each other:",
         nullptr, AT(70, 175, 280, 30), 1, 1.2f, kRight},
        {&m_back, "Back", MWIN_BUTTON_PUSH, def, "Back", nullptr, AT(578, 5, 60, 23), 1, 1.2f, kCentre},
        {&m_games_length, "GamesLength", MWIN_BUTTON_CHOICE, def, "", nullptr, AT(350, 215, 180, 30), 1, 1.2f,
         kCentre},
        {&m_games_length_text, "GamesLengthText", MWIN_BUTTON_PUSH, none, "Games Length:", nullptr,
         AT(70, 215, 280, 30), 1, 1.2f, kRight},
        {&m_games_per_match, "GamesPerMatch", MWIN_BUTTON_CHOICE, def, "", nullptr, AT(350, 255, 180, 30), 1, 1.2f,
         kCentre},
        {&m_games_per_match_text, "GamesPerMatchText", MWIN_BUTTON_PUSH, none, "Games per Match:", nullptr,
         AT(70, 255, 280, 30), 1, 1.2f, kRight},
        {&m_num_plays_info, "NumPlaysInfo", MWIN_BUTTON_PUSH, def, "?", nullptr, AT(540, 175, 30, 30), 1, 1.2f,
         kCentre},
        {&m_games_length_info, "GamesLengthInfo", MWIN_BUTTON_PUSH, def, "?", nullptr, AT(540, 215, 30, 30), 1, 1.2f,
         kCentre},
        {&m_games_per_match_info, "GamesPerMatchInfo", MWIN_BUTTON_PUSH, def, "?", nullptr, AT(540, 255, 30, 30), 1,
         1.2f, kCentre},
    };
    return AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
}

// The choices are bound to this controller's own bytes and not to the tournament, because the
// settings are stored there as digit characters, which ApplyChoices has to produce.
void TourLeagueSetupCC::StartingCB(void*) {
    if (!FetchService(0, __PRETTY_FUNCTION__)) return;
    BindChoice(m_num_plays, &m_num_plays_sel, m_num_plays_strs);
    BindChoice(m_games_length, &m_long_games, m_long_games_strs);
    BindChoice(m_games_per_match, &m_games_per_match_sel, m_games_per_match_strs);
    if (m_back) m_back->SetEscapeButtonForParentWindow();
}

// Writes the three settings from index 0 upwards. The order matters, because TourSetSettingsChar
// ends the string after the character it writes; setting index 0 last would cut off the other two.
// Two plays, short games and two games per match are the bytes 1, 0 and 1, which become "202".
void TourLeagueSetupCC::ApplyChoices(TourInfo* tour) const {
    TourSetSettingsChar(tour, 0, (char)(m_num_plays_sel + 1));
    TourSetSettingsChar(tour, 1, m_long_games);
    TourSetSettingsChar(tour, 2, (char)(m_games_per_match_sel + 1));
    tour->type = TOUR_LEAGUE;
}

void TourLeagueSetupCC::CreateCB() {
    if (!m_tours) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No tours.");
        return;
    }
    TourInfo* tour = m_tours->GetNewTour();
    // Has to come before the request, because CreateNewTour refuses a tournament whose settings
    // are empty.
    ApplyChoices(tour);
    // On failure the service has shown its popup and the screen stays.
    if (m_tours->CreateNewTour(m_mwin, tour)) UserScreensGoto(m_mwin, TOUR_SCREEN_LIST, nullptr);
}

// Follows the same rule as on the creation screen: 1 for a handled button, 0 otherwise. The three
// choices are not handled here, since their bytes are read when Create is pressed.
char TourLeagueSetupCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button || !m_mwin) return 0;
    if (button == m_create) {
        CreateCB();
    } else if (button == m_num_plays_info) {
        m_mwin->PopupMessage(
            "The number of times each player plays each other player in the league before the league is "
            "completed.");
    } else if (button == m_games_length_info) {
        m_mwin->PopupMessage("Choose from long games (to 100 points) or short games (to 50 points).");
    } else if (button == m_games_per_match_info) {
        m_mwin->PopupMessage("The number of games played in each match between two players.");
    } else if (button == m_back) {
        GoBack();
    } else {
        return 0;
    }
    return 1;
}
