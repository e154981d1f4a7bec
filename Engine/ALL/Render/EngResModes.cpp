// EngResModes.cpp: the display-mode list: merging the display's modes, closest-mode queries and the mode texts.
#include "EngResModes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngMemory.h"
#include "EngPlatform.h"
#include "EngWindowGlobals.h"

namespace {

// Builds the list of display modes and answers questions about it. The constructor fills the list
// from the display, and SetModesFromRawList replaces it with one supplied by the caller; both go
// through FillFromRawList, which merges and sorts the raw modes and fills the separate windowed
// entry, and AcceptFilledList, which marks the object as set up. The queries test that mark first
// and answer 0, null or an empty text without it. Mode numbers are positions in the sorted list,
// so they and the pointers to modes hold only until the list is rebuilt.
const int text_size = 128;

// Depth goes before size, so 1920 x 1080 at 16 bits sorts ahead of 800 x 600 at 32. The merge
// leaves no two modes alike in all three values, so the order is definite.
int SortModes(const void* a, const void* b) {
    const _EngResMode* ma = (const _EngResMode*)a;
    const _EngResMode* mb = (const _EngResMode*)b;
    if (ma->bits_per_pixel != mb->bits_per_pixel) return ma->bits_per_pixel < mb->bits_per_pixel ? -1 : 1;
    if (ma->width != mb->width) return ma->width < mb->width ? -1 : 1;
    if (ma->height != mb->height) return ma->height < mb->height ? -1 : 1;
    return 0;
}

// Lowest first, so a mode's last rate is its highest.
int SortRates(const void* a, const void* b) {
    int ra = *(const int*)a;
    int rb = *(const int*)b;
    return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// The mode's rate nearest the one wanted, the first of equals; -1 for a mode without rates.
int ClosestRate(const _EngResMode& mode, int want) {
    int chosen = -1;
    int best_distance = 0;
    for (int i = 0; i < mode.num_refresh_rates; i++) {
        int distance = abs(mode.refresh_rates[i] - want);
        // The strict comparison keeps the earlier of two equals: of 50 and 60, a wish for 55 gets
        // 50. A wish for 0 gets the lowest rate.
        if (chosen < 0 || distance < best_distance) {
            chosen = mode.refresh_rates[i];
            best_distance = distance;
        }
    }
    return chosen;
}

// These texts are literals, so unlike the result of GetFullScreenResModeEntryAsString they aren't
// overwritten by a later call.
const char* AAName(int choice) {
    switch (choice) {
        case 0:
            return "Off";
        case 1:
            return "Low [2x2]";
        case 2:
            return "Medium [4x4]";
        case 3:
            return "High [8x8]";
        default:
            return "???";
    }
}

}  // namespace

// Turns raw entries, which hold one rate apiece, into modes with a list of rates, and returns how
// many there are. 1024 x 768 x 32 at 75 and at 60 plus 1024 x 768 x 16 at 60 become two modes: the
// 16 bit one first, then the 32 bit one with the rates 60 and 75.
int EngResModesMergeRawModes(const _EngResRawMode* raw, int raw_count, _EngResMode* modes, int max_modes) {
    if (!raw || !modes || max_modes <= 0) return 0;
    int count = 0;
    for (int i = 0; i < raw_count; i++) {
        const _EngResRawMode& r = raw[i];
        // Modes of 15 bits or fewer are left out.
        if (r.bits_per_pixel <= 15) continue;
        int rate = EngMathRound(r.refresh_rate);
        int found = -1;
        for (int j = 0; j < count; j++) {
            if (modes[j].width == r.width && modes[j].height == r.height && modes[j].bits_per_pixel == r.bits_per_pixel) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            _EngResMode& m = modes[found];
            // Rates beyond the room in the mode are dropped in the order they arrive, before any
            // sorting.
            if (m.num_refresh_rates < ENG_RES_KEPT_RATES) {
                m.refresh_rates[m.num_refresh_rates++] = rate;
            }
        } else if (count < max_modes) {
            // Once modes is full, new sizes are ignored, but the loop goes on so that known modes
            // still collect their rates.
            _EngResMode& m = modes[count++];
            memset(&m, 0, sizeof(m));
            m.width = r.width;
            m.height = r.height;
            m.bits_per_pixel = r.bits_per_pixel;
            m.num_refresh_rates = 1;
            m.refresh_rates[0] = rate;
        }
    }
    qsort(modes, (size_t)count, sizeof(_EngResMode), SortModes);
    for (int j = 0; j < count; j++) {
        // Just the filled part is sorted; the zeros after it would otherwise move to the front.
        qsort(modes[j].refresh_rates, (size_t)modes[j].num_refresh_rates, sizeof(int), SortRates);
    }
    return count;
}

// The result of the first fill isn't kept: if it fails, the object exists without being set up and
// the queries report that.
EngResModes::EngResModes()
    : m_setup(0), m_count(0), m_modes(nullptr), m_windowed(nullptr), m_text(nullptr), m_use_highest_frequencies(0) {
    m_text = (char*)EngMalloc(text_size, __PRETTY_FUNCTION__, 1);
    GetModesAvailable();
}

// m_text is freed here and not in Destroy, because Destroy also runs before each refill and the
// text buffer has to outlast that.
EngResModes::~EngResModes() {
    Destroy();
    if (m_text) {
        EngFree(m_text, 0, __PRETTY_FUNCTION__);
        m_text = nullptr;
    }
}

// Releases both the list and the windowed entry and clears the mark, so the object can be filled
// again. The nulls make a second call harmless.
void EngResModes::Destroy() {
    if (m_modes) {
        EngFree(m_modes, 0, __PRETTY_FUNCTION__);
        m_modes = nullptr;
    }
    if (m_windowed) {
        EngFree(m_windowed, 0, __PRETTY_FUNCTION__);
        m_windowed = nullptr;
    }
    m_count = 0;
    m_setup = 0;
}

// Tests quietly, except that a list marked as set up but without modes is logged and released.
// CheckSetup adds the error message in the caller's name.
char EngResModes::IsSetup() {
    if (!m_setup || !m_modes || !m_windowed) return 0;
    if (m_count <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes.");
        Destroy();
        return 0;
    }
    return 1;
}

char EngResModes::CheckSetup(const char* caller) {
    if (IsSetup()) return 1;
    DebugStandardError(caller, DEBUG_ERR_NOSU);
    return 0;
}

// Replaces the list without touching m_count, so the caller has to set that to 0 first, as
// FillFromRawList does; otherwise the old count would be taken for the new memory.
char EngResModes::AllocModesList(int count) {
    if (count <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num %d.", count);
        return 0;
    }
    if (m_modes) {
        EngFree(m_modes, 0, __PRETTY_FUNCTION__);
    }
    m_modes = (_EngResMode*)EngMalloc(sizeof(_EngResMode) * (size_t)count, __PRETTY_FUNCTION__, 1);
    return m_modes ? 1 : 0;
}

// Starts from nothing each time, so pointers handed out by GetMode or GetWindowedMode are dead
// afterwards. Only the GL device type fills the list; another type ends with no modes and gets 0.
char EngResModes::GetModesAvailable() {
    Destroy();
    if (eng_main_device_type == ENG_DEVICE_TYPE_NONE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Device type not set");
        return 0;
    }
    m_windowed = (_EngResMode*)EngMalloc(sizeof(_EngResMode), __PRETTY_FUNCTION__, 1);
    if (eng_main_device_type == ENG_DEVICE_TYPE_GL) {
        GetModesAvailable_GL();
    }
    // The fill's own result isn't looked at; the list it left behind decides.
    return AcceptFilledList(__PRETTY_FUNCTION__);
}

char EngResModes::SetModesFromRawList(const _EngResRawMode* raw, int raw_count, const _EngResRawMode* current) {
    Destroy();
    // The windowed entry has to exist before the fill, which writes into it and gives up without
    // it.
    m_windowed = (_EngResMode*)EngMalloc(sizeof(_EngResMode), __PRETTY_FUNCTION__, 1);
    FillFromRawList(raw, raw_count, current);
    return AcceptFilledList(__PRETTY_FUNCTION__);
}

// A filled list with modes is set up; one without is logged and released.
char EngResModes::AcceptFilledList(const char* caller) {
    if (m_modes && m_count > 0) {
        m_setup = 1;
        return 1;
    }
    DebugErrorAlt(caller, "No modes.");
    Destroy();
    return 0;
}

// Raw entries hold one rate apiece, so the buffer has room for four times as many as the merged
// list. It is needed only during the merge, which copies the values, and is freed before
// returning.
char EngResModes::GetModesAvailable_GL() {
    m_count = 0;
    _EngResRawMode* raw =
        (_EngResRawMode*)EngMalloc(sizeof(_EngResRawMode) * ENG_RES_MAX_MODES * 4, __PRETTY_FUNCTION__, 1);
    if (!raw) return 0;
    int n = EngResModesGetDisplayModes_LINUX(raw, ENG_RES_MAX_MODES * 4);
    if (n <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No modes [%d]", n);
        EngFree(raw, 0, __PRETTY_FUNCTION__);
        return 0;
    }
    // Holds the count to the size of the buffer, so the merge can't read past its end.
    if (n > ENG_RES_MAX_MODES * 4) n = ENG_RES_MAX_MODES * 4;
    _EngResRawMode current;
    char have_current = EngResModesGetCurrentDisplayMode_LINUX(&current);
    // Without a current mode, null makes the fill use its default windowed entry.
    char ok = FillFromRawList(raw, n, have_current ? &current : nullptr);
    EngFree(raw, 0, __PRETTY_FUNCTION__);
    return ok;
}

char EngResModes::FillFromRawList(const _EngResRawMode* raw, int raw_count, const _EngResRawMode* current) {
    // Cleared first, so that a failed allocation leaves an empty list and not an old count.
    m_count = 0;
    if (!AllocModesList(ENG_RES_MAX_MODES)) return 0;
    m_count = EngResModesMergeRawModes(raw, raw_count, m_modes, ENG_RES_MAX_MODES);
    if (m_count == 0) return 0;
    if (!m_windowed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No windowed mode.");
        return 0;
    }
    // The windowed entry starts as 1024 x 768 x 32 without a rate; the current mode, when known,
    // replaces all of it and gives it exactly one rate.
    memset(m_windowed, 0, sizeof(*m_windowed));
    m_windowed->width = 1024;
    m_windowed->height = 768;
    m_windowed->bits_per_pixel = 32;
    if (current) {
        m_windowed->width = current->width;
        m_windowed->height = current->height;
        m_windowed->bits_per_pixel = current->bits_per_pixel;
        m_windowed->refresh_rates[0] = EngMathRound(current->refresh_rate);
        m_windowed->num_refresh_rates = 1;
    }
    return 1;
}

// Compares addresses, not values: a copy of a mode with the same size isn't in the list. The
// windowed entry lies outside it, so callers test for that separately.
char EngResModes::IsModeInList(const _EngResMode* mode) const {
    return m_modes && mode >= m_modes && mode < m_modes + m_count ? 1 : 0;
}

int EngResModes::GetNumModes() {
    return CheckSetup(__PRETTY_FUNCTION__) ? m_count : 0;
}

_EngResMode* EngResModes::GetMode(int n) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return nullptr;
    if (n < 0 || n >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad mode num %d (%d).", n, m_count);
        return nullptr;
    }
    // The object keeps ownership; the caller must not free the mode.
    return &m_modes[n];
}

_EngResMode* EngResModes::GetWindowedMode() {
    return CheckSetup(__PRETTY_FUNCTION__) ? m_windowed : nullptr;
}

_EngResMode* EngResModes::GetCurrentFullscreenOrWindowedModeP() {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return nullptr;
    if (eng_main_window_windowed) return m_windowed;
    // The search always yields a valid position here, because CheckSetup has made sure that there
    // is at least one mode.
    return &m_modes[GetFullScreenModeNumberForCurrentFullscreenMode()];
}

// The first mode at the smallest distance wins; depth counts ten times as much as size.
int EngResModes::GetFullscreenModeNumberFromSettings(int width, int height, int bits_per_pixel) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    int best = 0;
    int best_distance = 0;
    for (int i = 0; i < m_count; i++) {
        const _EngResMode& m = m_modes[i];
        // For 1280 x 720 x 32, a mode of 1280 x 720 x 16 is 10 * 16 = 160 away and one of 1280 x
        // 800 x 32 only 80, so the second wins.
        int distance = abs(m.width - width) + abs(m.height - height) + 10 * abs(m.bits_per_pixel - bits_per_pixel);
        if (i == 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// Looks up the window's current size and depth in the list. The 0 given back on an error is also a
// valid mode number, so only the log tells them apart.
int EngResModes::GetFullScreenModeNumberForCurrentFullscreenMode() {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    if (eng_main_window_windowed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not fullscreen");
        return 0;
    }
    return GetFullscreenModeNumberFromSettings(eng_main_window_width, eng_main_window_height, eng_main_window_bitdepth);
}

// Works on copies of the window's settings, so the search for a mode doesn't change the settings
// themselves.
int EngResModes::GetClosestFullScreenModeNumberToCurrentWindowedMode() {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    if (!eng_main_window_windowed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not windowed");
        return 0;
    }
    int width = eng_main_window_width;
    int height = eng_main_window_height;
    int depth = eng_main_window_bitdepth;
    int rate = eng_main_window_frequency;
    if (!GetClosestFullScreenModeToMode(&width, &height, &depth, &rate)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "GetClosestFullScreenModeToMode() failed.");
        return 0;
    }
    // The mode found may come from the display and not from the list, so it is matched against the
    // list once more to get a number.
    return GetFullscreenModeNumberFromSettings(width, height, depth);
}

// A mode query needs width, height and depth to work on, and a list to look in.
char EngResModes::CheckModeQuery(const char* caller, const int* width, const int* height,
                                 const int* bits_per_pixel) const {
    if (!width || !height || !bits_per_pixel) {
        DebugErrorAlt(caller, "Invalid Parameters");
        return 0;
    }
    if (m_count <= 0) {
        DebugErrorAlt(caller, "No resolution modes");
        return 0;
    }
    return 1;
}

char EngResModes::GetClosestFullScreenModeToMode(int* width, int* height, int* bits_per_pixel, int* refresh_rate) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    return GetClosestFullScreenModeToMode_GL(width, height, bits_per_pixel, refresh_rate);
}

// The parameters carry the wish in and the answer out. refresh_rate may be null: the search then
// uses 0, and no rate is returned.
char EngResModes::GetClosestFullScreenModeToMode_GL(int* width, int* height, int* bits_per_pixel, int* refresh_rate) {
    if (!CheckModeQuery(__PRETTY_FUNCTION__, width, height, bits_per_pixel)) return 0;
    _EngResRawMode best;
    if (!EngResModesGetBestDisplayMode_LINUX(*width, *height, *bits_per_pixel, refresh_rate ? *refresh_rate : 0,
                                             &best)) {
        // The display had no answer: the closest mode of the list, at its rate nearest the one asked for.
        const _EngResMode& m = m_modes[GetFullscreenModeNumberFromSettings(*width, *height, *bits_per_pixel)];
        best.width = m.width;
        best.height = m.height;
        best.bits_per_pixel = m.bits_per_pixel;
        // Merged modes have at least one rate, so the -1 for none doesn't arise here; with no rate
        // asked for, the 0 picks the lowest.
        best.refresh_rate = (float)ClosestRate(m, refresh_rate ? *refresh_rate : 0);
    }
    *width = best.width;
    *height = best.height;
    *bits_per_pixel = best.bits_per_pixel;
    if (refresh_rate) *refresh_rate = EngMathRound(best.refresh_rate);
    return 1;
}

// Any of the four pointers may be null, and that value is then left out.
char EngResModes::GetWindowedModeDetails(int* width, int* height, int* bits_per_pixel, int* refresh_rate) {
    if (!IsSetup()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Modes not setup");
        return 0;
    }
    return GetWindowedModeDetails_GL(width, height, bits_per_pixel, refresh_rate);
}

char EngResModes::GetWindowedModeDetails_GL(int* width, int* height, int* bits_per_pixel, int* refresh_rate) {
    if (bits_per_pixel) *bits_per_pixel = m_windowed->bits_per_pixel;
    // A rate of 0 stands for one that isn't known.
    if (refresh_rate) *refresh_rate = m_windowed->num_refresh_rates == 1 ? m_windowed->refresh_rates[0] : 0;
    int desktop_width = 0, desktop_height = 0;
    // The size is asked for at the time of the call, while depth and rate come from the entry
    // stored when the list was filled.
    EngMiscGetDesktopDimensions(nullptr, nullptr, &desktop_width, &desktop_height, 1);
    if (width) *width = desktop_width;
    if (height) *height = desktop_height;
    return 1;
}

char EngResModes::EnsureWindowedModeOk(int* width, int* height, int* bits_per_pixel, int* refresh_rate) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    return EnsureWindowedModeOk_GL(width, height, bits_per_pixel, refresh_rate);
}

char EngResModes::EnsureWindowedModeOk_GL(int* width, int* height, int* bits_per_pixel, int* refresh_rate) {
    if (!CheckModeQuery(__PRETTY_FUNCTION__, width, height, bits_per_pixel)) return 0;
    const _EngResMode& w = *m_windowed;
    // A size of 0 passes through unchanged, and width and height are limited apart from each
    // other: with a windowed entry of 1920 x 1080, 2560 x 1000 becomes 1920 x 1000.
    if (*width != 0 && *width > w.width) *width = w.width;
    if (*height != 0 && *height > w.height) *height = w.height;
    // Unlike the size, the depth is not a limit: a lower one is replaced as well.
    if (*bits_per_pixel != 0 && *bits_per_pixel != w.bits_per_pixel) *bits_per_pixel = w.bits_per_pixel;
    if (!refresh_rate) return 1;
    // No known rate is not a failure: the caller gets 0 and success.
    if (w.num_refresh_rates <= 0) {
        DebugInfo("Warning - No frequencies present.");
        *refresh_rate = 0;
        return 1;
    }
    // Taking the last rate as the highest relies on ascending order; the fill stores at most one
    // rate in the windowed entry, so both ways then give the same.
    int chosen = m_use_highest_frequencies ? w.refresh_rates[w.num_refresh_rates - 1] : ClosestRate(w, *refresh_rate);
    if (chosen < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get a frequency");
        return 0;
    }
    *refresh_rate = chosen;
    return 1;
}

// Writes size and depth to the window globals and does no more: the rate and the windowed flag
// keep their values, and the display isn't switched here.
char EngResModes::SetCurrentSettingsToFullscreenModeEntry(int n) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    if (n < 0 || n >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid mode number %d", n);
        return 0;
    }
    eng_main_window_width = m_modes[n].width;
    eng_main_window_height = m_modes[n].height;
    eng_main_window_bitdepth = m_modes[n].bits_per_pixel;
    return 1;
}

// The text, such as "1024 x 768 x 32", lies in the one buffer m_text, so the next call overwrites
// it and a caller that needs it longer has to copy it.
const char* EngResModes::GetFullScreenResModeEntryAsString(int n) {
    if (!CheckSetup(__PRETTY_FUNCTION__) || !m_text) return "";
    if (n < 0 || n >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad mode num");
        return "";
    }
    snprintf(m_text, text_size, "%d x %d x %d", m_modes[n].width, m_modes[n].height, m_modes[n].bits_per_pixel);
    return m_text;
}

int EngResModes::GetNumAAEntriesForWindowedMode() {
    return CheckSetup(__PRETTY_FUNCTION__) ? ENG_RES_NUM_AA_ENTRIES : 0;
}

int EngResModes::GetNumAAEntriesForFullscreenMode(int n) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    if (n < 0 || n >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Mode Number %d", n);
        return 0;
    }
    return ENG_RES_NUM_AA_ENTRIES;
}

// The count is the same for the windowed entry and the listed modes; the mode is looked at only to
// make sure that it belongs to this object.
int EngResModes::GetNumAAEntriesForMode(const _EngResMode* mode) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return 0;
    if (!mode) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameter");
        return 0;
    }
    if (mode != m_windowed && !IsModeInList(mode)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown mode");
        return 0;
    }
    return ENG_RES_NUM_AA_ENTRIES;
}

const char* EngResModes::GetAAEntryForWindowedModeAsString(int choice) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return "";
    return GetAAEntryForModeAsString(m_windowed, choice);
}

const char* EngResModes::GetAAEntryForFullscreenModeAsString(int n, int choice) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return "";
    if (n < 0 || n >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad mode num %d (%d).", n, m_count);
        return "";
    }
    return GetAAEntryForModeAsString(&m_modes[n], choice);
}

// The windowed and fullscreen variants end up here, so mode and choice are checked in one place.
// The mode doesn't affect the text, which depends on choice alone.
const char* EngResModes::GetAAEntryForModeAsString(const _EngResMode* mode, int choice) {
    if (!CheckSetup(__PRETTY_FUNCTION__)) return "";
    if (!mode) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters");
        return "";
    }
    if (mode != m_windowed && !IsModeInList(mode)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown mode");
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad aa num");
        return "";
    }
    // Valid choices run from 0 to ENG_RES_NUM_AA_ENTRIES - 1, matching the counts returned above.
    if (choice < 0 || choice >= ENG_RES_NUM_AA_ENTRIES) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad aa num");
        return "";
    }
    return AAName(choice);
}
