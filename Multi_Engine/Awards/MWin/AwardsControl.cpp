// AwardsControl.cpp: the awards screen.
#include "AwardsControl.h"

#include "EngDebug.h"
#include "EngMath.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinTabPanel.h"
#include "MWinWindow.h"

namespace {

// Shows the loaded player's award tasks as a table of three columns. StartingCB fetches the
// awards, refreshes them and sets up the table; after that the table asks for the text, colour and
// scale of its cells through the static callbacks. Those that need the object find it through the
// panel's context, so the context has to be set before the table asks for cells. Medals are not
// cell contents: an extra render callback draws them over cells left blank. The text, colour and
// drawing code share m_awards, which is null until a start finds a game.
const TitledScreenWindow kWindow = {30, 450, "Awards", nullptr, nullptr};

// The Normal layout's row height, medal size and the faint medal's size of a task not started.
const float awcc_tp_div = 50;
const float awcc_medal_size = 50;
const float awcc_locked_size = 50;

const float awcc_desc_text_scale[2] = {0.8f, 0.8f};
const _ColourRGBA awcc_locked_text_col = {0.4f, 0.4f, 0.4f, 1};
const _ColourRGBA awcc_completed_title_text_col = {0.498f, 1, 0.498f, 1};
const _ColourRGBA awcc_completed_desc_text_col = {0.498f, 1, 0.498f, 0.3f};

}  // namespace

AwardsCC::AwardsCC(MWinScreens* screens, AwardsScreensGetAwards get_awards, void* context)
    : TitledScreenCC(screens, "Awards", &kWindow), m_get_awards(get_awards), m_context(context), m_awards(nullptr),
      m_show_completed(1), m_desc_alpha(1.0f), m_desc_colour(awcc_completed_desc_text_col) {
    // Nulls the two button pointers, which the initialiser list leaves out.
    RemoveVars();
}

void AwardsCC::RemoveVars() {
    TitledScreenCC::RemoveVars();
    m_bg = m_tasks = nullptr;
}

char AwardsCC::AddControls(int) {
    const UserScreensControl controls[] = {
        {&m_bg, "Bg", MWIN_BUTTON_PUSH, "Back1", "", nullptr, SCREEN_AT_ALL_LAYOUTS(20, 5, 600, 440), 1, 1.1f,
         MWIN_ALIGN_CENTRE},
        {&m_tasks, "Tasks", MWIN_BUTTON_TABLE, mwt_none_id, "", nullptr, SCREEN_AT_ALL_LAYOUTS(25, 15, 590, 420), 1,
         1.1f, MWIN_ALIGN_CENTRE},
    };
    // The count must match the entries of the table above.
    return AddControlsFromTable(controls, 2, ENG_LAYOUT_NORMAL);
}

// Gives null for a missing panel or one whose context was not set, so every caller tests the
// result before using it.
AwardsCC* AwardsCC::FromPanel(MWinTabPanel* panel) {
    AwardsCC* cc = panel ? (AwardsCC*)panel->GetContext(1) : nullptr;
    DebugAssertAlt(cc != nullptr, __PRETTY_FUNCTION__, "No context");
    return cc;
}

void AwardsCC::StartingCB(void*) {
    // Replaces the pointer of the last start even when there is no game now, so awards of an
    // earlier player are not kept.
    m_awards = m_get_awards ? m_get_awards(m_context) : nullptr;
    DebugAssertAlt(m_awards != nullptr, __PRETTY_FUNCTION__, "DNEX");
    if (!m_awards) return;
    // Fresh texts; a level risen since the last check queues its notice, drawn over this screen.
    m_awards->CheckTasksCompleted();
    if (!m_tasks) return;
    MWinTabPanel* table = (MWinTabPanel*)m_tasks;
    table->SetPreferences(1, 1, 1, 0, 0, 0, 0);
    table->SetContext(this);
    _Dimension area;
    table->GetOrigArea(&area);
    // Whole rows only: a height of 420 gives 420 / 50 = 8.4, cut to 8 rows. The divisor is held at
    // 1 or more.
    const int per_page = (int)(area.height / (awcc_tp_div > 1 ? awcc_tp_div : 1));
    table->SetEntryCallback(m_awards->GetNumTasks(), 3, per_page, FillTasksPanelCB_Static);
    // Percentages of the table's width, adding up to 100.
    const int widths[3] = {30, 50, 20};
    const int aligns[3] = {MWIN_ALIGN_LEFT, MWIN_ALIGN_LEFT, MWIN_ALIGN_CENTRE};
    for (int c = 0; c < 3; c++) {
        table->SetColumnWidthPercentage(c, widths[c]);
        table->SetColumnTextAlign(c, aligns[c]);
    }
    table->SetEntryBgColourCallback(GetTasksPanelBgColourCB_Static);
    table->SetEntryTextColourCallback(GetTasksPanelTextColourCB_Static);
    table->SetEntryTextScaleCallback(GetTasksPanelTextScaleCB_Static);
    table->SetExtraRenderCB(TasksPanelExtraRenderCB_Static, 0, this);
}

// A negative row asks for the headings. "?" marks a column out of range or a task that cannot be
// found.
const char* AwardsCC::FillTasksPanelCB(int row, int column) {
    if (row < 0) {
        const char* headings[3] = {"Name", m_show_completed ? "Completed" : "Next", "Medal"};
        return column >= 0 && column < 3 ? headings[column] : "?";
    }
    const AwardsTask* task = m_awards ? m_awards->GetTask(row, 1) : nullptr;
    if (!task) return "?";
    switch (column) {
        case 0:
            return task->name ? task->name : "";
        case 1:
            // Left blank because TasksPanelExtraRenderCB draws the faint medal of a task not
            // started in this very cell.
            if (task->level == AWARDS_LEVEL_NONE) return "";
            return task->cur_text ? task->cur_text : "";
        case 2:
            return "";
        default:
            return "?";
    }
}

// Headings, the medal column and missing tasks get the column's own colour, or null when it has
// none. In the name column gold is green, a task not started is grey and other levels keep the
// column's colour.
const _ColourRGBA* AwardsCC::GetTasksPanelTextColourCB(int row, int column, MWinTabPanel* panel) {
    const AwardsTask* task = row >= 0 && m_awards ? m_awards->GetTask(row, 0) : nullptr;
    const MWinTabPanelColumn* own = panel ? panel->GetColumn(column) : nullptr;
    const _ColourRGBA* own_colour = own && own->colour_set ? (const _ColourRGBA*)own->colour : nullptr;
    if (column > 1 || !task) return own_colour;
    if (column == 0) {
        if (task->level == AWARDS_LEVEL_GOLD) return &awcc_completed_title_text_col;
        if (task->level == AWARDS_LEVEL_NONE) return &awcc_locked_text_col;
        return own_colour;
    }
    // Started afresh from the constant on each call, so the fade is applied once: 0.3 * 1.0 = 0.3.
    // Multiplying the member in place would make the text fainter with every cell drawn.
    m_desc_colour = awcc_completed_desc_text_col;
    m_desc_colour.a *= m_desc_alpha;
    return &m_desc_colour;
}

const float* AwardsCC::GetTasksPanelTextScaleCB(int, int column) {
    return column == 1 ? awcc_desc_text_scale : nullptr;
}

void AwardsCC::TasksPanelExtraRenderCB() {
    MWinTabPanel* table = (MWinTabPanel*)m_tasks;
    if (!table || !m_awards) return;
    // Keeps the medals of partly scrolled rows inside the rows' area. It is undone at the end, so
    // nothing between may return early.
    table->CropToTableRowsArea(0);
    const int first = table->GetFirstDisplayedRow(), last = table->GetLastDisplayedRow();
    // Looks a little beyond the displayed rows: for 4 to 11 it tries 2 to 12. Rows outside the
    // task list, such as -2 when the first row is 0, are skipped.
    for (int row = first - 2; row <= last + 1; row++) {
        if (row < 0 || row >= m_awards->GetNumTasks()) continue;
        const AwardsTask* task = m_awards->GetTask(row, 1);
        if (!task || task->level == AWARDS_LEVEL_UNLOCKED) continue;
        // The faint medal goes into the blank text column, a medal that was won into the medal
        // column.
        const int column = task->level == AWARDS_LEVEL_NONE ? 1 : 2;
        _Dimension cell;
        if (!table->GetEntryDisplayedArea(row, column, &cell)) continue;
        _DimensionVars centre;
        EngMathFillDimensionVars(&cell, &centre);
        const float size = task->level == AWARDS_LEVEL_NONE ? awcc_locked_size : awcc_medal_size;
        m_awards->DrawAward((AwardsLevel)task->level, centre.center_x, centre.center_y, size, 1, 1, 1);
    }
    table->RestoreAfterCrop();
}

const char* AwardsCC::FillTasksPanelCB_Static(int row, int column, MWinTabPanel* panel) {
    AwardsCC* cc = FromPanel(panel);
    return cc ? cc->FillTasksPanelCB(row, column) : "?";
}

const _ColourRGBA* AwardsCC::GetTasksPanelTextColourCB_Static(int row, int column, MWinTabPanel* panel) {
    AwardsCC* cc = FromPanel(panel);
    return cc ? cc->GetTasksPanelTextColourCB(row, column, panel) : nullptr;
}

const float* AwardsCC::GetTasksPanelTextScaleCB_Static(int row, int column, MWinTabPanel* panel) {
    AwardsCC* cc = FromPanel(panel);
    return cc ? cc->GetTasksPanelTextScaleCB(row, column) : nullptr;
}

const _ColourRGBA* AwardsCC::GetTasksPanelBgColourCB_Static(int, int, char*, MWinTabPanel*) {
    return nullptr;
}

// The context here is the object given to SetExtraRenderCB, not a panel, so FromPanel is not
// needed.
void AwardsCC::TasksPanelExtraRenderCB_Static(MWinButton*, _Dimension*, MWinTextureState, int, void* context) {
    DebugAssertAlt(context != nullptr, __PRETTY_FUNCTION__, "No context");
    if (context) ((AwardsCC*)context)->TasksPanelExtraRenderCB();
}

char AwardsCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    if (!IsBackButton(button)) return 0;
    GoBack();
    return 1;
}
