// StatsControl.cpp: the statistics screen.
#include "StatsControl.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMath.h"
#include "Game.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinGraph.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"
#include "Mp.h"
#include "Stats.h"
#include "UserClass.h"
#include "UserOptions.h"

namespace {

// Shows a player's results for one type of game as a table and a graph, both worked out from the
// game records that Stats holds in memory. Choosing a game type reloads those records, choosing a
// range recounts them, and choosing a table row redraws the graph alone. The counting goes through
// a set of figures that must be cleared, filled game by game and then finalised, in that order.
// The table uses one set over the whole range, while the graph reuses a second set for one game at
// a time. Range and row live in the user's options, and the game type is written back there on
// leaving.
const GameScreenWindow kWindow = {30, 450, "Statistics", nullptr, nullptr};

// The row order is shared by IsPercentageRow, GetVarsFromRow and GetRowText, and the chosen row is
// kept as a number in the user's options. Moving a row means changing all of them together. A
// title has room for 31 characters and the closing zero.
const char m_panel_title_strs[STATS_SCREEN_ROWS][32] = {
    "Games Played",    "Games Won",       "Won Percentage",          "Games Placed",
    "Placed Percentage", "Games Lost",    "Lost Percentage",         "Hands Played",
    "Times You Shot the Moon", "Your Shooting Percentage", "Times They Shot the Moon", "Their Shooting Percentage"};
const char* sc_range_strs[STATS_SCREEN_NUM_RANGES] = {"All Games", "Last Game", "Last 5 Games", "Last 10 Games",
                                                      "Last 25 Games"};
// Entry for entry the same order as sc_range_strs, since the position chosen in the panel is the
// index here. The -1 makes UseEntry accept every game.
const int ranges[STATS_SCREEN_NUM_RANGES] = {-1, 1, 5, 10, 25};

const _ColourRGBA s_left_column_col = {1.0f, 0.9255f, 0.8902f, 0.8f};
const _ColourRGBA s_main_column_col = {0.6941f, 1.0f, 0.5569f, 0.8f};
const _ColourRGBA s_title_col = {1.0f, 0.8118f, 0.3608f, 0.8f};

// The rows whose figure is a percentage.
char IsPercentageRow(int row) {
    // These are the positions of the "Percentage" titles in m_panel_title_strs.
    return row == 2 || row == 4 || row == 6 || row == 9 || row == 11;
}

char IsWhole(float v) {
    // The cast cuts off the fraction, so 2.5 becomes 2 and differs, while 3.0 stays equal. The
    // value must fit a long; FormatCaptions checks its limits before it calls this.
    return (float)(long)v == v;
}

float Percentage(double part, double whole) {
    // The whole must not be zero, which FinaliseStatsSet makes sure of before calling. One win in
    // four games gives 1 * 100 / 4 = 25.
    return (float)EngMathRound((float)(part * 100.0 / whole));
}

}  // namespace

StatsCC::StatsCC(MWinScreens* screens) : GameScreenCC(screens, "Stats", &kWindow), m_range(-1) {
    InitStatsSet(&m_table_set);
    InitStatsSet(&m_graph_set);
    // The control pointers are missing from the initialiser list, so this call is what first sets
    // them to null.
    RemoveVars();
}

char StatsCC::CreateGraphics() {
    // A picture already loaded is kept, so calling this again costs nothing. StartingCB ignores
    // the result: a missing picture is logged and the screen opens all the same.
    if (!m_tex.IsOk() && !m_tex.LoadFromFile("Stats.png", 1, 2, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load Stats.png");
        return 0;
    }
    return 1;
}

void StatsCC::DestroyGraphics() {
    m_tex.Destroy();
}

// A network game held behind the screen keeps its overlay (lost connections, players gone) in view, under the
// popups.
void StatsCC::RenderCB(MWinRenderStage stage) {
    Game* game = GetGame();
    // Drawing at the stage before the popups is what keeps the overlay beneath them.
    if (stage == MWIN_RENDER_BEFORE_POPUP && game && game->GetMp()) game->GetMp()->Render();
}

void StatsCC::RemoveVars() {
    GameScreenCC::RemoveVars();
    // The other methods test these pointers before use, so after this call they skip the controls
    // instead of reaching for old ones.
    m_main_bg = m_time = m_range_text = m_stats = m_game_type_text = m_game_type = m_reset = nullptr;
    m_graph_bg = m_graph = m_no_data = nullptr;
}

char StatsCC::AddControls(int) {
    const MWinTextAlign c = MWIN_ALIGN_CENTRE;
    // Each entry starts with the address of the member that is to receive the control. The table
    // itself is local and is needed only during the call below.
    const UserScreensControl controls[] = {
        {&m_main_bg, "MainBg", MWIN_BUTTON_PUSH, "Back2", "", nullptr, GAME_SCREEN_AT(82.5f, 10, 475, 430), 0.9f, 1.8f,
         c},
        {&m_time, "Time", MWIN_BUTTON_PANEL, mwt_default_id, "Time", nullptr, GAME_SCREEN_AT(90, 185, 185, 110), 1,
         1.1f, c},
        {&m_range_text, "RangeText", MWIN_BUTTON_PUSH, mwt_none_id, "RANGE", nullptr,
         GAME_SCREEN_AT(90, 168, 185, 15), 0.9f, 0.95f, c},
        {&m_stats, "Stats", MWIN_BUTTON_TABLE, "Back3", "", nullptr, GAME_SCREEN_AT(285, 25, 265, 270), 0.9f, 0.95f,
         c},
        {&m_game_type_text, "GameTypeText", MWIN_BUTTON_PUSH, mwt_none_id, "Show", nullptr,
         GAME_SCREEN_AT(90, 20, 185, 15), 1, 1.1f, c},
        {&m_game_type, "GameType", MWIN_BUTTON_PANEL, mwt_default_id, "Row 1", nullptr,
         GAME_SCREEN_AT(90, 40, 185, 120), 1, 1.1f, c},
        {&m_reset, "Reset", MWIN_BUTTON_PUSH, mwt_default_id, "Reset", nullptr, GAME_SCREEN_AT(565, 15, 70, 25), 0.9f,
         0.95f, c},
        {&m_graph_bg, "GraphBg", MWIN_BUTTON_PUSH, "Back3", "", nullptr, GAME_SCREEN_AT(90, 300, 460, 130), 0.9f,
         0.95f, c},
        {&m_graph, "Graph", MWIN_BUTTON_GRAPH, mwt_none_id, "", nullptr, GAME_SCREEN_AT(145, 320, 390, 95), 0.9f,
         0.95f, c},
        {&m_no_data, "GraphNoDataText", MWIN_BUTTON_PUSH, mwt_none_id, "Not enough data.", nullptr,
         GAME_SCREEN_AT(560, 350, 65, 45), 0.9f, 0.95f, c},
    };
    // The result is kept until the end so that the colours are still set on whichever controls
    // exist.
    const char ok = AddControlsFromTable(controls, (int)(sizeof(controls) / sizeof(controls[0])), ENG_LAYOUT_NORMAL);
    if (m_main_bg) m_main_bg->SetTextColour(0, 0, 0, 0.7f);
    for (MWinButton* caption : {m_range_text, m_game_type_text}) {
        if (caption) caption->SetColour(1, 1, 1, 0.597f);
    }
    return ok;
}

void StatsCC::InitStatsSet(ScCurStats* set) {
    // Zeroing also empties each text, as its first character becomes the closing zero.
    if (set) memset(set, 0, sizeof(*set));
}

// Adds one game to the running counts and leaves percentages and texts alone, so FinaliseStatsSet
// has to follow the last game. The seat count is simply that of the latest game added; it is used
// afterwards only to tell whether it is above zero.
void StatsCC::AddStatsEntryToStatsSet(ScCurStats* set, const StatsGame* game) {
    if (!set || !game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    set->players = game->num_players;
    set->games++;
    // The count is added to an unsigned total, so a negative one is taken as 0 rather than
    // wrapping to a huge number.
    set->hands += game->hands_played > 0 ? (EngUInt32)game->hands_played : 0;
    const int seat = game->local_seat;
    if (seat < 0 || seat >= game->num_players || seat >= STATS_MAX_SEATS) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    // 1 is a win and -1 a loss; whatever else comes back counts as placed, so the three counts
    // together cover each game that gets this far.
    const EngInt8 result = Stats::DidPlayerWinOrLoseGame(game, seat);
    if (result == 1) {
        set->won++;
    } else if (result == -1) {
        set->lost++;
    } else {
        set->placed++;
    }
    // Moons of all the other seats go into one sum. With four seats, local seat 0 and moons of 1,
    // 0, 2, 0, yours grows by 1 and theirs by 2.
    for (int s = 0; s < game->num_players && s < STATS_MAX_SEATS; s++) {
        if (s == seat) {
            set->your_moons += game->seats[s].moons;
        } else {
            set->their_moons += game->seats[s].moons;
        }
    }
}

// Turns the counts into percentages and texts. Results are measured against games but moons
// against hands: 2 moons in 40 hands give 5%.
void StatsCC::FinaliseStatsSet(ScCurStats* s) {
    if (!s) return;
    snprintf(s->games_text, sizeof(s->games_text), "%lu", (unsigned long)s->games);
    snprintf(s->hands_text, sizeof(s->hands_text), "%lu", (unsigned long)s->hands);
    // This guards the divisions below. The games and hands texts are already written, so an empty
    // range shows 0 in those two rows and blanks in the others. The percentages are not touched
    // and keep the zeros from InitStatsSet.
    if (s->games == 0 || s->hands == 0 || s->players <= 0) {
        s->won_text[0] = s->won_perc_text[0] = s->placed_text[0] = s->placed_perc_text[0] = 0;
        s->lost_text[0] = s->lost_perc_text[0] = s->your_moons_text[0] = s->your_moon_perc_text[0] = 0;
        s->their_moons_text[0] = s->their_moon_perc_text[0] = 0;
        return;
    }
    s->won_perc = Percentage(s->won, s->games);
    s->placed_perc = Percentage(s->placed, s->games);
    s->lost_perc = Percentage(s->lost, s->games);
    s->your_moon_perc = Percentage(s->your_moons, s->hands);
    s->their_moon_perc = Percentage(s->their_moons, s->hands);
    snprintf(s->won_text, sizeof(s->won_text), "%lu", (unsigned long)s->won);
    snprintf(s->won_perc_text, sizeof(s->won_perc_text), "%d%%", (int)s->won_perc);
    snprintf(s->placed_text, sizeof(s->placed_text), "%lu", (unsigned long)s->placed);
    snprintf(s->placed_perc_text, sizeof(s->placed_perc_text), "%d%%", (int)s->placed_perc);
    snprintf(s->lost_text, sizeof(s->lost_text), "%lu", (unsigned long)s->lost);
    snprintf(s->lost_perc_text, sizeof(s->lost_perc_text), "%d%%", (int)s->lost_perc);
    snprintf(s->your_moons_text, sizeof(s->your_moons_text), "%lu", (unsigned long)s->your_moons);
    snprintf(s->your_moon_perc_text, sizeof(s->your_moon_perc_text), "%d%%", (int)s->your_moon_perc);
    // This count is a float, unlike the others, hence the format without decimals.
    snprintf(s->their_moons_text, sizeof(s->their_moons_text), "%.0f", s->their_moons);
    snprintf(s->their_moon_perc_text, sizeof(s->their_moon_perc_text), "%d%%", (int)s->their_moon_perc);
}

// Returns 0 and leaves the output as it was when the row has no value, so the caller must set a
// default first, as UpdateGraph does.
char StatsCC::GetVarsFromRow(const ScCurStats* s, int row, float* out) {
    if (!s || !out) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const float values[STATS_SCREEN_ROWS] = {
        0,        (float)s->won,      s->won_perc,         (float)s->placed, s->placed_perc,   (float)s->lost,
        s->lost_perc, (float)s->hands, (float)s->your_moons, s->your_moon_perc, s->their_moons, s->their_moon_perc};
    if (row <= 0 || row >= STATS_SCREEN_ROWS) return 0;
    *out = values[row];
    return 1;
}

// The text returned lies inside the set itself, so it changes with the next count and lasts no
// longer than the set.
const char* StatsCC::GetRowText(const ScCurStats* s, int row) {
    if (!s) return "";
    const char* texts[STATS_SCREEN_ROWS] = {
        s->games_text, s->won_text,   s->won_perc_text,   s->placed_text,     s->placed_perc_text, s->lost_text,
        s->lost_perc_text, s->hands_text, s->your_moons_text, s->your_moon_perc_text, s->their_moons_text,
        s->their_moon_perc_text};
    return row >= 0 && row < STATS_SCREEN_ROWS ? texts[row] : "";
}

const char* StatsCC::GetRowTitle(int row) {
    return row >= 0 && row < STATS_SCREEN_ROWS ? m_panel_title_strs[row] : "";
}

void StatsCC::FormatCaptions(int row, float min, float max, char* top, char* bottom, int size) {
    if (!top || !bottom || size <= 0) return;
    const char* percent = IsPercentageRow(row) ? "%" : "";
    // Decimals appear only for small scales with a fraction at either end: 0 to 2.5 gives "2.50"
    // and "0.00", while 0 to 100 in a percentage row gives "100%" and "0%". The limits come first
    // because IsWhole relies on them.
    if (max > 0 && max < 10 && min >= -10 && (!IsWhole(max) || !IsWhole(min))) {
        snprintf(top, (size_t)size, "%.2f%s", max, percent);
        snprintf(bottom, (size_t)size, "%.2f%s", min, percent);
    } else {
        snprintf(top, (size_t)size, "%ld%s", (long)max, percent);
        snprintf(bottom, (size_t)size, "%ld%s", (long)min, percent);
    }
}

// Prepares the controls from the loaded user's options, then lets GameTypeCB read the records and
// fill table and graph. Stored numbers are brought into range before a control is bound to them or
// an array is indexed by them.
void StatsCC::StartingCB(void*) {
    Game* game = GetGame();
    UserOptions* o = game && game->GetUser() && game->GetUser()->IsLoaded() ? game->GetUserOptions() : nullptr;
    if (!o) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return;
    }
    CreateGraphics();
    if (o->sc_last_game_type < 0 || o->sc_last_game_type >= Stats::GetNumGameTypes()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad sc_last_game_type %d.", (int)o->sc_last_game_type);
        o->sc_last_game_type = 0;
    }
    if (o->stats_range >= STATS_SCREEN_NUM_RANGES) o->stats_range = 0;
    if (m_time) {
        m_time->PanelSetStrings(STATS_SCREEN_NUM_RANGES, STATS_SCREEN_NUM_RANGES, sc_range_strs);
        // The panel works on the option itself, so UpdateAll can read the new range from there and
        // ButtonsCallback has nothing to copy.
        m_time->PanelRegisterCharVariable((char*)&o->stats_range, 0);
    }
    if (m_stats) {
        MWinTabPanel* table = (MWinTabPanel*)m_stats;
        // The table's callbacks are static and get back to this object through the context, so it
        // has to be set before they are asked for texts.
        table->SetContext(this);
        table->SetPreferences(0, 1, 0, 1, 0, 0, 0);
        table->SetRenderPreferences(1, 2, 2, 0, 1, -1, -1, 1, 1, 1, -1);
        table->SetEntryCallback(STATS_SCREEN_ROWS, 3, STATS_SCREEN_ROWS, FillMainPanelCB_Static);
        table->SetColumnWidthPercentage(0, 70);
        table->SetColumnWidthPercentage(1, 30);
        table->SetColumnTextAlign(0, MWIN_ALIGN_LEFT);
        table->SetColumnTextAlign(1, MWIN_ALIGN_CENTRE);
        table->SetEntryTextColourCallback(GetMainPanelTextColsCB_Static);
        if (o->stats_row >= STATS_SCREEN_ROWS) o->stats_row = 0;
        table->RegisterCharVariable((char*)&o->stats_row, 0);
    }
    if (m_no_data && m_graph_bg) {
        _Dimension area;
        // The control table places this message beside the graph; here it takes the area of the
        // graph's background so that it stands in the graph's place.
        if (m_graph_bg->GetOrigArea(&area)) m_no_data->SetOrigArea(&area);
    }
    if (m_game_type) {
        m_game_type->PanelSetStringsCallback(Stats::GetNumGameTypes(), Stats::GetNumGameTypes(),
                                             FillGameTypeListCB_Static, this);
        m_game_type->PanelSetPos(o->sc_last_game_type, 0, 0);
    }
    // Called directly so that the first fill does not depend on a click in the panel.
    GameTypeCB();
    if (m_reset) m_reset->Hide();
}

// Lets other code choose a type with the same effect as a click: the panel is moved first because
// GameTypeCB takes the type from its position.
void StatsCC::SelectGameType(char type) {
    if (m_game_type) m_game_type->PanelSetPos(type, 0, 0);
    GameTypeCB();
}

void StatsCC::GameTypeCB() {
    Game* game = GetGame();
    Stats* stats = game ? game->GetStats() : nullptr;
    if (!stats || !m_game_type || m_game_type->PanelGetPos() < 0) return;
    // The old type's records are dropped before the new ones are read, so that only one type is
    // held for the counts that follow.
    stats->Free();
    stats->LoadGameType(m_game_type->PanelGetPos(), 0);
    UpdateAll();
}

void StatsCC::UpdateAll() {
    Game* game = GetGame();
    UserOptions* o = game ? game->GetUserOptions() : nullptr;
    if (!o) return;
    // UpdateGraph uses this stored range too, also when a click on a table row calls it alone.
    m_range = ranges[o->stats_range < STATS_SCREEN_NUM_RANGES ? o->stats_range : 0];
    UpdateMainPanel();
    UpdateGraph();
}

void StatsCC::UpdateMainPanel() {
    Game* game = GetGame();
    Stats* stats = game ? game->GetStats() : nullptr;
    if (!m_stats || !stats) return;
    InitStatsSet(&m_table_set);
    const int n = stats->GetNumGames();
    for (int i = 0; i < n; i++) {
        // UseEntry keeps the newest games, at the end of the list. With 30 games and a range of
        // 25, games 5 to 29 count; with 3 games and a range of 5, all three do.
        if (UseEntry(i, n, m_range)) AddStatsEntryToStatsSet(&m_table_set, stats->GetStatsGame(i, 1));
    }
    FinaliseStatsSet(&m_table_set);
    ((MWinTabPanel*)m_stats)->SelectRow(game->GetUserOptions()->stats_row, 0, 0, 0);
}

// Empties the graph down to two zero marks, hides it and puts the message in its place. A caller
// that wants no message must hide it afterwards.
void StatsCC::TurnOffGraph() {
    if (m_graph) {
        MWinGraph* graph = (MWinGraph*)m_graph;
        graph->SetTexts(nullptr, nullptr, nullptr, nullptr);
        graph->SetMarks(0, 1, 2, 0, 1, 2);
        graph->SetMarkValue(0, 0);
        graph->SetMarkValue(1, 0);
        graph->Hide();
    }
    if (m_no_data) m_no_data->Show();
}

void StatsCC::UpdateGraph() {
    if (m_range == 0) {
        TurnOffGraph();
        return;
    }
    Game* game = GetGame();
    Stats* stats = game ? game->GetStats() : nullptr;
    UserOptions* o = game ? game->GetUserOptions() : nullptr;
    if (!m_graph || !stats || !o) return;
    MWinGraph* graph = (MWinGraph*)m_graph;
    const int row = o->stats_row;
    if (row >= STATS_SCREEN_ROWS) {
        TurnOffGraph();
        o->stats_row = 0;
        return;
    }
    // Games played has no value per game to draw, so neither the graph nor the "Not enough data."
    // message is shown.
    if (row == 0) {
        TurnOffGraph();
        if (m_no_data) m_no_data->Hide();
        return;
    }
    const int total = stats->GetNumGames();
    int first = -1, last = -1;
    for (int i = 0; i < total; i++) {
        if (!UseEntry(i, total, m_range)) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) {
        TurnOffGraph();
        return;
    }
    // UseEntry picks an unbroken run up to the newest game, so the two ends give the count.
    int n = last - first + 1;
    if (n > STATS_SCREEN_MAX_GRAPH_GAMES) {
        n = STATS_SCREEN_MAX_GRAPH_GAMES;
        // Keeps the newest games: with last at 199, first becomes 120, which makes exactly 80
        // values for the array below.
        first = last - (STATS_SCREEN_MAX_GRAPH_GAMES - 1);
    }
    if (m_no_data) m_no_data->Hide();
    float values[STATS_SCREEN_MAX_GRAPH_GAMES];
    // Starting both at 0 keeps zero on the scale: values from 3 to 7 are drawn on a scale from 0
    // to 7.
    float min = 0, max = 0;
    for (int k = 0; k < n; k++) {
        // Clearing the set for each game makes the value that game's own and not a running total.
        // A won game therefore gives 100 in the "Won Percentage" row and any other result 0.
        InitStatsSet(&m_graph_set);
        AddStatsEntryToStatsSet(&m_graph_set, stats->GetStatsGame(first + k, 1));
        FinaliseStatsSet(&m_graph_set);
        values[k] = 0;
        GetVarsFromRow(&m_graph_set, row, &values[k]);
        if (values[k] < min) min = values[k];
        if (values[k] > max) max = values[k];
    }
    const float brown = 116.0f / 255.0f, brown_g = 91.0f / 255.0f, brown_b = 65.0f / 255.0f;
    graph->SetColours(brown, brown_g, brown_b, brown, brown_g, brown_b, 0.5553f, 0.8f, 0.4455f);
    graph->SetBlocksOffset(0.05f, 0.9f);
    graph->Show();
    graph->SetStyle(2, -1, n <= 26 ? 2 : 0, -1, -1, -1, 2, 4, 0);
    // A flat series still needs a height to stand in, and the captions name the height drawn.
    const float drawn_max = max > min ? max : min + 1;
    graph->SetMarks(0, n, n, min, drawn_max, 2);
    char top[32], bottom[32];
    FormatCaptions(row, min, drawn_max, top, bottom, sizeof(top));
    graph->SetTexts(top, bottom, "", "");
    // The marks are filled after SetMarks has been given their number and the scale.
    for (int k = 0; k < n; k++) graph->SetMarkValue(k, values[k]);
}

const char* StatsCC::FillMainPanelCB_Static(int row, int column, MWinTabPanel* panel) {
    StatsCC* cc = panel ? (StatsCC*)panel->GetContext(0) : nullptr;
    DebugAssertAlt(cc != nullptr, __PRETTY_FUNCTION__, "No context");
    if (!cc || row < 0) return "";
    if (column == 0) return GetRowTitle(row);
    if (column == 1) return GetRowText(&cc->m_table_set, row);
    return "";
}

const _ColourRGBA* StatsCC::GetMainPanelTextColsCB_Static(int row, int column, MWinTabPanel* panel) {
    DebugAssertAlt(panel != nullptr && panel->GetContext(0) != nullptr, __PRETTY_FUNCTION__, "No context");
    // Negative rows take the title colour; FillMainPanelCB_Static returns an empty text for them.
    if (row < 0) return &s_title_col;
    if (column == 0) return &s_left_column_col;
    if (column == 1) return &s_main_column_col;
    return nullptr;
}

const char* StatsCC::FillGameTypeListCB_Static(int item, MWinButton*, void*) {
    return Stats::GetGameTypeAsString(item);
}

void StatsCC::Done() {
    Game* game = GetGame();
    if (game && game->GetUser() && game->GetUser()->IsLoaded() && m_game_type && m_game_type->PanelGetPos() >= 0) {
        // The game type panel is not bound to an option as range and row are, so its position is
        // stored here.
        game->GetUserOptions()->sc_last_game_type = (EngInt8)m_game_type->PanelGetPos();
    }
    // The records and the picture serve this screen while it is open, and both are released before
    // going back.
    if (game && game->GetStats()) game->GetStats()->Free();
    DestroyGraphics();
    GoBack();
}

char StatsCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!button) return 0;
    if (button == m_time) {
        UpdateAll();
        return 1;
    }
    if (button == m_stats) {
        // The table's figures do not depend on the chosen row, so recounting them would be wasted
        // work.
        UpdateGraph();
        return 1;
    }
    if (button == m_game_type) {
        GameTypeCB();
        return 1;
    }
    if (IsBackButton(button)) {
        Done();
        return 1;
    }
    return 0;
}
