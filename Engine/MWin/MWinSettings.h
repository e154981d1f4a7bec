// MWinSettings.h: the GUI's settings record: drawing options and control defaults, then one metrics record per
// screen layout, with their defaults and the metrics derived from the base small-button size and margins.
#pragma once

#include "MWinTypes.h"

class EngTexture;

// Every size the GUI draws with that a screen does not give, for one screen layout (virtual units).
typedef struct _MWinLayoutSettings {
    float title_bar_height;
    float title_text_margin;
    float title_button_width;
    float title_button_height;
    float title_button_margin;
    float title_button_y_offset;
    char hide_button_on_right;
    float standard_button_width;
    float standard_button_height;
    float window_margin_x;
    float window_margin_y;
    float vert_scroll_bar_width;
    float vert_scroll_thumb_width;
    float horz_scroll_bar_height;
    float horz_scroll_thumb_height;
    float standard_text_scale_x;
    float standard_text_scale_y;
    float text_margin;
    float text_margin_factor;
    float two_line_offset;
    float panel_text_margin;
    float arrow_width;
    float arrow_height;
    float arrow_margin;
    float range_height;
    float horz_thumb_length;
    float sidebar_thumb_width;
    float vert_thumb_length;
    float sidebar_width;
    float min_thumb_height;
    float horz_end_inset;
    float sidebar_end_inset;
    float list_arrow_width;
    float list_arrow_height;
    float list_arrow_margin;
    float box_width;
    float box_height;
    float box_offset;
    float box_text_gap;
    float choice_text_margin;
    float formatted_text_margin_x;
    float formatted_text_margin_y;
    float table_row_height;
    float table_divider_width;
    float table_divider_top_inset;
    float table_divider_bottom_inset;
    float pie_inset;
    float pie_ring_width;
    // Graph margin, line width, axis width, tick width, tick length.
    float graph_values[5];
    float handle_width;
    float span_extra_width;
    // Border of the colour picker's gradient pictures, in pixels: columns at each end, rows at top and bottom.
    int colour_border_columns;
    int colour_border_rows;
    float frame_heading_height;
    float frame_close_width;
    float frame_close_margin;
    float frame_close_inset;
} MWinLayoutSettings;

typedef struct _MWinSettings {
    char activate_collection_under_mouse;
    char activate_window_under_mouse;
    MWinClearMethod clear_method;
    char background_image_file[MWIN_FILENAME_SIZE];
    EngTexture* background_texture;
    // Scrolling panels: focus look, empty-row drawing, whole-panel focus.
    char panel_focus_look;
    char panel_draw_empty_rows;
    char panel_whole_focus;
    float disabled_text_alpha_factor;
    char text_flag;
    char choice_highlight_mode;
    // Copied into a table at its reset: allow selection, automatic column widths, full-width rows, alternate rows.
    char table_defaults[4];
    // Whether pies draw their wedge, inner disc and outer disc.
    char pie_draw[3];
    signed char pie_blending_type;
    // RGB of a pie's wedge, inner disc and outer disc.
    float pie_colours[9];
    // Axis, mark and data colours of a graph.
    float graph_colours[9];
    // A graph's style, whether it draws axes, and its marks type.
    char graph_flags[3];
    float gradient_border_colour[3];
    MWinLayoutSettings layouts[MWIN_NUM_LAYOUTS];
} MWinSettings;

// The base values the small-control sizes are derived from.
typedef struct _MWinSettingsBase {
    float small_button_width;
    float small_button_height;
    float margin;
    float margin2;
} MWinSettingsBase;

// Builds the defaults. With all set, also the activation flags, clear method, image name, panel switches,
// disabled-text factor and each layout's title bar height, title text margin and standard button size; without
// it those keep their values and everything else is recomputed.
void MWinSettingsSetupStandard(MWinSettings* settings, const MWinSettingsBase* base, char all, char mobile);
