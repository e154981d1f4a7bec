// Platform.h: the one-letter platform codes that peers exchange, their names and their icons.
#pragma once

#include "EngTypes.h"

// This build's own code and name.
enum { PLATFORM_CODE_LINUX = 'L' };

// The code of this build ('L'); the flag is not used.
char PlatformGetCurrentPlatform(char unused);
const char* PlatformGetCurrentPlaformString();
// The name of a code ("Unknown" for any code that is not in the table).
const char* PlatformGetPlatformAsString(char code);
// 1 for the twelve codes a peer may send; otherwise 0, logging "Invalid platform '%d'." when report is set.
char PlatformIsPlatformValid(char code, char report);

// The icon sheet "Platform.png": 4 x 4 cells. 1 when the code has a cell, with its column and row.
char PlatformGetIconCell(char code, int* column, int* row);

// Graphics objects: the icon sheet, loaded once the drawing device exists.
char PlatformCreateGraphics();
void PlatformDestroyGraphics();
// Draws the code's icon at a rectangle of the 640 x 480 virtual screen with the given alpha.
void PlatformDrawIcon(char code, const _Dimension* dim, float alpha);
// Test seam: the unknown-code reports (at most 20 a run) start again as in a fresh run.
void PlatformResetUnknownReportsForTest();
