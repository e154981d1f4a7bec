// CardsGenerateTypes.h: the face generator's element slots and pip layouts.
#pragma once

#include "EngTga.h"
#include "EngTypes.h"

enum {
    CARDS_GEN_NUM_ELEMENTS = 11,
    CARDS_GEN_FILENAME_SIZE = 512,
    CARDS_GEN_SCRATCH_SIZE = 1024
};

// The element slots.
enum {
    CARDS_ELEM_SHAPE = 0,
    CARDS_ELEM_BASE = 1,
    CARDS_ELEM_SUITS = 2,
    CARDS_ELEM_RANKS = 3,
    CARDS_ELEM_ACES = 4,
    CARDS_ELEM_KINGS = 5,
    CARDS_ELEM_QUEENS = 6,
    CARDS_ELEM_JACKS = 7,
    CARDS_ELEM_BACK = 8,
    CARDS_ELEM_BACK_OVERLAY = 9,
    CARDS_ELEM_SIDE = 10
};

// How an element's picture was read.
enum {
    CARDS_ELEM_SOURCE_DECODED = 0,  // JPG, BMP or GIF
    CARDS_ELEM_SOURCE_TGA = 1,
    CARDS_ELEM_SOURCE_PNG = 2
};

typedef struct _McgElemPart {
    char filename[CARDS_GEN_FILENAME_SIZE];  // full path without extension; empty = no element
    EngTga image;
    EngInt32 cell_w;
    EngInt32 cell_h;
    char loaded;
    EngUInt8 source;
} McgElemPart;

typedef struct _CardsGenPipPos {
    float x, y;
    EngInt32 rotated;
} CardsGenPipPos;

typedef struct _CardsGenPipLayout {
    EngInt32 num;
    CardsGenPipPos pos[10];
} CardsGenPipLayout;

extern const CardsGenPipLayout mcg_main_pips[14];
extern const CardsGenPipLayout mcg_court_pips;
extern const CardsGenPipLayout mcg_number_pips;
extern const CardsGenPipLayout mcg_number_parts;

// Blur passes over a square power-of-two image above 32 pixels; fewer than 1 pass does nothing.
char CardsGenerateApplyBlurToData(int passes, EngTga* image);
// Recolours: white stays white, black takes the colour; source and target of equal size.
void CardsGenerateOverwriteDataColourWhiteTrans(const EngTga* source, EngTga* target, const float colour[3]);
