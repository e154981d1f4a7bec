// EngMenu.cpp: the in-window menu bar's answers on this platform, where no bar exists.
#include "EngMenu.h"

#include "EngDevice.h"
#include "EngMain.h"

// Answers the menu bar's calls with fixed results: queries and add calls return 0 and the commands
// have empty bodies. The mouse calls also return 0, which leaves the event with the caller. The
// two crop functions are the exception and pass their rectangle on to the main device. No state is
// kept here, so the calls can come in any order.
char EngMenuIsOn() { return 0; }
char EngMenuIsShown() { return 0; }
char EngMenuIsHidden() { return 0; }
char EngMenuIsEnabled() { return 0; }
int EngMenuGetMenuBarHeight() { return 0; }
int EngMenuGetMenuBarScreenHeight() { return 0; }
char EngMenuMouseMove(int, int) { return 0; }
char EngMenuMousePress(char, char) { return 0; }
char EngMenuEnable() { return 0; }
char EngMenuDisable() { return 0; }

// The callback is dropped and nothing is counted: after any number of adds the three count queries
// still return 0.
int EngMenuAddCol(const char*) { return 0; }
int EngMenuAddRowToCol(int, const char*, const char*, EngMenuRowCB, char) { return 0; }
int EngMenuAddSubMenuToCol(int, const char*) { return 0; }
int EngMenuAddRowToSubMenu(int, int, const char*, const char*, EngMenuRowCB, char) { return 0; }
int EngMenuGetNumCols() { return 0; }
int EngMenuGetNumRowsInCol(int) { return 0; }
int EngMenuGetNumSubsInRow(int, int) { return 0; }

void EngMenuCropToAreaRatioed(float x, float y, float width, float height) {
    if (eng_main_device) eng_main_device->CropToAreaRatioed(x, y, width, height);
}

void EngMenuCropToAreaRatioed(const _Dimension* area) {
    // A null area makes no device call, so a crop already in force stays as it was.
    if (eng_main_device && area) eng_main_device->CropToAreaRatioed(area);
}

void EngMenuNew() {}
// The texture pointers are neither kept nor freed, so they remain the caller's to release.
void EngMenuSetupTextures(EngTexture*, EngTexture*, EngTexture*, EngTexture*, EngTexture*, EngTexture*, EngTexture*,
                          EngTexture*) {}
void EngMenuSetSizes() {}
void EngMenuSetTextColours(float, float, float, float, float, float, float, float, float) {}
void EngMenuAutoHide(char) {}
void EngMenuHide() {}
void EngMenuTurnOn() {}
void EngMenuTurnOff() {}
void EngMenuHideNow() {}
void EngMenuUnhideNow() {}
void EngMenuFree() {}
void EngMenuCheckRow(int, int, char) {}
void EngMenuCheckRowUsingUserData(int, int, char) {}
void EngMenuCheckSubRow(int, int, int, char) {}
void EngMenuCheckSubRowUsingUserData(int, int, int, char) {}
void EngMenuEnableRow(int, int, char) {}
void EngMenuEnableSubRow(int, int, int, char) {}
void EngMenuUpdateBoxPositions() {}
void EngMenuSetFullViewport() {}
void EngMenuSetMainScreenViewport() {}
void EngMenuSetExtraMenuText(char, const char*) {}
void EngMenuRender() {}
void EngMenuExit() {}
