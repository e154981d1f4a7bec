// CardGroupStore.cpp: a card group's compact form and stored layout, and the deck fill and shuffle.
#include <cstring>

#include "CardsCore.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "EngRandom.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"

namespace {

// Copies a group to and from two record forms, and fills and shuffles decks. The compact form
// leaves out the matrix, the loose-move flag and the default gap fractions; the byte form keeps
// them at fixed offsets, and its reader checks counts, alignment type and cards before it changes
// the group. Each writer has a matching reader, so a field added to one has to be added to the
// other. Both shuffles use the same exchange helper and random generator but differ in what they
// swap.
const int kShuffleExchanges = 70000;

// Offsets of the stored group layout.
enum {
    // WriteBytes and ReadBytes share these offsets, so moving one makes records already stored
    // unreadable. The four bytes before the name belong to no field and are written as zero.
    kOffName = 4,
    kOffLoose = 20,
    kOffMatrix = 24,
    kOffSetup = 88,
    kOffMaxCards = 92,
    kOffNumCards = 96,
    kOffPos = 100,
    kOffStackHeight = 112,
    kOffAlignType = 116,
    kOffAngle = 120,
    kOffFan = 124,
    kOffGapUp = 140,
    kOffGapDown = 144,
    kOffAlignNum = 148,
    kOffSpaceFlag = 152,
    kOffSpaceIndex = 153,
    kOffOwners = 156,
    kOffTurnDir = 168,
    kOffDefaultUp = 172,
    kOffDefaultDown = 176,
    kOffXLimitFlag = 180,
    kOffXLimit = 184,
    kOffYLimitFlag = 188,
    kOffYLimit = 192,
    kOffMaxRenderYFlag = 196,
    kOffMaxRenderY = 200,
    kOffRelYLimit = 204,
    kOffMaxRenderXFlag = 208,
    kOffMaxRenderX = 212,
    kOffRelXLimit = 216,
    kOffSpaceModel = 220,
    kOffCards = 228
};
// The slots fill the record exactly from byte 228 to its end, so a change of slot count or card
// size stops the build until the group size is changed as well.
static_assert(kOffCards + CARDS_MAX_CARDS_IN_GROUP * CARD_BYTES == CARD_GROUP_BYTES, "group layout is 36,420 bytes");

// The size of T decides how many bytes are written, which is why integer fields name EngInt32
// outright and Get has to be called with the same type. memcpy works at any offset and keeps the
// machine's own byte order.
template <typename T>
void Put(EngUInt8* out, int offset, T value) {
    memcpy(out + offset, &value, sizeof(T));
}

template <typename T>
T Get(const EngUInt8* in, int offset) {
    T value;
    memcpy(&value, in + offset, sizeof(T));
    return value;
}

void PutVec(EngUInt8* out, int offset, const Vector3d& v) {
    Put(out, offset, v.x);
    Put(out, offset + 4, v.y);
    Put(out, offset + 8, v.z);
}

Vector3d GetVec(const EngUInt8* in, int offset) {
    return {Get<float>(in, offset), Get<float>(in, offset + 4), Get<float>(in, offset + 8)};
}

}  // namespace

char CardGroup::FillCompactCardGroup(CardGroupCompact* out) const {
    if (!out) {
        return 0;
    }
    // Clearing first gives the rest of the name and any padding a fixed value, so no leftover
    // memory ends up in the record.
    memset(out, 0, sizeof(*out));
    EngSafeStrcpy(out->name, m_name, sizeof(out->name));
    out->setup = (EngUInt8)m_set.setup;
    out->max_render_y_flag = (EngUInt8)m_set.max_render_y_flag;
    out->max_render_y = m_set.max_render_y;
    out->rel_y_limit = m_set.rel_y_limit;
    out->max_render_x_flag = (EngUInt8)m_set.max_render_x_flag;
    out->max_render_x = m_set.max_render_x;
    out->rel_x_limit = m_set.rel_x_limit;
    out->num_cards = (EngInt16)m_set.num_cards;
    out->max_cards = (EngInt16)m_set.max_cards;
    out->pos[0] = m_set.pos.x;
    out->pos[1] = m_set.pos.y;
    out->pos[2] = m_set.pos.z;
    out->stack_height = m_set.stack_height;
    out->align_type = m_set.align_type;
    out->angle = m_set.angle;
    memcpy(out->fan, m_set.fan, sizeof(out->fan));
    out->gap_face_up = m_set.gap_face_up;
    out->gap_face_down = m_set.gap_face_down;
    out->align_num = (EngInt16)m_set.align_num;
    out->space_flag = (EngUInt8)m_set.space_flag;
    out->space_index = m_set.space_index;
    memcpy(out->owner_num, m_set.owner_num, sizeof(out->owner_num));
    out->space_model = (EngInt16)m_space_model;
    out->turn_dir = (EngUInt8)m_set.turn_dir;
    out->x_limit_flag = (EngUInt8)m_set.x_limit_flag;
    out->x_limit = m_set.x_limit;
    out->y_limit_flag = (EngUInt8)m_set.y_limit_flag;
    out->y_limit = m_set.y_limit;
    for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        m_slots[i].FillCompactCard(&out->cards[i]);
    }
    return 1;
}

// The default gap fractions and the loose-move flag are not in the compact form, so the group
// keeps the ones it had. Both count tests come before the first write, and a refusal leaves the
// group as it was.
char CardGroup::SetupFromCompactCardGroup(CardsCore* cards, const CardGroupCompact* in) {
    if (!in) {
        return 0;
    }
    // The cast lets one comparison catch both ends: -1 becomes 65535 and is refused like a count
    // that is too high.
    if ((EngUInt16)in->num_cards > CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid num cards in compact card group", m_name);
        return 0;
    }
    if ((EngUInt16)in->max_cards > CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid max cards in compact card group", m_name);
        return 0;
    }
    if (!CardGroup_IsCompactCardGroupOK(in)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Warning: Card group is not ok.", m_name);
    }
    // The name in the record may fill all 16 bytes without a terminator, so a local copy is cut at
    // 15 characters before it is used as a string.
    char name[16];
    memcpy(name, in->name, sizeof(name));
    name[15] = 0;
    EngSafeStrcpy(m_name, name, sizeof(m_name));
    m_set.setup = (char)in->setup;
    m_set.max_render_y_flag = (char)in->max_render_y_flag;
    m_set.max_render_y = in->max_render_y;
    m_set.rel_y_limit = in->rel_y_limit;
    m_set.max_render_x_flag = (char)in->max_render_x_flag;
    m_set.max_render_x = in->max_render_x;
    m_set.rel_x_limit = in->rel_x_limit;
    m_set.num_cards = in->num_cards;
    m_set.max_cards = in->max_cards;
    m_set.pos = {in->pos[0], in->pos[1], in->pos[2]};
    m_set.stack_height = in->stack_height;
    m_set.align_type = (CardsGroupAlignType)in->align_type;
    m_set.angle = in->angle;
    memcpy(m_set.fan, in->fan, sizeof(m_set.fan));
    m_set.gap_face_up = in->gap_face_up;
    m_set.gap_face_down = in->gap_face_down;
    m_set.align_num = in->align_num;
    m_set.space_flag = (char)in->space_flag;
    m_set.space_index = in->space_index;
    memcpy(m_set.owner_num, in->owner_num, sizeof(m_set.owner_num));
    m_set.turn_dir = (char)in->turn_dir;
    m_set.x_limit_flag = (char)in->x_limit_flag;
    m_set.x_limit = in->x_limit;
    m_set.y_limit_flag = (char)in->y_limit_flag;
    m_set.y_limit = in->y_limit;
    for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        m_slots[i].SetupFromCompactCard(&in->cards[i]);
    }
    // The record holds neither the cards object nor a matrix, so the caller supplies the first and
    // the second is updated once the fields are back.
    UpdatePointers(cards);
    UpdateMatrix();
    return 1;
}

// out needs room for CARD_GROUP_BYTES bytes. The record is cleared first so that the gaps between
// fields are zero, and the m_cards pointer is not stored.
void CardGroup::WriteBytes(EngUInt8* out) const {
    memset(out, 0, CARD_GROUP_BYTES);
    memcpy(out + kOffName, m_name, sizeof(m_name));
    out[kOffLoose] = (EngUInt8)m_loose_move;
    memcpy(out + kOffMatrix, m_matrix.m, sizeof(m_matrix.m));
    out[kOffSetup] = (EngUInt8)m_set.setup;
    Put<EngInt32>(out, kOffMaxCards, m_set.max_cards);
    Put<EngInt32>(out, kOffNumCards, m_set.num_cards);
    PutVec(out, kOffPos, m_set.pos);
    Put(out, kOffStackHeight, m_set.stack_height);
    Put<EngInt32>(out, kOffAlignType, m_set.align_type);
    Put(out, kOffAngle, m_set.angle);
    memcpy(out + kOffFan, m_set.fan, sizeof(m_set.fan));
    Put(out, kOffGapUp, m_set.gap_face_up);
    Put(out, kOffGapDown, m_set.gap_face_down);
    Put<EngInt32>(out, kOffAlignNum, m_set.align_num);
    out[kOffSpaceFlag] = (EngUInt8)m_set.space_flag;
    out[kOffSpaceIndex] = (EngUInt8)m_set.space_index;
    memcpy(out + kOffOwners, m_set.owner_num, sizeof(m_set.owner_num));
    out[kOffTurnDir] = (EngUInt8)m_set.turn_dir;
    Put(out, kOffDefaultUp, m_set.default_gap_frac_face_up);
    Put(out, kOffDefaultDown, m_set.default_gap_frac_face_down);
    out[kOffXLimitFlag] = (EngUInt8)m_set.x_limit_flag;
    Put(out, kOffXLimit, m_set.x_limit);
    out[kOffYLimitFlag] = (EngUInt8)m_set.y_limit_flag;
    Put(out, kOffYLimit, m_set.y_limit);
    out[kOffMaxRenderYFlag] = (EngUInt8)m_set.max_render_y_flag;
    Put(out, kOffMaxRenderY, m_set.max_render_y);
    Put(out, kOffRelYLimit, m_set.rel_y_limit);
    out[kOffMaxRenderXFlag] = (EngUInt8)m_set.max_render_x_flag;
    Put(out, kOffMaxRenderX, m_set.max_render_x);
    Put(out, kOffRelXLimit, m_set.rel_x_limit);
    Put<EngInt32>(out, kOffSpaceModel, m_space_model);
    for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        // Unused slots are written too, so slot i is found at 228 + i * CARD_BYTES whatever
        // num_cards is.
        m_slots[i].WriteBytes(out + kOffCards + i * CARD_BYTES);
    }
}

// Every check looks at the record before the first member changes, so a refused record leaves the
// group exactly as it was. A new check belongs above the copying of the name.
char CardGroup::ReadBytes(const EngUInt8* in) {
    if (!in) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const EngInt32 max_cards = Get<EngInt32>(in, kOffMaxCards);
    const EngInt32 num_cards = Get<EngInt32>(in, kOffNumCards);
    // num_cards is held to max_cards and max_cards to the slot count, so loops over the cards in
    // use stay inside m_slots. A record with 5 cards of 3 is refused.
    if (max_cards < 0 || max_cards > CARDS_MAX_CARDS_IN_GROUP || num_cards < 0 || num_cards > max_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Bad card counts in stored group (%d of %d).", m_name, num_cards,
                      max_cards);
        return 0;
    }
    // The layout code switches on the alignment type: one outside the known types is refused.
    const EngInt32 align_type = Get<EngInt32>(in, kOffAlignType);
    if (align_type < CARDS_ALIGN_NONE || align_type > CARDS_ALIGN_SPREAD_FAN) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Bad alignment type %d in stored group.", m_name, align_type);
        return 0;
    }
    // The cards in use name their textures by these values: a stored group is taken only when they fit.
    for (int i = 0; i < num_cards; i++) {
        if (!Card::AreStoredValuesInRange(in + kOffCards + i * CARD_BYTES)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Bad card %d in stored group.", m_name, i);
            return 0;
        }
    }
    memcpy(m_name, in + kOffName, sizeof(m_name));
    m_name[sizeof(m_name) - 1] = 0;
    m_loose_move = (char)in[kOffLoose];
    memcpy(m_matrix.m, in + kOffMatrix, sizeof(m_matrix.m));
    m_set.setup = (char)in[kOffSetup];
    m_set.max_cards = max_cards;
    m_set.num_cards = num_cards;
    m_set.pos = GetVec(in, kOffPos);
    m_set.stack_height = Get<float>(in, kOffStackHeight);
    m_set.align_type = (CardsGroupAlignType)align_type;
    m_set.angle = Get<float>(in, kOffAngle);
    memcpy(m_set.fan, in + kOffFan, sizeof(m_set.fan));
    m_set.gap_face_up = Get<float>(in, kOffGapUp);
    m_set.gap_face_down = Get<float>(in, kOffGapDown);
    m_set.align_num = Get<EngInt32>(in, kOffAlignNum);
    m_set.space_flag = (char)in[kOffSpaceFlag];
    m_set.space_index = (EngInt8)in[kOffSpaceIndex];
    memcpy(m_set.owner_num, in + kOffOwners, sizeof(m_set.owner_num));
    m_set.turn_dir = (char)in[kOffTurnDir];
    m_set.default_gap_frac_face_up = Get<float>(in, kOffDefaultUp);
    m_set.default_gap_frac_face_down = Get<float>(in, kOffDefaultDown);
    m_set.x_limit_flag = (char)in[kOffXLimitFlag];
    m_set.x_limit = Get<float>(in, kOffXLimit);
    m_set.y_limit_flag = (char)in[kOffYLimitFlag];
    m_set.y_limit = Get<float>(in, kOffYLimit);
    m_set.max_render_y_flag = (char)in[kOffMaxRenderYFlag];
    m_set.max_render_y = Get<float>(in, kOffMaxRenderY);
    m_set.rel_y_limit = Get<float>(in, kOffRelYLimit);
    m_set.max_render_x_flag = (char)in[kOffMaxRenderXFlag];
    m_set.max_render_x = Get<float>(in, kOffMaxRenderX);
    m_set.rel_x_limit = Get<float>(in, kOffRelXLimit);
    m_space_model = Get<EngInt32>(in, kOffSpaceModel);
    for (int i = 0; i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        m_slots[i].ReadBytes(in + kOffCards + i * CARD_BYTES);
    }
    return 1;
}

// Only the cards in use are examined. max_cards is not compared with the slot count here;
// SetupFromCompactCardGroup does that itself before it calls this.
char CardGroup_IsCompactCardGroupOK(const CardGroupCompact* group) {
    if (!group) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No card group.");
        return 0;
    }
    if (group->num_cards < 0 || group->num_cards > CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num cards %d.", group->num_cards);
        return 0;
    }
    if (group->max_cards < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad max cards %d.", group->max_cards);
        return 0;
    }
    if (group->num_cards > group->max_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "To many cards %d (%d).", group->num_cards, group->max_cards);
        return 0;
    }
    for (int i = 0; i < group->num_cards; i++) {
        const CardCompact* c = &group->cards[i];
        // Rank goes up to 14 because an ace can be stored as 1 or as 14, depending on aces_high
        // when the deck was filled.
        if (c->suit < 0 || c->suit > 3 || c->rank < 1 || c->rank > 14) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad card %d: [%d %d].", i, c->suit, c->rank);
            return 0;
        }
    }
    return 1;
}

// cards needs room for num entries, and only their suit and rank are written. A num of 104 gives
// two equal decks one after the other.
char CardGroup_FillAFullDeckOrDecks(CardBasic* cards, int num, char aces_high) {
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards");
        return 0;
    }
    if (num != 52 && num != 104) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num cards to fill for deck");
        return 0;
    }
    int filled = 0;
    for (int deck = 0; deck < num / 52; deck++) {
        for (int suit = 0; suit < 4; suit++) {
            for (int rank = 1; rank <= 13; rank++) {
                cards[filled].suit = (EngInt8)suit;
                // A high ace keeps the first place in its suit and only its rank changes. Entries
                // follow deck * 52 + suit * 13 + rank - 1 with the loop's rank, so deck 1, suit 2,
                // rank 5 is entry 82.
                cards[filled].rank = (EngInt8)((rank == 1 && aces_high) ? 14 : rank);
                filled++;
            }
        }
    }
    return 1;
}

namespace {

// no_reseed wins over use_seed: the generator carries on from where it stands and seed is ignored.
void Reseed(char use_seed, EngUInt32 seed, char no_reseed) {
    if (no_reseed) {
        return;
    }
    if (use_seed) {
        EngRandomInitWithSeed(seed);
    } else {
        EngRandomInit();
    }
}

// One exchange: j from 1 to n - 1, then i below j.
void DrawExchange(int num, EngUInt32* i_out, EngUInt32* j_out) {
    // num has to be at least 2, because one card would make span zero and the remainder undefined.
    // Both callers turn smaller counts away.
    const EngUInt32 span = (EngUInt32)(num - 1);
    const EngUInt32 j = (EngRandom() % span) + 1;
    EngUInt32 i;
    // With num 5, j is 1 to 4 and i is 0 to 3; if j is 2, an i of 2 or 3 is drawn again, so the
    // two cards always differ. Zero lies below every j, so a fitting i exists. Redraws use up
    // random numbers too, and changing this loop changes the order a seed leads to.
    do {
        i = EngRandom() % span;
    } while (i >= j);
    *i_out = i;
    *j_out = j;
}

}  // namespace

void CardGroup_Shuffle(CardBasic* cards, int num, char use_seed, EngUInt32 seed, char no_reseed) {
    if (!cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards.");
        return;
    }
    // Returning before Reseed leaves the generator untouched when there is nothing to shuffle.
    if (num < 2) {
        return;
    }
    Reseed(use_seed, seed, no_reseed);
    for (int n = 0; n < kShuffleExchanges; n++) {
        EngUInt32 i, j;
        DrawExchange(num, &i, &j);
        const CardBasic t = cards[i];
        cards[i] = cards[j];
        cards[j] = t;
    }
}

// From the same generator state and card count this makes the same exchanges as CardGroup_Shuffle.
// It does not lay the cards out again, although gaps in columns and side-aligned rows depend on
// face_up.
void CardGroup::Shuffle(char use_seed, EngUInt32 seed, char no_reseed) {
    if (!m_set.setup || m_set.num_cards < 2) {
        return;
    }
    Reseed(use_seed, seed, no_reseed);
    for (int n = 0; n < kShuffleExchanges; n++) {
        EngUInt32 i, j;
        DrawExchange(m_set.num_cards, &i, &j);
        Card& a = m_slots[i];
        Card& b = m_slots[j];
        // Only these four values change places. Position, rotation and matrix stay with the slot,
        // so the cards trade places without any slot moving.
        const CardsSuit suit = a.suit;
        const CardsRank rank = a.rank;
        const char face_up = a.face_up;
        const EngInt16 card_num = a.card_num;
        a.suit = b.suit;
        a.rank = b.rank;
        a.face_up = b.face_up;
        a.card_num = b.card_num;
        b.suit = suit;
        b.rank = rank;
        b.face_up = face_up;
        b.card_num = card_num;
    }
}
