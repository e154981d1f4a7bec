// DesktopCommon.h: two small pieces of the desktop program: the mark in the window's bottom-right corner and the
// display line of the log.
#pragma once

// In windowed mode loads "WinCorner.tga" and places it over the 14 x 14 window pixels of the bottom-right corner;
// 0 when the file cannot be loaded, 1 otherwise (also in full-screen mode, where nothing is loaded).
char CommonCreateMacWindowCornerTex();
void CommonDestroyMacWindowCornerTex();
// Last in every frame: in windowed mode with a device, the mark lightens what lies under it.
void CommonRenderMacWindowCorner();
// "Res%s: [Win: %d  W:%d  H:%d  B:%d  F:%d  AA:%d]" as plain text; "%s" is empty for a negative number, else
// " %d" with the number plus 1.
void CommonAddResolutionToLogfile(char number);
