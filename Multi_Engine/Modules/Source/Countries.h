// Countries.h: the fixed country table (names, two-letter codes, flag cells), its lookups, the locale's country
// and the flag atlas drawn cell by cell.
#pragma once

#include <cstddef>

#include "EngTypes.h"

class EngTexture;
class MWin;
class MWinButton;

enum {
    COUNTRY_NUM_COUNTRIES = 222,
    COUNTRY_NAME_SIZE = 64,
    COUNTRY_CODE_SIZE = 4,
    // The atlas is a grid of 16 x 16 equal cells; cell n shows the flag of row n.
    COUNTRY_FLAG_GRID = 16,
    // The special cell: drawn for the number 223, which names no row.
    COUNTRY_SPECIAL_FLAG = 223,
    COUNTRY_ENGLAND = 60
};

typedef struct _CountryInfo {
    char name[COUNTRY_NAME_SIZE];
    char code[COUNTRY_CODE_SIZE];
    EngInt16 flag_cell;
} CountryInfo;

extern const CountryInfo country_infos[COUNTRY_NUM_COUNTRIES];

typedef void (*CountryContinueCB)(void* context);

// Set once while the program starts. The file name is kept as the caller's pointer, so it must outlive the module.
void CountrySetupModule(const char* flags_tex_filename, char destroy_tex_when_done, CountryContinueCB on_continue,
                        void* context, float border_y1, float border_y2);
void CountrySetOnContinueCB(CountryContinueCB on_continue, void* context);
// The settings the country screen reads.
const char* CountryGetFlagsTextureFilename();
char CountryDestroyTextureWhenDone();
CountryContinueCB CountryGetOnContinueCB(void** context);
void CountryGetBorders(float* y1, float* y2);

// Lookups. Texts are the table's own or constants, valid for the whole run. A miss gives -1, "??" or
// "(Unknown Country)"; "UK" is read as "GB" and "United Kingdom" as "England".
int CountryGetNumCountries();
const char* CountryGetCountryName(int num, MWinButton* button, void* context);
const char* CountryGetCountryCode(int num);
int CountryGetCountryNumFromCode(const char* code);
int CountryGetCountryNumFromName(const char* name);
const char* CountryGetCountryCodeFromName(const char* name);
const char* CountryGetCountryNameFromCode(const char* code);

// The country of the user's locale (LC_ALL, LC_MESSAGES, then LANG: "en_GB.UTF-8" gives GB), looked up afresh
// on every call.
int CountryGetLocalCountryPos();
const char* CountryGetLocalCountryCode();
const char* CountryGetLocalCountryName();
// The same rule on a given locale identifier, for the locale query and its tests.
int CountryGetCountryPosFromLocaleIdentifier(const char* identifier);

// The flag atlas: one texture object for the whole run, holding an image only between create and destroy.
char CountryCreateGraphics();
char CountryCreateGraphicsIfNeeded(MWin* mwin);
void CountryDestroyGraphics();
EngTexture* CountryGetFlagsTexture();
char CountryGetFlagTextureCoordinates(int num, TexCoords* out);
void CountryDrawFlag(int num, const Dimension* area);
void CountryDrawFlag(int num, float x, float y, float width, float height);
void CountryDrawFlagWithTransparency(int num, const Dimension* area, float alpha);
void CountryRestoreFlagTexTransparency();
// Every flag is painted into its square cell to be shown this many times as wide as it is high.
#define COUNTRY_FLAG_ASPECT 1.5f
// The height, in 640 x 480 units, at which a flag of the given width shows in its own shape on this window.
float CountryFlagHeightForWidth(float width);
void CountryGetFlagSizesForDrawingOnButtons(float* width, float* height_change, float* inset);
void CountryDrawFlagInTheCenterOfButton(int num, const Dimension* button);
void CountryDrawFlagOnLeftSideOfButton(int num, const Dimension* button);
void CountryDrawFlagOnOutsideLeftOfButton(int num, const Dimension* button);
void CountryDrawFlagOnRightSideOfButton(int num, const Dimension* button);
void CountryDrawFlagOnOutsideRightOfButton(int num, const Dimension* button);
