// Resolution.cpp: the display-settings record: defaults, loading and saving "Resolution.dat", and applying it
// to the window before the window is made.
#include "Resolution.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMainHooks.h"
#include "EngMemory.h"
#include "EngPlatform.h"
#include "EngWindow.h"
#include "EngWindowGlobals.h"
#include "EngWindowParms.h"
#include "PrefFolder.h"
#include "ResolutionDialog.h"
#include "Updater.h"

// Keeps one settings record in memory and moves it between the file, the engine's window globals
// with the creation parameters, and the start-up dialog. A load reads the bytes into the temporary
// record, accepts them only if size and settings version match, replaces out-of-range values by
// defaults and then applies the result. Going the other way, ResolutionUpdateSettingsFromCurrent
// copies the live window mode into the record and ResolutionSaveSettings writes it out.
// ResolutionSetupModule has to run first with a non-zero program id, because loading, the dialog
// and the version check refuse to work without one.
ResolutionModule res_module;
ResolutionRecord resolution;
ResolutionRecord res_temp_resolution;
char res_file_str[RESOLUTION_PATH_SIZE] = "Resolution.dat";

namespace {

// Program 17 takes no version checks.
const int kProgramWithoutChecks = 17;

// The error is logged under the caller's name, which is why each entry point passes its own
// __PRETTY_FUNCTION__.
char CheckSetUp(const char* caller) {
    if (res_module.program_id == 0) {
        DebugErrorAlt(caller, "Module not setup");
        return 0;
    }
    return 1;
}

// The largest side a window or a screen mode can have, the most pixels a screen mode can have (as many as the
// largest picture the engine reads), the highest refresh rate a display can have, and the furthest a window's
// corner can stand on the desktop (X11 places windows in 16-bit coordinates; a negative one centres the window).
const EngInt32 kMaxSide = 16384;
const long long kMaxScreenPixels = 8192LL * 8192LL;
const EngInt32 kMaxDepth = 32;
const EngInt32 kMaxRefresh = 1000;
const EngInt32 kMaxPosition = 32767;
// The smallest screen mode or window the game is laid out for (its screens are drawn on a 640 x 480 plan).
const EngInt32 kMinWidth = 640;
const EngInt32 kMinHeight = 480;

char IsSampleCount(EngInt32 samples) {
    return samples == 0 || samples == 2 || samples == 4 || samples == 8;
}

// The colour depths a display mode has; 0 or less is left to ResolutionSetSettings.
char IsDepth(EngInt32 depth) {
    return depth <= 0 || depth == 16 || depth == 24 || depth == 32;
}

// Each value of a loaded record bounded to what it can mean; one outside takes its default with a logged line.
// Sizes and depths of 0 or less are left to ResolutionSetSettings, which refuses the whole record for them.
void BoundToMeanings(ResolutionRecord* r, const ResolutionRecord* defaults) {
    // The tables pair a name for the log with a pointer to a record member, so one loop can read,
    // report and replace each field. A new numeric setting needs a row here, or its loaded value
    // goes unchecked.
    struct IntBound {
        const char* name;
        EngInt32 ResolutionRecord::*field;
        EngInt32 low, high;
    };
    static const IntBound kInts[] = {
        {"window x", &ResolutionRecord::window_x, INT32_MIN, kMaxPosition},
        {"window y", &ResolutionRecord::window_y, INT32_MIN, kMaxPosition},
        {"window width", &ResolutionRecord::window_width, INT32_MIN, kMaxSide},
        {"window height", &ResolutionRecord::window_height, INT32_MIN, kMaxSide},
        {"window depth", &ResolutionRecord::window_depth, INT32_MIN, kMaxDepth},
        {"full-screen width", &ResolutionRecord::full_width, INT32_MIN, kMaxSide},
        {"full-screen height", &ResolutionRecord::full_height, INT32_MIN, kMaxSide},
        {"full-screen depth", &ResolutionRecord::full_depth, INT32_MIN, kMaxDepth},
        {"full-screen refresh rate", &ResolutionRecord::full_refresh, 0, kMaxRefresh},
        {"window anti-aliasing", &ResolutionRecord::window_aa, 0, 8},
        {"full-screen anti-aliasing", &ResolutionRecord::full_aa, 0, 8},
    };
    // The range alone is not enough for two kinds of field: 3 samples lies within 0 to 8 and a
    // depth of 20 lies below 32, yet both are replaced because they are not in the accepted sets.
    for (const IntBound& b : kInts) {
        EngInt32& value = r->*b.field;
        const char aa = b.field == &ResolutionRecord::window_aa || b.field == &ResolutionRecord::full_aa;
        const char depth = b.field == &ResolutionRecord::window_depth || b.field == &ResolutionRecord::full_depth;
        if (value < b.low || value > b.high || (aa && !IsSampleCount(value)) || (depth && !IsDepth(value))) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "The %s %d in <%s> is out of range: the default %d applies", b.name,
                          (int)value, res_file_str, (int)(defaults->*b.field));
            value = defaults->*b.field;
        }
    }
    // A screen mode or a window of each side allowed may still hold more pixels than any display, or be too small
    // to play on (a window of 1 x 1 would be shown black and saved so again at every exit).
    struct SizeBound {
        const char* name;
        EngInt32 ResolutionRecord::*width;
        EngInt32 ResolutionRecord::*height;
    };
    static const SizeBound kSizes[] = {
        {"full-screen", &ResolutionRecord::full_width, &ResolutionRecord::full_height},
        {"window", &ResolutionRecord::window_width, &ResolutionRecord::window_height},
    };
    // This runs after the single sides are bounded, so it also judges a pair in which one side has
    // just taken its default.
    for (const SizeBound& b : kSizes) {
        EngInt32& width = r->*b.width;
        EngInt32& height = r->*b.height;
        // Pairs with a side of 0 or less are skipped so that ResolutionSetSettings still sees
        // them. The product is taken in 64 bits: 16384 x 16384 is 268435456 pixels, above the
        // limit of 67108864, while 16384 x 4096 just meets it and stays.
        if (width > 0 && height > 0 &&
            ((long long)width * height > kMaxScreenPixels || width < kMinWidth || height < kMinHeight)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "The %s size %d x %d in <%s> is out of range: the default %d x %d applies",
                          b.name, (int)width, (int)height, res_file_str, (int)(defaults->*b.width),
                          (int)(defaults->*b.height));
            // Both sides are replaced together even when one is at fault, since a mode is only
            // meaningful as a pair: 800 x 300 fails on its height and loses its width too.
            width = defaults->*b.width;
            height = defaults->*b.height;
        }
    }
    struct ByteBound {
        const char* name;
        EngUInt8 ResolutionRecord::*field;
        EngUInt8 high;
    };
    static const ByteBound kBytes[] = {
        {"windowed flag", &ResolutionRecord::windowed, 1},
        {"table texture quality", &ResolutionRecord::table_texture_quality, 2},
        {"card texture quality", &ResolutionRecord::card_texture_quality, 3},
    };
    // These fields are unsigned, so an upper bound is the whole check.
    for (const ByteBound& b : kBytes) {
        EngUInt8& value = r->*b.field;
        if (value > b.high) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "The %s %d in <%s> is out of range: the default %d applies", b.name,
                          (int)value, res_file_str, (int)(defaults->*b.field));
            value = defaults->*b.field;
        }
    }
}

// A window may not be larger than the desktop less 50 pixels of height.
void LimitToDesktop(int* width, int* height) {
    // When the desktop size cannot be had, the window keeps the size it asked for.
    int dw = 0, dh = 0;
    if (!EngMiscGetDesktopDimensions(nullptr, nullptr, &dw, &dh, 1)) {
        return;
    }
    // Each side is cut on its own and the shape is not kept: with 1920 x 1000 reported, a window
    // of 2500 x 900 becomes 1920 x 900.
    if (*width > dw) *width = dw;
    if (*height > dh) *height = dh;
}

}  // namespace

char ResolutionSetupModule(int program_id, int edition, float program_version, float settings_version,
                           ResolutionLinkCB link_cb, char unused_option, char show_music, char show_sound,
                           char show_table_textures, char show_card_textures, const char* dialog_file,
                           const char* terms_window, const char* terms_file, const char* main_window,
                           const char* title_picture) {
    res_module.program_id = program_id;
    res_module.edition = edition;
    res_module.program_version = program_version;
    res_module.settings_version = settings_version;
    res_module.link_cb = link_cb;
    res_module.unused_option = unused_option;
    res_module.show_music = show_music;
    res_module.show_sound = show_sound;
    res_module.show_table_textures = show_table_textures;
    res_module.show_card_textures = show_card_textures;
    // A null name is stored as an empty string, so readers of the module record get a terminated
    // string in every case.
    EngSafeStrcpy(res_module.dialog_file, dialog_file ? dialog_file : "", RESOLUTION_NAME_SIZE);
    EngSafeStrcpy(res_module.terms_window, terms_window ? terms_window : "", RESOLUTION_NAME_SIZE);
    EngSafeStrcpy(res_module.terms_file, terms_file ? terms_file : "", RESOLUTION_NAME_SIZE);
    EngSafeStrcpy(res_module.main_window, main_window ? main_window : "", RESOLUTION_NAME_SIZE);
    EngSafeStrcpy(res_module.title_picture, title_picture ? title_picture : "", RESOLUTION_NAME_SIZE);
    return 1;
}

void ResolutionResetModule() {
    // Clearing the program id makes CheckSetUp fail again until the next ResolutionSetupModule.
    memset(&res_module, 0, sizeof(res_module));
    memset(&resolution, 0, sizeof(resolution));
    memset(&res_temp_resolution, 0, sizeof(res_temp_resolution));
    EngSafeStrcpy(res_file_str, "Resolution.dat", sizeof(res_file_str));
}

// Loading and saving both call this first, so the path follows the main folder as it is at that
// moment; before the first call the name is a bare relative one.
void ResolutionGetFileName() {
    snprintf(res_file_str, sizeof(res_file_str), "%s%sResolution.dat", PrefFolderGetMainFolder(), "/");
}

void ResolutionSetDefaultResolution() {
    int full_width = 1024, full_height = 768;
    // 1024 x 768 is only the starting value, for when the desktop size cannot be read; the result
    // of the call is not needed here.
    EngMiscGetDesktopDimensions(nullptr, nullptr, &full_width, &full_height, 0);
    ResolutionRecord* r = &resolution;
    // Fields not set below stay zero, among them both anti-aliasing counts and the date of the
    // last version check.
    memset(r, 0, sizeof(*r));
    r->settings_version = res_module.settings_version;
    r->program_version = res_module.program_version;
    r->show_dialog = 1;
    r->windowed = 0;
    // A negative position asks for a centred window.
    r->window_x = -1;
    r->window_y = -1;
    r->window_width = 1024;
    r->window_height = 768;
    r->window_depth = 32;
    r->full_width = full_width;
    r->full_height = full_height;
    r->full_depth = 32;
    r->full_refresh = 60;
    r->table_texture_quality = 1;
    r->card_texture_quality = 1;
    EngSafeStrcpy(r->language, "English", sizeof(r->language));
    r->language_chosen = 1;
    r->terms_due_other = 1;
    r->terms_due = 1;
    r->sound_on = 1;
    r->music_on = 1;
    r->unused345 = 1;
}

char ResolutionLoadSettings() {
    if (!CheckSetUp(__PRETTY_FUNCTION__)) {
        return 0;
    }
    ResolutionGetFileName();
    // A missing, short, long or foreign file silently gives the defaults.
    EngUInt8 bytes[RESOLUTION_RECORD_SIZE];
    // The exact size is tested before the read, so the buffer is filled completely or the file is
    // not used at all.
    if (EngFileExists(res_file_str) && EngFileGetFileSize(res_file_str, 0) == RESOLUTION_RECORD_SIZE &&
        EngFileOpenReadAndClose(res_file_str, 0, bytes, RESOLUTION_RECORD_SIZE)) {
        ResolutionRecordFromBytes(bytes, &res_temp_resolution);
        // A program with another settings version drops the old file's values as a whole; nothing
        // is converted from one version to the next.
        if (res_temp_resolution.settings_version == res_module.settings_version) {
            // The defaults are built in the global record, so they are copied aside before the
            // loaded values overwrite them; BoundToMeanings needs both at once.
            ResolutionSetDefaultResolution();
            const ResolutionRecord defaults = resolution;
            resolution = res_temp_resolution;
            BoundToMeanings(&resolution, &defaults);
            // This both judges and applies the record, so a return of 1 means that the window
            // globals are already set.
            if (ResolutionSetSettings()) {
                return 1;
            }
        }
    }
    // Only the record is reset on this path. The window globals keep their values until someone
    // calls ResolutionSetSettings, as ResolutionDoDialog does after a start.
    ResolutionSetDefaultResolution();
    return 0;
}

void ResolutionSaveSettings() {
    // A loaded record may carry the version of the program that wrote it, so the running one is
    // stamped on before each write.
    resolution.program_version = res_module.program_version;
    ResolutionGetFileName();
    if (eng_main_window_windowed) {
        ResolutionEnsureWindowedModeNotTooBig();
    }
    // The call above limits only the live globals. The record holds its own copy of the window
    // size, which has to be limited separately before it is turned into bytes.
    if (resolution.windowed) {
        int width = resolution.window_width, height = resolution.window_height;
        LimitToDesktop(&width, &height);
        resolution.window_width = width;
        resolution.window_height = height;
    }
    EngUInt8 bytes[RESOLUTION_RECORD_SIZE];
    ResolutionRecordToBytes(&resolution, bytes);
    // The new record replaces the old in one step, so a failed write never leaves half a file.
    if (!EngFileWriteAtomically(res_file_str, bytes, RESOLUTION_RECORD_SIZE)) {
        char text[RESOLUTION_PATH_SIZE + 128];
        snprintf(text, sizeof(text),
                 "Could not create file  %s  . \n\n Ensure the disk is not full and has writing permission.",
                 res_file_str);
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write <%s>; the settings stay in memory", res_file_str);
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Problem Creating to Resolution File", text);
    }
}

char ResolutionSetSettings() {
    const ResolutionRecord* r = &resolution;
    // All sizes and depths are checked before the first global is written, so a refused record
    // leaves the window settings as they were. Both modes must be valid, even the one not in use,
    // because a later full-screen toggle takes its sizes from the same record.
    if (r->window_width <= 0 || r->window_height <= 0 || r->full_width <= 0 || r->full_height <= 0 ||
        r->window_depth <= 0 || r->full_depth <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad resolution values");
        return 0;
    }
    eng_main_window_windowed = r->windowed ? 1 : 0;
    if (eng_main_window_windowed) {
        eng_main_window_width = r->window_width;
        eng_main_window_height = r->window_height;
        eng_main_window_bitdepth = r->window_depth;
        eng_main_window_frequency = 0;
        eng_main_window_aa = r->window_aa;
        // Only the globals are cut to the desktop; the record keeps the stored size until it is
        // saved.
        LimitToDesktop(&eng_main_window_width, &eng_main_window_height);
    } else {
        eng_main_window_width = r->full_width;
        eng_main_window_height = r->full_height;
        eng_main_window_bitdepth = r->full_depth;
        eng_main_window_frequency = r->full_refresh;
        eng_main_window_aa = r->full_aa;
    }
    const EngMainHooks* hooks = EngMainGetHooks();
    // The hooks, the getter and its result may each be missing; the globals are then the only
    // thing set, and the call still succeeds.
    EngCreateWindowParms* parms = hooks && hooks->get_create_window_parms ? hooks->get_create_window_parms() : nullptr;
    if (parms) {
        parms->windowed = eng_main_window_windowed;
        // In full-screen mode the creation record keeps the position it had.
        if (eng_main_window_windowed) {
            parms->x = r->window_x;
            parms->y = r->window_y;
        }
        parms->width = eng_main_window_width;
        // Sizes come from the globals and not from the record, so the window is created with the
        // size already limited to the desktop.
        parms->height = eng_main_window_height;
        parms->bit_depth = eng_main_window_bitdepth;
        parms->refresh_rate = eng_main_window_frequency;
        parms->anti_aliasing = eng_main_window_aa;
    }
    return 1;
}

void ResolutionEnsureWindowedModeNotTooBig() {
    if (eng_main_window_windowed) {
        LimitToDesktop(&eng_main_window_width, &eng_main_window_height);
    }
}

// Only the half of the record that belongs to the current mode is refreshed; the other half keeps
// its last values, so leaving full screen can bring back the earlier window. Nothing is written to
// disk until ResolutionSaveSettings.
void ResolutionUpdateSettingsFromCurrent() {
    ResolutionEnsureWindowedModeNotTooBig();
    ResolutionRecord* r = &resolution;
    r->windowed = eng_main_window_windowed ? 1 : 0;
    if (eng_main_window_windowed) {
        int x = 0, y = 0;
        // Without a window, or when its position cannot be read, the stored corner stays.
        if (eng_main_window && eng_main_window->GetWindowPos(&x, &y)) {
            r->window_x = x;
            r->window_y = y;
        }
        r->window_width = eng_main_window_width;
        r->window_height = eng_main_window_height;
        r->window_depth = eng_main_window_bitdepth;
        r->window_aa = eng_main_window_aa;
    } else {
        r->full_width = eng_main_window_width;
        r->full_height = eng_main_window_height;
        r->full_depth = eng_main_window_bitdepth;
        r->full_refresh = eng_main_window_frequency;
        r->full_aa = eng_main_window_aa;
    }
}

// Hands the window the sizes of both modes from the record, so the record must be loaded or
// refreshed beforehand. Before the window exists there is nothing to do.
void ResolutionSetupFullscreenToggleVars() {
    if (!eng_main_window) {
        return;
    }
    const ResolutionRecord* r = &resolution;
    eng_main_window->SetVarsForFullscreenModeToggle(r->window_width, r->window_height, r->window_depth, -1,
                                                    r->window_x, r->window_y, r->full_width, r->full_height,
                                                    r->full_depth, r->full_refresh);
}

char ResolutionDoDialog() {
    if (!CheckSetUp(__PRETTY_FUNCTION__)) {
        return 0;
    }
    ResolutionGetFileName();
    // The result is ignored on purpose: a failed load has left the defaults in the record, and the
    // dialog can start from those.
    ResolutionLoadSettings();
    char result = ResolutionDoDialogLinux();
    // The load applied the record as it was before the dialog, so it is applied again before
    // saving. On 0 or -1 the file is left untouched.
    if (result > 0) {
        ResolutionSetSettings();
        ResolutionSaveSettings();
    }
    return result;
}

// The date of the last check lives in the settings record, so the whole record is loaded, handed
// over as a date and saved again. Loading also applies the settings to the window globals.
char ResolutionDoWeeklyVersionCheck() {
    if (!CheckSetUp(__PRETTY_FUNCTION__) || res_module.program_id == kProgramWithoutChecks) {
        return 0;
    }
    ResolutionLoadSettings();
    EngMiscDate last = {resolution.check_year, (char)resolution.check_month, (char)resolution.check_day};
    char result = UpdaterDoWeeklyVersionCheck(&last, res_module.program_id, res_module.program_version,
                                              res_module.edition);
    // The updater gets the date by pointer and may change it, so it is copied back and saved
    // whatever the result was.
    resolution.check_year = last.year;
    resolution.check_month = (EngUInt8)last.month;
    resolution.check_day = (EngUInt8)last.day;
    ResolutionSaveSettings();
    return result;
}
