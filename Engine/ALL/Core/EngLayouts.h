// EngLayouts.h: the device kind, the screen layouts, the screen orientation and its coordinate rotations.
#pragma once

#include "EngTypes.h"

class MWin;

typedef enum _EngStartupOrientation {
    ENG_STARTUP_ORIENTATION_ANY = 0,
    ENG_STARTUP_ORIENTATION_PORTRAIT = 1,
    ENG_STARTUP_ORIENTATION_LANDSCAPE = 2
} EngStartupOrientation;

// The device kind: desktop 1 and tablet 0 on this build; a tablet has desktop 0 and tablet 1 (2 high resolution).
extern char ewd_desktop_mode;
extern char ewd_tablet_mode;

char IS_DESKTOP();
char IS_MOBILE();
char IS_TABLET();
char IS_HD_TABLET();

// What the device-kind setters tell the GUI manager and the window; each callback is optional.
typedef void (*EngWhichDeviceSetScreenLayoutCB)(MWin* mwin, EngLayout layout);
typedef void (*EngWhichDeviceUpdateOrientationCB)(MWin* mwin);
typedef void (*EngWhichDeviceUpdateWindowVariablesCB)();
void EngWhichDeviceSetGuiCallbacks(EngWhichDeviceSetScreenLayoutCB set_layout,
                                   EngWhichDeviceUpdateOrientationCB update_orientation);
void EngWhichDeviceSetWindowVariablesCallback(EngWhichDeviceUpdateWindowVariablesCB update);

void EngWhichDeviceSetDesktopMode(MWin* mwin);
void EngWhichDeviceSetTabletMode(char high_resolution, MWin* mwin);
// "Linux", or with detailed set "Linux 0x<version> <machine>" (a shared buffer).
const char* EngWhichDeviceGetDeviceName(char detailed);
int EngWhichDeviceGetDeviceOrientation();

// A layout of 0 or more unchanged; ENG_LAYOUT_CURRENT gives the layout in force.
EngLayout EngLayoutsGetLayout(EngLayout layout);
char EngLayoutsIsMobile(EngLayout layout);
char EngLayoutsIsHandheld(EngLayout layout);
char EngLayoutsIsHandheldPotrait(EngLayout layout);
char EngLayoutsIsTablet(EngLayout layout);
// Layout 0 (the desktop) is neither portrait nor landscape.
char EngLayoutsIsPortrait(EngLayout layout);
char EngLayoutsIsLandscape(EngLayout layout);
// The mobile layouts' virtual screens; layout 0 logs "Not mobile." and gives 640 x 480.
int EngLayoutsGetWidth(EngLayout layout);
int EngLayoutsGetHeight(EngLayout layout);
float EngLayoutsGetRatio(EngLayout layout);

void EngMainSetOrientation(EngOrientation orientation);
EngOrientation EngMainGetOrientation();
EngOrientation EngMainUpdateOrientationFromDevice();
int EngMainGetOrientationAlt();
// Unset counts as portrait.
char EngMainIsOrientationPortraitOrPortraitUpsideDown(int orientation);
char EngMainIsOrientationPortraitOrPortraitUpsideDown();
char EngMainIsOrientationLandscapeLeftOrLandscapeRight(int orientation);
char EngMainIsOrientationLandscapeLeftOrLandscapeRight();
const char* EngMainGetOrientationAsString(int orientation);
void EngMainSetOrientationFromStartupOrientation(EngStartupOrientation startup);

// A window position into the 640 x 480 virtual screen, rotated by the alternative orientation; 0 while the
// window has no size.
char EngMainChangeMousePosRatioedForOrientation(float x, float y, float* rx, float* ry);
char EngMainChangeMousePosRatioedForOrientation(int x, int y, int* rx, int* ry);
char EngMainChangeMousePosRatioedForOrientation(float* x, float* y);
// The same rotations in window pixels.
char EngMainChangeMousePosScreenForOrientation(float x, float y, float* rx, float* ry);
// The rotations within the virtual screen.
void EngMainChangeRatioedPosForOrientation(float x, float y, float* rx, float* ry);

char EngMainIsCurrentDeviceTypeGL();
