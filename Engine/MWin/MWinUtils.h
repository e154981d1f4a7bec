// MWinUtils.h: the GUI's id helpers, area helpers, walks along a window's buttons and the wide-screen placement.
#pragma once

#include "MWinTypes.h"

// Copies src into a 32-byte id field; refuses (0, dst unchanged) a missing pointer or 32 characters and more.
char MWinCopyID(char* dst, const char* src);
char MWinIsIDEmpty(const char* id);
// Two ids match only when both are non-empty and equal.
char MWinAreIDsTheSame(const char* a, const char* b);
// The id, or "(empty id)", for messages.
const char* MWinDisplayID(const char* id);

_Dimension* MWinCopyArea(_Dimension* dst, const _Dimension* src);
_Dimension* MWinSetArea(_Dimension* area, float x, float y, float w, float h);
// x <= px < x + w and y <= py < y + h, the area first moved by the offset's x and y when one is given.
char MWinIsPointInArea(const _Dimension* area, const _Dimension* offset, float px, float py);

MWinButton* MWinGetNextButton(MWinButton* button, int n);
MWinButton* MWinGetPrevButton(MWinButton* button, int n);

// x + (w - r w) / 2 with r the wide-screen ratio (x itself when r is 1); the y form uses the narrow-screen ratio.
float MWinApplyWidescreenRatioToXPos(float x, float w);
float MWinApplyNarrowscreenRatioToYPos(float y, float h);

// Keeps the drawing device's blending state from its construction and puts it back when it goes (nothing without
// a device).
class MWinKeepBlending {
public:
    MWinKeepBlending();
    ~MWinKeepBlending();
    MWinKeepBlending(const MWinKeepBlending&) = delete;
    MWinKeepBlending& operator=(const MWinKeepBlending&) = delete;

private:
    char m_kept;
    char m_blending;
    int m_source, m_destination;
};
