// Card.cpp: one card on the table: its value, face, place relative to its group, misalignment and transform.
#include "Card.h"

#include <cmath>
#include <cstring>

#include "CardsCore.h"
#include "CardsBasic.h"
#include "EngDebug.h"
#include "EngRandom.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"

namespace {

void SetVec(Vector3d* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
}

const Vector3d kZero = {0, 0, 0};

// A gap multiplier up to max away from 1, as often widening as narrowing.
float RandomGapMult(float max) {
    // With max 0.2, mult lies between 0.8 and 1, and the widening case inverts it to at most 1.25.
    // max must stay below 1, or mult could reach zero and have no inverse.
    const float mult = 1.0f - EngMiscRandRangeFloat(0, max, 0);
    return EngMiscRandChance(1) ? 1.0f / mult : mult;
}

}  // namespace

Card::Card() : cards(nullptr) {
    matrix.SetIdentityMatrix();
    Reset();
}

Card::Card(CardsCore* manager) : cards(manager) {
    matrix.SetIdentityMatrix();
    Reset();
}

// A card built from plain values has no manager, so it gets no random misalignment, and the tests
// that need the card's size fail on it. A null basic leaves it as Reset made it, without suit or
// rank.
Card::Card(const CardBasic* basic) : cards(nullptr) {
    matrix.SetIdentityMatrix();
    Reset();
    if (basic) {
        Init(nullptr, 1, (CardsSuit)basic->suit, (CardsRank)basic->rank, 0, 0, 0, 0);
    }
}

Card::Card(const CardTiny* tiny) : cards(nullptr) {
    matrix.SetIdentityMatrix();
    Reset();
    if (tiny) {
        Init(nullptr, 1, (CardsSuit)tiny->suit, (CardsRank)tiny->rank, tiny->deck_num, 0, 0, 0);
    }
}

Card::Card(CardsSuit suit_value, CardsRank rank_value, EngUInt8 deck) : cards(nullptr) {
    matrix.SetIdentityMatrix();
    Reset();
    Init(nullptr, 1, suit_value, rank_value, deck, 0, 0, 0);
}

// The only constructor that hands Init a manager, so random gaps can be drawn from its settings.
// The card isn't in a group yet, so rand_turn stays 0.
Card::Card(CardsCore* manager, char face, CardsSuit suit_value, CardsRank rank_value, EngUInt8 deck) : cards(manager) {
    matrix.SetIdentityMatrix();
    Reset();
    Init(manager, face, suit_value, rank_value, deck, 0, 0, 0);
}

// Returns every field to its default except the manager pointer, which survives. The matrix is
// rebuilt last because it depends on the position, rotation, scale and turn set above.
void Card::Reset() {
    actual_pos = kZero;
    display[0] = '?';
    display[1] = '?';
    display[2] = 0;
    group = nullptr;
    suit = CARDS_SUIT_NONE;
    rank = CARDS_RANK_NONE;
    deck_num = 0;
    face_up = 0;
    two_sided = 0;
    orig_pos = pos = scratch_pos = orig_rot = rot = kZero;
    owner_floats[0] = owner_floats[1] = owner_floats[2] = 0;
    scaled = 0;
    SetVec(&scale, 1, 1, 1);
    rand_gap_mult_h = rand_gap_mult_v = rand_offset_h = rand_offset_v = rand_turn = 0;
    extra_spacing_x = extra_spacing_y = 0;
    // -1 means there is no face to draw, as for a card without a rank.
    card_num = -1;
    hidden = selected = turning = 0;
    owner_value1 = owner_value2 = 0;
    UpdateMatrix();
}

// Gives the card a new identity and place. The group, scale, two-sided, hidden and selected flags
// and the owner values are kept; call Reset first to clear those too.
char Card::Init(CardsCore* manager, char face, CardsSuit suit_value, CardsRank rank_value, EngUInt8 deck, float x,
                float y, float z) {
    cards = manager;
    suit = suit_value;
    rank = rank_value;
    face_up = face;
    deck_num = deck;
    // Must follow the suit and rank, from which the number is derived.
    InitTextureNumber();
    SetVec(&orig_pos, x, y, z);
    SetVec(&pos, x, y, z);
    orig_rot = rot = kZero;
    rand_gap_mult_h = rand_gap_mult_v = rand_offset_h = rand_offset_v = rand_turn = 0;
    extra_spacing_x = extra_spacing_y = 0;
    turning = 0;
    // Needs the manager set above, and must come before UpdateMatrix because the random turn is
    // part of the matrix.
    InitRandomAligments();
    UpdateMatrix();
    return 1;
}

char Card::SetSuitAndRank(CardsSuit suit_value, CardsRank rank_value) {
    return SetSuitAndRank((int)suit_value, (int)rank_value);
}

// A negative suit or a rank of 0 or less leaves the current one alone, so either can be changed by
// itself: -1 and 12 keep the suit and set rank 12. It follows that a rank can't be cleared through
// this method.
char Card::SetSuitAndRank(int suit_value, int rank_value) {
    if (suit_value >= 0) {
        suit = (CardsSuit)suit_value;
    }
    if (rank_value > 0) {
        rank = (CardsRank)rank_value;
    }
    InitTextureNumber();
    return 1;
}

// Call after any change of suit or rank. Without a rank the number is -1, which FaceTexture and
// DrawCardFace treat as nothing to draw.
void Card::InitTextureNumber() {
    card_num = rank <= 0 ? -1 : (EngInt16)CardsGetNumberFromSuitAndRank(suit, rank);
}

// Moves the resting place. With keep_offset the card keeps its current distance from it: resting
// at x 2 but standing at 5, a move to 10 puts it at 13. Without it the card jumps to the new
// resting place.
void Card::SetOrigPos(float x, float y, float z, char keep_offset, char call_adjustments) {
    // Taken before orig_pos is overwritten, since the old offset can't be worked out afterwards.
    const Vector3d offset = {pos.x - orig_pos.x, pos.y - orig_pos.y, pos.z - orig_pos.z};
    SetVec(&orig_pos, x, y, z);
    if (keep_offset) {
        SetVec(&pos, x + offset.x, y + offset.y, z + offset.z);
    } else {
        pos = orig_pos;
    }
    // The callback runs before UpdateMatrix, so any change it makes to the card's place still
    // reaches the matrix.
    if (call_adjustments && cards && cards->HasCardAdjustmentsCB()) {
        cards->CallCardAdjustmentsCB(this);
    }
    UpdateMatrix();
}

// A null position or rotation means zero here, whereas SetPos and SetRot ignore null and change
// nothing. The resting place isn't touched.
void Card::SetPosRotAndScale(const Vector3d* position, const Vector3d* rotation, const Vector3d* scaling) {
    pos = position ? *position : kZero;
    rot = rotation ? *rotation : kZero;
    // The flag is raised only for a real change of size, so UpdateMatrix can skip the scaling step
    // for ordinary cards.
    if (scaling && (scaling->x != 1.0f || scaling->y != 1.0f || scaling->z != 1.0f)) {
        scale = *scaling;
        scaled = 1;
    } else {
        SetVec(&scale, 1, 1, 1);
        scaled = 0;
    }
    UpdateMatrix();
}

void Card::SetPosAndRot(const Vector3d* position, const Vector3d* rotation) {
    pos = position ? *position : kZero;
    rot = rotation ? *rotation : kZero;
    // Clearing the flag is enough to draw at normal size, because UpdateMatrix doesn't read scale
    // without it.
    scaled = 0;
    UpdateMatrix();
}

void Card::SetPos(const Vector3d* position) {
    if (!position) {
        return;
    }
    pos = *position;
    UpdateMatrix();
}

void Card::SetRot(const Vector3d* rotation) {
    if (!rotation) {
        return;
    }
    rot = *rotation;
    UpdateMatrix();
}

// Only stores the values; neither pos nor the matrix changes here.
void Card::SetExtraSpacingWithinGroup(float x, float y) {
    extra_spacing_x = x;
    extra_spacing_y = y;
}

void Card::CallUpdateAdjustmentsCB() {
    if (cards) {
        cards->CallCardAdjustmentsCB(this);
    }
}

// Copies everything except the manager and the group, which describe where this card lives. The
// copied pos is therefore read relative to this card's own group.
char Card::CopyFromOtherCard(const Card* other) {
    if (!other) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    CardsCore* keep_cards = cards;
    CardGroup* keep_group = group;
    *this = *other;
    cards = keep_cards;
    group = keep_group;
    return 1;
}

// Rebuilds the matrix that drawing uses, so it must run after any change to pos, rot, scale or
// rand_turn. Each step goes in front of the previous ones and so acts earlier: a point is scaled,
// turned about Y, then Z, then X, and finally moved. Reordering the steps would change how a card
// looks when it has more than one rotation.
void Card::UpdateMatrix() {
    matrix.SetTranslateMatrix(pos.x, pos.y, pos.z);
    EngMatrix step;
    if (rot.x != 0) {
        step.SetRotateXMatrix(rot.x);
        matrix.PreMultiplyByMatrix(&step);
    }
    if (rot.z != 0 || rand_turn != 0) {
        // The random turn is added only here and never stored in rot, so GetRot and
        // GetCornerPoints see the card without it.
        step.SetRotateZMatrix(rot.z + rand_turn);
        matrix.PreMultiplyByMatrix(&step);
    }
    if (rot.y != 0) {
        step.SetRotateYMatrix(rot.y);
        matrix.PreMultiplyByMatrix(&step);
    }
    if (scaled) {
        step.SetScaleMatrix(scale.x, scale.y, scale.z);
        matrix.PreMultiplyByMatrix(&step);
    }
}

// Draws the card's random untidiness. Gaps and offsets depend on limits from the manager, the turn
// on a range from the group; whichever is missing gives 0. The matrix isn't rebuilt here, so the
// caller does that afterwards.
void Card::InitRandomAligments() {
    float max_h = 0, max_v = 0;
    const char gap_h = cards && cards->GetRandomGapHorizontal(&max_h);
    const char gap_v = cards && cards->GetRandomGapVertical(&max_v);
    // Without a random gap the multiplier is 0 rather than 1, so code that reads it can't simply
    // multiply by it.
    rand_gap_mult_v = gap_v ? RandomGapMult(max_v) : 0;
    rand_gap_mult_h = gap_h ? RandomGapMult(max_h) : 0;
    rand_offset_h = gap_h ? EngMiscRandRangeFloat(0, max_h, 1) : 0;
    rand_offset_v = gap_v ? EngMiscRandRangeFloat(0, max_v, 1) : 0;
    const float range = group ? group->GetZAngleRandomAdjustment(this) : 0;
    rand_turn = range > 0 ? EngMiscRandRangeFloat(0, range, 1) : 0;
}

void Card::GetPos(Vector3d* out) const {
    if (out) *out = pos;
}

void Card::GetRot(Vector3d* out) const {
    if (out) *out = rot;
}

// The pointer leads to a field of this card, which the next call overwrites. Use the other form to
// keep a copy.
Vector3d* Card::GetActualPos() {
    GetActualPos(&actual_pos);
    return &actual_pos;
}

// Adds the group's position to the card's own; the group's angle plays no part. Without a group
// the result is just pos.
void Card::GetActualPos(Vector3d* out) const {
    if (!out) {
        return;
    }
    *out = pos;
    if (group) {
        const Vector3d* g = group->GetPos();
        out->x += g->x;
        out->y += g->y;
        out->z += g->z;
    }
}

// Leaves the deck number out, so with several decks in play any copy of the card matches.
char Card::Is(int suit_value, int rank_value) const {
    return suit == suit_value && rank == rank_value;
}

char Card::Is(int suit_value, int rank_value, int deck) const {
    return suit == suit_value && rank == rank_value && deck_num == deck;
}

char Card::Is(const CardTiny* card) const {
    return card ? Is(card->suit, card->rank, card->deck_num) : 0;
}

char Card::Is(const CardBasic* card) const {
    return card ? Is(card->suit, card->rank) : 0;
}

// An ace may be held as 1 or 14 and counts as 1 either way. Anything outside 1 to 14 gives 0.
int Card::GetRankValueAces1() const {
    if (rank == 1 || rank == 14) return 1;
    if (rank >= 2 && rank <= 13) return rank;
    return 0;
}

// Ranks 10 to 13 all count 10, so rank 12 gives 10 and rank 9 still gives 9.
int Card::GetRankValueAces1Courts10() const {
    if (rank == 1 || rank == 14) return 1;
    if (rank >= 2 && rank <= 9) return rank;
    if (rank >= 10 && rank <= 13) return 10;
    return 0;
}

// Fills the card's own buffer with rank, suit and terminator on each call. The string lasts as
// long as the card and follows its later changes only when this is called again.
const char* Card::GetDisplayString() {
    display[0] = CardsGetDisplayRankChar(rank);
    display[1] = CardsGetDisplaySuitChar(suit);
    display[2] = 0;
    return display;
}

// Packs the card into a plain record that SetupFromCompactCard reads back. The manager, group,
// display text, actual position and matrix are left out; the matrix is rebuilt on loading.
char Card::FillCompactCard(CardCompact* out) const {
    if (!out) {
        return 0;
    }
    // Cleared first, so bytes that no field covers don't carry leftover memory into the record.
    memset(out, 0, sizeof(*out));
    out->suit = (EngInt8)suit;
    out->rank = (EngInt8)rank;
    out->deck_num = deck_num;
    out->face_up = (EngUInt8)face_up;
    out->two_sided = (EngUInt8)two_sided;
    const Vector3d* vecs[5] = {&orig_pos, &pos, &scratch_pos, &orig_rot, &rot};
    // The five vectors fill place[0] to place[14]: rot, at i = 4, lands in 12 to 14. The owner's
    // three floats follow in 15 to 17. SetupFromCompactCard relies on this same order.
    for (int i = 0; i < 5; i++) {
        out->place[i * 3] = vecs[i]->x;
        out->place[i * 3 + 1] = vecs[i]->y;
        out->place[i * 3 + 2] = vecs[i]->z;
    }
    out->place[15] = owner_floats[0];
    out->place[16] = owner_floats[1];
    out->place[17] = owner_floats[2];
    out->scaled = (EngUInt8)scaled;
    // The order is part of the record, so a change here needs the same change in the indexes
    // SetupFromCompactCard uses.
    const float shape[10] = {scale.x,       scale.y,       scale.z,   rand_gap_mult_h, rand_gap_mult_v,
                             rand_offset_h, rand_offset_v, rand_turn, extra_spacing_x, extra_spacing_y};
    memcpy(out->shape, shape, sizeof(shape));
    out->card_num = card_num;
    out->hidden = (EngUInt8)hidden;
    out->selected = (EngUInt8)selected;
    out->turning = (EngUInt8)turning;
    out->owner_value1 = owner_value1;
    out->owner_value2 = owner_value2;
    return 1;
}

// Keeps only suit, rank and deck number; the position and the side showing are lost.
char Card::FillCardTiny(CardTiny* out) const {
    if (!out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    out->suit = (EngInt8)suit;
    out->rank = (EngInt8)rank;
    out->deck_num = deck_num;
    return 1;
}

char Card::FillCardBasic(CardBasic* out) const {
    if (!out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    out->suit = (EngInt8)suit;
    out->rank = (EngInt8)rank;
    return 1;
}

char Card::FillCardFacedBasic(CardFacedBasic* out) const {
    if (!out) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    out->suit = (EngInt8)suit;
    out->rank = (EngInt8)rank;
    out->face_up = (EngUInt8)face_up;
    return 1;
}

// The reverse of FillCompactCard. The manager and group stay as they were, so the loaded position
// is relative to the group the card is already in.
char Card::SetupFromCompactCard(const CardCompact* in) {
    if (!in) {
        return 0;
    }
    // The stored card number, set below, overrides the one this computes.
    SetSuitAndRank(in->suit, in->rank);
    deck_num = in->deck_num;
    face_up = (char)in->face_up;
    two_sided = (char)in->two_sided;
    Vector3d* vecs[5] = {&orig_pos, &pos, &scratch_pos, &orig_rot, &rot};
    for (int i = 0; i < 5; i++) {
        SetVec(vecs[i], in->place[i * 3], in->place[i * 3 + 1], in->place[i * 3 + 2]);
    }
    owner_floats[0] = in->place[15];
    owner_floats[1] = in->place[16];
    owner_floats[2] = in->place[17];
    scaled = (char)in->scaled;
    SetVec(&scale, in->shape[0], in->shape[1], in->shape[2]);
    rand_gap_mult_h = in->shape[3];
    rand_gap_mult_v = in->shape[4];
    rand_offset_h = in->shape[5];
    rand_offset_v = in->shape[6];
    rand_turn = in->shape[7];
    extra_spacing_x = in->shape[8];
    extra_spacing_y = in->shape[9];
    hidden = (char)in->hidden;
    selected = (char)in->selected;
    turning = (char)in->turning;
    owner_value1 = in->owner_value1;
    owner_value2 = in->owner_value2;
    card_num = in->card_num;
    // The record holds no matrix, so this has to come after the position, rotation, scale and turn
    // are all loaded.
    UpdateMatrix();
    return 1;
}

// Changes only what the card is. Place and side are kept, and since the matrix depends on neither
// suit nor rank, it needs no rebuilding.
char Card::SetFromCardTiny(const CardTiny* in) {
    if (!in) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    SetSuitAndRank(in->suit, in->rank);
    deck_num = in->deck_num;
    return 1;
}

char Card::SetFromCardBasic(const CardBasic* in) {
    if (!in) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    SetSuitAndRank(in->suit, in->rank);
    return 1;
}

char Card::SetFromCardFacedBasic(const CardFacedBasic* in) {
    if (!in) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    SetSuitAndRank(in->suit, in->rank);
    face_up = (char)in->face_up;
    UpdateMatrix();
    return 1;
}

// Finds the corners on the table plane, using only the turn about Z; tilt, scale and the random
// turn are ignored. Any output pointer may be null. Without a manager the card's size is unknown,
// so it returns 0 and leaves the outputs alone.
char Card::GetCornerPoints(Vector2d* top_left, Vector2d* bottom_left, Vector2d* top_right,
                           Vector2d* bottom_right) const {
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards class");
        return 0;
    }
    const float w = cards->GetCardHalfWidth();
    const float h = cards->GetCardHalfHeight();
    float cx = pos.x, cy = pos.y, t = rot.z;
    if (group) {
        cx += group->GetPos()->x;
        cy += group->GetPos()->y;
        t += group->GetAngle();
    }
    Vector2d tl, bl, tr, br;
    if (t == 0) {
        tl = {cx - w, cy + h};
        bl = {cx - w, cy - h};
        tr = {cx + w, cy + h};
        br = {cx + w, cy - h};
    } else {
        // r is half the diagonal and a the angle from the centre to the top-right corner. Half
        // sizes 3 and 4 give r = 5 and a of about 0.927; at no turn that leads back to the offset
        // 3, 4, as in the plain branch.
        const float r = sqrtf(w * w + h * h);
        const float a = w == 0 ? 0.0f : atanf(h / w);
        const Vector2d off_tr = {r * cosf(t + a), r * sinf(t + a)};
        const Vector2d off_br = {r * cosf(t - a), r * sinf(t - a)};
        tr = {cx + off_tr.x, cy + off_tr.y};
        br = {cx + off_br.x, cy + off_br.y};
        // Opposite corners mirror each other through the centre, so the left pair comes from
        // subtracting the right pair's offsets.
        bl = {cx - off_tr.x, cy - off_tr.y};
        tl = {cx - off_br.x, cy - off_br.y};
    }
    if (top_left) *top_left = tl;
    if (bottom_left) *bottom_left = bl;
    if (top_right) *top_right = tr;
    if (bottom_right) *bottom_right = br;
    return 1;
}

// Gives the upright box around the card, which grows or changes shape as the card turns: half
// sizes 3 and 4 after a quarter turn span 4 either side in x and 3 in y. On failure the outputs
// are set to 0.
char Card::GetMinMaxPoints(float* min_x, float* min_y, float* max_x, float* max_y) const {
    Vector2d p[4];
    if (!GetCornerPoints(&p[0], &p[1], &p[2], &p[3])) {
        if (min_x) *min_x = 0;
        if (min_y) *min_y = 0;
        if (max_x) *max_x = 0;
        if (max_y) *max_y = 0;
        return 0;
    }
    float lx = p[0].x, ly = p[0].y, hx = p[0].x, hy = p[0].y;
    for (int i = 1; i < 4; i++) {
        lx = fminf(lx, p[i].x);
        ly = fminf(ly, p[i].y);
        hx = fmaxf(hx, p[i].x);
        hy = fmaxf(hy, p[i].y);
    }
    if (min_x) *min_x = lx;
    if (min_y) *min_y = ly;
    if (max_x) *max_x = hx;
    if (max_y) *max_y = hy;
    return 1;
}

// Tests a point on the table plane against the card. Cards with no turn of their own get a plain
// box test; turned ones are measured along their edges.
char Card::IsPointInside(float x, float y) const {
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards class");
        return 0;
    }
    if (rot.z == 0) {
        const float w = cards->GetCardHalfWidth();
        const float h = cards->GetCardHalfHeight();
        float cx = pos.x, cy = pos.y;
        if (group) {
            cx += group->GetPos()->x;
            cy += group->GetPos()->y;
        }
        // The left and bottom edges count as inside, the right and top ones don't, so two cards
        // lying edge to edge never both claim a point on the shared line.
        return (x >= cx - w && x < cx + w && y >= cy - h && y < cy + h) ? 1 : 0;
    }
    Vector2d tl, bl, tr;
    if (!GetCornerPoints(&tl, &bl, &tr, nullptr)) {
        return 0;
    }
    // Projections of the point onto the top edge and the left edge, both measured from the top-left corner.
    const float ex = tr.x - tl.x, ey = tr.y - tl.y;
    const float lx = bl.x - tl.x, ly = bl.y - tl.y;
    const float px = x - tl.x, py = y - tl.y;
    const float along_top = px * ex + py * ey;
    const float along_left = px * lx + py * ly;
    // Each projection is still multiplied by its edge's length, so it is compared with the length
    // squared and no square root is needed. On an edge 6 long, a point halfway gives 3 * 6 = 18
    // against a limit of 36.
    return (along_top >= 0 && along_top <= ex * ex + ey * ey && along_left >= 0 &&
            along_left <= lx * lx + ly * ly)
               ? 1
               : 0;
}

// Turns the cursor into a point at the card's own height above the table, then tests that point.
// The height matters because the same screen position meets different table points at different
// heights. If the group is missing or not set up, an error is logged and the card's z is used
// alone.
char Card::IsCursorInside(int screen_x, int screen_y) const {
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards class");
        return 0;
    }
    float z = pos.z;
    if (group && group->IsSetup()) {
        z += group->GetPos()->z;
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parent Not Ok");
    }
    float x = 0, y = 0;
    if (!cards->Get3dPointUnderCursor(screen_x, screen_y, z, &x, &y)) {
        return 0;
    }
    return IsPointInside(x, y);
}

namespace {

// Copies bytes rather than writing through a cast pointer, so the offset needn't suit the value's
// alignment.
void PutBytes(EngUInt8* out, int offset, const void* value, size_t size) {
    memcpy(out + offset, value, size);
}

void PutVec(EngUInt8* out, int offset, const Vector3d* v) {
    // Going through a float array fixes the stored form at 12 bytes in x, y, z order, whatever the
    // layout of Vector3d.
    const float f[3] = {v->x, v->y, v->z};
    memcpy(out + offset, f, sizeof(f));
}

void GetVec(const EngUInt8* in, int offset, Vector3d* v) {
    float f[3];
    memcpy(f, in + offset, sizeof(f));
    SetVec(v, f[0], f[1], f[2]);
}

}  // namespace

// Writes the card at fixed offsets, which ReadBytes and AreStoredValuesInRange repeat; all three
// must change together. out must have room for CARD_BYTES. The manager and group pointers aren't
// written, as an address means nothing once reloaded.
void Card::WriteBytes(EngUInt8* out) const {
    // The fields leave gaps, such as bytes 19 to 23, and clearing first makes those zero.
    memset(out, 0, CARD_BYTES);
    PutVec(out, 4, &actual_pos);
    PutBytes(out, 16, display, 3);
    // Widened to 32 bits so the stored size doesn't depend on how large the enums are.
    const EngInt32 s = suit, r = rank;
    PutBytes(out, 24, &s, 4);
    PutBytes(out, 28, &r, 4);
    out[32] = deck_num;
    out[33] = (EngUInt8)face_up;
    out[34] = (EngUInt8)two_sided;
    PutVec(out, 36, &orig_pos);
    PutVec(out, 48, &pos);
    PutVec(out, 60, &scratch_pos);
    PutVec(out, 72, &orig_rot);
    PutVec(out, 84, &rot);
    PutBytes(out, 96, owner_floats, 12);
    out[108] = (EngUInt8)scaled;
    PutVec(out, 112, &scale);
    const float values[7] = {rand_gap_mult_h, rand_gap_mult_v, rand_offset_h, rand_offset_v,
                             rand_turn,       extra_spacing_x, extra_spacing_y};
    // Seven floats take 28 bytes, from 124 to 151, so the card number at 152 follows directly.
    PutBytes(out, 124, values, sizeof(values));
    PutBytes(out, 152, &card_num, 2);
    out[154] = (EngUInt8)hidden;
    out[155] = (EngUInt8)selected;
    out[156] = (EngUInt8)turning;
    PutBytes(out, 160, &owner_value1, 4);
    PutBytes(out, 164, &owner_value2, 4);
    PutBytes(out, 168, matrix.m, 64);
}

// Loads what WriteBytes stored and leaves the manager and group as they are. Suit, rank and card
// number are taken unchecked; AreStoredValuesInRange tests those on the same bytes.
void Card::ReadBytes(const EngUInt8* in) {
    GetVec(in, 4, &actual_pos);
    memcpy(display, in + 16, 3);
    // Ends the string whatever the stored third byte was, so display can always be read as text.
    display[2] = 0;
    EngInt32 s, r;
    memcpy(&s, in + 24, 4);
    memcpy(&r, in + 28, 4);
    suit = (CardsSuit)s;
    rank = (CardsRank)r;
    deck_num = in[32];
    face_up = (char)in[33];
    two_sided = (char)in[34];
    GetVec(in, 36, &orig_pos);
    GetVec(in, 48, &pos);
    GetVec(in, 60, &scratch_pos);
    GetVec(in, 72, &orig_rot);
    GetVec(in, 84, &rot);
    memcpy(owner_floats, in + 96, 12);
    scaled = (char)in[108];
    GetVec(in, 112, &scale);
    float values[7];
    memcpy(values, in + 124, sizeof(values));
    rand_gap_mult_h = values[0];
    rand_gap_mult_v = values[1];
    rand_offset_h = values[2];
    rand_offset_v = values[3];
    rand_turn = values[4];
    extra_spacing_x = values[5];
    extra_spacing_y = values[6];
    memcpy(&card_num, in + 152, 2);
    hidden = (char)in[154];
    selected = (char)in[155];
    turning = (char)in[156];
    memcpy(&owner_value1, in + 160, 4);
    memcpy(&owner_value2, in + 164, 4);
    // The matrix is taken as stored rather than rebuilt, so it matches the card as it was when
    // written.
    memcpy(matrix.m, in + 168, 64);
}

// Checks raw bytes without needing a card. The values for no suit, no rank and no face (-1) are
// accepted, because a card that has only been reset holds them and may be stored too.
char Card::AreStoredValuesInRange(const EngUInt8* in) {
    EngInt32 s, r;
    EngInt16 n;
    memcpy(&s, in + 24, 4);
    memcpy(&r, in + 28, 4);
    memcpy(&n, in + 152, 2);
    return s >= CARDS_SUIT_NONE && s <= CARDS_SUIT_CLUBS && r >= CARDS_RANK_NONE && r <= CARDS_RANK_ACE && n >= -1 &&
           n <= 55;
}

// Copies the resting and current place, both rotations and the gap multipliers. The random
// offsets, random turn and scale of the target stay, so the rebuilt matrix may still differ from
// the source's.
char CardsSetCardPosToAnotherCardPos(Card* to, const Card* from) {
    if (!to || !from) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    to->orig_pos = from->orig_pos;
    to->pos = from->pos;
    to->orig_rot = from->orig_rot;
    to->rot = from->rot;
    to->rand_gap_mult_h = from->rand_gap_mult_h;
    to->rand_gap_mult_v = from->rand_gap_mult_v;
    to->UpdateMatrix();
    return 1;
}

// Copies a whole card, then decides whose place the target has. Without keep_source_pos it goes
// back to where it was; keep_source_misalign then brings in the source's rotation and gap
// multipliers alone.
char CardsCopyCard(Card* to, const Card* from, char keep_source_pos, char keep_source_misalign) {
    if (!to || !from) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    if (to == from) {
        return 1;
    }
    // Saved before the copy overwrites it, since the target's old place may be needed below.
    const Card old = *to;
    *to = *from;
    if (!keep_source_pos) {
        CardsSetCardPosToAnotherCardPos(to, &old);
    }
    // Must come after the place is restored, which has just put the old rotation and multipliers
    // back. If keep_source_pos was set, these values are already the source's and nothing changes.
    if (keep_source_misalign) {
        to->orig_rot = from->orig_rot;
        to->rot = from->rot;
        to->rand_gap_mult_h = from->rand_gap_mult_h;
        to->rand_gap_mult_v = from->rand_gap_mult_v;
        to->UpdateMatrix();
    }
    return 1;
}

// Exchanges two cards. With keep_pos each takes its place along; without it the cards trade
// places, each slot keeping its position and rotation while its contents change.
char CardsSwapCards(Card* a, Card* b, char keep_pos) {
    if (!a || !b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    // Both are copied up front because the old places are needed again after the two cards have
    // been overwritten.
    const Card old_a = *a;
    const Card old_b = *b;
    *a = old_b;
    *b = old_a;
    if (!keep_pos) {
        CardsSetCardPosToAnotherCardPos(a, &old_a);
        CardsSetCardPosToAnotherCardPos(b, &old_b);
    }
    return 1;
}

// Compares suit and rank only, so equal cards from different decks count as the same. A null on
// either side gives 0, even if both are null.
char CardsAreCardsTheSame(const Card* a, const Card* b) {
    if (!a || !b) {
        return 0;
    }
    return a->suit == b->suit && a->rank == b->rank;
}

char CardsSetCardTinyFromCard(CardTiny* out, const Card* card) {
    if (!out || !card) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    return card->FillCardTiny(out);
}

// Reduces the card to suit and rank before adding it, so the deck number and the side showing
// aren't recorded.
char CardsAddCardToCardBasicGroup(const Card* card, CardBasic* cards, EngInt8* num, int max) {
    if (!card) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card.");
        return 0;
    }
    CardBasic basic = {(EngInt8)card->suit, (EngInt8)card->rank};
    return CardsAddCardBasicToCardBasicGroup(&basic, cards, num, max);
}
