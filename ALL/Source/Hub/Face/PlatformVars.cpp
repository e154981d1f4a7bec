// PlatformVars.cpp: reading the table layout from "PVars.json", mirroring the right-hand seats from the left-hand
// ones, and the values drawn from the layout.
#include "PlatformVars.h"

#include <cstddef>
#include <cstring>

#include "EngDebug.h"
#include "EngLayouts.h"

namespace {

// How a key's value is written in the file.
enum KeyForm {
    FORM_VEC2,    // [x, y]
    FORM_DIM,     // [x, y, width, height]
    FORM_FLOAT,   // one number
    FORM_FLOATS,  // at most count numbers
    FORM_SEATS    // at most count (x, y) pairs, flattened
};

// One row of the reading tables: it ties a key in the JSON text to the bytes it fills in
// PlatformVars, so that one routine can read all the shapes of value.
struct LayoutKey {
    const char* name;
    KeyForm form;
    // Counted in bytes from the start of PlatformVars, so ReadKey adds it to a char pointer before
    // casting to float.
    size_t offset;
    // Counted in units of the form: numbers for FORM_FLOATS, seats for FORM_SEATS. ReadKey ignores
    // it for the other three forms, whose size is fixed.
    int count;
};

// The field's name serves as the JSON key as well, so renaming a field in PlatformVars also
// changes the key looked for in the file. The count must not exceed the field's array length: the
// compiler does not compare the two, and ReadKey trusts the count as its write limit.
#define PV_KEY(name, form, count) {#name, form, offsetof(PlatformVars, name), count}

// Pile angles that hold for every screen layout; they are read from "Common" before the section of
// the current layout.
const LayoutKey kCommonKeys[] = {
    PV_KEY(players_pass_pile_ang_left_4, FORM_FLOATS, 4), PV_KEY(players_pass_pile_ang_left_3, FORM_FLOATS, 3),
    PV_KEY(players_pass_pile_ang_right_4, FORM_FLOATS, 4), PV_KEY(players_pass_pile_ang_right_3, FORM_FLOATS, 3),
    PV_KEY(players_pass_pile_ang_opp_4, FORM_FLOATS, 4), PV_KEY(players_win_pile_ang_4, FORM_FLOATS, 4),
    PV_KEY(players_win_pile_ang_3, FORM_FLOATS, 3),
};

// In the order the section is read.
const LayoutKey kSectionKeys[] = {
    PV_KEY(card_scale_4, FORM_VEC2, 1),
    PV_KEY(card_scale_3, FORM_VEC2, 1),
    PV_KEY(text_ratio, FORM_VEC2, 1),
    PV_KEY(players_hand_ang_4, FORM_FLOATS, 4),
    PV_KEY(players_hand_ang_3, FORM_FLOATS, 3),
    PV_KEY(players_hand_pos_4, FORM_SEATS, 4),
    PV_KEY(players_hand_spread_up_4, FORM_FLOATS, 4),
    PV_KEY(players_hand_spread_down_4, FORM_FLOATS, 4),
    PV_KEY(players_hand_spread_up_others_4, FORM_FLOATS, 4),
    PV_KEY(players_hand_pos_3, FORM_SEATS, 3),
    PV_KEY(players_hand_spread_up_3, FORM_FLOATS, 4),
    PV_KEY(players_hand_spread_down_3, FORM_FLOATS, 4),
    PV_KEY(players_hand_spread_up_others_3, FORM_FLOATS, 4),
    PV_KEY(players_hand_pos_add_no_pics_4, FORM_SEATS, 4),
    PV_KEY(players_hand_pos_add_no_pics_3, FORM_SEATS, 3),
    PV_KEY(players_hand_pos_add_no_upic_4, FORM_SEATS, 4),
    PV_KEY(players_hand_pos_add_no_upic_3, FORM_SEATS, 3),
    PV_KEY(local_player_hand_hgaps, FORM_FLOATS, 4),
    PV_KEY(players_pass_pile_pos_left_4, FORM_SEATS, 4),
    PV_KEY(players_pass_pile_pos_right_4, FORM_SEATS, 4),
    PV_KEY(players_pass_pile_pos_opp_4, FORM_SEATS, 4),
    PV_KEY(players_pass_pile_pos_left_3, FORM_SEATS, 3),
    PV_KEY(players_pass_pile_pos_right_3, FORM_SEATS, 3),
    PV_KEY(local_player_passing_left_rec_pos_4, FORM_VEC2, 1),
    PV_KEY(local_player_passing_right_rec_pos_4, FORM_VEC2, 1),
    PV_KEY(local_player_passing_opp_rec_pos_4, FORM_VEC2, 1),
    PV_KEY(local_player_passing_left_rec_pos_3, FORM_VEC2, 1),
    PV_KEY(local_player_passing_right_rec_pos_3, FORM_VEC2, 1),
    PV_KEY(local_player_passing_left_rec_ang_4, FORM_FLOAT, 1),
    PV_KEY(local_player_passing_right_rec_ang_4, FORM_FLOAT, 1),
    PV_KEY(local_player_passing_opp_rec_ang_4, FORM_FLOAT, 1),
    PV_KEY(local_player_passing_left_rec_ang_3, FORM_FLOAT, 1),
    PV_KEY(local_player_passing_right_rec_ang_3, FORM_FLOAT, 1),
    PV_KEY(local_player_pass_rec_spread_mult, FORM_FLOAT, 1),
    PV_KEY(players_play_pile_pos_4, FORM_SEATS, 4),
    PV_KEY(players_play_pile_pos_3, FORM_SEATS, 3),
    PV_KEY(players_play_pile_ang_4, FORM_FLOATS, 4),
    PV_KEY(players_play_pile_ang_3, FORM_FLOATS, 3),
    PV_KEY(players_play_pile_pos_add_no_pics_4, FORM_SEATS, 4),
    PV_KEY(players_play_pile_pos_add_no_pics_3, FORM_SEATS, 3),
    PV_KEY(players_play_pile_pos_add_no_upic_4, FORM_SEATS, 4),
    PV_KEY(players_play_pile_pos_add_no_upic_3, FORM_SEATS, 3),
    PV_KEY(players_score_piles_spreads, FORM_FLOATS, 2),
    PV_KEY(players_win_pile_pos_4, FORM_SEATS, 4),
    PV_KEY(players_win_pile_pos_3, FORM_SEATS, 3),
    PV_KEY(players_win_pile_pos_add_no_pics_4, FORM_SEATS, 4),
    PV_KEY(players_win_pile_pos_add_no_pics_3, FORM_SEATS, 3),
    PV_KEY(players_win_pile_pos_add_no_upic_4, FORM_SEATS, 4),
    PV_KEY(players_win_pile_pos_add_no_upic_3, FORM_SEATS, 3),
    PV_KEY(players_score_pile_pos_4, FORM_SEATS, 4),
    PV_KEY(players_score_pile_pos_3, FORM_SEATS, 3),
    PV_KEY(players_score_pile_ang_4, FORM_FLOATS, 4),
    PV_KEY(players_score_pile_ang_3, FORM_FLOATS, 3),
    PV_KEY(players_score_pile_pos_add_no_pics_4, FORM_SEATS, 4),
    PV_KEY(players_score_pile_pos_add_no_pics_3, FORM_SEATS, 3),
    PV_KEY(players_score_pile_pos_add_no_upic_4, FORM_SEATS, 4),
    PV_KEY(players_score_pile_pos_add_no_upic_3, FORM_SEATS, 3),
    // Read a second time into the same place after the score piles, as the file has always been read.
    PV_KEY(players_score_piles_spreads, FORM_FLOATS, 2),
    PV_KEY(players_name_text_scale_pure, FORM_VEC2, 1),
    PV_KEY(players_name_pos_4, FORM_SEATS, 4),
    PV_KEY(players_name_pos_3, FORM_SEATS, 3),
    PV_KEY(players_name_pos_add_no_pics_4, FORM_SEATS, 4),
    PV_KEY(players_name_pos_add_no_pics_3, FORM_SEATS, 3),
    PV_KEY(players_name_pos_add_no_upic_4, FORM_SEATS, 4),
    PV_KEY(players_name_pos_add_no_upic_3, FORM_SEATS, 3),
    PV_KEY(players_name_pos_ang_add_4, FORM_FLOATS, 4),
    PV_KEY(players_name_pos_ang_add_3, FORM_FLOATS, 3),
    PV_KEY(players_name_text_height_adjust, FORM_FLOATS, 2),
    PV_KEY(players_name_status_bg_dim, FORM_DIM, 1),
    PV_KEY(player_picture_sizes, FORM_FLOATS, 4),
    PV_KEY(player_own_picture_side_pos_4, FORM_FLOATS, 8),
    PV_KEY(player_own_picture_side_pos_3, FORM_FLOATS, 8),
    PV_KEY(status_text_sizes, FORM_FLOATS, 2),
    PV_KEY(status_bg_box_values_1, FORM_FLOATS, 5),
    PV_KEY(status_bg_box_values_2, FORM_FLOATS, 5),
    PV_KEY(message_box_values, FORM_FLOATS, 3),
    PV_KEY(scores_small_box_dim, FORM_DIM, 1),
    PV_KEY(scores_small_box_text_sizes, FORM_FLOATS, 3),
    PV_KEY(scores_small_box_values, FORM_FLOATS, 6),
    PV_KEY(scores_in_game_text_sizes, FORM_FLOATS, 2),
    PV_KEY(scores_in_game_values, FORM_FLOATS, 5),
    PV_KEY(scores_in_game_padding, FORM_FLOATS, 5),
    PV_KEY(scores_in_game_render_values, FORM_FLOATS, 8),
    PV_KEY(buttons_sizes, FORM_FLOATS, 3),
};

#undef PV_KEY

// Reads one key into its place; the numbers read before a fault stay.
char ReadKey(const json::Object* section, const LayoutKey& key, PlatformVars* vars) {
    // Every destination is treated as a plain run of floats, which relies on Vector2d being x, y
    // and Dimension being x, y, width, height with nothing between them. An array of seats is then
    // x0, y0, x1, y1 and so on.
    float* out = (float*)((char*)vars + key.offset);
    // The catch sits inside the reading of a single key, so an exception from the lookup or a
    // conversion costs that key alone and ReadKeys goes on to the next.
    try {
        const json::Value& value = section->at(key.name);
        if (key.form == FORM_FLOAT) {
            if (!value.is_number()) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Error during parse.");
                return 0;
            }
            *out = value.get<float>();
            return 1;
        }
        // The most floats this field can hold. For players_hand_pos_4 (FORM_SEATS, count 4) it is
        // 8, for players_hand_ang_3 (FORM_FLOATS, count 3) it is 3.
        const int room = key.form == FORM_VEC2 ? 2 : key.form == FORM_DIM ? 4 : key.form == FORM_SEATS ? 2 * key.count
                                                                                                       : key.count;
        if (!value.is_array()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Error during parse.");
            return 0;
        }
        const int n = (int)value.size();
        // A list shorter than the room is accepted and leaves the remaining floats as they were: 4
        // numbers for a four-seat position list set seats 0 and 1 and do not touch seats 2 and 3.
        // A longer list is cut here, so nothing is written past the field.
        const int usable = n < room ? n : room;
        for (int i = 0; i < usable; i++) {
            if (!value[i].is_number()) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Error during parse.");
                return 0;
            }
            out[i] = value[i].get<float>();
        }
        // An overlong list fails only after its leading numbers have been stored. With room for 4
        // and 6 numbers given, the first 4 are in place and the result is still 0.
        if (n > room) {
            if (key.form == FORM_VEC2 || key.form == FORM_DIM) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Error during parse.");
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad entry num %d (%d).", n, room);
            }
            return 0;
        }
        return 1;
    } catch (const json::Exception& e) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
}

char ReadKeys(const json::Object* section, const LayoutKey* keys, size_t num, PlatformVars* vars) {
    // Drops to 0 at the first failed key and stays there while the loop carries on, so one load
    // reports every bad key. ReadKey logs the cause, and the message below adds which key it was.
    char all = 1;
    for (size_t i = 0; i < num; i++) {
        if (!ReadKey(section, keys[i], vars)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Key \"%s\" did not load.", keys[i].name);
            all = 0;
        }
    }
    return all;
}

// The last seat of each per-seat list from seat 1.
void MirrorLastSeat(Vector2d* seats, int num_seats, char negate_y) {
    // Seat 1 is the left-hand seat and the last index the right-hand one: 3 is filled from 1 at a
    // table of four, 2 from 1 at a table of three. x is negated in either case; only y is the
    // caller's choice.
    Game_PvarsCopyVec2dFromOther(&seats[num_seats - 1], &seats[1], 1, negate_y);
}

// (0, 0) stands for "not given". The comparison is exact, so a place with just one zero
// coordinate, such as (0, 5), counts as given.
char IsZero(const Vector2d& v) {
    return v.x == 0 && v.y == 0;
}

// Scales both axes by one size while keeping the ratio: size 2 with ratio (0.5, 1) gives (1, 2).
void TextScale(float size, const Vector2d& ratio, Vector2d* out) {
    out->x = size * ratio.x;
    out->y = size * ratio.y;
}

}  // namespace

const char* Game_GetPlatformVarsFilename(char other) {
    // There is a single layout file, so a non-zero argument is reported but gets the same name
    // back.
    if (other) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    }
    return "PVars.json";
}

// Nothing is cleared before reading: a key that is absent leaves the old value of its field in
// vars. The mirroring takes zero as "not given", so it depends on the fields having been zero
// before the load.
char Game_LoadCommonPlatformVarsFromObject(const json::Object* section, PlatformVars* vars) {
    if (!section || !vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    return ReadKeys(section, kCommonKeys, sizeof(kCommonKeys) / sizeof(kCommonKeys[0]), vars);
}

char Game_LoadPlatformVarsFromObject(const json::Object* section, PlatformVars* vars) {
    if (!section || !vars) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    return ReadKeys(section, kSectionKeys, sizeof(kSectionKeys) / sizeof(kSectionKeys[0]), vars);
}

// Fills vars with the raw numbers of the file only. PlatformVarsMirror and
// PlatformVarsUpdateRenderVars are not called from here and have to run after it for the mirrored
// places and the drawing values to match the new layout. On a 0 result vars may already be partly
// overwritten.
char PlatformVarsLoadFromFile(const char* path, PlatformVars* vars) {
    json::Object root;
    if (!EngJsonReadObjectFromFile(&root, path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read \"%s\".", path ? path : "");
        return 0;
    }
    try {
        // Testing for the section first lets the message name what is absent and ends the load
        // before any key is tried.
        if (!root.is_object() || !root.contains("Common")) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Common layout not found.");
            return 0;
        }
        // One failed common key ends the load here, so the fields of the layout section are then
        // left as they were.
        if (!Game_LoadCommonPlatformVarsFromObject(&root["Common"], vars)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "All vars did not load properly.");
            return 0;
        }
        const char* section;
        // The layout is asked for once per load, so after a change of screen layout the file has
        // to be loaded again to get the other section's numbers.
        const EngLayout layout = EngLayoutsGetLayout(ENG_LAYOUT_CURRENT);
        if (layout == ENG_LAYOUT_NORMAL) {
            section = "Desktop";
        } else if (layout == ENG_LAYOUT_IPAD_PORTRAIT) {
            section = "TabletP";
        } else if (layout == ENG_LAYOUT_IPAD_LANDSCAPE) {
            section = "TabletL";
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Layout not supported.");
            return 1;
        }
        if (!root.contains(section)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%s layout not found.", section);
            return 0;
        }
        if (!Game_LoadPlatformVarsFromObject(&root[section], vars)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "All vars did not load properly.");
            return 0;
        }
        return 1;
    } catch (const json::Exception& e) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
}

// With both flags set, a target at (0, 0) and other at (2, 5) becomes (-2, -5); with negate_x
// alone it becomes (-2, 5).
void Game_PvarsCopyVec2dFromOther(Vector2d* target, const Vector2d* other, char negate_x, char negate_y) {
    if (!target || !other) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return;
    }
    // Whatever the file gave explicitly wins over the mirrored value. It also makes a second
    // mirroring harmless, because places filled by the first are no longer zero.
    if (!IsZero(*target)) {
        return;
    }
    target->x = negate_x ? -other->x : other->x;
    target->y = negate_y ? -other->y : other->y;
}

void PlatformVarsMirror(PlatformVars* v) {
    // Seat by seat from the left-hand seat, x negated.
    Vector2d* seats4[] = {v->players_hand_pos_4, v->players_hand_pos_add_no_pics_4, v->players_hand_pos_add_no_upic_4,
                          v->players_play_pile_pos_4, v->players_play_pile_pos_add_no_pics_4,
                          v->players_play_pile_pos_add_no_upic_4, v->players_win_pile_pos_add_no_pics_4,
                          v->players_win_pile_pos_add_no_upic_4, v->players_score_pile_pos_add_no_pics_4,
                          v->players_score_pile_pos_add_no_upic_4, v->players_name_pos_4,
                          v->players_name_pos_add_no_pics_4, v->players_name_pos_add_no_upic_4};
    // The four-seat win and score pile positions are not in this list because they need y negated
    // too, and are handled below. Adding them here would fill them first, and the later calls
    // would then find them set and do nothing.
    for (Vector2d* s : seats4) MirrorLastSeat(s, 4, 0);
    Vector2d* seats3[] = {v->players_hand_pos_3, v->players_hand_pos_add_no_pics_3, v->players_hand_pos_add_no_upic_3,
                          v->players_play_pile_pos_3, v->players_play_pile_pos_add_no_pics_3,
                          v->players_play_pile_pos_add_no_upic_3, v->players_win_pile_pos_3,
                          v->players_win_pile_pos_add_no_pics_3, v->players_win_pile_pos_add_no_upic_3,
                          v->players_score_pile_pos_3, v->players_score_pile_pos_add_no_pics_3,
                          v->players_score_pile_pos_add_no_upic_3, v->players_name_pos_3,
                          v->players_name_pos_add_no_pics_3, v->players_name_pos_add_no_upic_3};
    for (Vector2d* s : seats3) MirrorLastSeat(s, 3, 0);
    // Offsets given relative to the seat's own hand turn with it: the right seat's is the left seat's turned half
    // round.
    MirrorLastSeat(v->players_pass_pile_pos_opp_4, 4, 1);
    // Both coordinates are negated: a left seat's offset of (30, -10) gives the right seat (-30,
    // 10).
    MirrorLastSeat(v->players_win_pile_pos_4, 4, 1);
    MirrorLastSeat(v->players_score_pile_pos_4, 4, 1);
    // Only seat 0 is derived for passing to the right; the other seats of that list keep what was
    // loaded.
    Game_PvarsCopyVec2dFromOther(&v->players_pass_pile_pos_right_4[0], &v->players_pass_pile_pos_left_4[0], 1, 0);
    Game_PvarsCopyVec2dFromOther(&v->local_player_passing_right_rec_pos_4, &v->local_player_passing_left_rec_pos_4, 1,
                                 0);
    Game_PvarsCopyVec2dFromOther(&v->local_player_passing_right_rec_pos_3, &v->local_player_passing_left_rec_pos_3, 1,
                                 0);
    // The first number alone decides. If it is 0 the whole row is replaced by the four-seat one,
    // including later entries that were not 0. Both arrays hold four floats despite the _3 in the
    // name, so the copy fits.
    if (v->players_hand_spread_up_3[0] == 0) {
        memcpy(v->players_hand_spread_up_3, v->players_hand_spread_up_4, sizeof(v->players_hand_spread_up_3));
    }
    if (v->players_hand_spread_down_3[0] == 0) {
        memcpy(v->players_hand_spread_down_3, v->players_hand_spread_down_4, sizeof(v->players_hand_spread_down_3));
    }
    if (v->players_hand_spread_up_others_3[0] == 0) {
        memcpy(v->players_hand_spread_up_others_3, v->players_hand_spread_up_others_4,
               sizeof(v->players_hand_spread_up_others_3));
    }
    // Angles mirror by changing sign: 15 at seat 1 gives -15 at the last seat. An angle of 0 there
    // cannot be told from one not given, so it is replaced as well.
    if (v->players_name_pos_ang_add_4[3] == 0) v->players_name_pos_ang_add_4[3] = -v->players_name_pos_ang_add_4[1];
    if (v->players_name_pos_ang_add_3[2] == 0) v->players_name_pos_ang_add_3[2] = -v->players_name_pos_ang_add_3[1];
    // The own picture at a side stands where the name plate would, or its mirror image.
    struct {
        // Floats 0 and 1 are the left place and 2 and 3 the right one; the remaining four of the
        // eight are not touched here.
        float* side;
        const Vector2d* name;
    } own[] = {{v->player_own_picture_side_pos_4, &v->players_name_pos_4[0]},
               {v->player_own_picture_side_pos_3, &v->players_name_pos_3[0]}};
    for (auto& o : own) {
        // The places are stored as loose floats, so each pair goes through a local Vector2d for
        // the copy and is written back afterwards.
        Vector2d left = {o.side[0], o.side[1]};
        Game_PvarsCopyVec2dFromOther(&left, o.name, 0, 0);
        o.side[0] = left.x;
        o.side[1] = left.y;
        Vector2d right = {o.side[2], o.side[3]};
        // This must follow the filling of the left place, since it mirrors the result. With both
        // places zero and the name at (-200, 40), the left becomes (-200, 40) and the right (200,
        // 40). If the file gives a left place, the right one follows that instead of the name.
        Game_PvarsCopyVec2dFromOther(&right, &left, 1, 0);
        o.side[2] = right.x;
        o.side[3] = right.y;
    }
}

// Reads only the picture sizes, text sizes and text ratio, none of which PlatformVarsMirror
// changes. It has to run again when the own-picture option changes, as well as after a load,
// because the option picks the scale.
void PlatformVarsUpdateRenderVars(const PlatformVars* v, int own_picture_position, PlatformRenderVars* out) {
    memset(out, 0, sizeof(*out));
    const float w = v->player_picture_sizes[0], h = v->player_picture_sizes[1];
    // Entry 2 is the scale for the centred picture, and entry 3 serves any other position, left
    // and right alike.
    const float own_scale =
        own_picture_position == PVARS_OWN_PICTURE_CENTRE ? v->player_picture_sizes[2] : v->player_picture_sizes[3];
    // The place is the middle of the bottom edge. For a 100 by 120 picture at scale 0.5 the
    // rectangle is x -25, y -60, width 50, height 60.
    out->own_picture = {-w * own_scale / 2, -h * own_scale, w * own_scale, h * own_scale};
    out->other_picture = {-w / 2, -h, w, h};
    TextScale(v->status_text_sizes[0], v->text_ratio, &out->status_text_scale);
    TextScale(v->status_text_sizes[1], v->text_ratio, &out->status_text_scale_game_over);
    // In buttons_sizes the text size is entry 2, unlike the other size lists used here, where the
    // text sizes start at entry 0.
    TextScale(v->buttons_sizes[2], v->text_ratio, &out->buttons_text_scale);
    TextScale(v->scores_small_box_text_sizes[0], v->text_ratio, &out->scores_small_text_scale[0]);
    TextScale(v->scores_small_box_text_sizes[1], v->text_ratio, &out->scores_small_text_scale[1]);
    TextScale(v->scores_in_game_text_sizes[0], v->text_ratio, &out->scores_in_game_text_scale[0]);
    TextScale(v->scores_in_game_text_sizes[1], v->text_ratio, &out->scores_in_game_text_scale[1]);
}
