// EngMenu.h: the in-window menu bar's interface. This platform draws no bar: every query answers that there is
// none, nothing is added, and only the crop functions act.
#pragma once

#include "EngTypes.h"

class EngTexture;

typedef void (*EngMenuRowCB)(char checked);

char EngMenuIsOn();
char EngMenuIsShown();
char EngMenuIsHidden();
char EngMenuIsEnabled();
int EngMenuGetMenuBarHeight();
int EngMenuGetMenuBarScreenHeight();
// The bar never takes a mouse event: the caller handles it.
char EngMenuMouseMove(int x, int y);
char EngMenuMousePress(char button, char down);
char EngMenuEnable();
char EngMenuDisable();

int EngMenuAddCol(const char* title);
int EngMenuAddRowToCol(int column, const char* text, const char* key_text, EngMenuRowCB callback, char checked);
int EngMenuAddSubMenuToCol(int column, const char* title);
int EngMenuAddRowToSubMenu(int column, int sub_menu, const char* text, const char* key_text, EngMenuRowCB callback,
                           char checked);
int EngMenuGetNumCols();
int EngMenuGetNumRowsInCol(int column);
int EngMenuGetNumSubsInRow(int column, int row);

// Scissor clipping to a rectangle of the 640x480 virtual screen, while a drawing device exists.
void EngMenuCropToAreaRatioed(float x, float y, float width, float height);
void EngMenuCropToAreaRatioed(const _Dimension* area);

void EngMenuNew();
void EngMenuSetupTextures(EngTexture* t1, EngTexture* t2, EngTexture* t3, EngTexture* t4, EngTexture* t5,
                          EngTexture* t6, EngTexture* t7, EngTexture* t8);
void EngMenuSetSizes();
void EngMenuSetTextColours(float r1, float g1, float b1, float r2, float g2, float b2, float r3, float g3, float b3);
void EngMenuAutoHide(char on);
void EngMenuHide();
void EngMenuTurnOn();
void EngMenuTurnOff();
void EngMenuHideNow();
void EngMenuUnhideNow();
void EngMenuFree();
void EngMenuCheckRow(int column, int row, char checked);
void EngMenuCheckRowUsingUserData(int column, int user_data, char checked);
void EngMenuCheckSubRow(int column, int sub_menu, int row, char checked);
void EngMenuCheckSubRowUsingUserData(int column, int sub_menu, int user_data, char checked);
void EngMenuEnableRow(int column, int row, char enabled);
void EngMenuEnableSubRow(int column, int sub_menu, int row, char enabled);
void EngMenuUpdateBoxPositions();
void EngMenuSetFullViewport();
void EngMenuSetMainScreenViewport();
void EngMenuSetExtraMenuText(char on, const char* text);
void EngMenuRender();
void EngMenuExit();
