// EngResModes.h: the main display's full-screen modes and the windowed (desktop) mode, read afresh on each construction.
#pragma once

#include "EngTypes.h"

enum {
    ENG_RES_MAX_MODES = 512,
    ENG_RES_MAX_RATES = 20,
    // A record keeps at most this many rates; further rates of the same size are dropped.
    ENG_RES_KEPT_RATES = 19,
    ENG_RES_NUM_AA_ENTRIES = 4
};

typedef struct _EngResMode {
    int width;
    int height;
    int bits_per_pixel;
    int num_refresh_rates;
    int refresh_rates[ENG_RES_MAX_RATES];  // ascending
} EngResMode;

// One mode as the display reports it, before merging.
typedef struct _EngResRawMode {
    int width;
    int height;
    int bits_per_pixel;
    float refresh_rate;
} EngResRawMode;

// Merges a display's raw list into records: modes of 15 bits or fewer are skipped, equal sizes and depths
// share one record holding up to 19 rates, at most max_modes records are made, and the records come out
// sorted by depth, width and height with their rates ascending. Returns the number of records.
int EngResModesMergeRawModes(const _EngResRawMode* raw, int raw_count, _EngResMode* modes, int max_modes);

// What the platform reports of the main display. The Linux bodies read SDL's list, with 24 bits per pixel
// counted as 32 and an unknown (0 Hz) rate counted as 60.
// Fills up to max raw modes; returns how many the display offers (0 for none, -1 when it cannot be asked).
int EngResModesGetDisplayModes_LINUX(_EngResRawMode* raw, int max);
char EngResModesGetCurrentDisplayMode_LINUX(_EngResRawMode* mode);
// The display's mode that best fits the request; 0 when the display cannot answer.
char EngResModesGetBestDisplayMode_LINUX(int width, int height, int bits_per_pixel, int refresh_rate,
                                         _EngResRawMode* best);
void EngResModesNormaliseRawMode_LINUX(_EngResRawMode* mode);

class EngResModes {
public:
    EngResModes();
    ~EngResModes();
    EngResModes(const EngResModes&) = delete;
    EngResModes& operator=(const EngResModes&) = delete;

    void Destroy();
    char IsSetup();
    char GetModesAvailable();
    char AllocModesList(int count);
    void UseHighestFreqenciesForCalcs_GL(char on) { m_use_highest_frequencies = on; }

    int GetNumModes();
    _EngResMode* GetMode(int n);
    _EngResMode* GetWindowedMode();
    _EngResMode* GetCurrentFullscreenOrWindowedModeP();
    int GetFullscreenModeNumberFromSettings(int width, int height, int bits_per_pixel);
    int GetFullScreenModeNumberForCurrentFullscreenMode();
    int GetClosestFullScreenModeNumberToCurrentWindowedMode();
    char GetClosestFullScreenModeToMode(int* width, int* height, int* bits_per_pixel, int* refresh_rate);
    char GetWindowedModeDetails(int* width, int* height, int* bits_per_pixel, int* refresh_rate);
    char EnsureWindowedModeOk(int* width, int* height, int* bits_per_pixel, int* refresh_rate);
    char SetCurrentSettingsToFullscreenModeEntry(int n);
    const char* GetFullScreenResModeEntryAsString(int n);
    int GetNumAAEntriesForWindowedMode();
    int GetNumAAEntriesForFullscreenMode(int n);
    int GetNumAAEntriesForMode(const _EngResMode* mode);
    const char* GetAAEntryForWindowedModeAsString(int choice);
    const char* GetAAEntryForFullscreenModeAsString(int n, int choice);
    const char* GetAAEntryForModeAsString(const _EngResMode* mode, int choice);

    // Takes the modes from a given list (and the current mode, or none) instead of the display's.
    char SetModesFromRawList(const _EngResRawMode* raw, int raw_count, const _EngResRawMode* current);

private:
    char GetModesAvailable_GL();
    char GetClosestFullScreenModeToMode_GL(int* width, int* height, int* bits_per_pixel, int* refresh_rate);
    char GetWindowedModeDetails_GL(int* width, int* height, int* bits_per_pixel, int* refresh_rate);
    char EnsureWindowedModeOk_GL(int* width, int* height, int* bits_per_pixel, int* refresh_rate);
    char FillFromRawList(const _EngResRawMode* raw, int raw_count, const _EngResRawMode* current);
    char AcceptFilledList(const char* caller);
    char IsModeInList(const _EngResMode* mode) const;
    char CheckSetup(const char* caller);
    char CheckModeQuery(const char* caller, const int* width, const int* height, const int* bits_per_pixel) const;

    char m_setup;
    int m_count;
    _EngResMode* m_modes;
    _EngResMode* m_windowed;
    char* m_text;
    char m_use_highest_frequencies;
};
