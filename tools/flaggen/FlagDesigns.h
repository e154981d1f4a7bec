// FlagDesigns.h: our flag designs by two-letter country code.
#pragma once

typedef struct _FlagDesign {
    const char* code;
    const char* design;
} FlagDesign;

// The design of the country with the code, or null when there is none.
const char* FlagDesignForCode(const char* code);
// The special cell's picture.
extern const char kSpecialFlagDesign[];
