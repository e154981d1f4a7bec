// EngLayouts.cpp: device kind, layouts and orientation; the desktop build is always layout 0.
#include "EngLayouts.h"

#include <cstdio>
#include <sys/utsname.h>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMatrix.h"
#include "EngPlatform.h"
#include "EngWindowGlobals.h"

// Answers which device kind, layout and orientation are in force, and turns pointer positions to
// match. The two mode flags and the global orientation decide what EngLayoutsGetLayout returns,
// and the layout questions and sizes all resolve their argument through it first. The mode setters
// report a change through optional callbacks. Rotation follows the separate alternative
// orientation, which EngMainSetOrientation resets to 0; the public forms differ in the source and
// target areas they hand to RotateForOrientation.
char ewd_desktop_mode = 1;
char ewd_tablet_mode = 0;

namespace {

EngWhichDeviceSetScreenLayoutCB ewd_set_layout_cb = nullptr;
EngWhichDeviceUpdateOrientationCB ewd_update_orientation_cb = nullptr;
EngWhichDeviceUpdateWindowVariablesCB ewd_update_window_cb = nullptr;

}  // namespace

char IS_DESKTOP() {
    return ewd_desktop_mode;
}

char IS_MOBILE() {
    return ewd_tablet_mode;
}

// Gives the mode itself, 2 on a high-resolution tablet, so test it for non-zero and not for 1.
char IS_TABLET() {
    return ewd_tablet_mode;
}

char IS_HD_TABLET() {
    return ewd_tablet_mode == 2 ? 1 : 0;
}

// Replaces both callbacks, null switching one off. Nothing is called here, so a mode set earlier
// is not reported afterwards.
void EngWhichDeviceSetGuiCallbacks(EngWhichDeviceSetScreenLayoutCB set_layout,
                                   EngWhichDeviceUpdateOrientationCB update_orientation) {
    ewd_set_layout_cb = set_layout;
    ewd_update_orientation_cb = update_orientation;
}

void EngWhichDeviceSetWindowVariablesCallback(EngWhichDeviceUpdateWindowVariablesCB update) {
    ewd_update_window_cb = update;
}

// The flags change before the callbacks run, so that a callback asking for the device kind gets
// the new answer. The window's variables are updated before the GUI takes its layout; the first
// needs a main window, the second an mwin.
void EngWhichDeviceSetDesktopMode(MWin* mwin) {
    ewd_desktop_mode = 1;
    ewd_tablet_mode = 0;
    if (eng_main_window && ewd_update_window_cb) {
        ewd_update_window_cb();
    }
    if (mwin && ewd_set_layout_cb) {
        ewd_set_layout_cb(mwin, ENG_LAYOUT_NORMAL);
    }
}

void EngWhichDeviceSetTabletMode(char high_resolution, MWin* mwin) {
    ewd_desktop_mode = 0;
    // Any non-zero high_resolution gives 2, otherwise 1.
    ewd_tablet_mode = (char)(1 + (high_resolution ? 1 : 0));
    if (eng_main_window && ewd_update_window_cb) {
        ewd_update_window_cb();
    }
    // Unlike the desktop setter, this passes no layout: the callback has to work it out from the
    // orientation.
    if (mwin && ewd_update_orientation_cb) {
        ewd_update_orientation_cb(mwin);
    }
}

const char* EngWhichDeviceGetDeviceName(char detailed) {
    if (!detailed) {
        return "Linux";
    }
    // The next detailed call overwrites this buffer, so copy the name to keep it.
    static char name[64];
    struct utsname info;
    const char* machine = uname(&info) == 0 ? info.machine : "?";
    snprintf(name, sizeof(name), "Linux 0x%lx %s", EngMiscGetOsxVersion(), machine);
    return name;
}

// The result is a layout number, not an EngOrientation. Both setters leave one of the flags
// non-zero, so the error below is reached only when the flags were written directly.
int EngWhichDeviceGetDeviceOrientation() {
    if (IS_DESKTOP()) {
        return 0;
    }
    if (IS_TABLET()) {
        return EngMainIsOrientationPortraitOrPortraitUpsideDown() ? ENG_LAYOUT_IPAD_PORTRAIT : ENG_LAYOUT_IPAD_LANDSCAPE;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown");
    return 0;
}

EngLayout EngLayoutsGetLayout(EngLayout layout) {
    if (layout >= 0) {
        return layout;
    }
    // An orientation below 0 gives the normal layout even on a tablet.
    if (IS_DESKTOP() || eng_main_orientation < 0) {
        return ENG_LAYOUT_NORMAL;
    }
    // Counts from 1, adding 1 for landscape and 2 for a tablet: a tablet in landscape gives 1 + 1
    // + 2 = 4. The numbering of EngLayout must stay in step with this sum.
    int resolved = 1 + (EngMainIsOrientationLandscapeLeftOrLandscapeRight() ? 1 : 0) + (IS_TABLET() ? 2 : 0);
    return (EngLayout)resolved;
}

char EngLayoutsIsMobile(EngLayout layout) {
    return EngLayoutsGetLayout(layout) > 0 ? 1 : 0;
}

char EngLayoutsIsHandheld(EngLayout layout) {
    EngLayout l = EngLayoutsGetLayout(layout);
    return l == ENG_LAYOUT_IPHONE_PORTRAIT || l == ENG_LAYOUT_IPHONE_LANDSCAPE ? 1 : 0;
}

char EngLayoutsIsHandheldPotrait(EngLayout layout) {
    return EngLayoutsGetLayout(layout) == ENG_LAYOUT_IPHONE_PORTRAIT ? 1 : 0;
}

char EngLayoutsIsTablet(EngLayout layout) {
    EngLayout l = EngLayoutsGetLayout(layout);
    return l == ENG_LAYOUT_IPAD_PORTRAIT || l == ENG_LAYOUT_IPAD_LANDSCAPE ? 1 : 0;
}

char EngLayoutsIsPortrait(EngLayout layout) {
    EngLayout l = EngLayoutsGetLayout(layout);
    return l == ENG_LAYOUT_IPHONE_PORTRAIT || l == ENG_LAYOUT_IPAD_PORTRAIT ? 1 : 0;
}

char EngLayoutsIsLandscape(EngLayout layout) {
    EngLayout l = EngLayoutsGetLayout(layout);
    return l == ENG_LAYOUT_IPHONE_LANDSCAPE || l == ENG_LAYOUT_IPAD_LANDSCAPE ? 1 : 0;
}

int EngLayoutsGetWidth(EngLayout layout) {
    switch (EngLayoutsGetLayout(layout)) {
        case ENG_LAYOUT_IPHONE_PORTRAIT: return 320;
        case ENG_LAYOUT_IPHONE_LANDSCAPE: return 480;
        case ENG_LAYOUT_IPAD_PORTRAIT: return 768;
        case ENG_LAYOUT_IPAD_LANDSCAPE: return 1024;
        default: break;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not mobile.");
    return 640;
}

int EngLayoutsGetHeight(EngLayout layout) {
    switch (EngLayoutsGetLayout(layout)) {
        case ENG_LAYOUT_IPHONE_PORTRAIT: return 480;
        case ENG_LAYOUT_IPHONE_LANDSCAPE: return 320;
        case ENG_LAYOUT_IPAD_PORTRAIT: return 1024;
        case ENG_LAYOUT_IPAD_LANDSCAPE: return 768;
        default: break;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Not mobile.");
    return 480;
}

// The casts keep the fraction: 320 / 480 gives 0.667, where integer division would give 0. Layout
// 0 gives 640 / 480 = 1.333, with the error logged by both size calls.
float EngLayoutsGetRatio(EngLayout layout) {
    return (float)EngLayoutsGetWidth(layout) / (float)EngLayoutsGetHeight(layout);
}

// Clearing the alternative orientation turns the rotation off, so a caller that wants one must set
// it after this call.
void EngMainSetOrientation(EngOrientation orientation) {
    eng_main_orientation = orientation;
    eng_main_orientation_alt = 0;
}

EngOrientation EngMainGetOrientation() {
    return (EngOrientation)eng_main_orientation;
}

// No device is asked: the stored orientation is returned unchanged.
EngOrientation EngMainUpdateOrientationFromDevice() {
    return (EngOrientation)eng_main_orientation;
}

int EngMainGetOrientationAlt() {
    return eng_main_orientation_alt;
}

// This and the landscape test split all integers at one limit, so exactly one of them holds for
// any value. It relies on both portrait values being numbered below both landscape ones.
char EngMainIsOrientationPortraitOrPortraitUpsideDown(int orientation) {
    return orientation <= ENG_ORIENTATION_PORTRAIT_UPSIDE_DOWN ? 1 : 0;
}

char EngMainIsOrientationPortraitOrPortraitUpsideDown() {
    return EngMainIsOrientationPortraitOrPortraitUpsideDown(eng_main_orientation);
}

char EngMainIsOrientationLandscapeLeftOrLandscapeRight(int orientation) {
    return orientation > ENG_ORIENTATION_PORTRAIT_UPSIDE_DOWN ? 1 : 0;
}

char EngMainIsOrientationLandscapeLeftOrLandscapeRight() {
    return EngMainIsOrientationLandscapeLeftOrLandscapeRight(eng_main_orientation);
}

const char* EngMainGetOrientationAsString(int orientation) {
    switch (orientation) {
        case ENG_ORIENTATION_PORTRAIT: return "Portrait";
        case ENG_ORIENTATION_PORTRAIT_UPSIDE_DOWN: return "PortraitUpsideDown";
        case ENG_ORIENTATION_LANDSCAPE_LEFT: return "LandscapeLeft";
        case ENG_ORIENTATION_LANDSCAPE_RIGHT: return "LandscapeRight";
        case ENG_ORIENTATION_UNSET: return "Unset";
        default: break;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected orientation %d.", orientation);
    return "?";
}

// Changes the orientation only when it belongs to the other family: with a landscape start,
// LandscapeRight stays and Portrait becomes LandscapeLeft. When it stays, the alternative
// orientation is kept as well.
void EngMainSetOrientationFromStartupOrientation(EngStartupOrientation startup) {
    if (startup == ENG_STARTUP_ORIENTATION_ANY) {
        return;
    }
    if (startup == ENG_STARTUP_ORIENTATION_PORTRAIT) {
        if (!EngMainIsOrientationPortraitOrPortraitUpsideDown()) {
            EngMainSetOrientation(ENG_ORIENTATION_PORTRAIT);
        }
        return;
    }
    if (!EngMainIsOrientationLandscapeLeftOrLandscapeRight()) {
        EngMainSetOrientation(ENG_ORIENTATION_LANDSCAPE_LEFT);
    }
}

namespace {

// The one rotation behind the three forms below: a point of a from_w x from_h area, turned by the alternative
// orientation and scaled into a to_w x to_h area.
void RotateForOrientation(float x, float y, float from_w, float from_h, float to_w, float to_h, float* rx,
                          float* ry) {
    float ox, oy;
    // 1 is a half turn, 2 and 3 are the quarter turns, anything else only scales. In a 1280 x 960
    // area turned into 640 x 480, the point (320, 240) becomes (480, 360) for 1, (160, 360) for 2,
    // (480, 120) for 3 and (160, 120) otherwise. The quarter turns swap the axes, so y is divided
    // by from_h to give the new x.
    switch (eng_main_orientation_alt) {
        case 1:
            ox = to_w - x * to_w / from_w;
            oy = to_h - y * to_h / from_h;
            break;
        case 2:
            ox = y * to_w / from_h;
            oy = to_h - x * to_h / from_w;
            break;
        case 3:
            ox = (from_h - y) * to_w / from_h;
            oy = x * to_h / from_w;
            break;
        default:
            ox = x * to_w / from_w;
            oy = y * to_h / from_h;
            break;
    }
    // Either result may be left out by passing null.
    if (rx) *rx = ox;
    if (ry) *ry = oy;
}

}  // namespace

char EngMainChangeMousePosRatioedForOrientation(float x, float y, float* rx, float* ry) {
    float w = (float)eng_main_window_width;
    float h = (float)eng_main_window_height;
    // Both sizes are divisors in the rotation; on a 0 return the results are left untouched.
    if (w <= 0 || h <= 0) {
        return 0;
    }
    RotateForOrientation(x, y, w, h, 640.0f, 480.0f, rx, ry);
    return 1;
}

char EngMainChangeMousePosRatioedForOrientation(int x, int y, int* rx, int* ry) {
    float fx = 0, fy = 0;
    if (!EngMainChangeMousePosRatioedForOrientation((float)x, (float)y, &fx, &fy)) {
        return 0;
    }
    // The cast drops the fraction: x = 3 in a window 1000 wide is 1.92 and gives 1.
    if (rx) *rx = (int)fx;
    if (ry) *ry = (int)fy;
    return 1;
}

char EngMainChangeMousePosRatioedForOrientation(float* x, float* y) {
    if (!x || !y) {
        return 0;
    }
    // The position is passed by value, so writing the results over the same two variables is
    // harmless.
    return EngMainChangeMousePosRatioedForOrientation(*x, *y, x, y);
}

char EngMainChangeMousePosScreenForOrientation(float x, float y, float* rx, float* ry) {
    float w = (float)eng_main_window_width;
    float h = (float)eng_main_window_height;
    if (w <= 0 || h <= 0) {
        return 0;
    }
    // Source and target are the same area, so a quarter turn also stretches: in 800 x 600,
    // alternative 2 takes (200, 300) to (400, 450).
    RotateForOrientation(x, y, w, h, w, h, rx, ry);
    return 1;
}

// Needs no window, since both areas are the fixed virtual screen; hence no failure result.
void EngMainChangeRatioedPosForOrientation(float x, float y, float* rx, float* ry) {
    RotateForOrientation(x, y, 640.0f, 480.0f, 640.0f, 480.0f, rx, ry);
}

char EngMainIsCurrentDeviceTypeGL() {
    return eng_main_device_type == ENG_DEVICE_TYPE_GL ? 1 : 0;
}
