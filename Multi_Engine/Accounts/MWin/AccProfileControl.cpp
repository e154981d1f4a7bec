// AccProfileControl.cpp: the account profile screen.
#include "AccProfileControl.h"

#include <cstdio>
#include <cstring>

#include "AccRankingsControl.h"
#include "Account.h"
#include "AccountRecord.h"
#include "AccountScreens.h"
#include "AccountScreensCommon.h"
#include "AccountService.h"
#include "Countries.h"
#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMiscDate.h"
#include "EngTexture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

// Shows the signed-in user's account details, rating and recent games in three tables, and handles
// the change, verify, disconnect and update buttons. CreateCollection makes the widgets, then
// StartingCB fetches the account and its record and calls UpdateButtons, which hands each table a
// fill and a colour callback. The tables keep no text of their own here: the callbacks reach the
// controller through the table's context and read the record or the current rating. UpdateButtons
// must therefore run again whenever a row count, a button's visibility or the shortened email may
// have changed.
const _ColourRGBA kLabel = {1, 1, 1, 0.5f};
const _ColourRGBA kValue = {1, 1, 1, 1};
// Each result colour comes as a pair: the "Others" one has the lower alpha, so the user's own
// scores stand out from those of the other players in the same game.
const _ColourRGBA kGreenOthers = {0.498f, 1, 0.498f, 0.5f};
const _ColourRGBA kGreen = {0.498f, 1, 0.498f, 1};
const _ColourRGBA kPaleOthers = {1, 0.9255f, 0.8902f, 0.5f};
const _ColourRGBA kPale = {1, 0.9255f, 0.8902f, 0.8f};
const _ColourRGBA kRedOthers = {1, 0.2824f, 0.2353f, 0.5f};
const _ColourRGBA kRed = {1, 0.2824f, 0.2353f, 1};
const _ColourRGBA kNotCounted = {0.8f, 0.5208f, 0.5616f, 0.3f};

// By layout (0 Normal to 4 tablet landscape).
const int kInfoFirstColumn[5] = {30, 30, 30, 40, 30};
// Percentages of the games table's width. With one date, four name and four score columns, layout
// 0 gives 12 + 4 * 16 + 4 * 6 = 100, and layout 2 gives 12 + 4 * 12 + 4 * 6 = 84.
const int kGameNameColumn[5] = {16, 16, 12, 16, 16};
// Longest email text in characters, dots included; 0 leaves the address whole.
const int kEmailCut[5] = {0, 16, 20, 16, 20};
const int kGameScoreColumn = 6;
const int kGameDateColumn = 12;

const char* const kRankingLabels[5] = {"Level:", "Played:", "Won:", "Placed:", "Lost:"};
const char* const kInfoLabels[3] = {"Name:", "Email:", "Country:"};

// A layout outside 0 to 4 counts as 0, so the result can index the five-entry tables above
// unchecked.
int Layout() {
    const int layout = (int)EngLayoutsGetLayout(ENG_LAYOUT_CURRENT);
    return layout >= 0 && layout < 5 ? layout : 0;
}

// Context 0 is the controller that UpdateButtons stores with SetContext(this); the cast is
// unchecked, so no other type may be stored there.
AccProfileCC* Self(MWinTabPanel* panel) { return panel ? (AccProfileCC*)panel->GetContext(0) : nullptr; }

// The tables' callbacks: the controller from the table's context, then its member.
template <const char* (AccProfileCC::*Cell)(int, int)>
const char* Fill(int row, int column, MWinTabPanel* panel) {
    // The member is a template argument, so each instantiation is a plain function that
    // SetEntryCallback can take, with no object bound to it. A table without a controller gets
    // empty cells.
    AccProfileCC* cc = Self(panel);
    return cc ? (cc->*Cell)(row, column) : "";
}

// Same scheme for colours; here a missing controller gives null instead of a colour.
template <const _ColourRGBA* (AccProfileCC::*Colour)(int, int)>
const _ColourRGBA* ColourOf(int row, int column, MWinTabPanel* panel) {
    AccProfileCC* cc = Self(panel);
    return cc ? (cc->*Colour)(row, column) : nullptr;
}

}  // namespace

// RemoveVars nulls the widget pointers missing from the initialiser list. A game type of -1 means
// none is chosen yet.
AccProfileCC::AccProfileCC(MWinScreens* screens)
    : MWinCollectionController(screens), m_mwin(nullptr), m_account(nullptr), m_record(nullptr),
      m_details_refreshed(0), m_year(0), m_us_dates(0), m_game_type(-1) {
    m_text[0] = m_email[0] = 0;
    RemoveVars();
}

// Returns 0 if the window or any widget is missing. The tables are still unconfigured afterwards:
// their callbacks and contexts come from UpdateButtons once StartingCB has an account.
char AccProfileCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = AccScreensAddTitledWin(mwin, "AccProfile", this, "AccProfile_Title",
                                      "Plondervik Network Account Profile", 30, 450, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    MWinWindow* w = m_window;
    m_profile_bg = AccScreensAddFrame(w, mwt_default_id, 5, 10, 365, 165, "ProfileBg", "Your Details");
    m_info = (MWinTabPanel*)UserScreensAddButton(w, "Info", MWIN_BUTTON_TABLE, mwt_default_id, "", nullptr, 15, 45,
                                                 265, 85);
    m_avatar = UserScreensAddButton(w, "Avatar", MWIN_BUTTON_STATIC, mwt_default_id, "", nullptr, 290, 45, 70, 85);
    m_change = UserScreensAddButton(w, "Change", MWIN_BUTTON_PUSH, mwt_default_id, "Change", "Acc_Change", 290, 140,
                                    70, 25);
    m_verify = UserScreensAddButton(w, "Verify", MWIN_BUTTON_PUSH, mwt_default_id, "Verify", "Acc_Verify", 95, 140,
                                    70, 25);
    m_disconnect = UserScreensAddButton(w, "Disconnect", MWIN_BUTTON_PUSH, mwt_default_id, "Disconnect",
                                        "Acc_Disconnect", 15, 140, 70, 25, 0.9f, 0.95f);
    m_games_bg = AccScreensAddFrame(w, mwt_default_id, 5, 185, 630, 250, "GamesBg", "Recent Games Played");
    m_games = (MWinTabPanel*)UserScreensAddButton(w, "Games", MWIN_BUTTON_TABLE, mwt_default_id, "", nullptr, 15,
                                                  220, 610, 205, 0.9f, 0.95f);
    m_ranking_bg = AccScreensAddFrame(w, mwt_default_id, 385, 10, 245, 165, "RankingBg", "Your Level");
    // The heading with its game type must end before the Update button.
    if (m_ranking_bg) m_ranking_bg->SetTextScale(0.85f, 0.95f);
    m_rankings = (MWinTabPanel*)UserScreensAddButton(w, "Rankings", MWIN_BUTTON_TABLE, mwt_default_id, "", nullptr,
                                                     395, 50, 225, 115);
    m_rankings_info =
        UserScreensAddButton(w, "RankingsInfo", MWIN_BUTTON_PUSH, mwt_default_id, "?", nullptr, 605, 15, 20, 20);
    m_rankings_update = UserScreensAddButton(w, "RankingsUpdate", MWIN_BUTTON_PUSH, mwt_default_id, "Update",
                                             "Acc_Update", 540, 15, 55, 20);
    // One test covers all the widgets, so a new one has to be added here and in RemoveVars as
    // well.
    if (!m_profile_bg || !m_info || !m_avatar || !m_change || !m_verify || !m_disconnect || !m_games_bg || !m_games ||
        !m_ranking_bg || !m_rankings || !m_rankings_info || !m_rankings_update) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    return 1;
}

// Forgets the widgets only. The account, the record and m_details_refreshed survive, so a details
// fetch that succeeded is not repeated when the screen is built again.
void AccProfileCC::RemoveVars() {
    m_window = nullptr;
    m_profile_bg = m_avatar = m_change = m_verify = m_disconnect = m_games_bg = m_ranking_bg = nullptr;
    m_rankings_info = m_rankings_update = nullptr;
    m_info = m_games = m_rankings = nullptr;
}

// Fetched on each call instead of being kept, so the tables show what the account holds at that
// moment. Null means there is no account or no rating, and callers must handle it.
_AccountRating* AccProfileCC::Rating() { return m_account ? m_account->GetCurrentRating(0) : nullptr; }

int AccProfileCC::GameType() const { return m_game_type; }

// Takes the account and record anew at each start, brings them up to date with the server where
// needed, and only then configures the widgets. The record is taken from the account, so a
// non-null m_record implies a non-null m_account.
void AccProfileCC::StartingCB(void*) {
    UserClass* user = m_mwin ? UserFromGame(m_mwin->GetGame()) : nullptr;
    m_account = user && user->IsLoaded() ? user->GetAccount(1) : nullptr;
    m_record = m_account ? m_account->GetRecord() : nullptr;
    if (!m_account || !m_record) {
        // Nothing to show: logged, and the screen is left rather than the program ended.
        DebugErrorAlt(__PRETTY_FUNCTION__, "No account");
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return;
    }
    // Applies to an account that is verified but whose details are not set up. The flag is set
    // only on success, so a failed fetch is tried again at the next start.
    if (!m_details_refreshed && m_record->verified && !m_record->set_up && m_account->GetUserInfoFromServer()) {
        m_details_refreshed = 1;
    }
    // An account activated through its mail since the sign-in is verified now: the service is asked (a failure
    // only leaves Verify offered), so that Verify is not offered for it.
    if (m_record->set_up && !m_record->verified && m_record->user_name[0]) {
        if (m_mwin) AccScreensProgress(m_mwin, "Acc_Connecting", "Connecting...");
        char status = 0;
        if (Account_GetStatusOnServer(m_record->user_name, &status) && status > 0) m_record->verified = 1;
    }
    EngMiscDate today;
    EngMiscGetTodaysDate(&today);
    // The games table's dates depend on the year and on the country, so both are settled before
    // UpdateButtons installs the callbacks.
    m_year = today.year;
    m_us_dates = strcmp(m_record->country_code, "US") == 0;
    UpdateButtons();
    m_account->AddGameToNetUsersDbIfNeeded();
}

// Shortens the address to the layout's limit, the three dots counted in. In layout 1 the limit is
// 16, so a 20-character address becomes its first 13 characters plus "...", while one of exactly
// 16 stays whole. A limit of 3 or less means no cut, as no text would be left before the dots.
void AccProfileCC::CutEmail(const char* email, int layout, char* out, int size) {
    const int cut = layout >= 0 && layout < 5 ? kEmailCut[layout] : 0;
    if (cut > 3 && (int)strlen(email) > cut) {
        snprintf(out, (size_t)size, "%.*s...", cut - 3, email);
    } else {
        snprintf(out, (size_t)size, "%s", email);
    }
}

// Derives the state of the widgets from the record, the rating and the game type. It runs at the
// start, after a successful verification and after a ratings update, and does nothing before there
// is a record.
void AccProfileCC::UpdateButtons() {
    if (!m_record || !m_info) return;
    const int layout = Layout();
    const char set_up = m_record->set_up;
    m_info->SetRenderPreferences(0, 0, 0, 0, 1, -1, -1, 1, 0.6f, 1, 1.0f);
    m_info->SetContext(this);
    // A set-up account gets three rows of label and value; otherwise a single cell holds the "Not
    // Connected" text. FillInfoCB makes the same distinction, so the two must change together.
    if (set_up) {
        m_info->SetPreferences(0, 0, 0, 0, 0, 0, 0);
        m_info->SetRenderPreferences(0, 0, 0, 0, 1, -1, -1, 1, 0.9f, 1, 1.0f);
        m_info->SetEntryCallback(3, 2, 3, Fill<&AccProfileCC::FillInfoCB>);
        m_info->SetColumnTextAlign(0, MWIN_ALIGN_RIGHT);
        m_info->SetColumnTextAlign(1, MWIN_ALIGN_LEFT);
        m_info->SetColumnWidthPercentage(0, kInfoFirstColumn[layout]);
        m_info->SetColumnWidthPercentage(1, 100 - kInfoFirstColumn[layout]);
    } else {
        m_info->SetPreferences(0, 0, 0, 0, 0, 0, 0);
        m_info->SetRenderPreferences(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        m_info->SetEntryCallback(1, 1, 1, Fill<&AccProfileCC::FillInfoCB>);
    }
    m_info->SetEntryTextColourCallback(ColourOf<&AccProfileCC::GetInfoTextColourCB>);
    if (m_verify) m_verify->Show(m_account && !m_record->verified);

    // The reload comes before the texture is read below, so that the avatar button gets the
    // reloaded picture and not the earlier pointer.
    if (m_account && (!m_account->GetAvatarTexture() || !m_account->GetAvatarTexture()->IsOk())) {
        m_account->ReloadAvatarTexture(0);
    }
    if (m_avatar) {
        EngTexture* picture = m_account ? m_account->GetAvatarTexture() : nullptr;
        // The account needs no null test here, since set_up was read from a record that came from
        // it. If the file name or a usable texture is missing, the button goes back to its plain
        // background.
        if (set_up && m_account->GetAvatarFilename() && picture && picture->IsOk()) {
            m_avatar->PictureAttachTextureToButton(picture, 0);
            m_avatar->PictureKeepShape(1);
            m_avatar->SetBackTexButToNone();
        } else {
            m_avatar->PictureReset();
            m_avatar->SetBackTexButToTexBut("Back4");
        }
    }

    _AccountRating* rating = Rating();
    if (m_rankings) {
        m_rankings->SetContext(this);
        // Without a rating the table shrinks to one row, which FillRankingsCB uses for its
        // explanation.
        m_rankings->SetEntryCallback(rating ? 5 : 1, 2, rating ? 5 : 1, Fill<&AccProfileCC::FillRankingsCB>);
        m_rankings->SetPreferences(0, 1, 0, 1, 0, 0, 0);
        m_rankings->SetColumnTextAlign(0, MWIN_ALIGN_RIGHT);
        m_rankings->SetColumnTextAlign(1, MWIN_ALIGN_LEFT);
        m_rankings->SetColumnWidthPercentage(0, 40);
        m_rankings->SetColumnWidthPercentage(1, 60);
        m_rankings->SetEntryTextColourCallback(ColourOf<&AccProfileCC::GetRankingsTextColourCB>);
    }
    if (m_games) {
        const int games = rating ? rating->num_games : 0;
        m_games->SetContext(this);
        m_games->SetEntryCallback(games, 9, 8, Fill<&AccProfileCC::FillGamesCB>);
        m_games->SetPreferences(1, 1, 0, 1, 0, 0, 0);
        for (int c = 0; c < 9; c++) {
            m_games->SetColumnTextAlign(c, MWIN_ALIGN_LEFT);
            // Column 0 is the date; after it, odd columns are names and even ones scores, the same
            // parity that FillGamesCB uses.
            m_games->SetColumnWidthPercentage(c, c == 0 ? kGameDateColumn
                                                        : (c % 2 ? kGameNameColumn[layout] : kGameScoreColumn));
        }
        m_games->SetEntryTextColourCallback(ColourOf<&AccProfileCC::GetGamesTextColourCB>);
    }
    m_email[0] = 0;
    // FillInfoCB returns this buffer for the email row, so it has to be rebuilt whenever the
    // record or layout changes.
    if (set_up) CutEmail(m_record->email, layout, m_email, sizeof(m_email));

    const int type = AccScreensNetworkGameType(m_mwin ? m_mwin->GetGame() : nullptr);
    // Only types 2 and 3 count; anything else becomes -1, which disables the update button and
    // both rating tables and leaves the headings without a bracket.
    m_game_type = type == 2 || type == 3 ? type : -1;
    const char has_type = m_game_type >= 0;
    if (m_rankings_update) m_rankings_update->Enable(has_type);
    if (m_rankings) m_rankings->Enable(has_type);
    if (m_games) m_games->Enable(has_type);
    const char* bracket = m_game_type == 2 ? " (Competitive)" : (m_game_type == 3 ? " (Casual)" : "");
    if (m_ranking_bg) m_ranking_bg->SetTextPrintf("Your Level%s", bracket);
    if (m_games_bg) m_games_bg->SetTextPrintf("Games Played%s", bracket);
}

// Writes the count with its share of the total: 3 of 8 gives "3 (37.5%)". A total of 0 prints the
// count alone, which avoids dividing by zero.
void AccProfileCC::SetupRankingsRetString(unsigned value, unsigned total, char* out, int size) {
    if (total == 0) {
        snprintf(out, (size_t)size, "%u", value);
    } else {
        snprintf(out, (size_t)size, "%u (%.1f%%)", value, (double)((float)value * 100.0f / (float)total));
    }
}

// Turns a stored year-month-day text into a short date, month first for the US. Year 2019, month
// 3, day 9 gives "3/9" there and "9/3" elsewhere while that year is current; in another year "/19"
// is added, since 2019 % 1000 is 19.
void AccProfileCC::FormatDate(const char* stored, int this_year, char us, char* out, int size) {
    int y = 0, m = 0, d = 0;
    // Text that does not yield three numbers is shown as it stands, and null becomes an empty
    // string.
    if (!stored || sscanf(stored, "%d-%d-%d", &y, &m, &d) != 3) {
        snprintf(out, (size_t)size, "%s", stored ? stored : "");
        return;
    }
    const int first = us ? m : d, second = us ? d : m;
    if (y == this_year) {
        snprintf(out, (size_t)size, "%d/%d", first, second);
    } else {
        snprintf(out, (size_t)size, "%d/%d/%d", first, second, y % 1000);
    }
}

// Returns pointers to constants, to the record or to m_email, and never uses m_text. A negative
// row, the heading in these tables, stays empty.
const char* AccProfileCC::FillInfoCB(int row, int column) {
    if (!m_record) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No account options.");
        return "";
    }
    if (row < 0) return "";
    if (!m_record->set_up) return row == 0 && column == 0 ? "( Not Connected. )" : "";
    if (row > 2 || column < 0 || column > 1) return "";
    if (column == 0) return kInfoLabels[row];
    if (row == 0) return m_record->user_name;
    if (row == 1) return m_email;
    // A code that has no known name is shown itself, so the row is not blank.
    const char* country = CountryGetCountryNameFromCode(m_record->country_code);
    return country ? country : m_record->country_code;
}

const _ColourRGBA* AccProfileCC::GetInfoTextColourCB(int row, int column) {
    if (!m_record) return nullptr;
    return !m_record->set_up || column == 0 ? &kLabel : &kValue;
}

// Without a rating only the first cell speaks, and m_game_type decides which message it gives.
// With one, rows 0 to 4 follow the order of kRankingLabels.
const char* AccProfileCC::FillRankingsCB(int row, int column) {
    _AccountRating* r = Rating();
    if (row < 0) return "";
    if (!r) {
        if (row != 0 || column != 0) return "";
        return m_game_type >= 0 ? "( Not Ranked Yet )" : "(Not logged in)";
    }
    if (row > 4 || column < 0 || column > 1) return "";
    if (column == 0) return kRankingLabels[row];
    // Placed games are those neither won nor lost: 10 played, 4 won and 3 lost leave 3. The counts
    // are unsigned, so the comparison comes first; if won plus lost exceeded played, the
    // subtraction would wrap to a huge number.
    const EngUInt32 placed =
        r->games_won + r->games_lost >= r->games_played ? 0 : r->games_played - r->games_won - r->games_lost;
    switch (row) {
        case 0: snprintf(m_text, sizeof(m_text), "%u", (unsigned)r->level); break;
        case 1: snprintf(m_text, sizeof(m_text), "%u", r->games_played); break;
        case 2: SetupRankingsRetString(r->games_won, r->games_played, m_text, sizeof(m_text)); break;
        case 3: SetupRankingsRetString(placed, r->games_played, m_text, sizeof(m_text)); break;
        default: SetupRankingsRetString(r->games_lost, r->games_played, m_text, sizeof(m_text)); break;
    }
    // All computed cells share this one buffer, so the text holds only until the next such cell is
    // filled.
    return m_text;
}

// The row numbers match the won, placed and lost rows of FillRankingsCB, and have to move with
// them.
const _ColourRGBA* AccProfileCC::GetRankingsTextColourCB(int row, int column) {
    if (!Rating() || column == 0) return &kLabel;
    if (row == 2) return &kGreen;
    if (row == 3) return &kPale;
    if (row == 4) return &kRed;
    return &kValue;
}

// Row -1 asks for the headings, which are there even without a rating; the other rows are games.
const char* AccProfileCC::FillGamesCB(int row, int column) {
    static const char* const kHeadings[9] = {"Date", "Player 1", "", "Player 2", "", "Player 3", "", "Player 4", ""};
    if (column < 0 || column > 8) return "";
    if (row < 0) return kHeadings[column];
    _AccountRating* r = Rating();
    // The row is held against the stored count and the array's size, so a count larger than the
    // array cannot lead past its end.
    if (!r || row >= r->num_games || row >= ACCOUNT_MAX_RATING_GAMES) return "";
    const AccountRatingGame& g = r->games[row];
    if (column == 0) {
        char date[ACCOUNT_DATE_SIZE + 1];
        // The precision stops the read at the field's size, so the stored date needs no
        // terminator; the extra byte in the local buffer makes room for one.
        snprintf(date, sizeof(date), "%.*s", (int)ACCOUNT_DATE_SIZE, g.date);
        FormatDate(date, m_year, m_us_dates, m_text, sizeof(m_text));
        return m_text;
    }
    // Two columns per player: columns 1 and 2 give slot 0, 3 and 4 slot 1, and 7 and 8 slot 3.
    const int slot = (column - 1) / 2;
    const bool present = slot < g.num_players;
    if (column % 2) {
        if (!present) return "";
        snprintf(m_text, sizeof(m_text), "%.*s", (int)ACCOUNT_PLAYER_NAME_SIZE, g.players[slot].name);
    } else {
        snprintf(m_text, sizeof(m_text), "%d", present ? (int)g.players[slot].score : 0);
    }
    return m_text;
}

// Null for headings, the date column and rows out of range. For a player's cells the order of the
// tests is the priority: flagged beats first score, which beats last score, and the pale pair
// covers the rest.
const _ColourRGBA* AccProfileCC::GetGamesTextColourCB(int row, int column) {
    _AccountRating* r = Rating();
    if (!r || row < 0 || row >= r->num_games || row >= ACCOUNT_MAX_RATING_GAMES || column <= 0 || column > 8) {
        return nullptr;
    }
    const AccountRatingPlayer& p = r->games[row].players[(column - 1) / 2];
    const bool own = p.is_own_player != 0;
    if (p.flagged) return &kNotCounted;
    if (p.has_first_score) return own ? &kGreen : &kGreenOthers;
    if (p.has_last_score) return own ? &kRed : &kRedOthers;
    return own ? &kPale : &kPaleOthers;
}

// Only a set-up account can be changed; the register screen is then opened with acc_change_marker
// as its parameter.
void AccProfileCC::ChangeCB() {
    if (m_record && m_record->set_up) {
        UserScreensGoto(m_mwin, ACC_SCREEN_REGISTER, (void*)acc_change_marker);
    } else if (m_mwin) {
        m_mwin->PopupMessage(nullptr, AccScreensText("AccProfile_NotConnected", "Connect or Register first"));
    }
}

// Asks the server for the account's status, with three outcomes: an error popup if the call fails,
// the account marked verified if the status is above 0, and otherwise an offer to send the email
// again.
void AccProfileCC::VerifyCB() {
    if (!m_record || !m_mwin) return;
    AccScreensProgress(m_mwin, "Acc_Connecting", "Connecting...");
    char status = 0;
    if (!Account_GetStatusOnServer(m_record->user_name, &status)) {
        m_mwin->PopupErrorMessage(AccScreensText("Acc_ProblemContacting", "Problem contacting the server"));
        return;
    }
    if (status > 0) {
        m_record->verified = 1;
        // Hides the Verify button now that the record is marked verified.
        UpdateButtons();
        return;
    }
    m_mwin->PopupMakeButtonsWide();
    // The texts apply to the next popup, so this call has to come before PopupOkCancel.
    m_mwin->PopupChangeButtonTextsForNextPopup("Re-send email", "Ok");
    m_mwin->PopupOkCancel(nullptr,
                          "An email was sent to you when you registered with information of how to verify your "
                          "account.\n\nIf you cannot find the email check your \"Spam\", \"Junk\" or \"Bulk\" "
                          "folders aswell as your Inbox.",
                          AfterVerifyPopupCB_Static, this);
}

// The popup takes a plain function, so the controller travels as the context and must still exist
// when the popup is answered. Any result but 1 leaves things as they are.
void AccProfileCC::AfterVerifyPopupCB_Static(MWin* mwin, char result, void* context) {
    AccProfileCC* cc = (AccProfileCC*)context;
    if (result != 1 || !cc || !cc->m_account) return;
    AccScreensProgress(mwin, "Acc_ContactingServer", "Contacting server...");
    if (cc->m_account->ReSendActivationEmail(mwin, 1)) {
        mwin->PopupNoticeForTime(nullptr, AccScreensText("Acc_ActivationResent", "The activation email was re-sent."),
                                 2, 0);
    }
}

// Runs once the disconnect question is answered, and only 1 goes through with it. The shortened
// email is a separate copy, so it is cleared here too before the screen is left.
void AccProfileCC::AfterDisconnectPopupCB_Static(MWin* mwin, char result, void* context) {
    AccProfileCC* cc = (AccProfileCC*)context;
    if (result != 1 || !cc) return;
    if (cc->m_account) cc->m_account->Disconnect();
    cc->m_email[0] = 0;
    mwin->GoBackToPreviousScreen();
}

void AccProfileCC::UpdateRankingsCB() {
    if (!m_account || !m_mwin) return;
    AccScreensProgress(m_mwin, "Acc_ContactingServer2", "Contacting server ... ");
    // UpdateButtons follows whatever the server call brings, since a changed rating can alter the
    // row counts of both tables.
    m_account->UpdateCurrentRatingsFromServer();
    UpdateButtons();
}

// Returns 1 for a button handled here and 0 for any other. The null test at the top matters
// because RemoveVars leaves the widget pointers null, and a null button would then match m_change.
char AccProfileCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!m_window || !button) return 0;
    if (button == m_change) {
        ChangeCB();
    } else if (button == m_verify) {
        VerifyCB();
    } else if (button == m_disconnect) {
        // Nothing is disconnected yet; the work waits in the callback for the user's answer.
        m_mwin->PopupOkCancel(nullptr, "This will limit some of the game's features.\n\nContinue?",
                              AfterDisconnectPopupCB_Static, this);
    } else if (button == m_rankings_info) {
        AccProfileCC_RankingsInfoCB(m_mwin);
    } else if (button == m_rankings_update) {
        UpdateRankingsCB();
    } else if (button == m_window->GetHideButton()) {
        m_email[0] = 0;
        m_mwin->GoBackToPreviousScreen();
    } else {
        return 0;
    }
    return 1;
}
