// Countries.cpp: the country module's settings, the lookups by number, code and name, and the locale's country.
#include "Countries.h"

#include <cstring>

#include "EngDebug.h"
#include "EngLocale.h"

namespace {

// Holds the country screen's settings and converts between row numbers, codes and names of
// country_infos. Searches by text go through Lookup, which gives a row or -1.
// CountryGetCountryName and CountryGetCountryCode answer any number outside the table with these
// fixed texts, so a missed lookup can be passed straight on. The locale functions cut a region
// code out of the identifier and use the same path.
const char* const kUnknownName = "(Unknown Country)";
const char* const kUnknownCode = "??";

struct CountrySettings {
    const char* flags_tex_filename;
    char destroy_tex_when_done;
    CountryContinueCB on_continue;
    void* on_continue_context;
    float border_y1;
    float border_y2;
};

// Before setup there is no callback and both borders are 0, which the country screen takes as
// going back to the previous screen and leaving its layout alone.
CountrySettings g_settings = {nullptr, 0, nullptr, nullptr, 0.0f, 0.0f};

enum CountryField { FIELD_CODE, FIELD_NAME };

const char* Field(int row, CountryField field) {
    return field == FIELD_CODE ? country_infos[row].code : country_infos[row].name;
}

// Searches from row 0, so the first of several equal texts wins.
int FindRow(const char* text, CountryField field) {
    for (int i = 0; i < COUNTRY_NUM_COUNTRIES; i++) {
        if (strcmp(Field(i, field), text) == 0) return i;
    }
    return -1;
}

// The common lookup: exact and case-sensitive, the old name of England's row tried second, a miss noted.
int Lookup(const char* signature, const char* text, CountryField field) {
    // Empty text is reported as a caller's error, unlike an unknown one, which is only noted.
    if (!text || !text[0]) {
        DebugStandardError(signature, DEBUG_ERR_BAPA);
        return -1;
    }
    int row = FindRow(text, field);
    if (row >= 0) return row;
    const char* alias = field == FIELD_CODE ? "UK" : "United Kingdom";
    // Searches for the replacement text instead of naming a row, so the table's order may change.
    if (strcmp(text, alias) == 0) return FindRow(field == FIELD_CODE ? "GB" : "England", field);
    DebugNoteAlt(0, signature, field == FIELD_CODE ? "Code [%s] not found." : "Name [%s] not found.", text);
    return -1;
}

}  // namespace

void CountrySetupModule(const char* flags_tex_filename, char destroy_tex_when_done, CountryContinueCB on_continue,
                        void* context, float border_y1, float border_y2) {
    g_settings.flags_tex_filename = flags_tex_filename;
    g_settings.destroy_tex_when_done = destroy_tex_when_done;
    g_settings.on_continue = on_continue;
    g_settings.on_continue_context = context;
    g_settings.border_y1 = border_y1;
    g_settings.border_y2 = border_y2;
}

// Replaces the callback and its context as a pair, leaving the texture and border settings as they
// were.
void CountrySetOnContinueCB(CountryContinueCB on_continue, void* context) {
    g_settings.on_continue = on_continue;
    g_settings.on_continue_context = context;
}

const char* CountryGetFlagsTextureFilename() {
    return g_settings.flags_tex_filename;
}

char CountryDestroyTextureWhenDone() {
    return g_settings.destroy_tex_when_done;
}

CountryContinueCB CountryGetOnContinueCB(void** context) {
    if (context) *context = g_settings.on_continue_context;
    return g_settings.on_continue;
}

void CountryGetBorders(float* y1, float* y2) {
    if (y1) *y1 = g_settings.border_y1;
    if (y2) *y2 = g_settings.border_y2;
}

int CountryGetNumCountries() {
    return COUNTRY_NUM_COUNTRIES;
}

// The two unused parameters give it the shape of an item text callback.
const char* CountryGetCountryName(int num, MWinButton*, void*) {
    if (num < 0 || num >= COUNTRY_NUM_COUNTRIES) return kUnknownName;
    return country_infos[num].name;
}

const char* CountryGetCountryCode(int num) {
    if (num < 0 || num >= COUNTRY_NUM_COUNTRIES) return kUnknownCode;
    return country_infos[num].code;
}

int CountryGetCountryNumFromCode(const char* code) {
    return Lookup(__PRETTY_FUNCTION__, code, FIELD_CODE);
}

int CountryGetCountryNumFromName(const char* name) {
    return Lookup(__PRETTY_FUNCTION__, name, FIELD_NAME);
}

const char* CountryGetCountryCodeFromName(const char* name) {
    return CountryGetCountryCode(Lookup(__PRETTY_FUNCTION__, name, FIELD_NAME));
}

const char* CountryGetCountryNameFromCode(const char* code) {
    return CountryGetCountryName(Lookup(__PRETTY_FUNCTION__, code, FIELD_CODE), nullptr, nullptr);
}

int CountryGetCountryPosFromLocaleIdentifier(const char* identifier) {
    const char* underscore = identifier ? strchr(identifier, '_') : nullptr;
    const size_t tail = underscore ? strlen(underscore + 1) : 0;
    // The limit of 62 keeps even an all-capitals tail and its terminator within code[64]. It
    // counts everything after the underscore: "GB.UTF-8" is 8.
    if (tail < 1 || tail > 62) return -1;
    // The region follows the first '_' and ends at the first character that is no capital letter: en_GB.UTF-8
    // and en_GB_EURO give GB, zh_Hans_CN gives H (which no row has).
    char code[64];
    size_t n = 0;
    for (const char* p = underscore + 1; *p >= 'A' && *p <= 'Z'; p++) code[n++] = *p;
    code[n] = 0;
    // A region that starts with no capital, as in es_419, leaves the code empty; Lookup reports
    // that as an error and gives -1.
    return Lookup(__PRETTY_FUNCTION__, code, FIELD_CODE);
}

int CountryGetLocalCountryPos() {
    char identifier[256];
    EngLocaleGetIdentifier(identifier, sizeof(identifier));
    // The buffer is local, but the result is a row number, so nothing refers to it afterwards.
    int row = CountryGetCountryPosFromLocaleIdentifier(identifier);
    // A locale that names no country (C, POSIX) is an ordinary machine's: the player picks the country.
    if (row < 0) DebugNoteAlt(0, __PRETTY_FUNCTION__, "Could not get local country pos");
    return row;
}

const char* CountryGetLocalCountryCode() {
    return CountryGetCountryCode(CountryGetLocalCountryPos());
}

const char* CountryGetLocalCountryName() {
    return CountryGetCountryName(CountryGetLocalCountryPos(), nullptr, nullptr);
}
