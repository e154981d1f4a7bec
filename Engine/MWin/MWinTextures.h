// MWinTextures.h: the GUI's skin: a registry of texture images and named texture buttons (one look per drawing
// state, drawn whole or as three or nine parts), with the 33 standard texture buttons the controls use.
#pragma once

#include "MWinTypes.h"

class EngTexture;

typedef struct _MWinTextureRecord {
    char id[MWIN_ID_SIZE];
    char file[MWIN_FILENAME_SIZE];
    char load_flag1;
    char load_flag2;
    EngTexture* texture;
} MWinTextureRecord;

typedef struct _MWinTextureButtonState {
    int texture;  // -1: this state is not set, the normal state stands in
    float left_u, top_v, right_u, bottom_v;
    char multiplier_set;
    _ColourRGBA multiplier;
} MWinTextureButtonState;

typedef struct _MWinTextureButton {
    char id[MWIN_ID_SIZE];
    MWinTextureButtonState states[MWIN_NUM_TEXTURE_STATES];
    // 1 stretches the rectangle whole; more than 1 draws it with fixed borders along that axis.
    int draw_mode_x, draw_mode_y;
    // The border's share of the rectangle (0 .. 0.5) and its size on screen in virtual units.
    float texture_border_x, texture_border_y;
    float screen_border_x, screen_border_y;
    // How far the drawing reaches beyond the control's area.
    float extra_x, extra_top, extra_bottom;
} MWinTextureButton;

class MWinTextures {
public:
    explicit MWinTextures(MWin* mwin);
    ~MWinTextures();
    MWinTextures(const MWinTextures&) = delete;
    MWinTextures& operator=(const MWinTextures&) = delete;

    // Textures.
    char AddTexture(const char* id, const char* file, char load_flag1, char load_flag2);
    char AddTexture(const char* id, const char* file) { return AddTexture(id, file, 0, 0); }
    char CreateTextures();
    void DestroyTextures();
    char AreTexturesLoaded() const { return m_loaded; }
    int GetTextureNumFromID(const char* id);
    MWinTextureRecord* GetTextureFromID(const char* id);
    EngTexture* GetTexture(int n);

    // Texture buttons.
    MWinTextureButton* AddTextureButton(const char* id, const char* normal, float nl, float nt, float nr, float nb,
                                        const char* high, float hl, float ht, float hr, float hb, const char* pressed,
                                        float pl, float pt, float pr, float pb, const char* disabled, float dl,
                                        float dt, float dr, float db);
    MWinTextureButton* AddTextureButton(const char* id, const char* texture, float l, float t, float r, float b);
    MWinTextureButton* AddTextureButton(const char* id, const char* texture);
    MWinTextureButton* AddTextureButton(const char* id, const char* normal, const char* high, const char* pressed,
                                        const char* disabled);
    MWinTextureButton* AddTextureWithOneTextureButton(const char* id, const char* file, char load_flag1,
                                                      char load_flag2);
    MWinTextureButton* AddTextureWithOneTextureButton(const char* id, const char* file) {
        return AddTextureWithOneTextureButton(id, file, 0, 0);
    }
    char SetTextureButtonState(MWinTextureButton* button, MWinTextureState state, const char* texture, float l,
                               float t, float r, float b);
    char SetTextureButtonState(const char* button_id, MWinTextureState state, const char* texture, float l, float t,
                               float r, float b);
    char CopyAllStatesFromNormalState(const char* id);
    char SetTexButDrawStyle(const char* id, int mode_x, float texture_border_x, float screen_border_x, int mode_y,
                            float texture_border_y, float screen_border_y);
    char SetTexButDrawExtra(const char* id, float extra_x, float extra_top, float extra_bottom);
    // Extra x = the first value, extra top = extra bottom = half the second; the last two are not read.
    char SetTexButDrawExtra(const char* id, float extra_x, float extra_y, float unused1, float unused2);
    char SetTextureButtonStateColourMultiplier(const char* id, MWinTextureState state, const _ColourRGBA* colour);
    char SetTextureButtonStateColourMultiplier(const char* id, MWinTextureState state, float grey);
    char SetTextureButtonStateColourMultiplier(const char* id, MWinTextureState state, float r, float g, float b,
                                               float a);
    char SetTextureButtonStateColourMultiplier(int std_num, MWinTextureState state, const _ColourRGBA* colour);
    char SetTextureButtonStateColourMultiplier(int std_num, MWinTextureState state, float grey);
    char SetTextureButtonStateColourMultiplier(int std_num, MWinTextureState state, float r, float g, float b,
                                               float a);
    int GetTexButNumFromID(const char* id);
    MWinTextureButton* GetTexButFromID(const char* id);
    MWinTextureButton* GetTexBut(int n);
    int GetNumTexButs() const { return m_num_texbuts; }
    // The button's id; "MWIN_TEXBUT_NONE" for an invalid number, "MWIN_TEXBUT_DEFAULT" for a standard one unless
    // no_default is set.
    const char* GetIDFromTexButNum(int n, char no_default);
    char GetTextureButtonExtraRenderSize(int n, float* extra_x, float* extra_top, float* extra_bottom);
    void RemoveAllTexButs();
    void RemoveAllTexturesAndTexButs();

    // Standard texture buttons.
    char SetStandardTextureToTexBut(int std_num, const char* id);
    char SetStandardTextureToTexBut(int std_num, const MWinTextureButton* button);
    MWinTextureButton* AddStandardTextureButton(int std_num, const char* id, const char* normal, float nl, float nt,
                                                float nr, float nb, const char* high, float hl, float ht, float hr,
                                                float hb, const char* pressed, float pl, float pt, float pr,
                                                float pb, const char* disabled, float dl, float dt, float dr,
                                                float db);
    MWinTextureButton* AddStandardTextureButton(int std_num, const char* id, const char* normal, float nl, float nt,
                                                float nr, float nb, const char* high, float hl, float ht, float hr,
                                                float hb, const char* pressed, float pl, float pt, float pr,
                                                float pb, const char* disabled, float dl, float dt, float dr,
                                                float db, int mode_x, float texture_border_x, float screen_border_x,
                                                int mode_y, float texture_border_y, float screen_border_y);
    MWinTextureButton* AddStandardTextureButton(int std_num, const char* id, const char* file, char load_flag1,
                                                char load_flag2);
    MWinTextureButton* AddStandardTextureButton(int std_num, const char* id, const char* file) {
        return AddStandardTextureButton(std_num, id, file, 0, 0);
    }
    int GetStandardTexButNum(int std_num);
    const char* GetStandardTexButID(int std_num);
    int RemoveStandardTextureButton(int std_num);

    // Drawing, in virtual coordinates.
    char DrawTextureButton(int n, MWinTextureState state, float x, float y, float w, float h,
                           const _ColourRGBA* tint);
    char DrawTextureButton(int n, MWinTextureState state, const _Dimension* area, const _Dimension* offset,
                           const _ColourRGBA* tint);
    char DrawTextureButton(int n, MWinTextureState state, const _Dimension* area, const _ColourRGBA* tint);
    // Draws the fraction (left, top, right, bottom, each 0..1) of the state's rectangle; no borders or extras.
    char DrawTextureButtonPart(int n, MWinTextureState state, float x, float y, float w, float h, float fl, float ft,
                               float fr, float fb, const _ColourRGBA* tint);

private:
    // The state record to draw and its loaded texture; null when nothing can be drawn.
    const MWinTextureButtonState* ChooseState(int n, MWinTextureState state, EngTexture** texture);
    void DrawPiece(EngTexture* texture, const MWinTextureButtonState* s, const _ColourRGBA* colour, float x, float y,
                   float w, float h, float fl, float ft, float fr, float fb);

    MWin* m_mwin;
    char m_loaded;
    MWinTextureRecord m_textures[MWIN_MAX_TEXTURES];
    MWinTextureButton m_texbuts[MWIN_MAX_TEXBUTS];
    int m_std_map[MWIN_NUM_STD_TEXBUTS];
    int m_num_textures;
    int m_num_texbuts;
};

const char* GetStandardTexButID_wrap(MWinTextures* textures, int std_num);
