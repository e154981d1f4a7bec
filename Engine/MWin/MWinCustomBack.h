// MWinCustomBack.h: the per-state background pictures that a control or a window shows instead of its texture
// button, each loaded from a file (owned) or given by the caller (borrowed).
#pragma once

#include "EngTextureUtils.h"
#include "EngTypes.h"
#include "MWinTypes.h"

class EngTexture;

typedef struct _MWinCustomBack {
    char load_flag1;
    char load_flag2;
    char draw_flag;  // stored, not used when drawing
    char file[MWIN_FILENAME_SIZE];
    _TexCoords tc;
    float colour[4];
    EngTexture* loaded;
    EngTexture* given;
} MWinCustomBack;

class MWinCustomBacks {
public:
    MWinCustomBacks();
    ~MWinCustomBacks();
    MWinCustomBacks(const MWinCustomBacks&) = delete;
    MWinCustomBacks& operator=(const MWinCustomBacks&) = delete;

    // Both setters switch the pictures off and release the loaded ones first. A state of -1 (or outside the four)
    // is the normal state. An empty file name or a null texture leaves them off with 1; a file name of 256
    // characters or more is refused ("Invalid filename", 0). Otherwise the state's record takes the picture and
    // they are on; the file form then loads every state's file (Load).
    char SetFile(int state, const char* file, char load_flag1, char load_flag2, char draw_flag, _TexCoords tc,
                 const float colour[4], EngTextureFileExt file_kind);
    char SetGiven(int state, EngTexture* texture, char draw_flag, _TexCoords tc, const float colour[4]);
    // Loads every state's file that is not loaded yet; a failure logs "Could not load custom texture state %d
    // <%s>", switches the pictures off, releases them and returns 0.
    char Load(EngTextureFileExt file_kind);
    // Releases the loaded pictures; the records stay, to be loaded again with the graphics.
    void Release();
    // Off, with every record cleared and the loaded pictures released.
    void Clear();
    void TurnOff() { m_on = 0; }
    char IsOn() const { return m_on; }
    // The normal state's file name while on, else null.
    const char* GetNormalFile() const;
    // The records and the on flag of another set; the loaded pictures stay this set's own.
    void CopySettingsFrom(const MWinCustomBacks& other);
    // Draws the record of the state (the state's when it has a file or a given picture, else the normal one)
    // over the area, its colour multiplied by the tint when one is given; nothing without a picture.
    void Draw(int state, const _Dimension* area, const _ColourRGBA* tint) const;

private:
    MWinCustomBack* Record(int state);
    char m_on;
    MWinCustomBack m_backs[MWIN_NUM_TEXTURE_STATES];
};
