// Scores.h: the scores at the table: the small box of names, totals and the hand's points, and the score table of the
// last ten hands shown at the end of each hand.
#pragma once

#include "DavaveState.h"
#include "EngTypes.h"

class Game;
class Davave;

enum { SCORES_TEXT_SIZE = 16, SCORES_MAX_ROWS = 10 };

typedef struct _ScoresSeat {
    EngInt8 seat;
    EngInt32 total;
    char name[GS_NAME_SIZE];
} ScoresSeat;

class ScoresClass {
public:
    ScoresClass(Game* game, Davave* table);

    void UpdateScores();
    void ResetForNewGame();
    void GameBeingContinued() { UpdateScores(); }
    char AreInGameScoresAlwaysShown() const;
    void InGameShow();
    void InGameHide();
    char InGameAreShown() const;
    void ToggeleInGameScoresShownAlways(int value);
    void MainShow();
    void MainHide();
    char MainAreShown() const;
    void InGameTick();
    void InGameRender();

    // For the hub's mouse and the tests.
    const Dimension* GetSmallBox() const { return &m_small_box; }
    // The score table's panel as drawn, padding included, for the shown hands.
    void GetMainBox(Dimension* out) const;
    float GetSmallOpacity() const { return m_small_opacity; }
    float GetMainOpacity() const { return m_main_opacity; }
    float GetMessageOpacity() const { return m_message_opacity; }
    const ScoresSeat* GetDisplaySeat(int i) const { return &m_seats[i]; }
    // The text of one cell of the score table: row -1 the header, 0.. the shown hands, SCORES_MAX_ROWS the totals;
    // column -1 the first column, 0.. the seats in display order.
    void GetMainCellText(int row, int column, char* out, int size) const;
    int GetMainNumRows() const;
    // Where a heading of the score table (column -1 the first, 0.. the seats) and the line under the table are
    // drawn, their boxes on the 640 x 480 screen; 0 without a font.
    char GetHeadingArea(int column, Dimension* out);
    char GetMessageArea(Dimension* out);

private:
    void InGameRenderSmallBox();
    void InGameRenderMainScores();
    int NumPlayers() const;
    const char* MessageText() const;
    // The room a text of the score table's column has.
    float ColumnRoom(int column) const;

    Game* m_game;
    Davave* m_table;
    ScoresSeat m_seats[DAVAVE_MAX_SEATS];
    char m_total_text[DAVAVE_MAX_SEATS][SCORES_TEXT_SIZE];
    char m_hand_text[DAVAVE_MAX_SEATS][SCORES_TEXT_SIZE];
    EngInt8 m_small_state;
    float m_small_opacity;
    float m_name_inset, m_score_inset, m_hand_inset, m_small_row;
    Dimension m_small_box;
    EngInt8 m_main_state;
    float m_main_opacity;
    float m_message_opacity;
    double m_message_end;
    float m_main_row;
    float m_column_x[1 + DAVAVE_MAX_SEATS];
    float m_top, m_left, m_width, m_height;
    Dimension m_slices[3];
};
