// StatsControl.h: the statistics screen 'STAT': the player's results for one type of game over a chosen range of
// recent games, as a table of twelve figures and a graph of the chosen figure game by game.
#pragma once

#include "EngTexture.h"
#include "GameScreenCC.h"

class MWinGraph;
class MWinTabPanel;
typedef struct _StatsGame StatsGame;

enum { STATS_SCREEN_ROWS = 12, STATS_SCREEN_MAX_GRAPH_GAMES = 80, STATS_SCREEN_NUM_RANGES = 5 };

// One set of figures with the texts the table shows.
typedef struct _ScCurStats {
    EngInt8 players;
    EngUInt32 games;
    char games_text[24];
    EngUInt32 won;
    char won_text[24];
    float won_perc;
    char won_perc_text[8];
    EngUInt32 placed;
    char placed_text[24];
    float placed_perc;
    char placed_perc_text[8];
    EngUInt32 lost;
    char lost_text[24];
    float lost_perc;
    char lost_perc_text[8];
    EngUInt32 hands;
    char hands_text[24];
    EngUInt32 your_moons;
    char your_moons_text[24];
    float your_moon_perc;
    char your_moon_perc_text[8];
    float their_moons;
    char their_moons_text[28];
    float their_moon_perc;
    char their_moon_perc_text[8];
} ScCurStats;

class StatsCC final : public GameScreenCC {
public:
    explicit StatsCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void RenderCB(MWinRenderStage stage) override;
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;
    // The screen's own picture, loaded while the screen is shown.
    char CreateGraphics();
    void DestroyGraphics();
    EngTexture* GetTexture() { return &m_tex; }

    // The figures, free of the screen, for the table, the graph and their tests.
    static void InitStatsSet(ScCurStats* set);
    static void AddStatsEntryToStatsSet(ScCurStats* set, const StatsGame* game);
    static void FinaliseStatsSet(ScCurStats* set);
    // The value a table row stands for (row 0, the games, has none: 0).
    static char GetVarsFromRow(const ScCurStats* set, int row, float* out);
    // The text of a row of the table.
    static const char* GetRowText(const ScCurStats* set, int row);
    static const char* GetRowTitle(int row);
    // Game i of n is in a range of that many most recent games (0 or less: all).
    static char UseEntry(int i, int n, int range) { return range <= 0 || i >= n - range; }
    // The graph's two captions for a row over values from min to max.
    static void FormatCaptions(int row, float min, float max, char* top, char* bottom, int size);
    static float GetPercFromValues(double a, double b) { return a + b > 0 ? (float)(a / (a + b)) : -2.0f; }

    void SelectGameType(char type);

private:
    char AddControls(int layout) override;
    void GameTypeCB();
    void UpdateAll();
    void UpdateMainPanel();
    void UpdateGraph();
    void TurnOffGraph();
    void Done();
    static const char* FillMainPanelCB_Static(int row, int column, MWinTabPanel* panel);
    static const _ColourRGBA* GetMainPanelTextColsCB_Static(int row, int column, MWinTabPanel* panel);
    static const char* FillGameTypeListCB_Static(int item, MWinButton* button, void* context);

    int m_range;
    ScCurStats m_table_set;
    ScCurStats m_graph_set;
    MWinButton* m_main_bg;
    MWinButton* m_time;
    MWinButton* m_range_text;
    MWinButton* m_stats;
    MWinButton* m_game_type_text;
    MWinButton* m_game_type;
    MWinButton* m_reset;
    MWinButton* m_graph_bg;
    MWinButton* m_graph;
    MWinButton* m_no_data;
    EngTexture m_tex;
};
