// CardGroupLayout.cpp: a card group's layouts, its loose moves and the tests of points against its cards.
#include <cmath>

#include "CardsCore.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "EngMath.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"

namespace {

// Places a group's cards relative to the group and tells which card or area a point falls in.
// UpdateAlignment settles the gaps, AlignmentLayout gives every slot a place by alignment type,
// and limit helpers squeeze a column, row or spread fan that runs too far. Some of them also store
// x_limit and y_limit, which the area test reads, so a layout has to run before that test. A loose
// move leaves the cards standing while the group jumps, and repeated TickAlignment calls draw them
// to their new places.
const float kMinShrink = 0.1f;

float GapOf(const Card* card, float gap_face_up, float gap_face_down) {
    return card->face_up ? gap_face_up : gap_face_down;
}

// A multiplier of zero means none is set; applied as it stands, it would put the next card
// straight on top of this one. A gap of 4 stays 4 with 0 and becomes 6 with 1.5.
float WithMult(float gap, float mult) {
    return mult != 0 ? gap * mult : gap;
}

}  // namespace

// Returns 0 when both arguments are positive, 1 when one of them was given and 2 when neither was.
// Zero and negative arguments count as not given.
char CardGroup::ResolveGap(float frac, float gap, float* stored) {
    if (frac > 0 && gap > 0) {
        DebugErrorAlt("char CardGroup::UpdateAlignment(int, float, float, float, float)",
                      "(%s) Specify only one gap parameter", m_name);
        return 0;
    }
    if (frac > 0) {
        switch (m_set.align_type) {
            case CARDS_ALIGN_VERTICAL_FROM_TOP:
                *stored = frac * m_cards->GetCardHeight();
                break;
            case CARDS_ALIGN_HORIZONTAL_FROM_LEFT:
            case CARDS_ALIGN_HORIZONTAL_FROM_RIGHT:
            case CARDS_ALIGN_HORIZONTAL_CENTRED:
            case CARDS_ALIGN_SPREAD_FAN:
                *stored = frac * m_cards->GetCardWidth();
                break;
            default:
                break;
        }
        return 1;
    }
    if (gap > 0) {
        *stored = gap;
        return 1;
    }
    // Neither given: the caller re-runs the layout with the default fractions when both are set.
    return 2;
}

// An align_num of zero or less keeps the stored count. A missing gap falls back to the default
// fractions or, without those, to the gap already stored. Returns 1 only after the slots were laid
// out and their matrices updated.
char CardGroup::UpdateAlignment(int align_num, float gap_frac_face_up, float gap_face_up, float gap_frac_face_down,
                                float gap_face_down) {
    if (!m_set.setup) {
        return 0;
    }
    if (!m_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cards class", m_name);
        return 0;
    }
    const int type = m_set.align_type;
    if (type <= CARDS_ALIGN_NONE || type == CARDS_ALIGN_VERTICAL_8 || type == CARDS_ALIGN_VERTICAL_9 ||
        type > CARDS_ALIGN_SPREAD_FAN) {
        return 0;
    }
    const float fracs[2] = {gap_frac_face_up, gap_frac_face_down};
    const float gaps[2] = {gap_face_up, gap_face_down};
    float* stored[2] = {&m_set.gap_face_up, &m_set.gap_face_down};
    for (int pair = 0; pair < 2; pair++) {
        const char r = ResolveGap(fracs[pair], gaps[pair], stored[pair]);
        if (r == 0) {
            return 0;
        }
        // The re-run replaces both pairs, even if the caller gave one: a face-up gap of 3 with
        // nothing for face-down ends with both defaults. It cannot recurse again, because
        // ResolveGap answers 1 for two positive fractions.
        if (r == 2 && m_set.default_gap_frac_face_up > 0 && m_set.default_gap_frac_face_down > 0) {
            return UpdateAlignment(align_num, m_set.default_gap_frac_face_up, 0, m_set.default_gap_frac_face_down, 0);
        }
    }
    if (align_num > 0) {
        m_set.align_num = align_num;
    }
    if (!AlignmentLayout()) {
        return 0;
    }
    for (Card& slot : m_slots) {
        slot.UpdateMatrix();
    }
    return 1;
}

// Fills in group-relative positions for all slots, including those past num_cards. It uses m_cards
// without testing it, so UpdateAlignment has to do that first.
char CardGroup::AlignmentLayout() {
    const float w = m_cards->GetCardWidth();
    const float h = m_cards->GetCardHeight();
    const float t = m_cards->GetCardThickness();
    const float up = m_set.gap_face_up;
    const float down = m_set.gap_face_down;
    switch (m_set.align_type) {
        case CARDS_ALIGN_STACKED:
            for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
                m_slots[i].pos = {0, 0, (float)i * t};
            }
            return 1;
        case CARDS_ALIGN_VERTICAL_FROM_TOP: {
            // Each card's own facing sets the distance to the next one. With gaps of 1 face-down
            // and 3 face-up, two face-down cards followed by two face-up ones land at 0, -1, -2
            // and -5.
            float s = 0;
            for (Card& slot : m_slots) {
                slot.pos = {0, s, 0};
                s -= WithMult(GapOf(&slot, up, down), slot.rand_gap_mult_v);
            }
            LayoutColumnLimit();
            return 1;
        }
        case CARDS_ALIGN_HORIZONTAL_FROM_LEFT:
        case CARDS_ALIGN_HORIZONTAL_FROM_RIGHT: {
            const float dir = m_set.align_type == CARDS_ALIGN_HORIZONTAL_FROM_LEFT ? 1.0f : -1.0f;
            float s = 0;
            for (Card& slot : m_slots) {
                slot.pos = {s, 0, 0};
                s += dir * WithMult(GapOf(&slot, up, down), slot.rand_gap_mult_h);
                if (slot.extra_spacing_x != 0) {
                    s += slot.extra_spacing_x;
                }
            }
            if (dir > 0) {
                LayoutRowLimit();
            } else {
                LayoutRightAlignedLimit();
            }
            return 1;
        }
        case CARDS_ALIGN_HORIZONTAL_CENTRED: {
            const int k = m_set.align_num;
            if (k < 0) {
                DebugErrorAlt("char CardGroup::UpdateAlignment(int, float, float, float, float)",
                              "(%s) Invalid num cards for spacing", m_name);
                return 0;
            }
            // The full width is needed first so that the row can start half of it to the left.
            // With w 4, a gap of 2 and align_num 3, total is 8 and s is -2, which puts the cards
            // at -2, 0 and 2.
            float total = k < 2 ? w : (float)(k - 1) * up + w;
            for (int i = 0; i < m_set.num_cards; i++) {
                total += m_slots[i].extra_spacing_x;
            }
            float s = -total / 2 + w / 2;
            for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
                if (m_slots[i].extra_spacing_x != 0) {
                    s += m_slots[i].extra_spacing_x;
                }
                m_slots[i].pos = {i == 0 ? s : (float)i * up + s, 0, 0};
            }
            return 1;
        }
        case CARDS_ALIGN_HAND_FAN:
        case CARDS_ALIGN_HAND_FAN_MIRRORED: {
            const int k = m_set.align_num;
            if (k < 1) {
                DebugErrorAlt("char CardGroup::UpdateAlignment(int, float, float, float, float)",
                              "(%s) Invalid num cards for spacing", m_name);
                return 0;
            }
            for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
                Card& slot = m_slots[i];
                // For one card the divisor (k - 1) / 2 below would be zero.
                if (k == 1) {
                    slot.pos = {0, 0, 0};
                    slot.rot = {0, 0, 0};
                    continue;
                }
                // The quotient runs from -1 for slot 0 to 1 for slot k - 1, so the outer cards
                // turn by 6 * k degrees. With k 5, slot 0 gets 30 degrees, slot 2 gets 0 and slot
                // 4 gets -30.
                float a = (((float)i + 0.5f - (float)k / 2) / ((float)(k - 1) / 2)) * (-6.0f * (float)k) *
                          ENG_MATH_DEG_TO_RAD;
                if (m_set.align_type == CARDS_ALIGN_HAND_FAN_MIRRORED) {
                    a = -a;
                }
                // In that fan of five, slot 0 has l equal to w and v near -0.2 * h, so it sits one
                // width to the left and a little lower. Mirroring keeps the order from left to
                // right, but the ends rise instead.
                const float l = 0.4f * w * (float)k * sinf(a);
                const float v = 0.3f * h * (float)k * (cosf(a) - 1);
                slot.rot = {0, 0, a};
                slot.pos = m_set.align_type == CARDS_ALIGN_HAND_FAN ? Vector3d{-l, v, 0} : Vector3d{l, -v, 0};
            }
            return 1;
        }
        case CARDS_ALIGN_SPREAD_FAN:
            return LayoutSpreadFan();
        default:
            return 0;
    }
}

// Multiplies every slot's x (axis 0) or y (axis 1) so that the top card ends at the limit, never by less
// than a tenth.
void CardGroup::ScaleSlotsAxis(int axis, float limit) {
    const float origin = axis == 0 ? m_set.pos.x : m_set.pos.y;
    const Card& last = m_slots[m_set.num_cards - 1];
    const float last_value = axis == 0 ? last.pos.x : last.pos.y;
    if (last_value == 0) {
        return;
    }
    // The limit is not relative to the group, so the origin comes off first. With the origin at
    // 10, the last card at -20 and a limit of -2, f is -12 / -20 = 0.6 and the card ends at -12. A
    // limit on the wrong side of the group gives a negative f, which the floor keeps from
    // reversing the cards.
    float f = (limit - origin) / last_value;
    if (f < kMinShrink) {
        f = kMinShrink;
    }
    for (Card& slot : m_slots) {
        if (axis == 0) {
            slot.pos.x *= f;
        } else {
            slot.pos.y *= f;
        }
    }
}

// The bound is taken in order of precedence: a distance below the group, an absolute y, then the
// end of the table. With none of them the flag is cleared, and the area test treats the column as
// open downward.
void CardGroup::LayoutColumnLimit() {
    float value;
    float end_y = 0;
    if (m_set.rel_y_limit != 0) {
        value = m_set.pos.y - m_set.rel_y_limit;
    } else if (m_set.max_render_y_flag) {
        value = m_set.max_render_y;
    } else if (m_cards->GetEndOfTableY(&end_y)) {
        value = end_y;
    } else {
        m_set.y_limit_flag = 0;
        return;
    }
    m_set.y_limit = value + m_cards->GetCardHeight();
    m_set.y_limit_flag = 1;
    if (m_set.num_cards >= 2) {
        const float last_y = m_slots[m_set.num_cards - 1].pos.y;
        if (last_y + m_set.pos.y < m_set.y_limit) {
            ScaleSlotsAxis(1, m_set.y_limit);
        }
    }
}

// Gives the largest x for a card, one card width short of the bound, and keeps it in x_limit for
// the area test. When it returns 0, *limit has not been set and must not be read.
char CardGroup::FindRightHandLimit(float* limit) {
    float end_x = 0;
    if (m_set.rel_x_limit != 0) {
        *limit = m_set.pos.x + m_set.rel_x_limit;
    } else if (m_set.max_render_x_flag) {
        *limit = m_set.max_render_x;
    } else if (m_cards->GetEndOfTableX(&end_x)) {
        *limit = end_x;
    } else {
        m_set.x_limit_flag = 0;
        return 0;
    }
    *limit -= m_cards->GetCardWidth();
    m_set.x_limit = *limit;
    m_set.x_limit_flag = 1;
    return 1;
}

void CardGroup::LayoutRowLimit() {
    float limit;
    // This comes before the card count is looked at, so x_limit is also current for a group with
    // one card or none.
    if (!FindRightHandLimit(&limit)) {
        return;
    }
    if (m_set.num_cards >= 2) {
        const float last_x = m_slots[m_set.num_cards - 1].pos.x;
        if (last_x + m_set.pos.x > limit) {
            ScaleSlotsAxis(0, limit);
        }
    }
}

void CardGroup::LayoutRightAlignedLimit() {
    if (m_set.num_cards < 2) {
        return;
    }
    const float w = m_cards->GetCardWidth();
    float end_x = 0;
    float limit;
    if (m_set.rel_x_limit != 0) {
        limit = m_set.pos.x - m_set.rel_x_limit - w;
    } else if (m_set.max_render_x_flag) {
        limit = m_set.max_render_x - w;
    } else if (m_cards->GetEndOfTableX(&end_x)) {
        limit = -end_x - w;
    } else {
        return;
    }
    const float last_x = m_slots[m_set.num_cards - 1].pos.x;
    if (last_x + m_set.pos.x < limit) {
        ScaleSlotsAxis(0, limit);
    }
}

char CardGroup::LayoutSpreadFan() {
    const float w = m_cards->GetCardWidth();
    const float h = m_cards->GetCardHeight();
    int n = m_set.align_num;
    if (n < 0) {
        DebugErrorAlt("char CardGroup::UpdateAlignment(int, float, float, float, float)",
                      "(%s) Invalid num cards for aligning", m_name);
        return 0;
    }
    if (n == 0) {
        n = CARDS_MAX_CARDS_IN_GROUP;
    }
    const float radius = h * m_set.fan[1];
    float d = atanf(m_set.fan[0] * w / (h / 2 + radius));
    const float largest = m_set.fan[2] * ENG_MATH_DEG_TO_RAD;
    // fan[2] caps the whole spread in degrees, and zero or less means no cap. Ten cards at 0.2 rad
    // against a cap of 1.5 rad get 1.5 / 9, about 0.167 each, so the first and last are exactly
    // the cap apart.
    if (m_set.fan[2] > 0 && (float)n * d > largest && n > 1) {
        d = largest / (float)(n - 1);
    }
    float s = 1;
    if (n > 1) {
        float limit;
        if (FindRightHandLimit(&limit)) {
            const float reach = radius * sinf((float)(n - 1) / 2 * d);
            if (reach > 0 && reach > limit) {
                s = limit / reach;
            }
        }
        float end_y = 0;
        float lower;
        char have_lower = 1;
        if (m_set.rel_y_limit != 0) {
            lower = m_set.pos.y + m_set.rel_y_limit;
        } else if (m_set.max_render_y_flag) {
            lower = m_set.max_render_y;
        } else if (m_cards->GetEndOfTableY(&end_y)) {
            lower = end_y;
        } else {
            have_lower = 0;
            lower = 0;
        }
        m_set.y_limit_flag = have_lower;
        if (have_lower) {
            m_set.y_limit = lower - h;
        }
    }
    for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        Card& slot = m_slots[i];
        // Angles lie evenly around zero: five cards get -2, -1, 0, 1 and 2 steps. s narrows the
        // angle instead of x, so the cards stay on the arc.
        const float a = ((float)i - (float)(n - 1) / 2) * d * s;
        slot.pos.x = radius * sinf(a);
        slot.pos.y = radius * cosf(a) - radius;
        slot.rot = {0, 0, -a};
        slot.two_sided = 0;
    }
    return 1;
}

char CardGroup::RefreshAlignment(int align_num, char use_values, float gap_frac_face_up, float gap_face_up,
                                 float gap_frac_face_down, float gap_face_down) {
    if (!m_set.setup) {
        return 0;
    }
    if (m_set.num_cards <= 0) {
        return 1;
    }
    if (!use_values) {
        return UpdateAlignment(align_num, 0, 0, 0, 0);
    }
    return UpdateAlignment(align_num, gap_frac_face_up, gap_face_up, gap_frac_face_down, gap_face_down);
}

// A negative align_num stands for the current number of cards, while zero keeps the stored count.
// The original places are copied even when the refresh returns 0, and each is set before its
// slot's callback runs.
char CardGroup::UpdateAligmentAndSetOrigPosAndRots(int align_num) {
    const char result = RefreshAlignment(align_num < 0 ? m_set.num_cards : align_num, 0, 0, 0, 0, 0);
    for (Card& slot : m_slots) {
        slot.orig_pos = slot.pos;
        slot.orig_rot = slot.rot;
        if (m_set.align_type != CARDS_ALIGN_STACKED) {
            slot.CallUpdateAdjustmentsCB();
        }
    }
    return result;
}

void CardGroup::SetPosLoosely(float x, float y, float z) {
    // These positions have to be read before m_set.pos changes, since the cards are held to them
    // afterwards.
    for (int i = 0; i < m_set.num_cards; i++) {
        m_slots[i].GetActualPos(&m_slots[i].scratch_pos);
    }
    if (m_set.align_type == CARDS_ALIGN_VERTICAL_FROM_TOP) {
        const float dx = x - m_set.pos.x;
        if (dx != 0) {
            if ((dx > 0 && m_set.angle < 0) || (dx < 0 && m_set.angle > 0)) {
                m_set.angle = 0;
            }
            const float sign = dx > 0 ? 1.0f : -1.0f;
            m_set.angle += sign * sqrtf(fabsf(dx)) * (-ENG_MATH_PI / 2) * 0.5f * eng_main_frames_per_second;
            if (m_set.angle < -1) m_set.angle = -1;
            if (m_set.angle > 1) m_set.angle = 1;
        }
    }
    m_set.pos = {x, y, z};
    for (int i = 0; i < m_set.num_cards; i++) {
        Card& slot = m_slots[i];
        // If the group goes from x 10 to 15, a card standing at 10 gets the offset -5 and so stays
        // at 10.
        slot.pos = {slot.scratch_pos.x - x, slot.scratch_pos.y - y, slot.scratch_pos.z - z};
        slot.UpdateMatrix();
    }
    UpdateMatrix();
    m_loose_move = 1;
}

void CardGroup::TickAlignment() {
    // num_cards and max_cards are both divisors in the easing below, so zero must not get past
    // here.
    if (!m_set.setup || !m_loose_move || m_set.num_cards <= 0 || m_set.max_cards <= 0) {
        return;
    }
    if (m_set.align_type == CARDS_ALIGN_NONE || m_set.align_type == CARDS_ALIGN_STACKED) {
        UpdateAlignment(0, 0, 0, 0, 0);
        m_loose_move = 0;
        return;
    }
    const float frame = eng_main_frames_per_second;
    const int n = m_set.num_cards;
    const int cap = m_set.max_cards;
    // UpdateAlignment overwrites pos, so the current places are set aside first. Afterwards pos
    // holds the target and scratch_pos the start; only x and y are eased between them.
    for (int j = 0; j < n; j++) {
        m_slots[j].scratch_pos = m_slots[j].pos;
    }
    UpdateAlignment(0, 0, 0, 0, 0);
    char moved = 0;
    for (int j = 0; j < n; j++) {
        Card& c = m_slots[j];
        float dx, dy;
        if (j == 0) {
            dx = c.pos.x - c.scratch_pos.x;
            dy = c.pos.y - c.scratch_pos.y;
        } else {
            const Card& prev = m_slots[j - 1];
            // The distance left is measured as if the card had already shared the shift of the one
            // before it. If both stood at -5 with target 0 and the previous card is now at -4, dx
            // is 4 and not 5, so the cards follow each other like a chain.
            dx = c.pos.x - (c.scratch_pos.x - prev.scratch_pos.x + prev.pos.x);
            dy = c.pos.y - (c.scratch_pos.y - prev.scratch_pos.y + prev.pos.y);
        }
        // A card this close keeps its earlier place, so a settled group can rest up to 0.01 from
        // its exact layout on either axis.
        if (fabsf(dx) < 0.01f && fabsf(dy) < 0.01f) {
            c.pos.x = c.scratch_pos.x;
            c.pos.y = c.scratch_pos.y;
        } else {
            // The factor falls with the slot number and grows when the group holds fewer cards
            // than it may. With cap 10 and n 5, slot 1 gets (0.72 + 0.15) * 2 = 1.74.
            float k = (((float)(cap - j) / (float)cap) * 0.8f + 0.15f) * ((float)cap / (float)n);
            if (j == 0) k *= 0.7f;
            if (j == n - 1) k *= 1.1f;
            c.pos.x = c.scratch_pos.x + dx * k * frame * 30;
            c.pos.y = c.scratch_pos.y + dy * k * frame * 30;
            moved = 1;
        }
        c.UpdateMatrix();
    }
    char turned = 0;
    if (m_set.align_type == CARDS_ALIGN_VERTICAL_FROM_TOP && m_set.angle != 0) {
        const float step = m_set.angle * -6.0f * frame;
        const float next = m_set.angle + step;
        // A long step could carry the angle past zero, so a change of sign ends at zero: 0.5 with
        // a frame of 0.2 steps by -0.6 and becomes 0, not -0.1.
        m_set.angle = ((m_set.angle > 0 && next < 0) || (m_set.angle < 0 && next > 0)) ? 0 : next;
        turned = 1;
        UpdateMatrix();
    }
    if (!moved && !turned) {
        m_loose_move = 0;
    }
}

// Walks down from the last slot, because later cards lie over earlier ones, and returns the first
// hit or -1. In a stack only the top card is asked.
template <typename Hit>
int CardGroup::TopmostSlotHit(Hit hit) const {
    if (!m_set.setup || m_set.num_cards <= 0) {
        return -1;
    }
    if (m_set.align_type == CARDS_ALIGN_STACKED) {
        const int top = m_set.num_cards - 1;
        return hit(m_slots[top]) ? top : -1;
    }
    for (int i = m_set.num_cards - 1; i >= 0; i--) {
        if (hit(m_slots[i])) {
            return i;
        }
    }
    return -1;
}

int CardGroup::GetCardNumberThatCursorIsInside(int screen_x, int screen_y) const {
    return TopmostSlotHit([&](const Card& card) { return card.IsCursorInside(screen_x, screen_y); });
}

int CardGroup::GetCardNumberThatPointIsInside(float x, float y) const {
    return TopmostSlotHit([&](const Card& card) { return card.IsPointInside(x, y); });
}

// Tests the area set by the alignment, not each card, so an empty stack or column can be hit too.
// The outputs take the group's coordinate across the run of cards and free_x or free_y along it.
// They may be null, and are left untouched on 0.
char CardGroup::IsScreenPointInsideGroupArea(float x, float y, float free_x, float free_y, float* out_x,
                                             float* out_y) const {
    if (!m_set.setup || m_set.max_cards < 1) {
        return 0;
    }
    if (!m_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cards class", m_name);
        return 0;
    }
    const float w = m_cards->GetCardHalfWidth();
    const float h = m_cards->GetCardHalfHeight();
    const float gx = m_set.pos.x, gy = m_set.pos.y;
    char inside = 0;
    float rx = 0, ry = 0;
    switch (m_set.align_type) {
        case CARDS_ALIGN_STACKED:
            inside = x >= gx - w && x < gx + w && y > gy - h && y <= gy + h;
            rx = gx;
            ry = gy;
            break;
        case CARDS_ALIGN_VERTICAL_FROM_TOP:
            inside = x >= gx - w && x < gx + w && y <= gy + h && (!m_set.y_limit_flag || y > m_set.y_limit + h);
            rx = gx;
            ry = free_y;
            break;
        case CARDS_ALIGN_HORIZONTAL_FROM_LEFT:
            inside = y >= gy - h && y < gy + h && x >= gx - w && (!m_set.x_limit_flag || x < m_set.x_limit - w);
            rx = free_x;
            ry = gy;
            break;
        case CARDS_ALIGN_HORIZONTAL_CENTRED:
            inside = y >= gy - h && y < gy + h && m_set.num_cards > 0 && x >= gx + m_slots[0].pos.x - w &&
                     x <= gx + m_slots[m_set.num_cards - 1].pos.x + w;
            rx = free_x;
            ry = gy;
            break;
        case CARDS_ALIGN_HORIZONTAL_FROM_RIGHT:
        case CARDS_ALIGN_HAND_FAN:
        case CARDS_ALIGN_HAND_FAN_MIRRORED:
        case CARDS_ALIGN_VERTICAL_8:
        case CARDS_ALIGN_VERTICAL_9:
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Group alignment %d not implemented yet", m_name,
                          (int)m_set.align_type);
            return 0;
        default:
            return 0;
    }
    if (!inside) {
        return 0;
    }
    if (out_x) *out_x = rx;
    if (out_y) *out_y = ry;
    return 1;
}

char CardGroup::GetMinMaxPoints(float* min_x, float* min_y, float* max_x, float* max_y, char temp_card) {
    float lx = 0, ly = 0, hx = 0, hy = 0;
    if (m_set.num_cards <= 0) {
        if (min_x) *min_x = 0;
        if (min_y) *min_y = 0;
        if (max_x) *max_x = 0;
        if (max_y) *max_y = 0;
        if (temp_card != 1 && temp_card != 2) {
            return 0;
        }
        const char added = AddCard(temp_card == 2 ? 1 : 0, CARDS_SUIT_HEARTS, CARDS_RANK_KING, 0, 1);
        char result = 0;
        if (added) {
            result = GetMinMaxPoints(min_x, min_y, max_x, max_y, 0);
        }
        // The group was empty on entry, so this takes away only the temporary card.
        RemoveAllCards();
        UpdateVars(1);
        return result;
    }
    if (m_set.num_cards == 1) {
        return m_slots[0].GetMinMaxPoints(min_x, min_y, max_x, max_y);
    }
    DebugNote(0, "Not checked to be ok.");
    char any = 0;
    for (int i = 0; i < m_set.num_cards; i++) {
        float a, b, c, d;
        if (!m_slots[i].GetMinMaxPoints(&a, &b, &c, &d)) {
            continue;
        }
        // The first card with valid points sets the bounds, because starting from zero would pull
        // in the origin: x ranges 5 to 8 and 7 to 10 must give 5 and 10, not 0 and 10.
        if (!any) {
            lx = a;
            ly = b;
            hx = c;
            hy = d;
            any = 1;
        } else {
            lx = fminf(lx, a);
            ly = fminf(ly, b);
            hx = fmaxf(hx, c);
            hy = fmaxf(hy, d);
        }
    }
    if (min_x) *min_x = lx;
    if (min_y) *min_y = ly;
    if (max_x) *max_x = hx;
    if (max_y) *max_y = hy;
    return any;
}
