// Resolution.h: the display-settings module: the record "Resolution.dat" in the data folder, its hand-over to
// the window creation record and back, and the start-up dialogs around it.
#pragma once

#include "ResolutionRecord.h"

// The web links the dialog's link buttons open.
typedef enum _ResolutionLinkType {
    RESOLUTION_LINK_NONE = 0,
    RESOLUTION_LINK_HOME_PAGE = 1,
    RESOLUTION_LINK_FORUM = 2,
    RESOLUTION_LINK_1 = 4,
    RESOLUTION_LINK_2 = 5,
    RESOLUTION_LINK_3 = 6,
    RESOLUTION_LINK_4 = 7
} ResolutionLinkType;

typedef const char* (*ResolutionLinkCB)(ResolutionLinkType type);

enum {
    RESOLUTION_NAME_SIZE = 32,
    RESOLUTION_PATH_SIZE = 512,
    // The smallest window or screen mode the settings keep: the game's screens are laid out on 640 x 480.
    RESOLUTION_MIN_WIDTH = 640,
    RESOLUTION_MIN_HEIGHT = 480
};

// The module's configuration, set once by ResolutionSetupModule.
typedef struct _ResolutionModule {
    int program_id;  // 0: not set up
    int edition;     // chooses which terms-due byte applies
    float program_version;
    float settings_version;
    ResolutionLinkCB link_cb;
    char unused_option;
    char show_music;
    char show_sound;
    char show_table_textures;
    char show_card_textures;
    char dialog_file[RESOLUTION_NAME_SIZE];
    char terms_window[RESOLUTION_NAME_SIZE];
    char terms_file[RESOLUTION_NAME_SIZE];
    char main_window[RESOLUTION_NAME_SIZE];
    char title_picture[RESOLUTION_NAME_SIZE];
} ResolutionModule;

extern ResolutionModule res_module;
// The settings in use, and the file's bytes before they are accepted.
extern ResolutionRecord resolution;
extern ResolutionRecord res_temp_resolution;
extern char res_file_str[RESOLUTION_PATH_SIZE];

// Stores the configuration (names cut to 31 characters); 1.
char ResolutionSetupModule(int program_id, int edition, float program_version, float settings_version,
                           ResolutionLinkCB link_cb, char unused_option, char show_music, char show_sound,
                           char show_table_textures, char show_card_textures, const char* dialog_file,
                           const char* terms_window, const char* terms_file, const char* main_window,
                           const char* title_picture);
// Forgets the configuration and the record (for tests).
void ResolutionResetModule();
// "<data folder>/Resolution.dat" into res_file_str.
void ResolutionGetFileName();
void ResolutionSetDefaultResolution();
// 1 when the file was read, had the settings version and was applied; otherwise the defaults and 0.
char ResolutionLoadSettings();
// Writes the record (atomically); a failure is shown and the record stays in memory.
void ResolutionSaveSettings();
// Applies the record to the window globals and the game's window creation record; 0 for bad sizes.
char ResolutionSetSettings();
// Takes the current window mode back into the record.
void ResolutionUpdateSettingsFromCurrent();
void ResolutionSetupFullscreenToggleVars();
// Holds the main window to the smallest size the settings keep, so that a window made smaller (by its edge or by
// the window manager) goes back to it instead of being saved and refused at the next start.
void ResolutionRestrictWindowToMinimum();
void ResolutionEnsureWindowedModeNotTooBig();
// Loads, runs the start-up dialogs and, when the person starts, applies and saves. 1 start, 0 failure, -1 quit.
char ResolutionDoDialog();
char ResolutionDoWeeklyVersionCheck();
