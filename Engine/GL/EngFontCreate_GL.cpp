// EngFontCreate_GL.cpp: rasterising a font file with FreeType into shelf-packed sheet textures.
#include <GL/glew.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngQuadBatchGL.h"
#include "EngDevice.h"
#include "EngDeviceGL.h"
#include "EngFile.h"
#include "EngFont.h"
#include "EngMemory.h"

// Turns the characters of a font file into letters packed on square textures. CreateFromFontFile
// goes through the characters twice: first it only measures, with AllocSheetPart counting the
// sheets, then ParseLetter renders each glyph and CreateTextureFromData_GL copies it into
// m_sheet_data and fills in its letter entry. That one buffer serves every sheet in turn, so
// CopySheetDataToTexture must upload it before the next sheet begins. Both passes have to offer
// the same sizes in the same order, or the sheet count would not match. Creation effects must be
// set before creation, and Destroy returns the font to its blank state.
char eng_font_show_char_warnings = 1;

namespace {

// Reads the bits of an effects word as a float, without converting its value. Copying with memcpy
// keeps to the aliasing rules that a pointer cast would break.
float EffectFloat(const EngFontCreationEffects& e, int word) {
    float f;
    memcpy(&f, &e.words[word], sizeof(f));
    return f;
}

// Loads a character's glyph as an 8-bit bitmap; -1 when loading fails, 0 when only the conversion did.
int LoadBitmapGlyph(FT_Face face, int ch, FT_Glyph* out, const char* signature) {
    *out = nullptr;
    // FreeType calls return nonzero on failure. A character the font lacks has index 0, which
    // would load the font's missing-glyph shape, so the callers check the index first.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, (FT_ULong)ch), FT_LOAD_DEFAULT)) {
        DebugErrorAlt(signature, "FT_Load_Glyph failed");
        return -1;
    }
    FT_Glyph glyph;
    if (FT_Get_Glyph(face->glyph, &glyph)) {
        DebugErrorAlt(signature, "FT_Get_Glyph failed");
        return -1;
    }
    // The last argument makes FreeType free the outline once it is converted. If conversion fails
    // the outline is still there, and the caller gets it and must release it with FT_Done_Glyph.
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
        // Space and no-break space have nothing to show, so a failure for them is not reported.
        if (ch != 32 && ch != 160) {
            DebugErrorAlt(signature, "FT_Glyph_To_Bitmap failed");
        }
        *out = glyph;
        return 0;
    }
    *out = glyph;
    return 1;
}

// The part a letter takes on its sheet; 1 when the glyph's bitmap is usable, 0 for an empty 2 x 2 part.
char PartSize(FT_Glyph glyph, const EngFontCreationEffects& e, int* w, int* h) {
    *w = 2;
    *h = 2;
    if (glyph && glyph->format == FT_GLYPH_FORMAT_BITMAP) {
        FT_Bitmap& bm = ((FT_BitmapGlyph)glyph)->bitmap;
        // The part leaves room for a border on both sides and for the shadow's shift: a 20x30
        // bitmap with border 1 and shifts 2 and 3 takes 24x35. A blank bitmap of zero width keeps
        // the 2x2 size.
        if (bm.width >= 1 && bm.width <= 5000 && bm.rows >= 1 && bm.rows <= 5000) {
            *w = (int)bm.width + 2 * e.words[0] + e.words[1];
            *h = (int)bm.rows + 2 * e.words[0] + e.words[2];
            return 1;
        }
    }
    return 0;
}

}  // namespace

void EngFontShowCharWarnings(char on) {
    eng_font_show_char_warnings = on;
}

EngFont::EngFont() : m_sheet_numbers(nullptr), m_sheet_textures(nullptr), m_letters(nullptr), m_sheet_data(nullptr) {
    ResetFields();
}

EngFont::~EngFont() {
    Destroy();
}

// Forgets the pointers without freeing them, so whatever they own must be released first. It also
// clears the effects and restores the default sheet size.
void EngFont::ResetFields() {
    m_created = 0;
    m_line_height = 0;
    memset(&m_effects, 0, sizeof(m_effects));
    m_sheet_numbers = nullptr;
    m_char_count = 0;
    m_sheet_size = ENG_FONT_DEFAULT_SHEET_SIZE;
    m_num_sheets = 0;
    m_scale_x = m_scale_y = 1;
    m_scaled = 0;
    m_colour[0] = m_colour[1] = m_colour[2] = m_colour[3] = 1;
    m_colour_set = 0;
    m_multiline_gap = 0;
    // No letter position equals -1, so nothing is recorded while drawing.
    m_record_index = -1;
    m_recorded_pos = 0;
    m_skip_left = 0;
    m_skip_pos = 0;
    m_sheet_textures = nullptr;
    m_letters = nullptr;
    m_two_channels = 0;
    m_sheet_data = nullptr;
}

void EngFont::Destroy() {
    // Only a font marked as created is released, which is why a failed creation sets m_created
    // before calling here.
    if (!m_created) {
        return;
    }
    EngFree(m_sheet_numbers, 0, __PRETTY_FUNCTION__);
    if (m_sheet_textures) {
        if (eng_gl_3d_setup && m_num_sheets > 0) {
            // Quads still queued may use these sheets, so they are drawn before the textures go.
            EngQuadBatchFlush();
            glDeleteTextures(m_num_sheets, (GLuint*)m_sheet_textures);
        }
        EngFree(m_sheet_textures, 0, __PRETTY_FUNCTION__);
    }
    EngFree(m_letters, 0, __PRETTY_FUNCTION__);
    EngFree(m_sheet_data, 0, __PRETTY_FUNCTION__);
    ResetFields();
}

// The effects change the size of every part, so they must be in place before CreateFromFontFile
// and stay the same through both of its passes.
void EngFont::SetCreationEffects(const EngFontCreationEffects* effects) {
    if (effects) {
        m_effects = *effects;
    } else {
        memset(&m_effects, 0, sizeof(m_effects));
    }
}

// Gives -1 for a code outside the table as well as for a character without a place.
int EngFont::GetSheetNumber(int ch) const {
    return (m_sheet_numbers && ch >= 0 && ch < m_char_count) ? m_sheet_numbers[ch] : -1;
}

// The null result covers codes out of range, characters left out and letters that failed, so
// callers need just one check.
const EngFontLetter* EngFont::GetLetter(int ch) const {
    return (m_letters && ch >= 0 && ch < m_char_count && m_letters[ch].present) ? &m_letters[ch] : nullptr;
}

// Fills a sheet in rows from left to right and top to bottom, each row as high as its tallest
// letter. The place depends only on the sizes offered so far and not on measuring, which is what
// lets the first pass predict the sheet count. Returns 0 when the letter cannot be placed.
char EngFont::AllocSheetPart(EngFontPacking* pack, int w, int h, int* out_x, int* out_y, char measuring) {
    // The gap grows with the border because a letter's texture coordinates reach half a border
    // beyond its part; the extra 2 texels keep neighbours out of linear filtering.
    int m = m_effects.words[0] + 2;
    int s = m_sheet_size;
    // There must be a margin on both sides: with no border, a 256 sheet takes letters up to 252
    // wide or high.
    if (w + 2 * m > s || h + 2 * m > s) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Letter too large for a sheet [%dx%d]", w, h);
        return 0;
    }
    if (pack->sheets > 0 && pack->x + w > s) {
        // A full row is closed below its tallest letter: a row at 2 with height 30 and margin 2
        // puts the next at 34. If the letter doesn't fit there either, a new sheet is started
        // below.
        int y = pack->y + pack->row_height + m;
        if (y + h <= s) {
            // The letter sits at m, so the next free column is m + w + m.
            pack->x = w + 2 * m;
            pack->y = y;
            pack->row_height = h;
            *out_x = m;
            *out_y = y;
            return 1;
        }
    } else if (pack->sheets > 0 && pack->y + h <= s) {
        *out_x = pack->x;
        *out_y = pack->y;
        pack->x += w + m;
        if (h > pack->row_height) {
            pack->row_height = h;
        }
        return 1;
    }
    // Reached by the first letter and by one that fits neither the current row nor the space
    // beneath it. Measuring only counts the sheet; the real pass also needs the buffer.
    if (!measuring) {
        if (!m_sheet_data) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Sheet data not created (%d)", pack->sheets);
            return 0;
        }
        // The finished sheet goes to its texture before the buffer is cleared for the next one.
        if (pack->sheets > 0) {
            CopySheetDataToTexture(pack->sheets - 1);
        }
        memset(m_sheet_data, 0, (size_t)s * s * (m_two_channels ? 2 : 1));
    }
    pack->x = w + 2 * m;
    pack->y = m;
    pack->row_height = h;
    // This is a count, so the sheet being filled is always sheets - 1.
    pack->sheets++;
    *out_x = m;
    *out_y = m;
    return 1;
}

// A negative sheet means that none was started, and is ignored.
void EngFont::CopySheetDataToTexture(int sheet) {
    if (!m_sheet_data || sheet < 0) {
        return;
    }
    // Guards the texture list, which has room only for the sheets counted while measuring.
    if (sheet >= m_num_sheets) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid sheet num %d (%d)", sheet, m_num_sheets);
        return;
    }
    int channels = m_two_channels ? 2 : 1;
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Pre Create Sheet");
    BinomColor(channels, m_effects.words[6], m_effects.words[5], m_sheet_size, m_sheet_size, m_sheet_data,
               m_sheet_size * m_sheet_size * channels);
    // Queued quads are drawn before the bound texture changes.
    EngQuadBatchFlush();
    glBindTexture(GL_TEXTURE_2D, m_sheet_textures[sheet]);
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "1");
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "2");
    // One channel is stored as alpha alone; two are luminance then alpha, the order in which
    // ParseLetter writes each texel.
    GLenum format = m_two_channels ? GL_LUMINANCE_ALPHA : GL_ALPHA;
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)format, m_sheet_size, m_sheet_size, 0, format, GL_UNSIGNED_BYTE,
                 m_sheet_data);
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "3");
    glBindTexture(GL_TEXTURE_2D, 0);
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Post Create Sheet");
}

char EngFont::CreateTextureFromData_GL(int ch, int w, int h, const unsigned char* part, EngFontPacking* pack,
                                       void* glyph_ptr, float h_scale, float v_scale, float v_offset,
                                       int advance_pixels) {
    if (!eng_main_device_gl || !m_sheet_textures) {
        return 0;
    }
    int px = 0, py = 0;
    if (!AllocSheetPart(pack, w, h, &px, &py, 0)) {
        return 0;
    }
    if (!m_sheet_data) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Sheet data not created");
        return 0;
    }
    int channels = m_two_channels ? 2 : 1;
    // Copied row by row because the part is w texels wide and the sheet m_sheet_size.
    for (int row = 0; row < h; row++) {
        memcpy(m_sheet_data + ((size_t)(py + row) * m_sheet_size + px) * channels, part + (size_t)row * w * channels,
               (size_t)w * channels);
    }
    int sheet = pack->sheets - 1;
    m_sheet_numbers[ch] = sheet;
    if (!m_letters) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "letter draw list not setup");
        return 0;
    }
    float left = 0, top = 0, rows = 0;
    FT_Glyph glyph = (FT_Glyph)glyph_ptr;
    // A glyph that could not be converted has no bitmap to measure, so its offsets start from
    // zero.
    if (glyph && glyph->format == FT_GLYPH_FORMAT_BITMAP) {
        FT_BitmapGlyph bg = (FT_BitmapGlyph)glyph;
        left = (float)bg->left;
        top = (float)bg->top;
        rows = (float)bg->bitmap.rows;
    }
    float s = (float)m_sheet_size;
    // Half the border, as a fraction of the sheet. With border 2 on a 256 sheet, a part 20 wide at
    // column 4 is sampled from 3/256 to 25/256.
    float half = (float)m_effects.words[0] * 0.5f / s;
    EngFontLetter& l = m_letters[ch];
    l.present = 1;
    l.sheet = (EngUInt8)sheet;
    l.x_offset = (left - (float)m_effects.words[1]) * h_scale;
    // FreeType's top is the height of the bitmap's upper edge above the baseline, so top - rows is
    // its lower edge: top 20 with 26 rows gives -6, a letter hanging below the line.
    l.y_offset = (top - rows - (float)m_effects.words[2]) * v_scale + v_offset;
    l.advance = (float)advance_pixels * h_scale;
    l.left_u = (float)px / s - half;
    l.top_v = (float)py / s - half;
    l.right_u = (float)(px + w) / s + half;
    l.bottom_v = (float)(py + h) / s + half;
    l.width = (float)w * h_scale;
    l.height = (float)h * v_scale;
    return 1;
}

// Returns 1 when the letter is placed, 0 when the font has no such character and -1 on failure.
// The caller treats only -1 as an error.
int EngFont::ParseLetter(void* face_ptr, int ch, float h_scale, float v_scale, float v_offset, EngFontPacking* pack) {
    FT_Face face = (FT_Face)face_ptr;
    if (FT_Get_Char_Index(face, (FT_ULong)ch) == 0) {
        if (eng_font_show_char_warnings) {
            DebugInfo("EngFont::ParseLetter - No char at %d", ch);
        }
        return 0;
    }
    FT_Glyph glyph = nullptr;
    if (LoadBitmapGlyph(face, ch, &glyph, __PRETTY_FUNCTION__) < 0) {
        return -1;
    }
    int w = 0, h = 0;
    // A glyph without a usable bitmap, such as a space, still gets its small part and a letter
    // entry, because its advance is needed to move the pen.
    char usable = PartSize(glyph, m_effects, &w, &h);
    int channels = m_two_channels ? 2 : 1;
    unsigned char* part = (unsigned char*)EngMalloc((size_t)w * h * channels, __PRETTY_FUNCTION__, 1);
    if (!part) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        FT_Done_Glyph(glyph);
        return -1;
    }
    int border = m_effects.words[0], sx = m_effects.words[1], sy = m_effects.words[2];
    float intensity = EffectFloat(m_effects, 3), shadow_alpha = EffectFloat(m_effects, 4);
    if (usable) {
        FT_Bitmap& bm = ((FT_BitmapGlyph)glyph)->bitmap;
        int bw = (int)bm.width, bh = (int)bm.rows;
        auto at = [&](int x, int y) { return part + ((size_t)y * w + x) * channels; };
        // The shadow goes down in the first pass and the letter over it in the second. A single
        // pass would let the shadow of one pixel overwrite letter pixels already written.
        for (int pass = 0; pass < 2; pass++) {
            for (int row = 0; row < bh; row++) {
                // The pitch is the distance in bytes between rows, which may differ from the
                // width.
                const unsigned char* src = bm.buffer + (size_t)row * bm.pitch;
                for (int col = 0; col < bw; col++) {
                    int v = src[col];
                    // Without a shift there is no shadow, so the first pass copies the glyph at
                    // full strength and the second has nothing to do.
                    if (sx == 0 && sy == 0) {
                        if (pass == 1) {
                            break;
                        }
                        unsigned char* p = at(col + border, row + border);
                        p[0] = (unsigned char)v;
                        if (channels == 2) {
                            p[1] = (unsigned char)v;
                        }
                    } else if (channels == 1) {
                        // The shadow is dimmed by the intensity: coverage 200 at 0.5 is stored as
                        // 100. In the second pass only coverage of 128 or more replaces it, so
                        // faint edge pixels don't cut holes in the shadow.
                        if (pass == 0) {
                            *at(col + border + sx, row + border + sy) = (unsigned char)(int)((float)v * intensity);
                        } else if (v >= 128) {
                            *at(col + border, row + border) = (unsigned char)v;
                        }
                    } else if (pass == 0) {
                        unsigned char* p = at(col + sx, row + sy);
                        // Brightness and opacity are scaled apart: coverage 200 with intensity
                        // 0.25 and shadow alpha 0.5 gives the texel (50, 100).
                        p[0] = (unsigned char)(int)((float)v * intensity);
                        p[1] = (unsigned char)(int)((float)v * shadow_alpha);
                    } else if (v >= 128) {
                        unsigned char* p = at(col, row);
                        p[0] = (unsigned char)v;
                        p[1] = (unsigned char)v;
                    }
                }
            }
        }
    }
    // The advance is in 1/64 pixels, so 832 becomes 13. It is read from the face's glyph slot,
    // which holds this character only until the next load.
    int advance = (int)(face->glyph->advance.x >> 6);
    char placed = CreateTextureFromData_GL(ch, w, h, part, pack, glyph, h_scale, v_scale, v_offset, advance);
    EngFree(part, 0, __PRETTY_FUNCTION__);
    FT_Done_Glyph(glyph);
    return placed ? 1 : -1;
}

// Needs a font that is not yet created. The arguments are checked before anything is allocated;
// later failures of the font as a whole pass through the cleanup at the end, while a single letter
// that fails in the second pass is just left out.
char EngFont::CreateFromFontFile(const char* path, char has_two_channels, int unused1, int size, int min_char_needed,
                                 int max_char_needed, char* char_table, int table_length, float h_scale,
                                 float v_scale, float v_offset, float line_height_offset, float, float, float, float,
                                 char) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No font file name specified");
        return 0;
    }
    if (m_created) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "FD already setup");
        return 0;
    }
    if (min_char_needed < 0 || min_char_needed > max_char_needed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad min_char_needed [%d]", min_char_needed);
        return 0;
    }
    if (max_char_needed < 32 || max_char_needed > 255) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad max_char_needed [%d]", max_char_needed);
        return 0;
    }
    if (size < 8 || size > m_sheet_size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad max bitmap size [%d]", size);
        return 0;
    }
    if (has_two_channels > 1 || has_two_channels < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad has_two_channels [%d]", (int)has_two_channels);
        return 0;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "FT_Init_FreeType Failed");
        return 0;
    }
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find file <%s>", path);
        FT_Done_FreeType(library);
        return 0;
    }
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem loading font <%s>", path);
        FT_Done_FreeType(library);
        return 0;
    }
    // The tables are indexed by character code itself, so codes below the minimum have entries
    // too: a maximum of 126 makes 127 entries.
    m_char_count = max_char_needed + 1;
    m_two_channels = has_two_channels;
    m_line_height = (float)size * v_scale + line_height_offset;
    // FreeType takes the size in 1/64 points, here at 150 dots per inch with 72 points to the
    // inch: size 24 makes an em of 50 pixels. The h_scale and v_scale arguments then bring the
    // letter measurements to the wanted units.
    FT_Set_Char_Size(face, size * 64, size * 64, 150, 150);
    char ok = 1;
    EngFontPacking pack = {0, 0, 0, 0};
    // Only a zero entry leaves a character out; codes at or past the table's length are kept.
    auto excluded = [&](int c) { return char_table && c < table_length && char_table[c] == 0; };
    m_sheet_numbers = (EngInt32*)EngMalloc(sizeof(EngInt32) * (size_t)m_char_count, __PRETTY_FUNCTION__, 0);
    if (!m_sheet_numbers) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for sheet number list");
        ok = 0;
    } else {
        // Until a letter is placed its sheet number must read as none, and 0 would name the first
        // sheet.
        for (int c = 0; c < m_char_count; c++) {
            m_sheet_numbers[c] = -1;
        }
    }
    EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Pre Create Start");
    for (int c = min_char_needed; ok && c <= max_char_needed; c++) {
        // Skips the same characters as the second pass, where ParseLetter leaves out those the
        // font lacks.
        if (excluded(c) || FT_Get_Char_Index(face, (FT_ULong)c) == 0) {
            continue;
        }
        FT_Glyph glyph = nullptr;
        if (LoadBitmapGlyph(face, c, &glyph, __PRETTY_FUNCTION__) < 0) {
            ok = 0;
            break;
        }
        int w, h, x, y;
        PartSize(glyph, m_effects, &w, &h);
        // The result can be ignored: a letter too large for a sheet takes no room in either pass,
        // and the second one reports it as failed.
        AllocSheetPart(&pack, w, h, &x, &y, 1);
        FT_Done_Glyph(glyph);
    }
    m_num_sheets = pack.sheets;
    if (ok && m_num_sheets == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No sheets");
        ok = 0;
    }
    if (ok) {
        EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Pre Create Sheets");
        m_letters = (EngFontLetter*)EngMalloc(sizeof(EngFontLetter) * (size_t)m_char_count, __PRETTY_FUNCTION__, 1);
        m_sheet_textures = (EngUInt32*)EngMalloc(sizeof(EngUInt32) * (size_t)m_num_sheets, __PRETTY_FUNCTION__, 1);
        size_t bytes = (size_t)m_sheet_size * m_sheet_size * (m_two_channels ? 2 : 1);
        m_sheet_data = (unsigned char*)EngMalloc(bytes, __PRETTY_FUNCTION__, 1);
        if (!m_letters) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for letter info list");
            ok = 0;
        } else if (!m_sheet_textures) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for sheet texture ids list");
            ok = 0;
        } else if (!m_sheet_data) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create sheet data");
            ok = 0;
        } else {
            glGenTextures(m_num_sheets, (GLuint*)m_sheet_textures);
        }
    }
    if (ok) {
        EngUtilsGL_ErrorCheck(__PRETTY_FUNCTION__, "Pre Create Letters");
        // Packing starts again from an empty state, so that the letters fall where they were
        // measured.
        pack = {0, 0, 0, 0};
        for (int c = min_char_needed; c <= max_char_needed; c++) {
            if (excluded(c)) {
                m_sheet_numbers[c] = -1;
                continue;
            }
            // A letter that fails is marked as absent and the rest of the font is still built.
            if (ParseLetter(face, c, h_scale, v_scale, v_offset, &pack) < 0) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "EngFont::ParseLetter Failed <%d - %c>", c, c);
                m_sheet_numbers[c] = -1;
                if (m_letters) {
                    m_letters[c].present = 0;
                }
            }
        }
        // A sheet is normally uploaded when the next one starts, so the last has to be sent here.
        CopySheetDataToTexture(pack.sheets - 1);
        EngFree(m_sheet_data, 0, __PRETTY_FUNCTION__);
        m_sheet_data = nullptr;
    }
    // The face belongs to the library, so it is closed first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        // Destroy works on created fonts only: mark it so and release everything.
        m_created = 1;
        Destroy();
        return 0;
    }
    m_scale_x = m_scale_y = 1;
    m_scaled = 0;
    m_colour[0] = m_colour[1] = m_colour[2] = m_colour[3] = 1;
    m_colour_set = 0;
    m_created = 1;
    return 1;
}

// Reads the details without creating a font. Each output may be null; the name buffers need room
// for ENG_FONT_MAX_NAME characters.
char EngFontGetFontFileDetails(const char* path, char* family, char* style, int* letter_cases) {
    FT_Library library;
    if (!path || FT_Init_FreeType(&library)) {
        return 0;
    }
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face)) {
        FT_Done_FreeType(library);
        return 0;
    }
    if (family) {
        EngSafeStrcpy(family, face->family_name ? face->family_name : "", ENG_FONT_MAX_NAME);
    }
    if (style) {
        EngSafeStrcpy(style, face->style_name ? face->style_name : "", ENG_FONT_MAX_NAME);
    }
    if (letter_cases) {
        // Only the ends of the alphabet are tested. The result is 3 for both cases, 2 for capitals
        // only, 1 for small letters only and 0 for neither.
        char upper = FT_Get_Char_Index(face, 'A') && FT_Get_Char_Index(face, 'Z');
        char lower = FT_Get_Char_Index(face, 'a') && FT_Get_Char_Index(face, 'z');
        *letter_cases = (upper && lower) ? 3 : upper ? 2 : lower ? 1 : 0;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 1;
}
