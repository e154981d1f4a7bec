// MWinRender.cpp: the GUI manager's drawing: the frame's clear methods and background picture, the main and popup
// passes, and the text helpers every control draws its texts with.
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFile.h"
#include "EngFont.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinDesktop.h"
#include "MWinUtils.h"

// Sets how the frame is cleared, then draws the desktop and its popups in two separate passes and
// places the controls' texts. SetClearMethod records the choice and CreateBgClearImage loads the
// picture for it, falling back to a colour clear when the load fails, so RenderMain still has a
// way to clear. RenderMain and RenderPopups both bracket their drawing with device state flags
// that FinishRender uses to undo only what was changed. The RenderText overloads end in
// RenderTextPart, which fits and aligns a single line, while RenderMultilineText hands a whole
// area to the font.
char MWin::SetClearMethod(MWinClearMethod method, const char* file) {
    if (method < 0 || method > MWIN_CLEAR_BACKGROUND_IMAGE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid method");
        return 0;
    }
    // Leaving the picture method frees the loaded texture and clears its recorded name, so a later
    // return to the same file loads it again.
    if (method != MWIN_CLEAR_BACKGROUND_IMAGE) {
        m_settings.clear_method = method;
        if (m_background) {
            m_background->Destroy();
            delete m_background;
            m_background = nullptr;
        }
        m_background_file[0] = 0;
        return 1;
    }
    // The length bound leaves room for the terminator in the strcpy below. A bad name returns
    // before anything changes, whereas a missing file further down switches the method to colour.
    if (!file || !file[0] || strnlen(file, MWIN_FILENAME_SIZE) >= MWIN_FILENAME_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Background image file name not ok");
        return 0;
    }
    if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Background image file does not exist: <%s>", file);
        m_settings.clear_method = MWIN_CLEAR_COLOUR;
        return 0;
    }
    m_settings.clear_method = MWIN_CLEAR_BACKGROUND_IMAGE;
    // Must be worked out before the strcpy overwrites the old name. A matching name alone is not
    // enough: with no texture held, the picture still has to be loaded.
    char same = strcmp(m_settings.background_image_file, file) == 0 && m_background != nullptr;
    strcpy(m_settings.background_image_file, file);
    if (IsOn() && !same) return CreateBgClearImage();
    return 1;
}

// Brings m_background in line with the settings and returns 1 when nothing needs loading. A
// background_texture supplied in the settings takes precedence, so no file is read then.
char MWin::CreateBgClearImage() {
    if (m_settings.clear_method != MWIN_CLEAR_BACKGROUND_IMAGE || m_settings.background_texture) return 1;
    // m_background_file names the picture actually loaded, the settings hold the one wanted. They
    // differ when the file was changed while the window was off.
    if (m_background && strcmp(m_background_file, m_settings.background_image_file) == 0) return 1;
    if (!m_background) m_background = new (std::nothrow) EngTexture();
    if (!m_background || !m_background->LoadFromJpegFile(m_settings.background_image_file, 0, 0, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load background image <%s>", m_settings.background_image_file);
        delete m_background;
        m_background = nullptr;
        m_background_file[0] = 0;
        m_settings.clear_method = MWIN_CLEAR_COLOUR;
        return 0;
    }
    strcpy(m_background_file, m_settings.background_image_file);
    m_background->PositionRatioed(0.0f, 0.0f, (float)MWIN_VIRTUAL_WIDTH, (float)MWIN_VIRTUAL_HEIGHT);
    return 1;
}

// Steps shared by the main and popup passes: 2D projection, rendering begun, depth off, standard blending.
char MWin::PrepareRender(char* began, char* prepared_2d, char* depth_was_on) {
    *prepared_2d = eng_main_device->PrepareFor2DWithOrientationIfNeeded(1);
    *began = eng_main_device->BeginRenderingIfNeeded();
    *depth_was_on = eng_main_device->TurnOffDepthBufferIfNeeded();
    // RenderMain and RenderPopups ignore this result and go by the three flags.
    return 1;
}

// Undoes PrepareRender in reverse order. A zero flag means that step was not taken here, so state
// set up by an outer caller is left alone.
void MWin::FinishRender(char began, char prepared_2d, char depth_was_on) {
    if (depth_was_on) eng_main_device->TurnOnDepthBuffer();
    if (began) eng_main_device->EndRendering();
    if (prepared_2d) eng_main_device->RestoreAfter2D();
}

void MWin::RenderMain() {
    if (!eng_main_device || !IsOn()) return;
    if (!CheckDesktop("MWin::RenderMain")) return;
    // When the mobile full-screen text entry draws, it replaces the whole pass, including the
    // clear.
    if (EngLayoutsIsMobile(m_layout) && PopupRenderFullScreenTextEntryMobile()) return;
    char began = 0, prepared_2d = 0, depth_was_on = 0;
    switch (m_settings.clear_method) {
        case MWIN_CLEAR_COLOUR:
            eng_main_device->ClearScreenBuffer();
            break;
        case MWIN_CLEAR_COLOUR_AND_DEPTH:
            eng_main_device->ClearScreenAndDepthBuffers();
            break;
        case MWIN_CLEAR_BACKGROUND_IMAGE: {
            // The picture is itself drawn as a quad, so rendering and the 2D projection must be
            // ready before it, unlike the two buffer clears. That is why PrepareRender is skipped
            // below and only the depth step remains.
            began = eng_main_device->BeginRenderingIfNeeded();
            prepared_2d = eng_main_device->PrepareFor2DWithOrientationIfNeeded(1);
            EngTexture* t = m_settings.background_texture ? m_settings.background_texture : m_background;
            if (t && t->IsOk()) {
                t->SetColour(1, 1, 1, 1);
                t->PositionRatioedAndDraw(0.0f, 0.0f, (float)MWIN_VIRTUAL_WIDTH, (float)MWIN_VIRTUAL_HEIGHT);
            }
            break;
        }
        default:
            break;
    }
    if (m_settings.clear_method != MWIN_CLEAR_BACKGROUND_IMAGE) {
        PrepareRender(&began, &prepared_2d, &depth_was_on);
    } else {
        depth_was_on = eng_main_device->TurnOffDepthBufferIfNeeded();
    }
    {
        // The inner scope ends the life of kept after the quad batch is closed and before
        // FinishRender runs.
        MWinKeepBlending kept;
        eng_main_device->EnableBlendingType(0);
        eng_main_device->BeginQuadBatch();
        m_desktop->RenderAllExceptPopupCollection();
        eng_main_device->EndQuadBatch();
    }
    FinishRender(began, prepared_2d, depth_was_on);
}

// Draws the popup collection that RenderMain leaves out, so it belongs after RenderMain in a
// frame. Returns 1 when the full-screen text entry drew instead, 0 when the window is off or has
// no popup collection, and otherwise what the desktop reports.
char MWin::RenderPopups() {
    if (!eng_main_device || !IsOn() || !m_desktop || !m_popup_collection) return 0;
    if (EngLayoutsIsMobile(m_layout) && PopupRenderFullScreenTextEntryMobile()) return 1;
    char began = 0, prepared_2d = 0, depth_was_on = 0;
    PrepareRender(&began, &prepared_2d, &depth_was_on);
    char drew = 0;
    {
        MWinKeepBlending kept;
        eng_main_device->EnableBlendingType(0);
        eng_main_device->BeginQuadBatch();
        drew = m_desktop->RenderPopupCollection();
        eng_main_device->EndQuadBatch();
    }
    FinishRender(began, prepared_2d, depth_was_on);
    return drew;
}

// Draws one line of text anchored at the vertical middle of the box. A missing font or empty text
// returns before any font or device state is touched.
void MWin::RenderTextPart(int font_num, MWinTextAlign align, float margin, float x, float y, float w, float h,
                          const _Dimension* offset, const char* text, int count, char orientation, char shrink) {
    EngFont* font = GetFont(font_num);
    if (!font || !text || !text[0]) return;
    float m = margin * eng_main_window_x_widescreen_ratio;
    // The offset moves the box without resizing it, so it has no effect on the fitting below.
    if (offset) {
        x += offset->x;
        y += offset->y;
    }
    float sx = 1, sy = 1;
    char squeezed = 0;
    if (shrink) {
        // Centred text keeps the margin on both sides, other alignments on one. With w 200 and m
        // 10, that leaves 180 or 190.
        float available = align == MWIN_ALIGN_CENTRE ? w - 2 * m : w - m;
        float width = font->GetStringWidth(text);
        // Only the horizontal scale shrinks: a width of 240 in 180 available multiplies sx by
        // 0.75. The checks above zero prevent a division by zero and a zero or negative scale.
        if (width >= available && width > 0 && available > 0) {
            font->GetScale(&sx, &sy);
            font->SetScale(sx * available / width, sy);
            squeezed = 1;
        }
    }
    float ax = align == MWIN_ALIGN_CENTRE ? x + w / 2 : (align == MWIN_ALIGN_RIGHT ? x + w : x + m);
    char prepared = 0;
    if (orientation) {
        EngFontPrepareForDrawingWithOrientationIfNeeded(1, &prepared);
    } else {
        EngFontPrepareForDrawingIfNeeded(1, &prepared);
    }
    font->DrawStringPartAlign(ax, y + h / 2, (char)align, 1, text, count, 0, 0);
    if (prepared) EngFontRestoreAfterDrawing();
    // The font object is shared, so the scale saved before squeezing must be put back or later
    // texts would come out narrow.
    if (squeezed) font->SetScale(sx, sy);
}

void MWin::RenderText(int font, MWinTextAlign align, float margin, float x, float y, float w, float h,
                      const _Dimension* offset, const char* text, char orientation, char shrink) {
    RenderTextPart(font, align, margin, x, y, w, h, offset, text, 0, orientation, shrink);
}

// Takes the box from area; a null area draws nothing.
void MWin::RenderText(int font, MWinTextAlign align, float margin, const _Dimension* area, const _Dimension* offset,
                      const char* text, char orientation, char shrink) {
    if (!area) return;
    RenderTextPart(font, align, margin, area->x, area->y, area->width, area->height, offset, text, 0, orientation,
                   shrink);
}

// Anchors the text at the top of the area, not its middle, and passes the width and height on to
// the font. For an area at x 50, 300 wide, with margin 8, the anchor is 200 centred, 342 right and
// 58 left.
void MWin::RenderMultilineText(int font_num, MWinTextAlign align, float margin, const _Dimension* area,
                               const _Dimension* offset, const char* text, char orientation) {
    EngFont* font = GetFont(font_num);
    if (!font || !area || !text || !text[0]) return;
    float x = align == MWIN_ALIGN_CENTRE ? area->x + area->width / 2
                                         : (align == MWIN_ALIGN_RIGHT ? area->x + area->width - margin
                                                                      : area->x + margin);
    float y = area->y;
    if (offset) {
        x += offset->x;
        y += offset->y;
    }
    char prepared = 0;
    if (orientation) {
        EngFontPrepareForDrawingWithOrientationIfNeeded(1, &prepared);
    } else {
        EngFontPrepareForDrawingIfNeeded(1, &prepared);
    }
    font->DrawMultilineText(x, y, area->width, area->height, (char)align, 0, text, 1, 0, nullptr, nullptr, nullptr,
                            nullptr);
    if (prepared) EngFontRestoreAfterDrawing();
}
