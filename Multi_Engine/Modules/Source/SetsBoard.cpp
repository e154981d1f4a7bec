// SetsBoard.cpp: the board's pictures: a mid-grey image with the part's picture tiled into it, coloured, and for
// the table cut by its shape mask; the table's 40-triangle mesh, its placing and its drawing.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngTextureUtils.h"
#include "EngTga.h"
#include "Sets.h"

namespace {

// The grid has 5 by 4 cells of two triangles, 40 in all. The triangle numbers and the texture
// steps of 0.2 and 0.25 in BoardUpdateTablePosition rest on these counts, so they must change
// together.
enum { MESH_COLUMNS = 5, MESH_ROWS = 4, MESH_TRIANGLES = MESH_COLUMNS * MESH_ROWS * 2, MIN_IMAGE_SIDE = 256 };

const int kTableSizes[3] = {512, 1024, 2048};
const int kBackgroundSizes[3] = {256, 512, 1024};

// The colouring walks the pixels as one 32-bit word each, so any other depth is refused, as is an
// image under 256 on either side.
char ImageUsable(const EngTga* image) {
    return image && image->m_data && image->m_width >= MIN_IMAGE_SIDE && image->m_height >= MIN_IMAGE_SIDE &&
           image->m_bpp == 32;
}

// Where the tiles of one axis start and how wide they are; 0 tiles for a value no tiling has.
int AxisTiles(int value, int size, int* starts, int* len) {
    // Zero and negative values both give a single tile over the whole axis.
    if (value <= 0) {
        starts[0] = 0;
        *len = size;
        return 1;
    }
    if (value > SETS_MAX_TILING) return 0;
    // Values 1 and 2 give two tiles, 3 and 4 give four: with size 1024, a value of 3 gives the
    // starts 0, 256, 512 and 768. The caller's array needs room for four.
    const int count = value <= 2 ? 2 : 4;
    *len = size / count;
    for (int i = 0; i < count; i++) starts[i] = i * (*len);
    return count;
}

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

// For types 1 to 7 the two weights add up to 255, so the mixed colour stays within a byte when
// both colours are within 0 to 1.
void SetsGradientWeights(int type, int x, int y, int w, int h, float* a, float* b) {
    // Dividing by the last pixel index lets the far edge reach full weight; the floor of 1 avoids
    // a division by zero on a one-pixel side.
    const float W = (float)(w - 1 > 0 ? w - 1 : 1), H = (float)(h - 1 > 0 ? h - 1 : 1);
    const float fx = (float)x, fy = (float)y;
    switch (type) {
        case 1: *a = 255; *b = 0; return;
        case 2: *a = 255 * fy / H; *b = 255 * (H - fy) / H; return;
        case 3: *a = 255 * (W - fx) / W; *b = 255 * fx / W; return;
        // Types 4 to 7 run from corner to corner. Here colour 1 is full at x = 0 in the last row,
        // and colour 2 at the opposite corner.
        case 4: *a = 255 * ((W - fx) + fy) / (W + H); break;
        case 5: *a = 255 * (fx + fy) / (W + H); break;
        case 6: *a = 255 * ((W - fx) + (H - fy)) / (W + H); break;
        case 7: *a = 255 * (fx + (H - fy)) / (W + H); break;
        default: *a = W - fx; *b = H - fy; return;
    }
    *b = 255 - *a;
}

// A pixel of 128 returns the mixed value itself; darker pixels lower it and lighter ones raise it.
// Mixed 200 over pixel 64 gives 255 - 55 * 191 / 127, so 172.
int SetsBlendChannel(int mixed, int pixel) {
    float v = 255.0f - (255.0f - (float)(mixed & 0xFF)) * (255.0f - (float)pixel) / 127.0f;
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    return (int)v;
}

// Only stores the rectangle; an existing mesh moves at the next BoardUpdateTablePosition. With
// centring, x = 320 and width 400 give a left edge of 120.
char Sets::BoardSetTableDimensions(float x, float y, float width, float height, char center_x, char center_y) {
    m_table_x = center_x ? x - width / 2 : x;
    m_table_y = center_y ? y - height / 2 : y;
    m_table_w = width;
    m_table_h = height;
    return 1;
}

char Sets::BoardSetupTableAndBackgroundTexturesQuality(int quality) {
    // Anything but 0 and 2 becomes 1, which keeps the index inside both size tables.
    m_quality = (char)(quality == 0 ? 0 : (quality == 2 ? 2 : 1));
    return 1;
}

int Sets::GetTableTextureSize() const {
    return kTableSizes[(int)m_quality];
}

int Sets::GetBackgroundTextureSize() const {
    return kBackgroundSizes[(int)m_quality];
}

// Returns 1 when there is nothing to tile (plain type or no file name) and 0 when a named picture
// cannot be had; either way the image keeps its pixels.
char Sets::BoardApplyTextureToData(char part, EngTga* image) {
    if (!ImageUsable(image)) return 0;
    const char bg = part == SETS_PART_BACKGROUND;
    const EngInt32 type = bg ? m_current.BG_TYPE : m_current.TABLE_TYPE;
    // Only the low byte counts, read as signed: 255 becomes -1.
    const int gx = (signed char)((bg ? m_current.BG_TILING[0] : m_current.TABLE_TILING[0]) & 0xFF);
    const int gy = (signed char)((bg ? m_current.BG_TILING[1] : m_current.TABLE_TILING[1]) & 0xFF);
    char file[SETS_FILENAME_SIZE];
    if (type == 1) {
        EngSafeStrcpy(file, GetStandardTextureFilenameDesktop(bg ? m_current.BG_STD_TEX : m_current.TABLE_STD_TEX),
                      sizeof(file));
    } else if (type == 2) {
        EngSafeStrcpy(file, bg ? m_current.BG_FILENAME : m_current.TABLE_FILENAME, sizeof(file));
    } else {
        return 1;
    }
    if (!file[0]) return 1;
    if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist: <%s>", file);
        return 0;
    }
    EngTexture picture;
    const char alpha = EngTexture_GetFileExt(file, ENG_TEXTURE_FILE_EXT_UNKNOWN) != ENG_TEXTURE_FILE_EXT_GIF;
    if (!picture.LoadFromFile(file, alpha, 0, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load file <%s>", file);
        return 0;
    }
    int xs[4], ys[4], tw = 0, th = 0;
    // One negative and one positive value draw no tiles at all, while -1 with 0 still gives one
    // full-size picture.
    const int cols = (gx < 0) != (gy < 0) && (gx > 0 || gy > 0) ? 0 : AxisTiles(gx, image->m_width, xs, &tw);
    const int rows = cols ? AxisTiles(gy, image->m_height, ys, &th) : 0;
    for (int r = 0; r < rows && cols; r++) {
        for (int c = 0; c < cols; c++) {
            // The even values mirror every second tile, so neighbouring tiles meet at the same
            // picture edge; 1 and 3 repeat the picture unturned.
            const char flip_h = (gx == 2 || gx == 4) && (c % 2) == 1;
            const char flip_v = (gy == 2 || gy == 4) && (r % 2) == 1;
            image->FillFromTexture(0, 0, -1, -1, &picture, xs[c], ys[r], tw, th, flip_h, flip_v, 0, 0);
        }
    }
    picture.Destroy();
    return 1;
}

char Sets::BoardApplyGradientToData(char part, EngTga* image) {
    if (!ImageUsable(image)) return 0;
    const char bg = part == SETS_PART_BACKGROUND;
    const ColourRGB c1 = bg ? m_current.BG_COL_1 : m_current.TABLE_COL_1;
    const ColourRGB c2 = bg ? m_current.BG_COL_2 : m_current.TABLE_COL_2;
    const int type = (signed char)((bg ? m_current.BG_GRADIENT_TYPE : m_current.TABLE_GRADIENT_TYPE) & 0xFF);
    if (type <= 0) return 1;
    // SetsBlendChannel keeps only the low byte of the mixed value, so the colours are clamped
    // first: a channel of 1.2 would give 306 and wrap to 50.
    const float col1[3] = {Clamp01(c1.r), Clamp01(c1.g), Clamp01(c1.b)};
    const float col2[3] = {Clamp01(c2.r), Clamp01(c2.g), Clamp01(c2.b)};
    const int w = image->m_width, h = image->m_height;
    for (int y = 0; y < h; y++) {
        EngUInt32* row = image->m_data + (size_t)y * w;
        for (int x = 0; x < w; x++) {
            float a, b;
            SetsGradientWeights(type, x, y, w, h, &a, &b);
            EngUInt32 p = row[x];
            // The alpha byte passes through unchanged; only the three colour channels are blended.
            EngUInt32 out = p & 0xFF000000u;
            for (int ch = 0; ch < 3; ch++) {
                // Red sits at bit 16, green at bit 8 and blue at bit 0.
                const int shift = 16 - ch * 8;
                const int mixed = (int)(a * col1[ch] + b * col2[ch]);
                out |= (EngUInt32)SetsBlendChannel(mixed, (int)((p >> shift) & 0xFF)) << shift;
            }
            row[x] = out;
        }
    }
    return 1;
}

char Sets::BuildPartImage(char part, int size, EngTga* image) {
    if (!image->CreateWithColour(size, size, 32, 0.5f, 0.5f, 0.5f, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create empty tga data");
        return 0;
    }
    // A missing picture leaves the grey base, which is still coloured.
    BoardApplyTextureToData(part, image);
    // Colouring comes after tiling because it blends over the pixels the tiles have left.
    BoardApplyGradientToData(part, image);
    return 1;
}

char Sets::BoardLoadBackgroundTexture() {
    // The old picture goes first, so a plain board or a failure below does not leave the previous
    // board's background in place.
    m_bg_tex.Destroy();
    if (m_current.BG_TYPE == 0) return 1;
    const int size = GetBackgroundTextureSize();
    EngTga image;
    if (!BuildPartImage(SETS_PART_BACKGROUND, size, &image)) return 0;
    if (!m_bg_tex.CreateEmptyTexture(size, size, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create empty texture");
        return 0;
    }
    if (!image.FillTexture(&m_bg_tex)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not fill bg texture with data");
        m_bg_tex.Destroy();
        return 0;
    }
    m_bg_tex.PositionRatioed(0, 0, 640, 480);
    return 1;
}

char Sets::HasBackgroundPicture() {
    return m_current.BG_TYPE != 0 && m_bg_tex.IsOk();
}

char Sets::BoardLoadTable() {
    // A board without a table leaves the old texture and mesh as they are; BoardRender tests
    // TABLE_TYPE itself and does not draw them.
    if (m_current.TABLE_TYPE == 0) return 1;
    const int size = GetTableTextureSize();
    EngTga image;
    if (!BuildPartImage(SETS_PART_TABLE, size, &image)) return 0;
    // The shape's mask; a missing one leaves the table square.
    EngTga mask;
    char mask_name[64];
    // The shape counts from 0 and the files from 1: shape 0 loads BoardShape1.png.
    snprintf(mask_name, sizeof(mask_name), "%s%d%s", "BoardShape", (int)m_current.TABLE_SHAPE + 1, ".png");
    if (EngFileExists(mask_name)) {
        EngTexture mask_tex;
        if (mask_tex.LoadFromFile(mask_name, 1, 2, 0)) mask.CreateFromTexture(&mask_tex);
        mask_tex.Destroy();
    }
    m_table_tex.Destroy();
    if (!m_table_tex.CreateEmptyTexture(size, size, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create full empty texture");
        return 0;
    }
    // The mask is applied after the colouring and before the upload, so the texture receives the
    // finished shape.
    if (mask.m_data) {
        image.FillFromOtherTga(0, 0, -1, -1, &mask, 0, 0, -1, -1, 0, 0, 12, 0, 1.0f, 0);
        mask.Destroy();
    }
    if (!image.FillTexture(&m_table_tex)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not fill full texture with data");
        m_table_tex.Destroy();
        return 0;
    }
    image.Destroy();
    m_table_mesh.Destroy();
    if (!m_table_mesh.Create(ENG_TRIANGLE_LIST_TEXCOORDS_NORMALS, &m_table_tex, MESH_TRIANGLES)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No tex 2.");
        return 0;
    }
    // The new mesh has no positions yet. They come from the stored rectangle, so
    // BoardSetTableDimensions belongs before this, or another position update after it.
    BoardUpdateTablePosition();
    return 1;
}

void Sets::BoardUpdateTablePosition() {
    const float fx = m_current.TABLE_EXTRA_SIZE[0] > 0 ? 1 + m_current.TABLE_EXTRA_SIZE[0] : 1;
    const float fy = m_current.TABLE_EXTRA_SIZE[1] > 0 ? 1 + m_current.TABLE_EXTRA_SIZE[1] : 1;
    if (!m_table_mesh.IsCreated()) return;
    // The extra size grows evenly to both sides: width 400 with an extra of 0.5 becomes 600 and
    // starts 100 further left.
    const float X = fx > 1 ? m_table_x - (m_table_w * fx - m_table_w) / 2 : m_table_x;
    const float Y = fy > 1 ? m_table_y - (m_table_h * fy - m_table_h) / 2 : m_table_y;
    const float cw = m_table_w * fx / MESH_COLUMNS, rh = m_table_h * fy / MESH_ROWS;
    if (!m_table_mesh.PrepareToAlterData()) return;
    for (int r = 0; r < MESH_ROWS; r++) {
        for (int c = 0; c < MESH_COLUMNS; c++) {
            const float x0 = X + c * cw, x1 = x0 + cw, y0 = Y + r * rh, y1 = y0 + rh;
            // The t coordinate falls from 1 in the first row to 0 at the end of the last, against
            // the direction of y.
            const float s0 = 0.2f * c, s1 = s0 + 0.2f, t0 = 1 - 0.25f * r, t1 = t0 - 0.25f;
            // Ten triangles per row and two per cell: the last cell (r = 3, c = 4) gets 38 and 39.
            const unsigned int n = (unsigned int)(10 * r + 2 * c);
            // Positions go in with their second and third vertices swapped (the list stores them so).
            m_table_mesh.SetPositions(n, x0, y1, 0, x1, y0, 0, x0, y0, 0);
            // Texture coordinates are not swapped as the positions are: the second pair here
            // belongs to the third position above, so (x0, y0) takes (s0, t0).
            m_table_mesh.SetTextureCoordinates(n, s0, t1, s0, t0, s1, t0);
            m_table_mesh.SetPositions(n + 1, x0, y1, 0, x1, y1, 0, x1, y0, 0);
            m_table_mesh.SetTextureCoordinates(n + 1, s0, t1, s1, t0, s1, t1);
            for (unsigned int t = n; t <= n + 1; t++) m_table_mesh.SetNormals(t, 0, 0, -1, 0, 0, -1, 0, 0, -1);
        }
    }
    m_table_mesh.DoneAlteringData();
}

void Sets::BoardRender() {
    EngDevice* device = eng_main_device;
    if (!device || m_current.TABLE_TYPE == 0 || !m_table_mesh.IsCreated() || !m_table_tex.IsOk()) return;
    device->EnableBlendingType(0);
    // Lighting is switched only for an unlit board and goes back on after drawing; the caller
    // should arrive with lighting on and blending off.
    const char unlit = !m_current.TABLE_LIT;
    if (unlit) device->TurnOffLighting();
    m_table_mesh.SetupAndDraw();
    if (unlit) device->TurnOnLighting();
    device->DisableBlending();
}

// The board record stays, so the two load methods can build everything again from it.
void Sets::BoardDestroyGraphics() {
    m_table_tex.Destroy();
    m_bg_tex.Destroy();
    m_table_mesh.Destroy();
}

void SetsShortenFilename(const char* path, char* out, int size) {
    if (!out || size <= 0) return;
    if (!path) path = "";
    const size_t len = strlen(path);
    if (len <= 14) {
        snprintf(out, (size_t)size, "%s", path);
        return;
    }
    const char* slash = strrchr(path, '/');
    const char* back = strrchr(path, '\\');
    // Either kind of separator counts, and the later one in the path wins.
    const char* last = slash > back ? slash : back;
    if (last && strlen(last + 1) <= 14) {
        snprintf(out, (size_t)size, "%s", last + 1);
        return;
    }
    // The dots and 11 characters make 14 again, the tail being taken from the whole path:
    // "C:/pics/a_very_long_name.png" becomes "...ng_name.png".
    snprintf(out, (size_t)size, "...%s", path + len - 11);
}
