// CardGroup_FixedMaxCards.h: a named group of up to 156 cards held by value, with its layouts on the table.
#pragma once

#include "Card.h"
#include "CardsTypes.h"
#include "EngMatrix.h"

// Describes a group as a fixed array of cards held by value, with a settings block that can be
// cleared or copied whole. The cards point back to their group and manager, so plain copying is
// disabled and CopyFromOtherCardGroup rebuilds those pointers instead. A packed, pointer-free form
// sits beside the class, with its size and main offsets checked at compile time. Setup has to
// succeed before cards can be added or removed, and direct edits of the settings need UpdateVars
// or UpdateMatrix afterwards.
class CardsCore;
class EngTexture;

// The settings the group clears, copies and stores as one block.
typedef struct _CardGroupSettings {
    // Turned on by Setup and off by Reset; while it is 0, adding, removing and the HasCard and
    // HasSuit queries return 0.
    char setup;
    EngInt32 max_cards;
    // Also the index of the next free slot. Setup keeps it at or below max_cards.
    EngInt32 num_cards;
    Vector3d pos;
    // Derived from num_cards and the card thickness by UpdateStackHeight, so it goes stale if the
    // count is edited directly.
    float stack_height;
    CardsGroupAlignType align_type;
    // Radians, turned about the z axis by UpdateMatrix.
    float angle;
    float fan[4];  // overlap, radius, largest spread in degrees, a fourth no layout reads
    float gap_face_up;
    float gap_face_down;
    EngInt32 align_num;
    char space_flag;
    EngInt8 space_index;
    // Setup can fill the first two; Reset can carry the three of them over.
    EngInt32 owner_num[3];
    char turn_dir;
    // Setup stores both fractions even when it is told not to set the alignment. The compact form
    // has no field for either.
    float default_gap_frac_face_up;
    float default_gap_frac_face_down;
    char x_limit_flag;
    float x_limit;
    char y_limit_flag;
    float y_limit;
    // The value that follows counts only while this is on; it keeps its last setting when switched
    // off.
    char max_render_y_flag;
    float max_render_y;
    float rel_y_limit;
    char max_render_x_flag;
    float max_render_x;
    float rel_x_limit;
} CardGroupSettings;

#pragma pack(push, 1)
// The pointer-free form of a group, written field by field.
typedef struct _CardGroupCompact {
    char name[16];
    EngUInt8 setup;
    EngUInt8 max_render_y_flag;
    // Explicit filler: 16 + 1 + 1 + 2 bytes bring the next float to offset 20. Packing is 1, so
    // the compiler adds no padding of its own.
    EngUInt8 zero1[2];
    float max_render_y;
    float rel_y_limit;
    EngUInt8 max_render_x_flag;
    EngUInt8 zero2[3];
    float max_render_x;
    float rel_x_limit;
    // The counts take 16 bits here against 32 in CardGroupSettings; the array's capacity fits
    // easily.
    EngInt16 num_cards;
    EngInt16 max_cards;
    float pos[3];
    float stack_height;
    EngInt32 align_type;
    float angle;
    float fan[4];
    float gap_face_up;
    float gap_face_down;
    EngInt16 align_num;
    EngUInt8 space_flag;
    EngInt8 space_index;
    EngInt32 owner_num[3];
    // Comes from outside the settings block: the class keeps it as m_space_model.
    EngInt16 space_model;
    EngUInt8 turn_dir;
    EngUInt8 x_limit_flag;
    float x_limit;
    EngUInt8 y_limit_flag;
    EngUInt8 zero3[3];
    float y_limit;
    CardCompact cards[CARDS_MAX_CARDS_IN_GROUP];
} CardGroupCompact;
#pragma pack(pop)

// The header takes 124 bytes and each of the 156 cards 140, and 124 + 156 * 140 = 21,964. Adding,
// resizing or moving a field trips one of these checks instead of silently changing the stored
// form.
static_assert(sizeof(CardGroupCompact) == CARD_GROUP_COMPACT_BYTES, "CardGroupCompact is 21,964 bytes");
static_assert(offsetof(CardGroupCompact, max_render_y) == 20, "compact max render y at 20");
static_assert(offsetof(CardGroupCompact, num_cards) == 40, "compact card count at 40");
static_assert(offsetof(CardGroupCompact, align_type) == 60, "compact alignment type at 60");
static_assert(offsetof(CardGroupCompact, align_num) == 92, "compact alignment count at 92");
static_assert(offsetof(CardGroupCompact, owner_num) == 96, "compact owner numbers at 96");
static_assert(offsetof(CardGroupCompact, space_model) == 108, "compact space model at 108");
static_assert(offsetof(CardGroupCompact, y_limit) == 120, "compact y limit at 120");
static_assert(offsetof(CardGroupCompact, cards) == 124, "compact cards at 124");

class CardGroup {
public:
    CardGroup();
    CardGroup(CardsCore* cards, const char* name);
    ~CardGroup();
    // A member-wise copy would leave the new slots pointing at the old group.
    CardGroup(const CardGroup&) = delete;
    CardGroup& operator=(const CardGroup&) = delete;

    // Life cycle.
    void OnConstruction(CardsCore* cards, const char* name);
    void OnDestruction();
    void Reset(CardsCore* cards, char keep_owner_numbers);
    void Exit();
    char Setup(CardsCore* cards, const char* name, int max_cards, int num_cards, char face_up, char set_pos, float x,
               float y, float z, char set_alignment, CardsGroupAlignType align_type, int align_num,
               float gap_frac_face_up, float gap_face_up, float gap_frac_face_down, float gap_face_down,
               char fill, int owner_num1, int owner_num2);
    void UpdatePointers(CardsCore* cards);
    void UpdateAfterScaleChange(CardsCore* cards);
    char CopyFromOtherCardGroup(const CardGroup* source, char copy_name, char keep_pos, char keep_misalign);

    // Position and shape.
    void SetPos(float x, float y, float z);
    void SetPos(const Vector3d* position);
    void SetPosAndAngle(const Vector3d* position, float angle);
    void SetAngle(float angle);
    void SetAngleDeg(float degrees);
    void SetPosLoosely(float x, float y, float z);
    void UpdateMatrix();
    void SetSpreadFanVars(float f0, float f1, float f2, float f3);
    void SetSpreadFanVars(const float* f);
    void SetMaxRenderY(char on, float y);
    void SetMaxRenderX(char on, float x);
    char UpdateStackHeight();
    void UpdateVars(char relayout);

    // Layout.
    char UpdateAlignment(int align_num, float gap_frac_face_up, float gap_face_up, float gap_frac_face_down,
                         float gap_face_down);
    char RefreshAlignment(int align_num, char use_values, float gap_frac_face_up, float gap_face_up,
                          float gap_frac_face_down, float gap_face_down);
    char UpdateAligmentAndSetOrigPosAndRots(int align_num);
    void TickAlignment();
    float GetZAngleRandomAdjustment(const Card* card) const;
    char AlignmentIsHorizontal() const;
    char AlignmentIsVertical() const;

    // Cards.
    char AddCard(const Card* card, char keep_pos, char keep_misalign, char relayout);
    char AddCard(char face_up, CardsSuit suit, CardsRank rank, EngUInt8 deck_num, char relayout);
    char InsertCard(const Card* card, int index, char keep_pos, char keep_misalign, char relayout);
    char RemoveCardFromEnd();
    char RemoveCard(int index, char relayout);
    char RemoveCard(CardsSuit suit, CardsRank rank, EngUInt8 deck_num, char relayout);
    char RemoveAllCards();
    void ClearSelectedCardsOrSpace();
    char FillAFullDeckOrDecks(int num, char face_up, float x, float y, float z);
    void Shuffle(char use_seed, EngUInt32 seed, char no_reseed);

    // Queries.
    Card* GetCard(int index);
    Card* GetCard(int index, char quiet);
    // The pointer leads into the slot array, so after an insert or removal the same address may
    // hold another card.
    Card* GetTopCard();
    float GetTopCardHeight(float base, int num) const;
    // Draws the group through its manager.
    void Render();
    float GetTopCardXPos() const;
    float GetTopCardYPos() const;
    char HasCard(int suit, int rank) const;
    char HasCard(int suit, int rank, int deck_num) const;
    char HasSuit(int suit) const;
    char IsSameAsCardBasicGroup(const CardBasic* cards, EngInt8 num, char log) const;
    char Print(const char* title, char skip_if_empty) const;
    int GetCardNumberThatCursorIsInside(int screen_x, int screen_y) const;
    int GetCardNumberThatPointIsInside(float x, float y) const;
    char IsScreenPointInsideGroupArea(float x, float y, float free_x, float free_y, float* out_x,
                                      float* out_y) const;
    char GetMinMaxPoints(float* min_x, float* min_y, float* max_x, float* max_y, char temp_card);
    char GetCornerPoints(Vector2d* a, Vector2d* b, Vector2d* c, Vector2d* d, char flag) const;

    // Compact form and the 36,420-byte stored layout (pointers written as zero; run UpdatePointers after
    // reading, as after any raw copy).
    char FillCompactCardGroup(CardGroupCompact* out) const;
    char SetupFromCompactCardGroup(CardsCore* cards, const CardGroupCompact* in);
    void WriteBytes(EngUInt8* out) const;
    char ReadBytes(const EngUInt8* in);

    // Accessors.
    CardsCore* GetCards() const { return m_cards; }
    const char* GetName() const { return m_name; }
    char IsSetup() const { return m_set.setup; }
    int GetNumCards() const { return m_set.num_cards; }
    int GetMaxCards() const { return m_set.max_cards; }
    const Vector3d* GetPos() const { return &m_set.pos; }
    float GetAngle() const { return m_set.angle; }
    CardsGroupAlignType GetAlignType() const { return m_set.align_type; }
    // Stores the type without moving a card; UpdateVars(1) applies it.
    void SetAlignType(CardsGroupAlignType type) { m_set.align_type = type; }
    float GetStackHeight() const { return m_set.stack_height; }
    const CardGroupSettings* GetSettings() const { return &m_set; }
    // Bypasses the bounds checks. Whoever changes num_cards must also keep the slots' group
    // pointers in step and finish with UpdateVars, as CardsMoveCardFromEndOfGroupToEndOfGroup
    // does.
    CardGroupSettings* GetSettingsForEdit() { return &m_set; }
    char IsLooselyMoving() const { return m_loose_move; }
    const EngMatrix* GetMatrix() const { return &m_matrix; }
    EngInt32 GetSpaceModel() const { return m_space_model; }
    // The texture is borrowed: the group drops the pointer on Reset and UpdatePointers and does
    // not destroy it.
    void SetSpaceTexture(EngTexture* texture) { m_space_tex = texture; }
    EngTexture* GetSpaceTexture() const { return m_space_tex; }

private:
    char AlignmentLayout();
    char ResolveGap(float frac, float gap, float* stored);
    void LayoutColumnLimit();
    void LayoutRowLimit();
    void LayoutRightAlignedLimit();
    char LayoutSpreadFan();
    char FindRightHandLimit(float* limit);
    void ScaleSlotsAxis(int axis, float limit);
    void VacateTopSlot();
    // The slot of the topmost card in use that hit accepts (of a stack only the top card), or -1.
    template <typename Hit>
    int TopmostSlotHit(Hit hit) const;
    // Copies the card into the slot as CardsCopyCard does, drawing a new misalignment unless it keeps the card's.
    void AddIntoSlot(int slot, const Card* card, char keep_pos, char keep_misalign, char relayout);

    // May be null, as after default construction; stack height and rendering then log an error and
    // stop.
    CardsCore* m_cards;
    char m_name[16];
    char m_loose_move;
    // Derived from the position and angle in m_set, so it is never edited on its own.
    EngMatrix m_matrix;
    CardGroupSettings m_set;
    // -1 after Reset and after UpdatePointers.
    EngInt32 m_space_model;
    EngTexture* m_space_tex;
    // Slots below num_cards hold the cards from bottom to top. A vacated slot keeps its old suit
    // and rank, so the count, not the contents, tells whether a slot is in use.
    Card m_slots[CARDS_MAX_CARDS_IN_GROUP];
};

// Delivers bare suits and ranks; the CardGroup method of similar name adds deck numbers from the
// position in the array.
char CardGroup_FillAFullDeckOrDecks(CardBasic* cards, int num, char aces_high);
// 70,000 exchanges drawn from the engine's generator, seeded from the seed or the random device unless
// no_reseed is set.
void CardGroup_Shuffle(CardBasic* cards, int num, char use_seed, EngUInt32 seed, char no_reseed);
char CardGroup_IsCompactCardGroupOK(const CardGroupCompact* group);
char CardsMoveCardFromEndOfGroupToEndOfGroup(CardGroup* to, CardGroup* from, char keep_pos);
