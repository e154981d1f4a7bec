// AccRankingsControl.cpp: the online rankings screen.
#include "AccRankingsControl.h"

#include <cstdio>

#include "AccountScreensCommon.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "UserScreens.h"
#include "Various.h"

namespace {

// Shows one of two online ranking tables and keeps it fresh while the screen runs. Each kind has
// its own slot of rows, fetch time and own position, and m_which picks the slot that the tick, the
// sorting and the cell callbacks work on. The tick requests rows when the slot is unfetched or too
// old, then UpdateButtons sorts them and sets the row count, and the table reads its text and
// colours back through static callbacks. Those callbacks find the controller through the table's
// context, so StartingCB must have set it first. Switching kind redraws what that slot already
// holds and leaves fetching to the next tick.
const char* which_strs[ACC_RANKINGS_KINDS] = {"Competitive", "Casual"};
const char* const kTitles[ACC_RANKINGS_COLUMNS] = {"Pos.", "Name", "Played", "Won", "Placed", "Lost", "Ranking"};
// Percentages of the table's width that add up to 100 (8 + 38 + 4 * 9 + 18), so widening one
// column means narrowing another.
const int kWidths[ACC_RANKINGS_COLUMNS] = {8, 38, 9, 9, 9, 9, 18};
// The network game types of the two kinds.
const int kGameTypes[ACC_RANKINGS_KINDS] = {2, 3};
const int kRowsPerPage = 16;
const _ColourRGBA kInactive = {1, 0.9255f, 0.8902f, 0.8f};

// The second button of the ok/cancel popup is relabelled "More Info...", so 1 (Ok) just closes it
// and every other result opens the web page.
void RankingsInfo2CB(MWin* mwin, char result, void*) {
    if (result != 1) VariousGoOnlineToPlondervik(mwin, nullptr, "network/rankings", 1, 0, 1, 0);
}

}  // namespace

// Needs only the window system and no controller state, so other account screens can call it as
// well. It refuses to run while another popup is up, so it does not replace a message the player
// still has to answer.
void AccProfileCC_RankingsInfoCB(MWin* mwin) {
    if (!mwin) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    if (!mwin->IsOn() || mwin->PopupIsOn()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_CACN);
        return;
    }
    // The new labels apply to the next popup, so this has to come before PopupOkCancel.
    mwin->PopupChangeButtonTextsForNextPopup("Ok", "More Info...");
    mwin->PopupOkCancel(nullptr,
                        "Your online level is updated after each online game you play, and is calculated based on "
                        "your result and also on the level(s) of your opponent(s).\n\nFor the first few games you "
                        "play online your level will change quite a bit.\n\nYour level may also decline after "
                        "periods of inactivity. System wide level changes may also be made from time to time on the "
                        "server if deemed necessary.",
                        RankingsInfo2CB, nullptr);
}

// The kind shown is set here and not in RemoveVars, so it outlasts the window's buttons.
AccRankingsCC::AccRankingsCC(MWinScreens* screens) : MWinCollectionController(screens), m_mwin(nullptr), m_which(0) {
    m_text[0] = 0;
    m_colour = kInactive;
    RemoveVars();
}

// Returns 0 when the window or a button cannot be made. The pointers kept here are what
// ButtonsCallback compares a pressed button with; the "Info" text gives the window the extra
// button that is answered there.
char AccRankingsCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = AccScreensAddTitledWin(mwin, "AccRankings", this, "AccRankings_Title", "Online Rankings", 30, 450,
                                      __PRETTY_FUNCTION__, AccScreensText("Common_Info", "Info"));
    if (!m_window) return 0;
    m_which_panel = UserScreensAddButton(m_window, "WhichPanel", MWIN_BUTTON_PANEL, mwt_default_id, "", nullptr, 10, 5,
                                         115, 70);
    m_table = (MWinTabPanel*)UserScreensAddButton(m_window, "Rankings", MWIN_BUTTON_TABLE, "Back2", "", nullptr, 135,
                                                  5, 500, 440);
    m_which_choice =
        UserScreensAddButton(m_window, "Which", MWIN_BUTTON_CHOICE, mwt_default_id, " ", nullptr, 0, 200, 95, 30);
    if (!m_which_panel || !m_table || !m_which_choice) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    // The choice serves the narrow layouts; the desktop shows the panel.
    m_which_choice->Show(0);
    return 1;
}

// Forgets the window's parts without deleting them. The slots and m_which stay, so rows already
// fetched can be shown again when the window is rebuilt.
void AccRankingsCC::RemoveVars() {
    m_window = nullptr;
    m_which_panel = m_which_choice = nullptr;
    m_table = nullptr;
}

void AccRankingsCC::StartingCB(void*) {
    if (m_table) {
        // The static cell callbacks cast this context back to the controller; without it they
        // return empty text and no colour.
        m_table->SetContext(this);
        m_table->SetPreferences(1, 1, 0, 1, 0, 1, 0);
        m_table->SetRenderPreferences(0, 2, 2, 0, 1, -1, -1, 1, 0.9f, 1, 0.9f);
        m_table->SetEntryCallback(0, ACC_RANKINGS_COLUMNS, kRowsPerPage, FillRankingsPanelCB_Static);
        m_table->SetEntryTextColourCallback(GetRankingsTextColourCB_Static);
        for (int c = 0; c < ACC_RANKINGS_COLUMNS; c++) {
            m_table->SetColumnWidthPercentage(c, kWidths[c]);
            m_table->SetColumnTextAlign(c, c == 1 ? MWIN_ALIGN_LEFT : MWIN_ALIGN_CENTRE);
        }
        m_table->SetTitleTextStyle(0.7f, 0.7f, 1, 1, 1, 0.5f);
        m_table->SetColumnTextStyle(0, 0.8f, 0.8f, 1, 1, 1, 0.5f);
        // The four count columns (Played to Lost) get the smaller text like the position, while
        // Name and Ranking keep the table's own style.
        for (int c = 2; c <= 5; c++) m_table->SetColumnTextStyle(c, 0.8f, 0.8f, 1, 1, 1, 0.8f);
    }
    if (m_which_panel) m_which_panel->PanelSetStrings(ACC_RANKINGS_KINDS, ACC_RANKINGS_KINDS, which_strs);
    if (m_which_choice) m_which_choice->ChoiceSetStrings(ACC_RANKINGS_KINDS, which_strs);
    // m_which indexes m_slots in UpdateButtons below, so it must be in range before that call.
    if (m_which < 0 || m_which >= ACC_RANKINGS_KINDS) m_which = 0;
    // In network play the table of its game type shows first.
    const int type = AccScreensNetworkGameType(m_mwin ? m_mwin->GetGame() : nullptr);
    // Type 2 gives kind 0 and type 3 gives kind 1; with any other type the kind shown last stays.
    if (type == kGameTypes[0] || type == kGameTypes[1]) m_which = type == kGameTypes[0] ? 0 : 1;
    UpdateButtons();
}

// Looks only at the slot on show, so the other kind is not refreshed until it is chosen. A
// negative fetch time means the slot is due at once. With a fetch at 100, a tick at 219 returns
// and one at 220 asks again.
void AccRankingsCC::TickCB() {
    AccRankingsSlot* slot = &m_slots[m_which];
    const double now = eng_main_current_time;
    if (slot->fetched >= 0 && now - slot->fetched < ACC_RANKINGS_REFRESH_SECONDS) return;
    // Stamped before the request because GetRankings puts -1 back when the fetch is broken off by
    // leaving; stamping afterwards would overwrite that.
    slot->fetched = now;
    if (!GetRankings() && m_mwin && !m_mwin->PopupIsOn()) {
        m_mwin->PopupErrorMessage(AccScreensText(
            "AccRankings_Failed",
            "Could not get the rankings.\n\nPlease check your internet connection or try again later.\n\nMore "
            "information may be available in the logs in the \"About\" section."));
    }
}

// Makes the request for the current kind and redraws the table from the slot. The result 0 makes
// the tick show its error message, so leaving during the fetch returns 1 although no new rows are
// shown.
char AccRankingsCC::GetRankings() {
    Account* account = AccScreensConnectedAccount(m_mwin ? m_mwin->GetGame() : nullptr);
    if (!account) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return 0;
    }
    // The progress text is left out when a popup is already up, so that popup stays as it is.
    if (m_mwin && !m_mwin->PopupIsOn()) AccScreensProgress(m_mwin, "Acc_Updating", "Updating...");
    AccRankingsSlot* slot = &m_slots[m_which];
    const int result = AccRankingsFetch(account, kGameTypes[m_which], slot);
    if (result == ACC_RANKINGS_EXITING) {
        // Marks the slot as due, so the rankings are asked for again the next time this kind
        // ticks.
        slot->fetched = -1;
        if (m_mwin) m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    if (m_table) m_table->RemoveAllRows();
    UpdateButtons();
    return result == ACC_RANKINGS_OK;
}

// Brings the table and both kind selectors in line with m_which. It makes no request, so it can be
// called after a fetch, on a change of kind and at the start.
void AccRankingsCC::UpdateButtons() {
    AccRankingsSlot* slot = &m_slots[m_which];
    if (m_table) {
        if (!slot->rows.empty()) {
            // Sorted before the search below, because the index found there is used as the row on
            // the screen.
            SortRankings();
            m_table->SetNumRows((int)slot->rows.size());
            if (slot->own >= 0) {
                for (size_t i = 0; i < slot->rows.size(); i++) {
                    // Compares ranking positions, not row numbers: a player at position 57 who
                    // stands at index 12 after sorting gets row 12 centred. A negative own
                    // position means unknown and leaves the view alone.
                    if (slot->rows[i].position == slot->own) {
                        m_table->CenterToRowIfPossible((int)i);
                        break;
                    }
                }
            }
        } else {
            m_table->SetNumRows(0);
        }
    }
    // Both selectors follow m_which, whichever of them was used. Should setting them report a
    // change, SetChangedCB sees the same kind and stops there.
    if (m_which_panel) m_which_panel->PanelSetPos(m_which, 0, 0);
    if (m_which_choice) m_which_choice->ChoiceSetSel(m_which);
}

// Reorders the slot's rows in place by the table's sort column and direction. The cell callbacks
// read rows by index, so the new order shows without copying anything into the table.
void AccRankingsCC::SortRankings() {
    AccRankingsSlot* slot = &m_slots[m_which];
    if (!m_table || slot->rows.size() < 2) return;
    const MWinTabPanelSortInfo* info = m_table->GetSortInfo();
    DebugInfo("%d %d", info->main_column, (int)info->main_direction);
    // A negative column means that no title is chosen, and the rows then go by column 0, the
    // position.
    AccRankingsSort(&slot->rows, info->main_column < 0 ? 0 : info->main_column, info->main_direction);
}

// Ignores an unknown kind and the one already shown. The rows held for the new kind appear at
// once, and the next tick fetches them if they are missing or too old.
void AccRankingsCC::SetChangedCB(int which) {
    if (which < 0 || which >= ACC_RANKINGS_KINDS || which == m_which) return;
    m_which = which;
    UpdateButtons();
}

char AccRankingsCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!m_window || !button) return 0;
    if (button == m_window->GetHideButton()) {
        m_mwin->GoBackToPreviousScreen();
        return 1;
    }
    if (button == m_window->GetExtraButton()) {
        AccProfileCC_RankingsInfoCB(m_mwin);
        return 1;
    }
    // The number of rows has not changed, so sorting them again is enough and the view is not
    // moved to the player's row.
    if (button == (MWinButton*)m_table) {
        SortRankings();
        return 1;
    }
    if (button == m_which_panel) {
        SetChangedCB(m_which_panel->PanelGetPos());
        return 1;
    }
    if (button == m_which_choice) {
        SetChangedCB(m_which_choice->ChoiceGetSel());
        return 1;
    }
    return 0;
}

// Positions count from 0: the leader, the rest of the first ten and the rest of the first fifty
// have fixed colours that fade with position, for example alpha 0.6 at position 9 and 0.61 at 49.
// From 50 on, the colour depends on the distance to the player, or is the inactive one when the
// player's position is unknown.
void AccRankingsCC::RowColour(int p, int own, _ColourRGBA* out) {
    auto set = [out](float r, float g, float b, float a) {
        out->r = r;
        out->g = g;
        out->b = b;
        // A floor that keeps text readable; the fades below end at 0.5 or higher, so it matters
        // only if they are made steeper.
        out->a = a < 0.4f ? 0.4f : a;
    };
    if (p == 0) {
        set(0.6941f, 1, 0.5569f, 1);
    } else if (p >= 1 && p <= 9) {
        set(0.5553f, 0.8f, 0.4455f, 1 - 0.05f * (float)(p - 1));
    } else if (p >= 10 && p <= 49) {
        set(0.8745f, 1, 0.4431f, 1 - 0.01f * (float)(p - 10));
    } else if (own < 0) {
        *out = kInactive;
    } else {
        // With the player at 60, position 63 has distance 3 and alpha 0.6; from distance 4 on it
        // stays at 0.5.
        const int d = p > own ? p - own : own - p;
        set(1, 1, 1, d == 0 ? 1 : (d <= 4 ? 0.9f - 0.1f * (float)d : 0.5f));
    }
}

// Numbers are written into the one m_text buffer, so a returned text holds only until the next
// call. Names come straight from the slot and hold until its rows change. A row or column outside
// the data gives empty text.
const char* AccRankingsCC::FillRankingsPanelCB(int row, int column) {
    if (column < 0 || column >= ACC_RANKINGS_COLUMNS) return "";
    if (row < 0) return kTitles[column];
    const AccRankingsSlot* slot = &m_slots[m_which];
    if (row >= (int)slot->rows.size()) return "";
    const AccRankingsRow& r = slot->rows[(size_t)row];
    switch (column) {
        // Stored positions start at 0, so the leader's 0 is shown as "1.".
        case 0: snprintf(m_text, sizeof(m_text), "%u.", (unsigned)r.position + 1); break;
        case 1: return r.name;
        case 2: snprintf(m_text, sizeof(m_text), "%u", r.played); break;
        case 3: snprintf(m_text, sizeof(m_text), "%u", r.won); break;
        case 4: snprintf(m_text, sizeof(m_text), "%u", AccRankingsPlaced(r)); break;
        case 5: snprintf(m_text, sizeof(m_text), "%u", r.lost); break;
        default: snprintf(m_text, sizeof(m_text), "%u", (unsigned)r.ranking); break;
    }
    return m_text;
}

// Returns a pointer to the single m_colour, which the next call overwrites. The heading row (-1)
// and rows past the end get null, meaning no colour of their own.
const _ColourRGBA* AccRankingsCC::GetRankingsTextColourCB(int row, int) {
    const AccRankingsSlot* slot = &m_slots[m_which];
    if (row < 0 || row >= (int)slot->rows.size()) return nullptr;
    RowColour(slot->rows[(size_t)row].position, slot->own, &m_colour);
    return &m_colour;
}

const char* AccRankingsCC::FillRankingsPanelCB_Static(int row, int column, MWinTabPanel* panel) {
    AccRankingsCC* cc = panel ? (AccRankingsCC*)panel->GetContext(0) : nullptr;
    return cc ? cc->FillRankingsPanelCB(row, column) : "";
}

const _ColourRGBA* AccRankingsCC::GetRankingsTextColourCB_Static(int row, int column, MWinTabPanel* panel) {
    AccRankingsCC* cc = panel ? (AccRankingsCC*)panel->GetContext(0) : nullptr;
    return cc ? cc->GetRankingsTextColourCB(row, column) : nullptr;
}
