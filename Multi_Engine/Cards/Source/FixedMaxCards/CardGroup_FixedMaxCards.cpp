// CardGroup_FixedMaxCards.cpp: a card group's life cycle, set-up, adding and removing cards, and queries.
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"

#include <cstdio>
#include <cstring>

#include "CardsCore.h"
#include "CardsBasic.h"
#include "EngDebug.h"
#include "EngMath.h"
#include "EngMemory.h"

// Keeps an ordered run of cards in a fixed array: slots 0 to num_cards - 1 are in use, and the
// highest of them is the top card. Setup checks the counts, fills the slots and turns on the setup
// flag, without which the add and remove methods return 0. Adding and removing shift cards between
// slots, correct the group pointers and the count, and then go through UpdateVars, which refreshes
// the stack height, the layout if asked, and the matrix. A free function at the end moves a top
// card straight from one group to another.
CardGroup::CardGroup() : CardGroup(nullptr, nullptr) {}

CardGroup::CardGroup(CardsCore* cards, const char* name) : m_cards(cards), m_loose_move(0) {
    m_name[0] = 0;
    m_matrix.SetIdentityMatrix();
    // Reset, reached through OnConstruction, reads owner_num before it clears the block, so the
    // settings need defined values by then.
    m_set = CardGroupSettings();
    m_space_model = -1;
    m_space_tex = nullptr;
    OnConstruction(cards, name);
}

CardGroup::~CardGroup() {
    OnDestruction();
}

void CardGroup::OnConstruction(CardsCore* cards, const char* name) {
    m_cards = cards;
    EngSafeStrcpy(m_name, name, sizeof(m_name));
    Reset(cards, 0);
}

// Leaves an empty group with its setup flag off, so a later AddCard or RemoveCard returns 0.
void CardGroup::OnDestruction() {
    Reset(m_cards, 0);
    m_name[0] = 0;
}

// Returns the group to its state before Setup but keeps the name. Suit and rank stay in the slots;
// the zero count is what makes them empty.
void CardGroup::Reset(CardsCore* cards, char keep_owner_numbers) {
    EngInt32 owners[3];
    // Saved first because the assignment below wipes the whole block, owner numbers included.
    memcpy(owners, m_set.owner_num, sizeof(owners));
    m_set = CardGroupSettings();
    if (keep_owner_numbers) {
        memcpy(m_set.owner_num, owners, sizeof(owners));
    }
    m_loose_move = 0;
    m_set.fan[0] = 1;
    // With this default, Setup can be called with max_cards 0 and gets the full array as its
    // capacity.
    m_set.max_cards = CARDS_MAX_CARDS_IN_GROUP;
    m_space_model = -1;
    m_space_tex = nullptr;
    for (Card& slot : m_slots) {
        slot.group = nullptr;
        slot.cards = cards;
    }
    m_cards = cards;
    UpdateMatrix();
}

void CardGroup::Exit() {
    Reset(m_cards, 0);
}

// Works in a fixed order: counts are checked before any slot is written, the slots are filled, the
// layout runs, and the group pointers and matrix follow. A return of 0 can come after the name,
// manager, counts or position have already changed, so the caller should Reset or repeat the call
// rather than go on using the group.
char CardGroup::Setup(CardsCore* cards, const char* name, int max_cards, int num_cards, char face_up, char set_pos,
                      float x, float y, float z, char set_alignment, CardsGroupAlignType align_type,
                      int align_num, float gap_frac_face_up, float gap_face_up, float gap_frac_face_down,
                      float gap_face_down, char fill, int owner_num1, int owner_num2) {
    m_cards = cards;
    if (name) {
        EngSafeStrcpy(m_name, name, sizeof(m_name));
    } else {
        if (m_name[0]) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Warning removing old name: %s", m_name);
        }
        m_name[0] = 0;
    }
    // Zero or less keeps the present capacity, and a negative num_cards keeps the present count.
    // Straight after Reset, max_cards 0 and num_cards -1 give the full array and no cards.
    const int capacity = max_cards > 0 ? max_cards : m_set.max_cards;
    if (capacity < 1 || capacity > CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid max cards num [%d]", m_name, capacity);
        return 0;
    }
    const int count = num_cards >= 0 ? num_cards : m_set.num_cards;
    if (count > capacity) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid num cards [%d] for max cards [%d]", m_name, count,
                      capacity);
        return 0;
    }
    m_set.max_cards = capacity;
    m_set.num_cards = count;
    // Without set_alignment the earlier type stays and UpdateAlignment is skipped further down.
    if (set_alignment) {
        m_set.align_type = align_type;
    }
    for (Card& slot : m_slots) {
        slot.cards = cards;
    }
    if (set_pos) {
        m_set.pos = {x, y, z};
    }
    // Filling deals whole decks, so count must be 52 or 104 here or Setup fails.
    if (fill) {
        if (!FillAFullDeckOrDecks(count, face_up, x, y, z)) {
            return 0;
        }
    } else {
        // Blanks the whole array, beyond the capacity too. The count stands, so num_cards 5
        // without fill gives a group of five cards with no suit or rank.
        for (Card& slot : m_slots) {
            if (!slot.Init(cards, face_up, CARDS_SUIT_NONE, CARDS_RANK_NONE, 0, x, y, z)) {
                return 0;
            }
        }
    }
    // A negative number keeps the owner already stored, and the third owner number is not touched
    // here.
    if (owner_num1 >= 0) m_set.owner_num[0] = owner_num1;
    if (owner_num2 >= 0) m_set.owner_num[1] = owner_num2;
    m_set.default_gap_frac_face_up = gap_frac_face_up;
    m_set.default_gap_frac_face_down = gap_frac_face_down;
    // Opens the group to the add and remove methods. It is set before UpdateAlignment runs, so it
    // is already on if the layout fails.
    m_set.setup = 1;
    if (set_alignment &&
        !UpdateAlignment(align_num, gap_frac_face_up, gap_face_up, gap_frac_face_down, gap_face_down)) {
        return 0;
    }
    const int first = max_cards > CARDS_MAX_CARDS_IN_GROUP ? CARDS_MAX_CARDS_IN_GROUP : max_cards;
    for (int i = 0; i < first; i++) {
        if (set_pos) {
            // Copied after UpdateAlignment, so the originals are what the slots hold once it has
            // run.
            m_slots[i].orig_pos = m_slots[i].pos;
            m_slots[i].orig_rot = m_slots[i].rot;
        }
        if (m_set.align_type != CARDS_ALIGN_STACKED) {
            m_slots[i].CallUpdateAdjustmentsCB();
        }
    }
    for (int i = 0; i < num_cards && i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        m_slots[i].group = this;
    }
    UpdateVars(1);
    UpdateMatrix();
    // Called last, when the pointers, stack height and matrix are up to date, so the callback can
    // work on a finished group.
    if (cards) {
        cards->CallAfterCardGroupSetupCB(this);
    }
    return 1;
}

// Rebuilds the pointers from num_cards alone: a slot below the count belongs to this group, the
// rest to none. The space texture is forgotten, so it has to be set again afterwards.
void CardGroup::UpdatePointers(CardsCore* cards) {
    m_space_model = -1;
    m_space_tex = nullptr;
    for (Card& slot : m_slots) {
        slot.group = nullptr;
        slot.cards = cards;
    }
    for (int i = 0; i < m_set.num_cards && i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        m_slots[i].group = this;
    }
    m_cards = cards;
}

// Relays out because the stack height is derived from the manager's card thickness. A null manager
// keeps the present one.
void CardGroup::UpdateAfterScaleChange(CardsCore* cards) {
    if (cards) {
        m_cards = cards;
    }
    UpdateVars(1);
}

// The source's counts are checked before anything is written, so a rejected source leaves this
// group as it was. On success the whole settings block comes across, including the setup flag,
// position and owner numbers; the name is copied only on request.
char CardGroup::CopyFromOtherCardGroup(const CardGroup* source, char copy_name, char keep_pos,
                                       char keep_misalign) {
    if (!source) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cg.", m_name);
        return 0;
    }
    if (source->m_set.max_cards < 0 || source->m_set.max_cards > CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid max cards in card group", m_name);
        return 0;
    }
    if (source->m_set.num_cards < 0 || source->m_set.num_cards > source->m_set.max_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid num cards in card group", m_name);
        return 0;
    }
    Reset(m_cards, 0);
    m_set = source->m_set;
    for (int i = 0; i < m_set.max_cards; i++) {
        // A different manager is logged but does not stop the copy; UpdatePointers then gives the
        // slots this group's manager.
        if (m_cards != source->m_slots[i].cards) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Cards class not the same [%d].", m_name, i);
        }
        CardsCopyCard(&m_slots[i], &source->m_slots[i], keep_pos, keep_misalign);
    }
    // Makes the occupied slots point to this group, whatever group the copied cards belonged to.
    UpdatePointers(m_cards);
    UpdateMatrix();
    if (copy_name) {
        EngSafeStrcpy(m_name, source->m_name, sizeof(m_name));
    }
    return 1;
}

void CardGroup::SetPos(float x, float y, float z) {
    m_set.pos = {x, y, z};
    UpdateMatrix();
}

// A null position puts the group at the origin.
void CardGroup::SetPos(const Vector3d* position) {
    m_set.pos = position ? *position : Vector3d{0, 0, 0};
    UpdateMatrix();
}

void CardGroup::SetPosAndAngle(const Vector3d* position, float angle) {
    m_set.pos = position ? *position : Vector3d{0, 0, 0};
    m_set.angle = angle;
    UpdateMatrix();
}

void CardGroup::SetAngle(float angle) {
    m_set.angle = angle;
    UpdateMatrix();
}

// The stored angle is in radians: 90 degrees becomes about 1.571.
void CardGroup::SetAngleDeg(float degrees) {
    SetAngle(degrees * ENG_MATH_DEG_TO_RAD);
}

// Derives the matrix from the position and angle. Code that edits either through
// GetSettingsForEdit must call this afterwards, as the setters do.
void CardGroup::UpdateMatrix() {
    m_matrix.SetTranslateMatrix(m_set.pos.x, m_set.pos.y, m_set.pos.z);
    if (m_set.angle != 0) {
        EngMatrix turn;
        turn.SetRotateZMatrix(m_set.angle);
        m_matrix.PreMultiplyByMatrix(&turn);
    }
}

void CardGroup::SetSpreadFanVars(float f0, float f1, float f2, float f3) {
    const float f[4] = {f0, f1, f2, f3};
    SetSpreadFanVars(f);
}

// Zero and negative values become 1, so {0.5, 0, -2, 3} is stored as {0.5, 1, 1, 3}. Null changes
// nothing. No layout runs here; call UpdateVars(1) to apply the new shape.
void CardGroup::SetSpreadFanVars(const float* f) {
    if (!f) {
        return;
    }
    for (int i = 0; i < 4; i++) {
        m_set.fan[i] = f[i] <= 0 ? 1.0f : f[i];
    }
}

void CardGroup::SetMaxRenderY(char on, float y) {
    m_set.max_render_y_flag = on;
    // Switching the limit off leaves its last value in place, so readers must look at the flag
    // first.
    if (on) m_set.max_render_y = y;
}

void CardGroup::SetMaxRenderX(char on, float x) {
    m_set.max_render_x_flag = on;
    if (on) m_set.max_render_x = x;
}

// Count times card thickness: 52 cards of 0.01 give 0.52. Without a manager the old height stays.
char CardGroup::UpdateStackHeight() {
    if (!m_cards) {
        DebugErrorAlt("char CardGroup::UpdateStackHeight()", "(%s) No cards class", m_name);
        return 0;
    }
    m_set.stack_height = (float)m_set.num_cards * m_cards->GetCardThickness();
    return 1;
}

// The closing step after a change to the count. The height is brought up to date before the layout
// runs, and a height failure does not stop the rest.
void CardGroup::UpdateVars(char relayout) {
    UpdateStackHeight();
    if (relayout) {
        RefreshAlignment(0, 0, 0, 0, 0, 0);
    }
    UpdateMatrix();
}

char CardGroup::AlignmentIsHorizontal() const {
    // A range test that relies on the order of the enum: a type added between these two values
    // counts as horizontal.
    return m_set.align_type >= CARDS_ALIGN_HORIZONTAL_FROM_LEFT && m_set.align_type <= CARDS_ALIGN_HAND_FAN_MIRRORED;
}

char CardGroup::AlignmentIsVertical() const {
    return m_set.align_type == CARDS_ALIGN_VERTICAL_FROM_TOP || m_set.align_type == CARDS_ALIGN_VERTICAL_8 ||
           m_set.align_type == CARDS_ALIGN_VERTICAL_9;
}

// The choice depends on this group's alignment type; the card passed in has no influence on it.
float CardGroup::GetZAngleRandomAdjustment(const Card* card) const {
    if (!m_cards) {
        return 0;
    }
    switch (m_set.align_type) {
        case CARDS_ALIGN_NONE:
        case CARDS_ALIGN_STACKED:
        case CARDS_ALIGN_VERTICAL_FROM_TOP:
        case CARDS_ALIGN_VERTICAL_8:
        case CARDS_ALIGN_VERTICAL_9:
            return m_cards->GetRandomAngle(1);
        case CARDS_ALIGN_SPREAD_FAN:
            return m_cards->GetRandomAngle(2);
        default:
            return m_cards->GetRandomAngle(0);
    }
}

// The caller must already have checked for room, opened the gap at slot, and passed a card that is
// not itself one of the slots being shifted.
void CardGroup::AddIntoSlot(int slot, const Card* card, char keep_pos, char keep_misalign, char relayout) {
    Card* s = &m_slots[slot];
    CardsCopyCard(s, card, keep_pos, keep_misalign);
    if (!keep_misalign) {
        // Drawn before the group pointer changes, so the turn follows the group the card came from.
        s->InitRandomAligments();
        s->UpdateMatrix();
    }
    s->group = this;
    // Counted before UpdateVars, so the height and layout include the new card.
    m_set.num_cards++;
    UpdateVars(relayout);
}

char CardGroup::AddCard(const Card* card, char keep_pos, char keep_misalign, char relayout) {
    if (!m_set.setup || !card) {
        return 0;
    }
    if (m_set.num_cards >= m_set.max_cards || m_set.num_cards >= CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Too many cards in group", m_name);
        return 0;
    }
    // The copy lets the caller pass a pointer into this group's own slots.
    const Card incoming = *card;
    AddIntoSlot(m_set.num_cards, &incoming, keep_pos, keep_misalign, relayout);
    return 1;
}

char CardGroup::AddCard(char face_up, CardsSuit suit, CardsRank rank, EngUInt8 deck_num, char relayout) {
    const Card card(m_cards, face_up, suit, rank, deck_num);
    return AddCard(&card, 0, 0, relayout);
}

// An index at or past the end appends, and a negative one inserts at the bottom.
char CardGroup::InsertCard(const Card* card, int index, char keep_pos, char keep_misalign, char relayout) {
    if (!m_set.setup || !card) {
        return 0;
    }
    if (index >= m_set.num_cards) {
        return AddCard(card, keep_pos, keep_misalign, relayout);
    }
    if (m_set.num_cards >= m_set.max_cards || m_set.num_cards >= CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Too many cards in group", m_name);
        return 0;
    }
    if (index < 0) {
        index = 0;
    }
    // Taken before the shift, which may move the source. With a pointer to slot 3 and an insert at
    // 2, slot 3 would hold the old slot 2 by the time it was read.
    const Card incoming = *card;
    // Runs from the top down so that no card is overwritten before it has moved. With five cards
    // and index 2, slots 4, 3 and 2 move to 5, 4 and 3.
    for (int i = m_set.num_cards - 1; i >= index; i--) {
        m_slots[i + 1] = m_slots[i];
    }
    AddIntoSlot(index, &incoming, keep_pos, keep_misalign, relayout);
    return 1;
}

// Needs at least one card, which its callers check. Suit and rank stay behind in the slot, and the
// caller must run UpdateVars.
void CardGroup::VacateTopSlot() {
    Card* top = &m_slots[m_set.num_cards - 1];
    top->group = nullptr;
    top->two_sided = 0;
    m_set.num_cards--;
}

char CardGroup::RemoveCardFromEnd() {
    if (!m_set.setup) {
        return 0;
    }
    if (m_set.num_cards <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cards in group", m_name);
        return 0;
    }
    VacateTopSlot();
    UpdateVars(1);
    return 1;
}

char CardGroup::RemoveCard(int index, char relayout) {
    if (!m_set.setup) {
        return 0;
    }
    if (m_set.num_cards <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cards in group", m_name);
        return 0;
    }
    if (index < 0 || index >= m_set.num_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Card num invalid %d [%d]", m_name, index, m_set.num_cards);
        return 0;
    }
    // The end card needs no shifting. This path lays the group out again even when relayout is 0.
    if (index == m_set.num_cards - 1) {
        return RemoveCardFromEnd();
    }
    // Removing index 1 of five moves slots 2, 3 and 4 down to 1, 2 and 3. Slot 4 then holds a
    // duplicate, which VacateTopSlot drops.
    for (int i = index; i < m_set.num_cards - 1; i++) {
        m_slots[i] = m_slots[i + 1];
    }
    VacateTopSlot();
    UpdateVars(relayout);
    return 1;
}

char CardGroup::RemoveCard(CardsSuit suit, CardsRank rank, EngUInt8 deck_num, char relayout) {
    if (!m_set.setup) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Card group not setup", m_name);
        return 0;
    }
    if (m_set.num_cards <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cards in group", m_name);
        return 0;
    }
    // Searched from the top, so of several matching cards the one nearest the top goes.
    for (int i = m_set.num_cards - 1; i >= 0; i--) {
        if (m_slots[i].Is(suit, rank, deck_num)) {
            return RemoveCard(i, relayout);
        }
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Card (%d:%d:%d) not found in group", m_name, (int)suit, (int)rank,
                  (int)deck_num);
    return 0;
}

// Each removal runs a full layout, so emptying 52 cards lays out 52 times. An empty group counts
// as success.
char CardGroup::RemoveAllCards() {
    if (!m_set.setup) {
        return 0;
    }
    while (m_set.num_cards > 0) {
        if (!RemoveCardFromEnd()) {
            return 0;
        }
    }
    return 1;
}

void CardGroup::ClearSelectedCardsOrSpace() {
    // Goes up to the capacity rather than the count, so empty slots lose their mark as well.
    for (int i = 0; i < m_set.max_cards && i < CARDS_MAX_CARDS_IN_GROUP; i++) {
        m_slots[i].selected = 0;
    }
}

// Overwrites the slots from 0 and sets the count. Group pointers and layout are left to the
// caller; Setup does both after this returns.
char CardGroup::FillAFullDeckOrDecks(int num, char face_up, float x, float y, float z) {
    if (num != 52 && num != 104) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid num cards to fill for deck", m_name);
        return 0;
    }
    if (num > m_set.max_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Invalid num cards to fill for deck", m_name);
        return 0;
    }
    CardBasic decks[104];
    if (!CardGroup_FillAFullDeckOrDecks(decks, num, m_cards ? m_cards->GetAcesHigh() : 0)) {
        return 0;
    }
    for (int i = 0; i < num; i++) {
        // The deck number comes from the index: cards 0 to 51 get deck 0, cards 52 to 103 get deck
        // 1.
        if (!m_slots[i].Init(m_cards, face_up, (CardsSuit)decks[i].suit, (CardsRank)decks[i].rank, (EngUInt8)(i / 52),
                             x, y, z)) {
            return 0;
        }
    }
    m_set.num_cards = num;
    return 1;
}

Card* CardGroup::GetCard(int index) {
    if (index < 0 || index >= m_set.num_cards) {
        return nullptr;
    }
    return &m_slots[index];
}

// Also returns slots beyond the count, which is how a caller reaches the next free one. The quiet
// flag silences that note but not the error for an index outside the array.
Card* CardGroup::GetCard(int index, char quiet) {
    if (index < 0 || index >= CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) Bad card num %d", m_name, index);
        return nullptr;
    }
    if (!quiet && index >= m_set.num_cards) {
        DebugNote(0, "CardGroup::GetCard > No card %d (num cards: %d)", index, m_set.num_cards);
    }
    return &m_slots[index];
}

Card* CardGroup::GetTopCard() {
    return m_set.num_cards > 0 ? &m_slots[m_set.num_cards - 1] : nullptr;
}

float CardGroup::GetTopCardHeight(float base, int num) const {
    if (!m_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cards class", m_name);
        return base;
    }
    return m_cards->GetTopCardHeight(base, num);
}

void CardGroup::Render() {
    if (!m_cards) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "(%s) No cards class", m_name);
        return;
    }
    m_cards->RenderGroup(this);
}

float CardGroup::GetTopCardXPos() const {
    // Slot positions are relative to the group: a group at 2.0 with its top card at 0.5 gives 2.5.
    // The group's angle is not applied.
    return m_set.num_cards > 0 ? m_set.pos.x + m_slots[m_set.num_cards - 1].pos.x : m_set.pos.x;
}

float CardGroup::GetTopCardYPos() const {
    return m_set.num_cards > 0 ? m_set.pos.y + m_slots[m_set.num_cards - 1].pos.y : m_set.pos.y;
}

char CardGroup::HasCard(int suit, int rank) const {
    if (!m_set.setup) {
        return 0;
    }
    for (int i = 0; i < m_set.num_cards; i++) {
        if (m_slots[i].Is(suit, rank)) return 1;
    }
    return 0;
}

char CardGroup::HasCard(int suit, int rank, int deck_num) const {
    if (!m_set.setup) {
        return 0;
    }
    for (int i = 0; i < m_set.num_cards; i++) {
        if (m_slots[i].Is(suit, rank, deck_num)) return 1;
    }
    return 0;
}

char CardGroup::HasSuit(int suit) const {
    if (!m_set.setup) {
        return 0;
    }
    for (int i = 0; i < m_set.num_cards; i++) {
        if (m_slots[i].suit == suit) return 1;
    }
    return 0;
}

// Order matters: card i must match slot i, and the first difference ends the comparison.
char CardGroup::IsSameAsCardBasicGroup(const CardBasic* cards, EngInt8 num, char log) const {
    if (!cards || num < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (num != m_set.num_cards) {
        if (log) DebugErrorAlt(__PRETTY_FUNCTION__, "Num cards not the same (%d != %d).", m_set.num_cards, num);
        return 0;
    }
    for (int i = 0; i < num; i++) {
        if (!m_slots[i].Is(&cards[i])) {
            if (log) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Card %d is [%d:%d] not [%d:%d].", i, (int)m_slots[i].suit,
                              (int)m_slots[i].rank, cards[i].suit, cards[i].rank);
            }
            return 0;
        }
    }
    return 1;
}

char CardGroup::Print(const char* title, char skip_if_empty) const {
    if (skip_if_empty && m_set.num_cards == 0) {
        return 1;
    }
    char line[1024];
    int used = title ? snprintf(line, sizeof(line), "%s: %s (%d): ", title, m_name, m_set.num_cards)
                     : snprintf(line, sizeof(line), "%s (%d): ", m_name, m_set.num_cards);
    // Stops while at least five bytes remain, enough for a blank, three characters and the
    // terminator. Since snprintf returns the length it wanted, used can exceed the buffer, and
    // this test also keeps the size below from wrapping.
    for (int i = 0; i < m_set.num_cards && used + 4 < (int)sizeof(line); i++) {
        const CardBasic basic = {(EngInt8)m_slots[i].suit, (EngInt8)m_slots[i].rank};
        used += snprintf(line + used, sizeof(line) - (size_t)used, i ? " %s" : "%s",
                         CardsGetCardBasicDisplayString(&basic));
    }
    DebugInfo("%s", line);
    return 1;
}

char CardGroup::GetCornerPoints(Vector2d* a, Vector2d* b, Vector2d* c, Vector2d* d, char flag) const {
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOIM);
    return 0;
}

// Repeats by hand what AddIntoSlot and VacateTopSlot do inside the class, so a change to the slot
// rules there belongs here too. With the same group on both sides the card is copied one slot up
// and that copy is vacated again, leaving the order unchanged.
char CardsMoveCardFromEndOfGroupToEndOfGroup(CardGroup* to, CardGroup* from, char keep_pos) {
    if (!to || !from) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters.");
        return 0;
    }
    if (to->GetNumCards() >= CARDS_MAX_CARDS_IN_GROUP || to->GetNumCards() >= to->GetMaxCards()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many cards in \"to\" group");
        return 0;
    }
    if (from->GetNumCards() <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards in \"from\" group");
        return 0;
    }
    const Card moving = *from->GetTopCard();
    // The slot just past the last card, hence the quiet lookup.
    Card* slot = to->GetCard(to->GetNumCards(), 1);
    CardsCopyCard(slot, &moving, keep_pos, 0);
    slot->group = to;
    to->GetSettingsForEdit()->num_cards++;
    Card* vacated = from->GetCard(from->GetNumCards() - 1, 1);
    vacated->group = nullptr;
    vacated->two_sided = 0;
    from->GetSettingsForEdit()->num_cards--;
    // Both groups are laid out only after both counts are right.
    to->UpdateVars(1);
    from->UpdateVars(1);
    return 1;
}
