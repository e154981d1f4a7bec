// EngFontDraw_GL.cpp: preparing and restoring the state for text, and drawing strings letter by letter.
#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMatrix.h"
#include "EngWindowGlobals.h"

char eng_font_ready_for_drawing = 0;
char eng_font_using_ratio = 0;

namespace {

char eng_font_prepared_2d = 0;
EngMatrix ef_save_proj_mat;
char ef_state_saved = 0;
int ef_saved_ready = -1;
int ef_saved_choice = -1;

}  // namespace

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
    eng_font_prepared_2d = eng_main_device->PrepareFor2DIfNeeded(1);
    eng_main_device->SaveOrRestoreBlendingState(1);
    eng_main_device->EnableBlendingType(0);
    eng_main_device->GetProjectionMatrix(&ef_save_proj_mat);
    EngMatrix projection;
    projection.SetIdentityMatrix();
    EngMatrix ortho;
    float right = choice == 1 ? 640.0f : (float)eng_main_window_width;
    float top = choice == 1 ? 480.0f : (float)eng_main_window_height;
    ortho.SetOrthoMatrix(0, right, 0, top, -1, 1);
    projection.PreMultiplyByMatrix(&ortho);
    eng_main_device->SetProjectionMatrixToMatrix(&projection);
    glMatrixMode(GL_MODELVIEW);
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

float EngFont::DrawLetter_GL(ENG_UCHAR ch) {
    if (!m_letters || (int)ch >= m_char_count || !m_letters[ch].present) {
        return 0;
    }
    const EngFontLetter& l = m_letters[ch];
    glBindTexture(GL_TEXTURE_2D, m_sheet_textures[l.sheet]);
    glPushMatrix();
    glTranslatef(l.x_offset, l.y_offset, 0);
    const float v[8] = {0, 0, l.width, 0, 0, l.height, l.width, l.height};
    const float t[8] = {l.left_u, l.bottom_v, l.right_u, l.bottom_v, l.left_u, l.top_v, l.right_u, l.top_v};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glTexCoordPointer(2, GL_FLOAT, 0, t);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopMatrix();
    glTranslatef(l.advance, 0, 0);
    return l.advance;
}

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
    float top = eng_font_using_ratio == 1 ? 480.0f - y : eng_font_using_ratio == 2 ? -y : (float)eng_main_window_height - y;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(x, top, 0);
    if (m_scaled) {
        glScalef(m_scale_x, m_scale_y, 1);
    }
    if (m_colour_set) {
        glColor4f(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    }
    float pen = x;
    for (int i = 0; i < n; i++) {
        ENG_UCHAR c = (ENG_UCHAR)text[i];
        float a = LetterAdvance(c);
        float end = pen + a * m_scale_x;
        if (right_limit > 0 && end >= right_limit) {
            continue;
        }
        if (m_skip_left && pen < m_skip_pos) {
            glTranslatef(a, 0, 0);
        } else {
            DrawLetter_GL(c);
        }
        if (i == m_record_index) {
            m_recorded_pos = pen;
        }
        pen = end;
    }
    if (n == m_record_index) {
        m_recorded_pos = pen;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
    return pen;
}

float EngFont::DrawString(float x, float y, const ENG_CHAR* text) {
    return DrawStringPart(x, y, text, 0, 0);
}
