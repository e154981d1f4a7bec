// ResolutionDialog.cpp: the start-up terms dialog and display-settings dialog, their handlers, and the filling
// of the display choices from the display's modes.
#include "ResolutionDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngResModes.h"
#include "Resolution.h"
#include "Updater.h"
#include "Various.h"

namespace {

// The same codes serve as control signatures in ResolutionBuildDialog and as command ids in the
// two handlers, so one changed here must match the dialog file as well.
#define RES_CMD(a, b, c, d) ENG_FOURCC(a, b, c, d)

// Owned here: MakeModes allocates the list and FreeModes deletes it. Null stands for no modes,
// which the functions below test for before they use it.
EngResModes* res_modes = nullptr;
EngGuiDialog* res_dialog = nullptr;
// Set by the Start command and read after the dialog is closed, so it is kept apart from the
// dialog's own state.
char res_start_game = 0;
// Stays -1 when the terms dialog had nothing to show. ResolutionDoDialogLinux stops on 0 alone, so
// undecided terms let the start go on.
signed char res_terms_accepted = -1;
ResolutionModeSource res_mode_source = nullptr;
void (*res_shown_hook)(EngGuiDialog*, char) = nullptr;

// The dialog's controls.
struct Controls {
    EngGuiControl* title;
    EngGuiControl* mode;
    // Item i of this popup is mode i of res_modes; the selection is used directly as the mode
    // number.
    EngGuiControl* res;
    // Item i is refresh_rates[i] of the mode chosen in res, so this popup is refilled when that
    // choice changes.
    EngGuiControl* freq;
    EngGuiControl* anti;
    // This and the next three stay null when the module's option for them is off, because
    // ResolutionBuildDialog skips them.
    EngGuiControl* music;
    EngGuiControl* sound;
    EngGuiControl* card;
    EngGuiControl* table;
    EngGuiControl* start;
    EngGuiControl* new_version;
    EngGuiControl* graphics_mode;
    EngGuiControl* version;
} res_ctl;

// One row of the table in ResolutionBuildDialog: signature and id together find the control, and
// its pointer is stored through control into res_ctl. The id alone is not enough: FREQ and STAR
// both have 14.
typedef struct _ControlWanted {
    EngUInt32 signature;
    int id;
    EngGuiControl** control;
    // The module's option that the control needs; null when it is always there.
    const char* option;
} ControlWanted;

// The order must match SamplesOfItem and ItemOfSamples. RefillKeepingSelection knows this array by
// its address and adds the sizes below to its items.
const char* const kAntiItems[] = {"Off", "Low", "Med", "High"};
// Runs parallel to kAntiItems, so item 2 is shown as "Med [4x4]". Entry 0 is not read, since sizes
// are added from item 1 on.
const char* const kAntiSizes[] = {"", "2x2", "4x4", "8x8"};
const char* const kOffOn[] = {"Off", "On"};
// The index is the number stored in card_texture_quality, so reordering these would change the
// meaning of saved records.
const char* const kCardQualities[] = {"Low", "Medium", "High", "High Blurred"};
const char* const kTableQualities[] = {"Low", "Medium", "High"};

const char kAntiAliasingHelp[] =
    "Anti-aliasing removes the jagged edges that appear when running the game in low resolutions.\n\nIt can "
    "improve the visual quality of the game, but is generally not needed and can slow down the graphics.\n\nSome "
    "systems do not support anti-aliasing.";
const char kMusicHelp[] = "If the game does not start correctly, try disabling the music temporarally.";

// Anti-aliasing samples and their popup items: 0 Off, 1 2x2, 2 4x4, 3 8x8.
int SamplesOfItem(int item) {
    // An item outside 1 to 3, such as -1, gives 0 samples, which is Off.
    return item == 3 ? 8 : item == 2 ? 4 : item == 1 ? 2 : 0;
}

// The inverse of SamplesOfItem: 8 samples give item 3, and item 3 gives 8 again. A count without
// an item, such as 16, shows as Off.
int ItemOfSamples(int samples) {
    return samples == 8 ? 3 : samples == 4 ? 2 : samples == 2 ? 1 : 0;
}

// Texture qualities out of range fall back: cards to Medium, the table to Low.
int CardQuality(int q) {
    // 1 needs no test because it is the fallback: 3 stays 3 and 7 becomes 1. Both the record's
    // value and the popup's selection pass through here.
    return q == 0 || q == 2 || q == 3 ? q : 1;
}

int TableQuality(int q) {
    return q == 1 || q == 2 ? q : 0;
}

// Gives null for a null control as well as for a failed lookup, so callers need one test for both.
EngGuiMenu* MenuOf(EngGuiControl* control) {
    EngGuiMenu* menu = nullptr;
    return control && EngGuiGetPopupButtonMenu(control, &menu) ? menu : nullptr;
}

// Refills a popup with fixed items and keeps its selection.
void RefillKeepingSelection(EngGuiControl* control, const char* const* items, int count) {
    // A popup that the module does not show has a null control and ends here, which lets
    // ResolutionBuildDialog call this without testing the options.
    EngGuiMenu* menu = MenuOf(control);
    if (!menu) {
        return;
    }
    // Read before the reset, because the items it refers to are about to be removed.
    int selection = EngGuiGetPopupControlCurrentSelection(control);
    EngGuiResetMenu(menu);
    for (int i = 0; i < count; i++) {
        // Compares the array's address, not its text; a copy of kAntiItems would be shown without
        // sizes.
        if (items == kAntiItems && i > 0) {
            char text[32];
            snprintf(text, sizeof(text), "%s [%s]", items[i], kAntiSizes[i]);
            EngGuiAddStringToMenu(menu, text);
        } else {
            EngGuiAddStringToMenu(menu, items[i]);
        }
    }
    EngGuiSyncPopupButtonToMenu(control);
    if (selection >= 0 && selection < count) {
        EngGuiSetPopupControlCurrentSelection(control, selection);
    }
}

// Deleting null does nothing, so this may be called twice. The pointer is cleared because null is
// how the other functions know that there are no modes.
void FreeModes() {
    delete res_modes;
    res_modes = nullptr;
}

// Replaces the old list. On return res_modes either holds at least one mode or is null; an empty
// list is not kept.
char MakeModes() {
    FreeModes();
    res_modes = new (std::nothrow) EngResModes();
    // A failed allocation leaves null here and ends the expression before the object is used.
    char ok = res_modes && (res_mode_source ? res_mode_source(res_modes) : res_modes->GetModesAvailable());
    // ok is 0 when res_modes is null, so GetNumModes is reached only with an object.
    if (!ok || res_modes->GetNumModes() <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get any resolution modes");
        FreeModes();
        return 0;
    }
    return 1;
}

// The refresh popup for a mode: its rates, the record's rate chosen or else the last.
void FillRefreshMenu(const _EngResMode* mode) {
    EngGuiMenu* menu = MenuOf(res_ctl.freq);
    if (!menu) {
        return;
    }
    EngGuiResetMenu(menu);
    // With rates 60, 75 and 144, a record at 75 chooses item 1. A record at 100 matches none,
    // leaves -1 here and ends on item 2, 144 Hz.
    int chosen = -1;
    for (int i = 0; i < mode->num_refresh_rates; i++) {
        char text[32];
        snprintf(text, sizeof(text), "%d Hz", mode->refresh_rates[i]);
        EngGuiAddStringToMenu(menu, text);
        if (mode->refresh_rates[i] == resolution.full_refresh) {
            chosen = i;
        }
    }
    EngGuiSyncPopupButtonToMenu(res_ctl.freq);
    EngGuiSetPopupControlCurrentSelection(res_ctl.freq, chosen >= 0 ? chosen : mode->num_refresh_rates - 1);
    EngGuiEnableControl(res_ctl.freq, mode->num_refresh_rates > 1);
}

// Gives for example "1920 x 1080 x 32". ResolutionSettingsSetup compares this text and
// ResolutionResModeChanged parses it, so the three formats must change together.
void ModeText(const _EngResMode* mode, char* text, int size) {
    snprintf(text, (size_t)size, "%d x %d x %d", mode->width, mode->height, mode->bits_per_pixel);
}

// The handlers end the loop rather than destroy the dialog they are running for; the settings
// dialog is destroyed by ResolutionCloseDialog once its loop has returned.
void EndLoop(EngGuiDialog* dialog) {
    EngGuiEndDialogLoop(dialog);
}

// The addresses come from the module. Without a callback, or with a null or empty address, nothing
// is opened and the handler still counts the command as handled.
void OpenLink(ResolutionLinkType type) {
    const char* address = res_module.link_cb ? res_module.link_cb(type) : nullptr;
    if (address && address[0]) {
        VariousGoOnline(nullptr, nullptr, address, 0, 0, 0, 0);
    }
}

}  // namespace

// Takes effect at the next ResolutionBuildDialog, where MakeModes reads it. Null goes back to the
// display's own modes.
void ResolutionSetModeSource(ResolutionModeSource source) {
    res_mode_source = source;
}

// The hook gets 1 in terms for the terms dialog and 0 for the display-settings dialog; null turns
// it off.
void ResolutionSetDialogShownHook(void (*fn)(EngGuiDialog* dialog, char terms)) {
    res_shown_hook = fn;
}

EngGuiDialog* ResolutionGetDialog() {
    return res_dialog;
}

signed char ResolutionGetTermsAccepted() {
    return res_terms_accepted;
}

// Clears both outcomes, so that a second run does not inherit the Start or the acceptance of the
// one before.
void ResolutionResetDialogState() {
    res_start_game = 0;
    res_terms_accepted = -1;
}

void ResolutionEnsureCurrentFullScreenSettingsOk() {
    if (!res_modes) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes.");
        return;
    }
    // The dialog's modes are the display's, so the closest is taken from them: the same size and depth, or the
    // nearest, at the rate nearest the record's (the higher of two as near).
    const _EngResMode* mode = res_modes->GetMode(res_modes->GetFullscreenModeNumberFromSettings(
        resolution.full_width, resolution.full_height, resolution.full_depth));
    // Without a mode or a rate the record is left as it was.
    if (!mode || mode->num_refresh_rates <= 0) {
        return;
    }
    int refresh = mode->refresh_rates[0];
    for (int i = 1; i < mode->num_refresh_rates; i++) {
        int r = mode->refresh_rates[i];
        // Because of <=, a later rate wins a tie: for a record at 70 with rates 60 and 80, both
        // are 10 away and 80 is taken.
        if (abs(r - resolution.full_refresh) <= abs(refresh - resolution.full_refresh)) refresh = r;
    }
    // The four values come from one mode, so together they name a combination that the list really
    // holds.
    resolution.full_width = mode->width;
    resolution.full_height = mode->height;
    resolution.full_depth = mode->bits_per_pixel;
    resolution.full_refresh = refresh;
}

// Goes from record to controls, the reverse of ResolutionResModeChanged, which ends by calling it.
// It needs the popups filled already, because it selects among their items, and it may correct the
// record's full-screen mode on the way.
void ResolutionSettingsSetup() {
    if (!res_ctl.mode || !res_ctl.res || !res_ctl.freq || !res_ctl.anti) {
        return;
    }
    if (!res_modes) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes.");
        return;
    }
    EngGuiEnableControl(res_ctl.res, 1);
    EngGuiEnableControl(res_ctl.freq, 1);
    EngGuiEnableControl(res_ctl.mode, 1);
    // One popup serves two fields, so switching between window and full screen can change the
    // selection shown here.
    EngGuiSetPopupControlCurrentSelection(
        res_ctl.anti, ItemOfSamples(resolution.windowed ? resolution.window_aa : resolution.full_aa));
    if (res_module.show_music && res_ctl.music) {
        EngGuiSetPopupControlCurrentSelection(res_ctl.music, resolution.music_on ? 1 : 0);
    }
    if (res_module.show_sound && res_ctl.sound) {
        EngGuiSetPopupControlCurrentSelection(res_ctl.sound, resolution.sound_on ? 1 : 0);
    }
    if (res_module.show_card_textures && res_ctl.card) {
        EngGuiSetPopupControlCurrentSelection(res_ctl.card, CardQuality(resolution.card_texture_quality));
    }
    if (res_module.show_table_textures && res_ctl.table) {
        EngGuiSetPopupControlCurrentSelection(res_ctl.table, TableQuality(resolution.table_texture_quality));
    }
    // Must come before the search below: afterwards the record holds a size and depth from the
    // list, so its text can match an item. An unlisted size such as 1000 x 700 would find none.
    ResolutionEnsureCurrentFullScreenSettingsOk();

    char wanted[64];
    snprintf(wanted, sizeof(wanted), "%d x %d x %d", resolution.full_width, resolution.full_height,
             resolution.full_depth);
    EngGuiMenu* menu = MenuOf(res_ctl.res);
    int found = -1;
    // Stops at the first match, and a null menu skips the search, which leaves found at -1.
    for (int i = 0; menu && i < EngGuiGetMenuCount(menu) && found < 0; i++) {
        char item[64];
        EngGuiGetMenuItemString(menu, i, item, sizeof(item));
        if (strcmp(item, wanted) == 0) found = i;
    }
    // found is about to be used as a mode number, so an item beyond the list is refused like a
    // missing one.
    if (found < 0 || found >= res_modes->GetNumModes()) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        EngGuiEnableControl(res_ctl.freq, 0);
        return;
    }
    EngGuiSetPopupControlCurrentSelection(res_ctl.res, found);
    const _EngResMode* mode = res_modes->GetMode(found);
    // The rates belong to the mode, so they are filled in after it is known and before the
    // controls are enabled or disabled for the window setting.
    FillRefreshMenu(mode);
    // Size and rate concern full screen only. In a window they are greyed out but still show the
    // record's values, ready for switching back.
    if (resolution.windowed) {
        EngGuiEnableControl(res_ctl.res, 0);
        EngGuiEnableControl(res_ctl.freq, 0);
        EngGuiSetPopupControlCurrentSelection(res_ctl.mode, 1);
    } else {
        EngGuiSetPopupControlCurrentSelection(res_ctl.mode, 0);
        EngGuiEnableControl(res_ctl.res, 1);
        // A single rate leaves nothing to choose.
        EngGuiEnableControl(res_ctl.freq, mode->num_refresh_rates > 1);
    }
}

// Goes from controls to record, then shows the result again. refresh_changed is 1 when the person
// picked a rate and 0 when the size or the window setting changed.
void ResolutionResModeChanged(char refresh_changed) {
    if (!res_ctl.res || !res_ctl.freq) {
        return;
    }
    if (!res_modes) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes.");
        return;
    }
    int chosen = EngGuiGetPopupControlCurrentSelection(res_ctl.res);
    if (chosen < 0 || chosen >= res_modes->GetNumModes()) {
        return;
    }
    const _EngResMode* mode = res_modes->GetMode(chosen);
    // Refilling selects the record's rate, which is still the old one at this point; doing it
    // after a new rate was picked would throw that pick away.
    if (!refresh_changed) {
        FillRefreshMenu(mode);
    }
    int rate = EngGuiGetPopupControlCurrentSelection(res_ctl.freq);
    // Without a valid rate the record keeps its old mode, size included, and the setup below shows
    // that mode again.
    if (rate >= 0 && rate < mode->num_refresh_rates) {
        char text[64];
        int width = 0, height = 0, depth = 0, hz = 0;
        EngGuiGetMenuItemString(MenuOf(res_ctl.res), chosen, text, sizeof(text));
        // The values are read back from the item's text: "1280 x 720 x 32" gives 1280, 720 and 32.
        // A text that does not parse leaves the fields alone.
        if (sscanf(text, "%d x %d x %d", &width, &height, &depth) == 3) {
            resolution.full_width = width;
            resolution.full_height = height;
            resolution.full_depth = depth;
        }
        EngGuiGetMenuItemString(MenuOf(res_ctl.freq), rate, text, sizeof(text));
        if (sscanf(text, "%d Hz", &hz) == 1) {
            resolution.full_refresh = hz;
        }
    }
    ResolutionSettingsSetup();
}

// Returns 1 for a handled event and 0 otherwise. Choices go into the record as they are made, so
// closing the window does not undo them.
char ResolutionMainEH(EngGuiDialog* dialog, const EngGuiEvent* event, void*) {
    if (!event) {
        return 0;
    }
    // Tested ahead of the command. res_start_game stays 0, so ResolutionDoDialogLinux returns -1.
    if (event->kind == ENG_GUI_EVENT_WINDOW_CLOSED) {
        EndLoop(dialog);
        return 1;
    }
    switch (event->command) {
        case RES_CMD('M', 'O', 'D', 'E'):
            // Set before the call below, because the setup it ends with picks the anti-aliasing
            // field and the enabled controls from it.
            resolution.windowed = EngGuiGetPopupControlCurrentSelection(res_ctl.mode) == 1 ? 1 : 0;
            ResolutionResModeChanged(0);
            return 1;
        case RES_CMD('R', 'E', 'S', ' '):
            ResolutionResModeChanged(0);
            return 1;
        case RES_CMD('F', 'R', 'E', 'Q'):
            ResolutionResModeChanged(1);
            return 1;
        case RES_CMD('A', 'N', 'T', 'I'): {
            int samples = SamplesOfItem(EngGuiGetPopupControlCurrentSelection(res_ctl.anti));
            // Window and full screen keep separate sample counts, so the choice goes to the one in
            // use.
            if (resolution.windowed) {
                resolution.window_aa = samples;
            } else {
                resolution.full_aa = samples;
            }
            return 1;
        }
        case RES_CMD('A', 'A', 'H', 'E'):
            EngMiscShowPopupMessage(ENG_POPUP_INFORMATION, "Anti-Aliasing", kAntiAliasingHelp);
            return 1;
        case RES_CMD('M', 'U', 'S', 'I'):
            // With the option off the control is null and the record keeps its stored value; sound
            // and the texture qualities work the same way.
            if (res_module.show_music) {
                resolution.music_on = EngGuiGetPopupControlCurrentSelection(res_ctl.music) == 1 ? 1 : 0;
            }
            return 1;
        case RES_CMD('M', 'U', 'N', 'O'):
            EngMiscShowPopupMessage(ENG_POPUP_INFORMATION, "Music", kMusicHelp);
            return 1;
        case RES_CMD('S', 'O', 'U', 'N'):
            if (res_module.show_sound) {
                resolution.sound_on = EngGuiGetPopupControlCurrentSelection(res_ctl.sound) == 1 ? 1 : 0;
            }
            return 1;
        case RES_CMD('C', 'T', 'X', 'Q'):
            if (res_module.show_card_textures) {
                resolution.card_texture_quality =
                    (EngUInt8)CardQuality(EngGuiGetPopupControlCurrentSelection(res_ctl.card));
            }
            return 1;
        case RES_CMD('T', 'T', 'X', 'Q'):
            if (res_module.show_table_textures) {
                resolution.table_texture_quality =
                    (EngUInt8)TableQuality(EngGuiGetPopupControlCurrentSelection(res_ctl.table));
            }
            return 1;
        case RES_CMD('N', 'E', 'W', 'V'):
            Updater(res_module.program_id, res_module.program_version, res_module.edition);
            return 1;
        case RES_CMD('H', 'O', 'M', 'E'): OpenLink(RESOLUTION_LINK_HOME_PAGE); return 1;
        case RES_CMD('F', 'O', 'R', 'U'): OpenLink(RESOLUTION_LINK_FORUM); return 1;
        case RES_CMD('L', 'K', '0', '1'): OpenLink(RESOLUTION_LINK_1); return 1;
        case RES_CMD('L', 'K', '0', '2'): OpenLink(RESOLUTION_LINK_2); return 1;
        case RES_CMD('L', 'K', '0', '3'): OpenLink(RESOLUTION_LINK_3); return 1;
        case RES_CMD('L', 'K', '0', '4'): OpenLink(RESOLUTION_LINK_4); return 1;
        case RES_CMD('S', 'T', 'A', 'R'):
            res_start_game = 1;
            EndLoop(dialog);
            return 1;
        case RES_CMD('D', 'O', 'N', 'E'):
        case ENG_GUI_COMMAND_QUIT:
            EndLoop(dialog);
            return 1;
        // Left unhandled like an unknown command, but without the error message of the default
        // case.
        case RES_CMD('s', 'w', 'i', 'n'):
            return 0;
        default:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected command id: %s", EngGetFourCharIDAsString(event->command));
            return 0;
    }
}

char UserSelecLicenseEH(EngGuiDialog* dialog, const EngGuiEvent* event, void*) {
    if (!event) {
        return 0;
    }
    if (event->kind == ENG_GUI_EVENT_WINDOW_CLOSED || event->command == ENG_GUI_COMMAND_QUIT) {
        EndLoop(dialog);
        // Closing counts as declining only while nothing is decided; a close that follows Accept
        // does not take the acceptance back.
        if (res_terms_accepted < 0) res_terms_accepted = 0;
        return 1;
    }
    switch (event->command) {
        case RES_CMD('L', 'I', 'O', 'K'):
            // Both flags are cleared, so one acceptance covers edition 0 and the others. Declining
            // leaves them set.
            resolution.terms_due_other = 0;
            resolution.terms_due = 0;
            EndLoop(dialog);
            res_terms_accepted = 1;
            return 1;
        case RES_CMD('L', 'I', 'N', 'O'):
            EndLoop(dialog);
            res_terms_accepted = 0;
            return 1;
        default:
            return 0;
    }
}

// Returns nothing: the outcome is left in res_terms_accepted by UserSelecLicenseEH and stays -1
// when the dialog was not run.
void ResolutionDoLicenseDialog() {
    EngGuiDialog* dialog = nullptr;
    if (!EngGuiLoadDialogFromNib(res_module.dialog_file, res_module.terms_window, UserSelecLicenseEH, nullptr, 0,
                                 &dialog)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create license dialog");
        return;
    }
    EngGuiControl* text_control = nullptr;
    EngGuiGetControl(dialog, RES_CMD('L', 'I', 'T', 'X'), 30, &text_control);
    euint size = 0;
    char* text = nullptr;
    EngFile file;
    // Opened just to find out whether the file can be read, and closed again before its contents
    // are loaded.
    if (file.OpenForReading(res_module.terms_file, 1, 1)) {
        file.Close();
        text = (char*)EngFileReadFileContentsToMemory(res_module.terms_file, 1, 0, &size);
    }
    if (text && size > 0 && text_control) {
        EngGuiSetStaticTextString(text_control, text);
        EngGuiShowWindow(dialog);
        // Called before the dialog runs, since EngGuiDoDialog returns only after the loop has
        // ended.
        if (res_shown_hook) res_shown_hook(dialog, 1);
        EngGuiDoDialog(&dialog, 1, 1);
    } else {
        EngGuiDestroyDialog(&dialog);
    }
    if (text) {
        EngFree(text, 0, __PRETTY_FUNCTION__);
    }
}

// A missing mode list does not fail the build, as the other settings still work without it; a
// missing wanted control does.
char ResolutionBuildDialog() {
    MakeModes();
    // Skipped optional controls must be null, which the tests on res_ctl rely on.
    memset(&res_ctl, 0, sizeof(res_ctl));
    if (!EngGuiLoadDialogFromNib(res_module.dialog_file, res_module.main_window, ResolutionMainEH, nullptr, 0,
                                 &res_dialog)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get create dialog");
        FreeModes();
        return 0;
    }
    const ControlWanted wanted[] = {
        {RES_CMD('T', 'P', 'I', 'C'), 10, &res_ctl.title, nullptr},
        {RES_CMD('M', 'O', 'D', 'E'), 12, &res_ctl.mode, nullptr},
        {RES_CMD('R', 'E', 'S', ' '), 13, &res_ctl.res, nullptr},
        {RES_CMD('F', 'R', 'E', 'Q'), 14, &res_ctl.freq, nullptr},
        {RES_CMD('A', 'N', 'T', 'I'), 15, &res_ctl.anti, nullptr},
        {RES_CMD('M', 'U', 'S', 'I'), 50, &res_ctl.music, &res_module.show_music},
        {RES_CMD('S', 'O', 'U', 'N'), 40, &res_ctl.sound, &res_module.show_sound},
        {RES_CMD('C', 'T', 'X', 'Q'), 41, &res_ctl.card, &res_module.show_card_textures},
        {RES_CMD('T', 'T', 'X', 'Q'), 42, &res_ctl.table, &res_module.show_table_textures},
        {RES_CMD('S', 'T', 'A', 'R'), 14, &res_ctl.start, nullptr},
        {RES_CMD('N', 'E', 'W', 'V'), 34, &res_ctl.new_version, nullptr},
        {RES_CMD('S', 'T', 'G', 'M'), 28, &res_ctl.graphics_mode, nullptr},
        {RES_CMD('V', 'E', 'R', 'S'), 11, &res_ctl.version, nullptr},
    };
    for (const ControlWanted& want : wanted) {
        // The option is read through its pointer, so the module's settings must be in place before
        // the build.
        if (want.option && !*want.option) {
            continue;
        }
        if (!EngGuiGetControl(res_dialog, want.signature, want.id, want.control)) {
            // Undoes the half-finished build: dialog, control pointers and mode list go together.
            ResolutionCloseDialog();
            return 0;
        }
    }
    char version[32];
    snprintf(version, sizeof(version), "V %0.2f", res_module.program_version);
    EngGuiSetStaticTextString(res_ctl.version, version);

    EngGuiMenu* menu = MenuOf(res_ctl.res);
    EngGuiResetMenu(menu);
    if (res_modes) {
        // Added in list order with none left out, which keeps item numbers equal to mode numbers.
        for (int i = 0; i < res_modes->GetNumModes(); i++) {
            char text[64];
            ModeText(res_modes->GetMode(i), text, sizeof(text));
            EngGuiAddStringToMenu(menu, text);
        }
    } else {
        EngGuiAddStringToMenu(menu, "No Resolution Modes");
    }
    EngGuiSyncPopupButtonToMenu(res_ctl.res);
    if (!res_modes) {
        EngGuiEnableControl(res_ctl.freq, 0);
    }
    RefillKeepingSelection(res_ctl.anti, kAntiItems, 4);
    RefillKeepingSelection(res_ctl.music, kOffOn, 2);
    RefillKeepingSelection(res_ctl.sound, kOffOn, 2);
    RefillKeepingSelection(res_ctl.table, kTableQualities, 3);
    RefillKeepingSelection(res_ctl.card, kCardQualities, 4);
    EngGuiSetHiViewControlsPicture(res_ctl.title, res_module.title_picture);
    // Comes last because it selects items in the menus filled above.
    ResolutionSettingsSetup();
    return 1;
}

// Also cleans up a partly built dialog. Clearing the control pointers makes a later
// ResolutionSettingsSetup or ResolutionResModeChanged return at once.
void ResolutionCloseDialog() {
    if (res_dialog) {
        EngGuiDestroyDialog(&res_dialog);
    }
    memset(&res_ctl, 0, sizeof(res_ctl));
    FreeModes();
}

// Order matters: the settings are loaded before the terms flags are read, and the terms are
// settled before the display dialog is built.
char ResolutionDoDialogLinux() {
    ResolutionResetDialogState();
    ResolutionLoadSettings();
    // Edition 0 has its own flag; the other editions share the second one.
    char due = res_module.edition == 0 ? resolution.terms_due : resolution.terms_due_other;
    if (due) {
        ResolutionDoLicenseDialog();
    }
    if (res_terms_accepted == 0) {
        return -1;
    }
    if (!ResolutionBuildDialog()) {
        return 0;
    }
    EngGuiShowWindow(res_dialog);
    if (res_shown_hook) res_shown_hook(res_dialog, 0);
    EngGuiDoDialog(&res_dialog, 0, 0);
    ResolutionCloseDialog();
    return res_start_game ? 1 : -1;
}
