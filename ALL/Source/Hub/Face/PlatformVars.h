// PlatformVars.h: the table layout read from "PVars.json": where hands, piles, names, pictures, the status box, the
// score boxes and the corner buttons lie, with the values drawn from it after every load.
#pragma once

#include "EngJson.h"
#include "EngTypes.h"

// Seats are indexed by render position: 0 the person at this machine, then round the table in playing order.
// Values of the right-hand seat left at (0, 0) are mirrored from the left-hand one after loading.
typedef struct _PlatformVars {
    Vector2d card_scale_4, card_scale_3;
    Vector2d text_ratio;

    Vector2d players_hand_pos_4[4];
    float players_hand_ang_4[4];
    Vector2d players_hand_pos_add_no_pics_4[4];
    Vector2d players_hand_pos_add_no_pics_3[3];
    Vector2d players_hand_pos_add_no_upic_4[4];
    Vector2d players_hand_pos_add_no_upic_3[3];
    float players_hand_spread_up_4[4];
    float players_hand_spread_down_4[4];
    float players_hand_spread_up_others_4[4];
    Vector2d players_hand_pos_3[3];
    float players_hand_ang_3[3];
    float players_hand_spread_up_3[4];
    float players_hand_spread_down_3[4];
    float players_hand_spread_up_others_3[4];
    float local_player_hand_hgaps[4];

    Vector2d players_pass_pile_pos_left_4[4];
    float players_pass_pile_ang_left_4[4];
    Vector2d players_pass_pile_pos_right_4[4];
    float players_pass_pile_ang_right_4[4];
    Vector2d players_pass_pile_pos_opp_4[4];
    float players_pass_pile_ang_opp_4[4];
    Vector2d players_pass_pile_pos_left_3[3];
    float players_pass_pile_ang_left_3[3];
    Vector2d players_pass_pile_pos_right_3[3];
    float players_pass_pile_ang_right_3[3];

    Vector2d local_player_passing_left_rec_pos_4;
    Vector2d local_player_passing_right_rec_pos_4;
    Vector2d local_player_passing_opp_rec_pos_4;
    Vector2d local_player_passing_left_rec_pos_3;
    Vector2d local_player_passing_right_rec_pos_3;
    float local_player_passing_left_rec_ang_4;
    float local_player_passing_right_rec_ang_4;
    float local_player_passing_opp_rec_ang_4;
    float local_player_passing_left_rec_ang_3;
    float local_player_passing_right_rec_ang_3;
    float local_player_pass_rec_spread_mult;

    Vector2d players_play_pile_pos_4[4];
    Vector2d players_play_pile_pos_3[3];
    float players_play_pile_ang_4[4];
    float players_play_pile_ang_3[3];
    Vector2d players_play_pile_pos_add_no_pics_4[4];
    Vector2d players_play_pile_pos_add_no_pics_3[3];
    Vector2d players_play_pile_pos_add_no_upic_4[4];
    Vector2d players_play_pile_pos_add_no_upic_3[3];

    Vector2d players_win_pile_pos_4[4];
    Vector2d players_win_pile_pos_3[3];
    float players_win_pile_ang_4[4];
    float players_win_pile_ang_3[3];
    Vector2d players_win_pile_pos_add_no_pics_4[4];
    Vector2d players_win_pile_pos_add_no_pics_3[3];
    Vector2d players_win_pile_pos_add_no_upic_4[4];
    Vector2d players_win_pile_pos_add_no_upic_3[3];

    Vector2d players_score_pile_pos_4[4];
    float players_score_pile_ang_4[4];
    Vector2d players_score_pile_pos_3[3];
    float players_score_pile_ang_3[3];
    Vector2d players_score_pile_pos_add_no_pics_4[4];
    Vector2d players_score_pile_pos_add_no_pics_3[3];
    Vector2d players_score_pile_pos_add_no_upic_4[4];
    Vector2d players_score_pile_pos_add_no_upic_3[3];
    float players_score_piles_spreads[2];

    Vector2d players_name_text_scale_pure;
    Vector2d players_name_pos_4[4];
    Vector2d players_name_pos_3[3];
    Vector2d players_name_pos_add_no_pics_4[4];
    Vector2d players_name_pos_add_no_pics_3[3];
    Vector2d players_name_pos_add_no_upic_4[4];
    Vector2d players_name_pos_add_no_upic_3[3];
    float players_name_pos_ang_add_4[4];
    float players_name_pos_ang_add_3[3];
    float players_name_text_height_adjust[2];
    Dimension players_name_status_bg_dim;

    float player_picture_sizes[4];
    float player_own_picture_side_pos_4[8];
    float player_own_picture_side_pos_3[8];

    float status_text_sizes[2];
    float status_bg_box_values_1[5];
    float status_bg_box_values_2[5];
    float message_box_values[3];

    Dimension scores_small_box_dim;
    float scores_small_box_text_sizes[3];
    float scores_small_box_values[6];
    float scores_in_game_text_sizes[2];
    float scores_in_game_values[5];
    float scores_in_game_padding[5];
    float scores_in_game_render_values[8];

    float buttons_sizes[3];
} PlatformVars;

// What the drawing reads, worked out from the layout after every load: the pictures' rectangles (drawn above their
// place: x = -width / 2, y = -height) and the text scales (a size times the text ratio).
typedef struct _PlatformRenderVars {
    Dimension own_picture;
    Dimension other_picture;
    Vector2d status_text_scale;
    Vector2d status_text_scale_game_over;
    Vector2d buttons_text_scale;
    Vector2d scores_small_text_scale[2];
    Vector2d scores_in_game_text_scale[2];
} PlatformRenderVars;

// Where the person's own picture stands (the players option): centred, or at the left or right side.
enum { PVARS_OWN_PICTURE_CENTRE = 0, PVARS_OWN_PICTURE_LEFT = 1, PVARS_OWN_PICTURE_RIGHT = 2 };

const char* Game_GetPlatformVarsFilename(char other);
// Reads the "Common" keys, and those of one layout section ("Desktop", "TabletP" or "TabletL"); every key is tried,
// and any failed key makes the result 0.
char Game_LoadCommonPlatformVarsFromObject(const json::Object* section, PlatformVars* vars);
char Game_LoadPlatformVarsFromObject(const json::Object* section, PlatformVars* vars);
// The whole file: "Common", then the section of the current screen layout.
char PlatformVarsLoadFromFile(const char* path, PlatformVars* vars);
// When the vec2 is (0, 0) it takes the other one, each coordinate negated on request.
void Game_PvarsCopyVec2dFromOther(Vector2d* target, const Vector2d* other, char negate_x, char negate_y);
// The mirroring of the right-hand seats from the left-hand ones, and the own-picture side places.
void PlatformVarsMirror(PlatformVars* vars);
// The derived values; own_picture_position is the players option (PVARS_OWN_PICTURE_*).
void PlatformVarsUpdateRenderVars(const PlatformVars* vars, int own_picture_position, PlatformRenderVars* out);
