// MWinSettings.cpp: the defaults of the GUI's settings record and the metrics derived from the base sizes.
#include "MWinSettings.h"

#include <cstring>

namespace {

// The per-layout constants, columns L0 (desktop), L1 and L2 (phone portrait and landscape), L3 and L4 (tablet).
struct LayoutConstants {
    // The rows of kLayouts are positional initialisers, so these fields must stay in this order;
    // one added in the middle would shift the values after it in all five rows.
    float title_bar_height, title_text_margin, title_button_width, title_button_height, title_button_margin;
    float standard_button_width, standard_button_height, window_margin_y;
    float vert_scroll_bar_width, vert_scroll_thumb_width, horz_scroll_bar_height, horz_scroll_thumb_height;
    float panel_text_margin, choice_text_margin, formatted_text_margin_x, formatted_text_margin_y;
    float table_row_height;
    float frame_heading_height, frame_close_width, frame_close_margin, frame_close_inset;
};

// A row's index is the layout number MWinSettingsSetupStandard loops over, so the rows must follow
// the layout numbering. In the second row, 50, 7, 140, 36, 6 read as title bar height 50, text
// margin 7 and a title button of 140 by 36 with margin 6.
const LayoutConstants kLayouts[MWIN_NUM_LAYOUTS] = {
    {30, 7, 50, 22, 5, 60, 20, 3, 30, 28, 30, 28, 3, 3, 5, 5, 20, 30, 30, 3, 5},
    {50, 7, 140, 36, 6, 100, 45, 6, 20, 20, 20, 20, 7, 6, 12, 8, 22, 30, 30, 0, 0},
    {55, 7, 100, 50, 4, 60, 65, 6, 14, 14, 14, 14, 4, 3, 8, 5, 36, 45, 60, 4, 5},
    {35, 7, 90, 28, 7, 60, 25, 3, 4, 4, 4, 4, 7, 6, 8, 5, 25, 25, 25, 0, 0},
    {40, 7, 80, 33, 6, 60, 35, 3, 4, 4, 4, 4, 6, 3, 5, 5, 25, 30, 40, 0, 0},
};

// Fills one layout from two sources: c gives the sizes tuned per layout, b the base from which the
// small-control sizes are computed. Nothing is scaled from the old contents of l, so repeating the
// call with the same input gives the same result.
void SetupLayout(MWinLayoutSettings* l, const LayoutConstants& c, const MWinSettingsBase* b, char all) {
    if (all) {
        l->title_bar_height = c.title_bar_height;
        l->title_text_margin = c.title_text_margin;
        l->standard_button_width = c.standard_button_width;
        l->standard_button_height = c.standard_button_height;
    }
    l->title_button_width = c.title_button_width;
    l->title_button_height = c.title_button_height;
    l->title_button_margin = c.title_button_margin;
    l->title_button_y_offset = 0;
    l->hide_button_on_right = 0;
    l->window_margin_x = 3;
    l->window_margin_y = c.window_margin_y;
    l->vert_scroll_bar_width = c.vert_scroll_bar_width;
    l->vert_scroll_thumb_width = c.vert_scroll_thumb_width;
    l->horz_scroll_bar_height = c.horz_scroll_bar_height;
    l->horz_scroll_thumb_height = c.horz_scroll_thumb_height;
    l->standard_text_scale_x = 0;
    l->standard_text_scale_y = 0;
    l->text_margin_factor = 0;
    l->two_line_offset = 10;
    l->panel_text_margin = c.panel_text_margin;
    l->min_thumb_height = 3;
    l->choice_text_margin = c.choice_text_margin;
    l->formatted_text_margin_x = c.formatted_text_margin_x;
    l->formatted_text_margin_y = c.formatted_text_margin_y;
    l->table_row_height = c.table_row_height;
    l->table_divider_width = 2;
    l->table_divider_top_inset = 1;
    l->table_divider_bottom_inset = 0;
    l->pie_inset = 0;
    l->pie_ring_width = 0.05f;
    // In the order the header gives for graph_values: margin 0, line width 4, axis width 2, tick
    // width 2, tick length 8.
    const float graph[5] = {0, 4, 2, 2, 8};
    memcpy(l->graph_values, graph, sizeof(graph));
    l->colour_border_columns = 2;
    l->colour_border_rows = 2;
    l->frame_heading_height = c.frame_heading_height;
    l->frame_close_width = c.frame_close_width;
    l->frame_close_margin = c.frame_close_margin;
    l->frame_close_inset = c.frame_close_inset;

    // Derived from the base small-button size W x H and the margins M and M2.
    const float W = b->small_button_width, H = b->small_button_height, M = b->margin, M2 = b->margin2;
    // From here on the values depend on the caller's base alone, so they come out equal in the
    // five layouts.
    l->text_margin = M;
    l->arrow_margin = M;
    l->horz_end_inset = M;
    l->list_arrow_margin = M;
    l->box_text_gap = M;
    l->sidebar_end_inset = M2;
    l->arrow_width = W;
    l->sidebar_thumb_width = W;
    l->list_arrow_width = W;
    l->box_width = W;
    l->arrow_height = H;
    l->range_height = H;
    l->list_arrow_height = H;
    l->box_height = H;
    // Horizontal thumbs take their length from the height, vertical ones from the width. With W =
    // 20 and H = 18 the lengths are 36 and 40, sidebar_width is 25, box_offset 5 and handle_width
    // 12.
    l->horz_thumb_length = 2 * H;
    l->vert_thumb_length = 2 * W;
    l->sidebar_width = 1.25f * W;
    l->box_offset = W / 4;
    l->handle_width = 2 * H / 3;
    l->span_extra_width = 2 * H;
}

}  // namespace

void MWinSettingsSetupStandard(MWinSettings* s, const MWinSettingsBase* base, char all, char mobile) {
    if (!s || !base) return;
    // A record that was not filled before needs all set, or these fields keep whatever the memory
    // held.
    if (all) {
        s->activate_collection_under_mouse = 1;
        s->activate_window_under_mouse = 1;
        s->clear_method = MWIN_CLEAR_NONE;
        s->background_image_file[0] = 0;
        s->panel_focus_look = 0;
        s->panel_draw_empty_rows = 0;
        s->panel_whole_focus = 0;
        s->disabled_text_alpha_factor = 1;
    }
    // Cleared with or without all, whereas the image name above survives when all is zero.
    s->background_texture = nullptr;
    s->text_flag = 1;
    s->choice_highlight_mode = mobile ? 0 : 2;
    memset(s->table_defaults, 1, sizeof(s->table_defaults));
    memset(s->pie_draw, 1, sizeof(s->pie_draw));
    // The field is signed char because plain char is unsigned on some platforms, where -1 would
    // read back as 255.
    s->pie_blending_type = -1;
    const float pie[9] = {0.8f, 0.3984f, 0.3984f, 0.3984f, 0.8f, 0.3984f, 0, 0, 0};
    memcpy(s->pie_colours, pie, sizeof(pie));
    const float graph[9] = {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1, 1, 1};
    memcpy(s->graph_colours, graph, sizeof(graph));
    s->graph_flags[0] = 0;
    s->graph_flags[1] = 1;
    s->graph_flags[2] = 1;
    s->gradient_border_colour[0] = s->gradient_border_colour[1] = s->gradient_border_colour[2] = 0;
    for (int i = 0; i < MWIN_NUM_LAYOUTS; i++) SetupLayout(&s->layouts[i], kLayouts[i], base, all);
}
