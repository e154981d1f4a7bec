// CardsBasic.h: helpers on the small card records: letters, texts, card numbers and CardBasic arrays.
#pragma once

#include "CardsTypes.h"

char CardsCopyCardBasic(CardBasic* to, const CardBasic* from);
char CardsCopyCardFacedBasic(CardFacedBasic* to, const CardFacedBasic* from);
char CardsSetCardTiny(CardTiny* card, CardsSuit suit, CardsRank rank, EngUInt8 deck_num);
char CardsCopyCardTiny(CardTiny* to, const CardTiny* from);
char CardsSwapCardsTiny(CardTiny* a, CardTiny* b);

// 'h', 's', 'd', 'c' for 0..3, '?' otherwise.
char CardsGetSuitAsChar(int suit);
// The letter of "?a23456789TJQKA" for 1..14, '?' otherwise.
char CardsGetRankAsChar(int rank);
// Rank letter, suit letter and a zero into out (3 bytes); "??" for a null card.
const char* CardsGetCardBasicAsString(const CardBasic* card, char* out);
// The same into one static buffer shared by all calls.
const char* CardsGetCardBasicAsString(const CardBasic* card);
// The display letters ('-' for -1) in another static buffer; "??" for a null card.
const char* CardsGetCardBasicDisplayString(const CardBasic* card);
char CardsGetDisplayRankChar(int rank);
char CardsGetDisplaySuitChar(int suit);

// suit x 14 + rank, with rank 14 counted as 1: 1..55; -1 with a logged error for a bad suit or rank.
int CardsGetNumberFromSuitAndRank(int suit, int rank);

// CardBasic arrays kept with a signed 8-bit count beside them.
char CardsIsCardBasicInCardBasicGroup(const CardBasic* cards, EngInt8 num, const CardBasic* card);
char CardsAddCardBasicToCardBasicGroup(const CardBasic* card, CardBasic* cards, EngInt8* num, int max);
// Removes the last entry with the card's suit and rank.
char CardsRemoveCardBasicFromCardBasicGroup(const CardBasic* card, CardBasic* cards, EngInt8* num);
char CardsCopyCardBasicGroup(CardBasic* to, EngInt8* to_num, const CardBasic* from, EngInt8 from_num);
char CardsPrintCardGroup(const char* title, const char* name, const CardBasic* cards, EngInt8 num, char skip_if_empty);
