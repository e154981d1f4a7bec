// EngFontDraw_GL.cpp: preparing and restoring the state for text, and drawing strings letter by letter.
#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMatrix.h"
#include "EngMemory.h"
#include "EngQuadBatchGL.h"
#include "EngTexture.h"
#include "EngTextureGL.h"
#include "EngWindowGlobals.h"

// Draws strings from a font's sheets, either to the screen or into another texture. For the
// screen, a prepare call sets up blending and, except in the pure form, a flat projection;
// DrawStringPart refuses to work without it, and EngFontRestoreAfterDrawing undoes it. This state
// is shared by all fonts and has one level, so prepare calls must not be nested. DrawStringPart
// hands letters to the frame's quad batch when that is open and the projection allows, and
// otherwise collects them in letter_batch under a pushed matrix. DrawToTexture needs none of this:
// it reads the sheets back and copies letters from them.
char eng_font_ready_for_drawing = 0;
// 0 means window pixels, 1 means 640x480 units and 2 means the caller's own matrices, which are
// then left untouched.
char eng_font_using_ratio = 0;

namespace {

// Set when preparing had to enter 2D itself, so that restoring leaves 2D only in that case.
char eng_font_prepared_2d = 0;
// The single saved projection; preparing twice without restoring would overwrite it.
EngMatrix ef_save_proj_mat;
char ef_state_saved = 0;
int ef_saved_ready = -1;
int ef_saved_choice = -1;

}  // namespace

// Saves only the blending, so EngFontRestoreAfterDrawing must skip the matrices when the choice is
// 2.
void EngFontPrepareForDrawingPure2() {
    if (!eng_main_device) {
        return;
    }
    eng_main_device->SaveOrRestoreBlendingState(1);
    eng_main_device->EnableBlendingType(0);
    eng_font_prepared_2d = 0;
    eng_font_ready_for_drawing = 1;
    eng_font_using_ratio = 2;
}

void EngFontPrepareForDrawingWithOrientation(EngOrientation orientation, char choice) {
    if (choice == 2) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Call EngFontPrepareForDrawingPure2() instead");
        EngFontPrepareForDrawingPure2();
        return;
    }
    if (!eng_main_device) {
        return;
    }
    // 2D is entered before the blending and projection are saved, and restoring goes in reverse:
    // projection, blending, then 2D.
    eng_font_prepared_2d = eng_main_device->PrepareFor2DIfNeeded(1);
    eng_main_device->SaveOrRestoreBlendingState(1);
    eng_main_device->EnableBlendingType(0);
    eng_main_device->GetProjectionMatrix(&ef_save_proj_mat);
    EngMatrix projection;
    projection.SetIdentityMatrix();
    EngMatrix ortho;
    // Both projections have y rising from the bottom, so DrawStringPart turns its y from the top
    // around.
    float right = choice == 1 ? 640.0f : (float)eng_main_window_width;
    float top = choice == 1 ? 480.0f : (float)eng_main_window_height;
    ortho.SetOrthoMatrix(0, right, 0, top, -1, 1);
    projection.PreMultiplyByMatrix(&ortho);
    eng_main_device->SetProjectionMatrixToMatrix(&projection);
    glMatrixMode(GL_MODELVIEW);
    // Matched by the pop in EngFontRestoreAfterDrawing.
    glPushMatrix();
    glLoadIdentity();
    eng_font_ready_for_drawing = 1;
    eng_font_using_ratio = choice;
}

void EngFontPrepareForDrawingWithOrientation(char choice) {
    EngFontPrepareForDrawingWithOrientation((EngOrientation)eng_main_orientation_alt, choice);
}

void EngFontPrepareForDrawing(char choice) {
    EngFontPrepareForDrawingWithOrientation((EngOrientation)0, choice);
}

void EngFontRestoreAfterDrawing() {
    if (!eng_main_device) {
        return;
    }
    // Without a prepare call there would be no pushed matrix to pop and no saved projection to put
    // back.
    if (!eng_font_ready_for_drawing) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return;
    }
    if (eng_font_using_ratio != 2) {
        eng_main_device->SetProjectionMatrixToMatrix(&ef_save_proj_mat);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    glColor4f(1, 1, 1, 1);
    eng_main_device->SaveOrRestoreBlendingState(0);
    if (eng_font_prepared_2d) {
        eng_main_device->RestoreAfter2D();
        eng_font_prepared_2d = 0;
    }
    eng_font_ready_for_drawing = 0;
}

// The result tells the caller whether text was prepared, so that it can prepare again later.
char EngFontRestoreAfterDrawingIfNeeded() {
    if (!eng_font_ready_for_drawing) {
        return 0;
    }
    EngFontRestoreAfterDrawing();
    return 1;
}

char EngFontIsReadyForDrawing() {
    return eng_font_ready_for_drawing;
}

namespace {

// Returns 1 if the state was ready already and 0 if it had to be prepared here. The prepared flag
// gets the opposite value, telling the caller whether restoring is its job.
char PrepareIfNeeded(char choice, char* prepared, char alternative) {
    auto prepare = [&]() {
        if (alternative) {
            EngFontPrepareForDrawingWithOrientation(choice);
        } else {
            EngFontPrepareForDrawing(choice);
        }
        if (prepared) {
            *prepared = 1;
        }
    };
    if (!eng_font_ready_for_drawing) {
        prepare();
        return 0;
    }
    // Only pixels against everything else counts as a mix: a request for 1 while 2 is in force
    // keeps the state. On a mismatch the earlier preparation is ended and replaced.
    if ((eng_font_using_ratio == 0) != (choice == 0)) {
        DebugErrorAlt("EngFontPrepareForDrawingIfNeeded", "Ratio mix problem");
        EngFontRestoreAfterDrawing();
        prepare();
        return 0;
    }
    if (prepared) {
        *prepared = 0;
    }
    return 1;
}

}  // namespace

char EngFontPrepareForDrawingWithOrientationIfNeeded(char choice, char* prepared) {
    return PrepareIfNeeded(choice, prepared, 1);
}

char EngFontPrepareForDrawingIfNeeded(char choice, char* prepared) {
    return PrepareIfNeeded(choice, prepared, 0);
}

// Lets other drawing run in the middle of text. Saving remembers the state and undoes it, and
// restoring prepares again with the same choice. There is one slot, so each save needs its restore
// before the next save.
void EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(char save) {
    if (save) {
        if (ef_state_saved) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Already saved");
            return;
        }
        ef_saved_ready = eng_font_ready_for_drawing;
        ef_saved_choice = eng_font_using_ratio;
        if (eng_font_ready_for_drawing) {
            EngFontRestoreAfterDrawing();
        }
        ef_state_saved = 1;
        return;
    }
    if (!ef_state_saved) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not saved");
        return;
    }
    if (ef_saved_ready == 1) {
        // The pure form has its own function because the general one reports an error for choice
        // 2.
        if (ef_saved_choice == 2) {
            EngFontPrepareForDrawingPure2();
        } else {
            EngFontPrepareForDrawing((char)ef_saved_choice);
        }
    }
    ef_state_saved = 0;
}

void DisplayProjMatrix(char* title) {
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    DebugInfo("---- %s ----", title ? title : "");
    char line[16 * 16 + 1];
    int n = 0;
    for (int i = 0; i < 16; i++) {
        n += snprintf(line + n, sizeof(line) - (size_t)n, "%.2f, ", m[i]);
    }
    DebugInfo("%s", line);
}

namespace {

// The letters of one string on one sheet, drawn together: two triangles a letter.
struct LetterBatch {
    std::vector<float> vertices, coords;
    GLuint texture = 0;

    void Add(const EngFontLetter& l, float x) {
        const float x0 = x + l.x_offset, y0 = l.y_offset, x1 = x0 + l.width, y1 = y0 + l.height;
        // y0 is the lower edge, since y rises, and so it pairs with bottom_v in the coordinates
        // below. The second triangle repeats the two corners on the shared diagonal.
        const float v[12] = {x0, y0, x1, y0, x0, y1, x0, y1, x1, y0, x1, y1};
        const float t[12] = {l.left_u, l.bottom_v, l.right_u, l.bottom_v, l.left_u,  l.top_v,
                             l.left_u, l.top_v,    l.right_u, l.bottom_v, l.right_u, l.top_v};
        vertices.insert(vertices.end(), v, v + 12);
        coords.insert(coords.end(), t, t + 12);
    }
    void Flush() {
        if (vertices.empty()) return;
        // Quads queued earlier must reach the screen first, or they would cover this text.
        EngQuadBatchFlush();
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(vertices.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // The arrays are read during glDrawArrays, so they can be emptied at once; clear keeps
        // their capacity for the next string.
        vertices.clear();
        coords.clear();
    }
};

// Drawing happens on the main thread only; the batch keeps its storage from string to string.
LetterBatch letter_batch;

// A string's letters for the frame's batch, in clip coordinates: the string's move and scale and the projection
// are applied here with the GL's own arithmetic (the matrices built as glTranslatef and glScalef build them, their
// product as the GL forms it, then a vertex's multiply-adds), so that each corner lands exactly where the GL would
// put it under the string's own matrix. Only for a projection that leaves w at 1.
struct LetterPlacement {
    char batched = 0, scaled = 0;
    float x = 0, y = 0, sx = 1, sy = 1;
    float mvp[16] = {};  // column-major, as the GL keeps it
    float colour[4] = {1, 1, 1, 1};

    // Builds the matrix for the whole string and returns 1 only when it leaves w at 1.
    char Prepare() {
        float p[16], m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // A translation changes only the fourth column: with an identity matrix, x = 100 puts 100
        // in m[12]. It comes before the scale, so the string's position is not scaled.
        for (int r = 0; r < 4; r++) m[12 + r] = m[r] * x + m[4 + r] * y + m[8 + r] * 0.0f + m[12 + r];
        if (scaled) {
            for (int r = 0; r < 4; r++) {
                m[r] *= sx;
                m[4 + r] *= sy;
            }
        }
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                const float* b = m + 4 * j;
                // Row i, column j of projection times modelview, with columns stored one after
                // another.
                mvp[i + 4 * j] = p[i] * b[0] + p[i + 4] * b[1] + p[i + 8] * b[2] + p[i + 12] * b[3];
            }
        }
        // The bottom row must be 0, 0, 0, 1. A perspective projection puts -1 in mvp[11], which
        // would need a divide by w that Corner doesn't make.
        return mvp[3] == 0 && mvp[7] == 0 && mvp[11] == 0 && mvp[15] == 1;
    }
    // One corner in the string's own units through the matrix, a multiply then multiply-adds, row by row.
    void Corner(float vx, float vy, float* out) const {
        for (int r = 0; r < 3; r++) {
            float t = vx * mvp[r];
            t = vy * mvp[4 + r] + t;
            t = 0.0f * mvp[8 + r] + t;
            t = 1.0f * mvp[12 + r] + t;
            out[r] = t;
        }
    }
    // Corners go lower left, lower right, upper left, upper right, the same order as the texture
    // coordinates. Returns what the batch answers, so that the caller can draw a refused letter
    // itself.
    char Add(GLuint sheet, const EngFontLetter& l, float pen) const {
        const float x0 = pen + l.x_offset, x1 = x0 + l.width, y0 = l.y_offset, y1 = y0 + l.height;
        float p[12];
        Corner(x0, y0, p);
        Corner(x1, y0, p + 3);
        Corner(x0, y1, p + 6);
        Corner(x1, y1, p + 9);
        const float t[8] = {l.left_u, l.bottom_v, l.right_u, l.bottom_v, l.left_u, l.top_v, l.right_u, l.top_v};
        return EngQuadBatchAddQuad(sheet, p, t, colour);
    }
    // A letter the batch would not take, drawn at once under the string's own move and scale.
    void DrawAlone(GLuint sheet, const EngFontLetter& l, float pen) const {
        // A batched string has pushed no matrix, so the move and scale are applied here for this
        // one letter.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(x, y, 0);
        if (scaled) glScalef(sx, sy, 1);
        letter_batch.texture = sheet;
        letter_batch.Add(l, pen);
        letter_batch.Flush();
        glPopMatrix();
    }
};

}  // namespace

// Returns the pen's x after the last letter, or 0 when nothing can be drawn. A count of 0, or one
// beyond the text's end, means the whole text, and a right_limit of 0 or less means no limit.
float EngFont::DrawStringPart(float x, float y, const ENG_CHAR* text, int count, float right_limit) {
    if (!eng_main_device || !m_created || !text) {
        return 0;
    }
    if (eng_font_using_ratio != 2 && !eng_main_device->Is2dPrepared()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "2D Not setup");
        return 0;
    }
    if (!eng_font_ready_for_drawing) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not ready for drawings");
        return 0;
    }
    int n = (int)strlen(text);
    if (count > 0 && count < n) {
        n = count;
    }
    // Turns y from the top into y from the bottom: in 640x480 units, 100 becomes 380. With the
    // caller's own matrices it is only negated.
    float top = eng_font_using_ratio == 1 ? 480.0f - y : eng_font_using_ratio == 2 ? -y : (float)eng_main_window_height - y;
    if (m_colour_set) {
        glColor4f(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    }
    // In the frame's batch the letters go through the string's matrix here; otherwise the GL moves them.
    LetterPlacement place;
    place.x = x;
    place.y = top;
    place.scaled = m_scaled;
    place.sx = m_scale_x;
    place.sy = m_scale_y;
    char pushed = 0;
    // The projection is tested first, so no group is opened for one that the batch can't use.
    if (EngQuadBatchIsOpen() && place.Prepare()) place.batched = EngQuadBatchBeginGroupInClipSpace();
    if (!place.batched) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(x, top, 0);
        if (m_scaled) {
            glScalef(m_scale_x, m_scale_y, 1);
        }
        pushed = 1;
    }
    // Takes the colour in force, be it the font's own, set just above, or one the caller set.
    if (place.batched) glGetFloatv(GL_CURRENT_COLOR, place.colour);
    float pen = x;
    // Where the next letter goes, in the string's own units: a skipped letter moves it on by its advance, a drawn
    // one by the letter's, a missing letter not at all. The letters are drawn a sheet at a time.
    float offset = 0;
    for (int i = 0; i < n; i++) {
        ENG_UCHAR c = (ENG_UCHAR)text[i];
        float a = LetterAdvance(c);
        // The pen moves in drawing units and offset in unscaled ones: at a scale of 2, an advance
        // of 10 adds 20 to pen and 10 to offset.
        float end = pen + a * m_scale_x;
        // A letter that would reach the limit is passed over without moving the pen, and the loop
        // goes on: with limit 100 and pen 95, an advance of 12 is dropped but a following 4 is
        // still drawn.
        if (right_limit > 0 && end >= right_limit) {
            continue;
        }
        if (m_skip_left && pen < m_skip_pos) {
            offset += a;
        } else if (const EngFontLetter* letter = GetLetter(c)) {
            const GLuint sheet = m_sheet_textures[letter->sheet];
            const char queued = place.batched && place.Add(sheet, *letter, offset);
            // pushed is 0 only for a batched string, so this is a letter the batch refused;
            // without the batch, letters collect below.
            if (!queued && !pushed) {
                place.DrawAlone(sheet, *letter, offset);
            } else if (!queued) {
                // One draw call uses one texture, so a change of sheet sends off what has been
                // collected.
                if (sheet != letter_batch.texture) {
                    letter_batch.Flush();
                    letter_batch.texture = sheet;
                }
                letter_batch.Add(*letter, offset);
            }
            offset += letter->advance;
        }
        // Records where letter i starts; an index equal to the length means the end of the string
        // and is handled after the loop.
        if (i == m_record_index) {
            m_recorded_pos = pen;
        }
        pen = end;
    }
    // The remaining letters must be drawn while the string's matrix is still pushed.
    letter_batch.Flush();
    if (n == m_record_index) {
        m_recorded_pos = pen;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (place.batched) EngQuadBatchEndGroup();
    if (pushed) glPopMatrix();
    return pen;
}

float EngFont::DrawString(float x, float y, const ENG_CHAR* text) {
    return DrawStringPart(x, y, text, 0, 0);
}

// A 4-channel copy of one sheet: each one-channel texel a becomes (a, a, a, 255); a two-channel texel
// (l, a) becomes the luminance over black, (l x a / 255, ..., 255), as the letter would be drawn there.
char EngFont::FillTextureFromSheet(EngTexture* texture, int sheet) {
    int w = m_sheet_size, h = m_sheet_size;
    if (!texture->CreateEmptyTexture(&w, &h, 1)) {
        return 0;
    }
    EngTextureGL* gl = texture->GetGL();
    int channels = m_two_channels ? 2 : 1;
    size_t count = (size_t)m_sheet_size * (size_t)m_sheet_size;
    unsigned char* texels = (unsigned char*)EngMalloc(count * (size_t)channels, __PRETTY_FUNCTION__, 0);
    unsigned char* rgba = texels ? gl->AllocEmptyTextureImageData(1) : nullptr;
    if (!rgba) {
        EngFree(texels, 0, __PRETTY_FUNCTION__);
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, m_sheet_textures[sheet]);
    glGetTexImage(GL_TEXTURE_2D, 0, m_two_channels ? GL_LUMINANCE_ALPHA : GL_ALPHA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The copy's rows and columns are the sheet's, whatever power-of-two size the copy was given.
    for (int row = 0; row < m_sheet_size; row++) {
        for (int col = 0; col < m_sheet_size; col++) {
            const unsigned char* t = texels + ((size_t)row * m_sheet_size + col) * channels;
            unsigned char* p = rgba + ((size_t)row * w + col) * 4;
            // With two channels, luminance 200 at alpha 128 gives 200 x 128 / 255 = 100.
            unsigned char v = channels == 1 ? t[0] : (unsigned char)((unsigned)t[0] * t[1] / 255);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    EngFree(texels, 0, __PRETTY_FUNCTION__);
    char ok = gl->UpdateTextureFromAllocatedImageData();
    gl->FreeAllocatedTextureImageData();
    return ok;
}

// Centres the text on (x, y), with y counted from the target's top. Text with no advance at all
// counts as success with nothing drawn.
char EngFont::DrawToTexture(EngTexture* texture, const ENG_CHAR* text, float x, float y, float h_scale,
                            float v_scale, char) {
    if (!text || !text[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No string");
        return 0;
    }
    if (!texture) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No texture");
        return 0;
    }
    if (!m_sheet_numbers) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No sheets.");
        return 0;
    }
    if (!m_sheet_textures || !m_letters || m_num_sheets <= 0) {
        return 0;
    }
    const unsigned char* chars = (const unsigned char*)text;
    float advances = 0;
    for (const unsigned char* c = chars; *c; c++) {
        advances += LetterAdvance(*c);
    }
    if (advances <= 0) {
        return 1;
    }
    // One copy for each sheet, indexed by sheet number and filled only when a letter needs it.
    EngTexture* sheets = new (std::nothrow) EngTexture[m_num_sheets];
    if (!sheets) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = 1;
    float max_height = 0;
    for (const unsigned char* c = chars; *c && ok; c++) {
        const EngFontLetter* letter = GetLetter(*c);
        if (!letter) {
            continue;
        }
        if (letter->height > max_height) {
            max_height = letter->height;
        }
        // A sheet already copied for an earlier letter is not read back again.
        if (!sheets[letter->sheet].IsOk()) {
            ok = FillTextureFromSheet(&sheets[letter->sheet], letter->sheet);
        }
    }
    if (ok && max_height <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get max height.");
        ok = 0;
    }
    if (ok) {
        // The pen and the baseline in the target's pixels, with rows counted from its bottom.
        float target_height = (float)texture->GetHeight();
        float sheet_size = (float)m_sheet_size;
        // Starts half the text's width left of x: advances of 80 at scale 0.5 around x = 100 start
        // at 80.
        float pen = x - advances * h_scale / 2;
        // In a target 256 high, y = 100 and a tallest letter of 40 at scale 1 give 256 - 100 - 20
        // = 136.
        float baseline = target_height - y - v_scale * max_height / 2;
        for (const unsigned char* c = chars; *c; c++) {
            const EngFontLetter* letter = GetLetter(*c);
            if (!letter) {
                continue;
            }
            // A space has nothing to copy but still moves the pen.
            if (*c != ' ') {
                float dx = (float)(int)(pen + h_scale * letter->x_offset);
                // Turns the letter's lower edge into its top row. With baseline 136, an offset of
                // -6 and height 40, the edge is at 130 and the row is 256 - 130 - 40 = 86.
                float dy = target_height - (float)(int)(v_scale * letter->y_offset + baseline) -
                           (float)(int)(v_scale * letter->height);
                texture->CopyPartFromAnotherTexture(&sheets[letter->sheet], letter->left_u * sheet_size,
                                                    letter->top_v * sheet_size,
                                                    (letter->right_u - letter->left_u) * sheet_size,
                                                    (letter->bottom_v - letter->top_v) * sheet_size, dx, dy,
                                                    h_scale * letter->width, v_scale * letter->height, 1, nullptr);
            }
            pen += h_scale * letter->advance;
        }
    }
    delete[] sheets;
    return ok;
}
