// Card.h: one card on the table: its value, face, place relative to its group, misalignment and transform.
#pragma once

#include "CardsTypes.h"
#include "EngMatrix.h"

class CardsCore;
class CardGroup;

// A plain value: copying a card copies every field, its manager and group pointers included.
// Its stored form is the 232-byte layout written by WriteBytes; native memory is never stored.
class Card {
public:
    Card();
    explicit Card(CardsCore* cards);
    explicit Card(const CardBasic* basic);
    explicit Card(const CardTiny* tiny);
    Card(CardsSuit suit, CardsRank rank, EngUInt8 deck_num);
    Card(CardsCore* cards, char face_up, CardsSuit suit, CardsRank rank, EngUInt8 deck_num);

    // State setters.
    void Reset();
    char Init(CardsCore* cards, char face_up, CardsSuit suit, CardsRank rank, EngUInt8 deck_num, float x, float y,
              float z);
    char SetSuitAndRank(CardsSuit suit, CardsRank rank);
    char SetSuitAndRank(int suit, int rank);
    void InitTextureNumber();
    void SetOrigPos(float x, float y, float z, char keep_offset, char call_adjustments);
    void SetPosRotAndScale(const Vector3d* position, const Vector3d* rotation, const Vector3d* scaling);
    void SetPosAndRot(const Vector3d* position, const Vector3d* rotation);
    void SetPos(const Vector3d* position);
    void SetRot(const Vector3d* rotation);
    void SetExtraSpacingWithinGroup(float x, float y);
    void CallUpdateAdjustmentsCB();
    char CopyFromOtherCard(const Card* other);
    void UpdateMatrix();
    // Draws the random gap multipliers, offsets and turn from the manager's settings.
    void InitRandomAligments();

    // Queries.
    Vector3d* GetPos() { return &pos; }
    Vector3d* GetRot() { return &rot; }
    void GetPos(Vector3d* out) const;
    void GetRot(Vector3d* out) const;
    Vector3d* GetActualPos();
    void GetActualPos(Vector3d* out) const;
    char Is(int suit_value, int rank_value) const;
    char Is(int suit_value, int rank_value, int deck) const;
    char Is(const CardTiny* card) const;
    char Is(const CardBasic* card) const;
    int GetRankValueAces1() const;
    int GetRankValueAces1Courts10() const;
    const char* GetDisplayString();
    char FillCompactCard(CardCompact* out) const;
    char FillCardTiny(CardTiny* out) const;
    char FillCardBasic(CardBasic* out) const;
    char FillCardFacedBasic(CardFacedBasic* out) const;
    char SetupFromCompactCard(const CardCompact* in);
    char SetFromCardTiny(const CardTiny* in);
    char SetFromCardBasic(const CardBasic* in);
    char SetFromCardFacedBasic(const CardFacedBasic* in);
    char GetCornerPoints(Vector2d* top_left, Vector2d* bottom_left, Vector2d* top_right,
                         Vector2d* bottom_right) const;
    char GetMinMaxPoints(float* min_x, float* min_y, float* max_x, float* max_y) const;
    char IsPointInside(float x, float y) const;
    char IsCursorInside(int screen_x, int screen_y) const;

    // The 232-byte stored layout; the two pointer fields are written as zero and never read back.
    void WriteBytes(EngUInt8* out) const;
    void ReadBytes(const EngUInt8* in);
    // Whether a stored card's suit, rank and card number lie within their ranges (-1 for none).
    static char AreStoredValuesInRange(const EngUInt8* in);

    CardsCore* cards;
    Vector3d actual_pos;
    char display[3];
    CardGroup* group;
    CardsSuit suit;
    CardsRank rank;
    EngUInt8 deck_num;
    char face_up;
    char two_sided;
    Vector3d orig_pos;
    Vector3d pos;
    Vector3d scratch_pos;
    Vector3d orig_rot;
    Vector3d rot;
    float owner_floats[3];
    char scaled;
    Vector3d scale;
    float rand_gap_mult_h;
    float rand_gap_mult_v;
    float rand_offset_h;
    float rand_offset_v;
    float rand_turn;
    float extra_spacing_x;
    float extra_spacing_y;
    EngInt16 card_num;
    char hidden;
    char selected;
    char turning;
    EngInt32 owner_value1;
    EngInt32 owner_value2;
    EngMatrix matrix;
};

// Copies rest position, position, rest rotation, rotation and the gap multipliers; rebuilds the matrix.
char CardsSetCardPosToAnotherCardPos(Card* to, const Card* from);
// to becomes a copy of from; unless keep_source_pos it keeps its own place; with keep_source_misalign it
// then takes the source's rotations and gap multipliers.
char CardsCopyCard(Card* to, const Card* from, char keep_source_pos, char keep_source_misalign);
char CardsSwapCards(Card* a, Card* b, char keep_pos);
char CardsAreCardsTheSame(const Card* a, const Card* b);
char CardsSetCardTinyFromCard(CardTiny* out, const Card* card);
char CardsAddCardToCardBasicGroup(const Card* card, CardBasic* cards, EngInt8* num, int max);
