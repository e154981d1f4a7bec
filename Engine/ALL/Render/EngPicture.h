// EngPicture.h: a layered, animated picture described by a .ttx file (JSON): stacked layers, each a texture (or a
// moving window of it) in a rectangle of the draw area, gliding, jumping, turning, pulsing and scrolling in time.
#pragma once

#include <cstddef>

#include "EngTypes.h"

class EngTexture;

enum {
    ENG_PICTURE_FOLDER_SIZE = 512,
    ENG_PICTURE_FILE_SIZE = 64,
    ENG_PICTURE_NAME_SIZE = 32,
    // A picture file may not ask for more: the game's pictures have a handful of each.
    ENG_PICTURE_MAX_TEXTURES = 32,
    ENG_PICTURE_MAX_LAYERS = 64
};
// The motion of a picture that changes all the time, in pixels per second.
const float ENG_PICTURE_ALWAYS_MOVING = 1e9f;

typedef struct _EngPictureLayer {
    char name[ENG_PICTURE_NAME_SIZE];
    EngInt32 texture_number;
    _Dimension main_area;
    char trans_type;
    float trans_speed, trans_speed_factor;
    _Dimension trans_end_area;
    _Dimension trans_random_area;
    char rotation_on, rotation_type;
    float rotation_start, rotation_end, rotation_speed, rotation_speed_factor;
    char show;
    float alpha_level;
    char blend_type;
    char throb_on;
    float throb_min_level;
    float throb_speed;
    float throb_factor;
    char tc_default;
    _TexCoords tc;
    _Vector2d tc_tile;
    char tc_move;
    _Vector2d tc_speed;
} EngPictureLayer;

typedef struct _EngPictureLayerVars {
    float t;
    char direction;
    _Dimension area;
    float random_x, random_y;
    float rotation;
    float rotation_ease;
    char rotation_direction;
    float throb_level;
    float throb_phase;
    _TexCoords tc;
} EngPictureLayerVars;

typedef struct _EngPictureTexture {
    char folder[ENG_PICTURE_FOLDER_SIZE];
    char file[ENG_PICTURE_FILE_SIZE];
    EngTexture* texture;
} EngPictureTexture;

// Redirects a texture's file: gets the texture's folder (or the picture's), its file name and a buffer.
typedef char (*EngPictureTextureFileCB)(const char* folder, const char* file, char* result, int result_size);
void EngPicture_SetTextureFileOverwriteCB(EngPictureTextureFileCB callback);

class EngPicture {
public:
    EngPicture();
    ~EngPicture();
    EngPicture(const EngPicture&) = delete;
    EngPicture& operator=(const EngPicture&) = delete;

    void Destroy();
    char LoadFromFile(const char* folder, const char* name, char add_extension);
    char SaveToFile(const char* folder, const char* name, char add_extension);
    char CreateGraphics();
    void DestroyGraphics();
    char AreGraphicsCreated() const { return m_created; }

    // Advances every layer by factor times the last frame's duration.
    void Tick(float factor);
    // How fast the picture changes on screen, in pixels per second, given the pixels of one draw-area unit: the
    // fastest drifting texture; a layer that moves, turns or throbs otherwise answers ENG_PICTURE_ALWAYS_MOVING.
    float GetFastestMotion(float pixels_per_unit_x, float pixels_per_unit_y) const;
    void Draw();
    void DrawWithAlpha(float level);
    void DrawLayer(int layer, float level);

    void SetDrawArea(float x, float y, float width, float height);
    void SetDrawArea(const _Dimension* area);
    const _Dimension* GetDrawArea() const { return &m_draw_area; }

    char AddTexture(const char* folder, const char* file);
    char RemoveTexture(int n);
    char AddLayer(const char* name);
    char RemoveLayer(int n);
    char MoveLayerUp(int n);
    char MoveLayerDown(int n);

    int GetNumLayers() const { return m_num_layers; }
    int GetNumTextures() const { return m_num_textures; }
    _EngPictureLayer* GetLayer(int n);
    EngPictureTexture* GetTexture(int n);
    _EngPictureLayerVars* GetLayerVars(int n);
    void ResetTextureCoordinates(int layer);
    char SetPath(const char* path);
    const char* GetPath() const { return m_path; }

private:
    void Init();
    void Free();
    char AllocTexture();
    char AllocLayer();
    void ResetLayerVars(int n);
    void TickCalcLayerTransArea(int n);
    void MoveToNextRandomPosition(int n);
    char CheckLayer(const char* signature, int n);
    char ReadJson(const char* path);
    char FilePath(const char* signature, const char* folder, const char* name, char add_extension, char* path,
                  size_t size);

    char* m_path = nullptr;
    char m_created = 0;
    EngPictureTexture* m_textures = nullptr;
    EngInt32 m_num_textures = 0;
    _EngPictureLayer* m_layers = nullptr;
    _EngPictureLayerVars* m_vars = nullptr;
    EngInt32 m_num_layers = 0;
    _Dimension m_draw_area = {0, 0, 640, 480};
};

// A texture name from a picture file stays inside the bundle's folders: no absolute path, no "..".
char EngPictureIsSafeName(const char* name);
