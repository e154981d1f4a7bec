// MWinScriptButton.cpp: the formatted-text view: parsing the paragraph tags, counting the wrapped lines, the side
// scrollbar, drawing the visible paragraphs from a fractional first line, and input handed to the bar.
#include "MWinScriptButton.h"

#include <cmath>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "MWin.h"
#include "MWinScrollbar.h"
#include "MWinUtils.h"

namespace {

// Splits a tagged text into paragraphs held as offsets into that text, wraps them to the view's
// width and draws them from m_first_line on. SetTextPointer and Reload run ParseText, which ends
// in CalcLinesInPars for the row numbers, and GetSideBarDimensions then derives the bar's range
// from those rows; a change of position or size repeats the last two steps in that order. The
// float m_first_line is shared with the scrollbar, which is bound to it: the bar writes the
// scrolled position there and RenderTexts reads it when drawing. Input goes to the bar while it is
// shown.
int g_multiline_reports = 0;

// A tag is exactly three characters, so the bound len - 3 keeps t[l + 2] inside the text. In
// "ab<1<" (len 5) position 2 is the last one that can match.
char IsTagAt(const char* t, int len, int l) {
    if (l < 0 || l > len - 3) return 0;
    return (t[l] == '<' || t[l] == '>') && t[l + 1] >= '0' && t[l + 1] <= '5' && (t[l + 2] == '<' || t[l + 2] == '>');
}

// The two brackets point to the side: "<1<" is left (0), "<1>" centre (1) and ">1>" right (2). The
// remaining form ">1<" gives -1, which RenderTexts replaces by the view's own alignment.
int TagAlign(const char* t, int l) {
    if (t[l] == '<' && t[l + 2] == '<') return 0;
    if (t[l] == '<' && t[l + 2] == '>') return 1;
    if (t[l] == '>' && t[l + 2] == '>') return 2;
    return -1;
}

}  // namespace

MWinScriptButton::MWinScriptButton(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, float x,
                                   float y, float w, float h)
    : MWinButton(mwin, id, window, MWIN_BUTTON_TABLE, texbut_id, nullptr, x, y, w, h),
      m_text_pointer(nullptr),
      m_pars(nullptr),
      m_num_pars(0),
      m_first_line(0),
      m_lines_per_page(1),
      m_total_lines(0),
      m_has_text(0),
      m_bar_shown(0),
      m_text_width(0),
      m_bar_width(0),
      m_bar(nullptr) {
    // The bar starts hidden at a placeholder position, and GetSideBarDimensions places it once the
    // text is known to overflow. The allocation may return null, hence the m_bar tests throughout.
    m_bar = new (std::nothrow) MWinVertScrollbar(mwin, "Script_VS", window, mwt_default_id, nullptr, 0, 0, 12, 10);
    if (m_bar) m_bar->Show(0);
    Reset();
}

// The view owns the paragraph array and the bar, but not the text, which belongs to the caller.
MWinScriptButton::~MWinScriptButton() {
    EngFree(m_pars, 0, __PRETTY_FUNCTION__);
    delete m_bar;
}

// Drops the paragraphs and the styles but keeps m_text_pointer, so a later Reload parses the same
// text again.
void MWinScriptButton::Reset() {
    EngFree(m_pars, 0, __PRETTY_FUNCTION__);
    m_pars = nullptr;
    m_num_pars = 0;
    m_first_line = 0;
    m_lines_per_page = 1;
    m_total_lines = 0;
    m_has_text = 0;
    m_bar_shown = 0;
    for (auto& s : m_styles) {
        s[0] = s[1] = s[2] = s[3] = 1;
        // A scale of 0 means the style does not change the text size; RenderTexts applies only
        // scales above 0.
        s[4] = 0;
    }
    // The base class was constructed as a table button, so the type has to be set here, after the
    // base constructor has run.
    m_type = MWIN_BUTTON_SCRIPT;
    m_interactive = 1;
}

char MWinScriptButton::SetStyle(int number, float r, float g, float b, float a, float scale) {
    if (number == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Style 0 is the button style and cannot be changed");
        return 0;
    }
    if (number < 1 || number > 4) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid style num %d", number);
        return 0;
    }
    // Styles 1 to 4 sit at indexes 0 to 3. Tags with digit 0 or 5 are valid mark-up but have no
    // entry here and are drawn in the button's own colour.
    float* s = m_styles[number - 1];
    s[0] = r;
    s[1] = g;
    s[2] = b;
    s[3] = a;
    s[4] = scale;
    return 1;
}

void MWinScriptButton::SetTextPointer(const char* text) {
    // Null is ignored and leaves the current text in place; ClearText is the way to empty the
    // view.
    if (!text) return;
    m_text_pointer = text;
    // The position must be back at the top before GetSideBarDimensions, which hands m_first_line
    // to the bar as its starting value.
    m_first_line = 0;
    m_left_arrow = m_right_arrow = 0;
    ParseText();
    GetSideBarDimensions();
}

void MWinScriptButton::SetTextPointerToButtonText() {
    if (!HasText()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No text");
        return;
    }
    // The paragraphs hold offsets computed from the button text as it is now, so this has to be
    // called again after that text changes.
    SetTextPointer(m_text[0]);
}

// For a text that was changed in place behind the same pointer: the old offsets no longer fit it,
// so it is parsed anew and shown from the top.
void MWinScriptButton::Reload() {
    m_first_line = 0;
    ParseText();
    GetSideBarDimensions();
}

void MWinScriptButton::ClearText() {
    EngFree(m_pars, 0, __PRETTY_FUNCTION__);
    m_pars = nullptr;
    m_num_pars = 0;
    // With m_has_text at 0, GetSideBarDimensions hides the bar whatever the old line counts say.
    // The text pointer stays, so Reload can bring the text back.
    m_has_text = 0;
    GetSideBarDimensions();
}

// Builds m_pars from the text. For "<1<Name<2>Value\n" the first paragraph has style 1 and covers
// 3 to 7 with ends_line 0, because a tag stops it; the second has style 2, centred, and covers 10
// to 15 with ends_line 1. The end offset is exclusive.
void MWinScriptButton::ParseText() {
    EngFree(m_pars, 0, __PRETTY_FUNCTION__);
    m_pars = nullptr;
    m_num_pars = 0;
    if (!m_text_pointer) return;
    const char* t = m_text_pointer;
    int len = (int)strlen(t);
    // Pass 0 counts the paragraphs, pass 1 fills them.
    for (int pass = 0; pass < 2; pass++) {
        int n = 0;
        int i = 0;
        while (i < len) {
            MWinScriptParagraph p;
            memset(&p, 0, sizeof(p));
            p.style = -1;
            p.align = -1;
            if (IsTagAt(t, len, i)) {
                p.style = (signed char)(t[i + 1] - '0');
                p.align = TagAlign(t, i);
                i += 3;
            }
            p.start = i;
            p.text_length = len;
            int j = i;
            for (;; j++) {
                if (j >= len) {
                    p.end = len;
                    p.ends_line = 1;
                    i = len;
                    break;
                }
                if (t[j] == '\n') {
                    p.end = j;
                    p.ends_line = 1;
                    // Steps over the line break. When it is the last character, i reaches len and
                    // no empty paragraph is added after it.
                    i = j + 1;
                    break;
                }
                // A tag right behind a tag ends an empty paragraph ("<1<>2>" is a label and a value, both empty);
                // an untagged paragraph cannot start at a tag, so every paragraph moves on.
                if ((j > p.start || p.style >= 0) && IsTagAt(t, len, j)) {
                    p.end = j;
                    p.ends_line = 0;
                    i = j;
                    break;
                }
            }
            if (pass == 1) m_pars[n] = p;
            n++;
        }
        if (pass == 0) {
            if (n == 0) return;
            // m_num_pars is still 0 here, so a failed allocation leaves a consistent empty view
            // instead of a count without an array.
            m_pars = (MWinScriptParagraph*)EngMalloc(sizeof(MWinScriptParagraph) * (size_t)n, __PRETTY_FUNCTION__, 1);
            if (!m_pars) {
                DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
                return;
            }
        }
        m_num_pars = n;
    }
    CalcLinesInPars();
}

EngFont* MWinScriptButton::PrepareFont(float* sx, float* sy) {
    EngFont* font = GetTextFont();
    if (!font) return nullptr;
    float x = m_text_scale_x, y = m_text_scale_y;
    MWinLayoutSettings* l = GetLayoutSettings();
    // The layout's standard scale is applied only when both factors are positive, so an unset one
    // cannot shrink the text to nothing.
    if (l && l->standard_text_scale_x > 0 && l->standard_text_scale_y > 0) {
        x *= l->standard_text_scale_x;
        y *= l->standard_text_scale_y;
    }
    // The scale stays set on the font after the return, and the measuring and drawing that follow
    // depend on it.
    font->SetScale(x, y);
    if (sx) *sx = x;
    if (sy) *sy = y;
    return font;
}

void MWinScriptButton::TextArea(_Dimension* area) const {
    MWinLayoutSettings* l = GetLayoutSettings();
    float mx = l ? l->formatted_text_margin_x : 5, my = l ? l->formatted_text_margin_y : 5;
    area->x = m_actual.x + mx;
    area->y = m_actual.y + my;
    area->width = m_actual.width - 2 * mx;
    area->height = m_actual.height - 2 * my;
    // The thumb's width is reserved whenever there is text, even while the bar is hidden, so the
    // wrapping does not change when the bar appears. A view 200 wide with margins of 5 and a thumb
    // of 12 wraps at 178.
    if (m_has_text && l) area->width -= l->sidebar_thumb_width;
}

// Measures the paragraphs at the current width and gives each its starting row. It has to run
// again after a change of text or size, and before GetSideBarDimensions, which reads the totals.
void MWinScriptButton::CalcLinesInPars() {
    float sx = 1, sy = 1;
    EngFont* font = PrepareFont(&sx, &sy);
    // Set before TextArea is called, because TextArea reserves the bar's strip only when this flag
    // is set.
    m_has_text = m_num_pars > 0 && font;
    _Dimension area;
    TextArea(&area);
    if (!font || m_num_pars <= 0 || area.width <= 0) {
        m_has_text = 0;
        m_lines_per_page = 1;
        m_total_lines = 0;
        return;
    }
    const char* t = m_text_pointer;
    // The text without its tags must measure to something for the view to count as having text.
    {
        size_t len = strlen(t);
        char* plain = (char*)EngMalloc(len + 1, __PRETTY_FUNCTION__, 0);
        if (!plain) {
            m_has_text = 0;
            return;
        }
        size_t k = 0;
        for (int i = 0; i < (int)len;) {
            if (IsTagAt(t, (int)len, i)) {
                i += 3;
                continue;
            }
            plain[k++] = t[i++];
        }
        plain[k] = 0;
        int lines = 0;
        font->DrawMultilineText(area.x, area.y, area.width, 100000, 0, 0, plain, 0, 0, nullptr, nullptr, &lines,
                                nullptr);
        EngFree(plain, 0, __PRETTY_FUNCTION__);
        if (k == 0 || lines == 0) m_has_text = 0;
    }
    float fh = font->GetFontHeight(1);
    int sum = 0;
    char bad = 0;
    for (int n = 0; n < m_num_pars; n++) {
        MWinScriptParagraph& p = m_pars[n];
        if (p.start > p.text_length || (p.start == p.text_length && p.end != p.start)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%d: Bad start pos %d (%d).", n, p.start, p.text_length);
            bad = 1;
        }
        if (p.end > p.text_length) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "%d: Bad end pos %d (%d).", n, p.end, p.text_length);
            bad = 1;
        }
        // An empty paragraph still takes up one line.
        int lines = 1;
        if (p.end > p.start) {
            int count = p.end - p.start;
            char* part = (char*)EngMalloc((size_t)count + 1, __PRETTY_FUNCTION__, 0);
            if (part) {
                memcpy(part, t + p.start, (size_t)count);
                part[count] = 0;
                font->DrawMultilineText(area.x, area.y, area.width, 100000, 0, 0, part, 0, 0, nullptr, nullptr,
                                        &lines, nullptr);
                if (lines == 0) {
                    DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num lines for string <%s>", part);
                    lines = 1;
                }
                EngFree(part, 0, __PRETTY_FUNCTION__);
            }
        }
        // Only the stored count is limited to 255, the most the byte can hold; the running sum
        // uses the full number.
        p.lines = (unsigned char)(lines > 255 ? 255 : lines);
        p.first_line = sum;
        // A paragraph followed by a tag shares its last row with the next one. A one-line label
        // adds 0, so its value gets the same first_line; a three-line label adds 2 and the value
        // starts on the label's third row.
        sum += p.ends_line ? lines : lines - 1;
    }
    m_lines_per_page = fh > 0 ? (int)(area.height / fh) : 1;
    if (m_lines_per_page < 1) m_lines_per_page = 1;
    // One more than the counted rows, which leaves a blank row at the end of the scroll range.
    // With 30 rows and 10 per page the total is 31, the bar's maximum 21, and the last page shows
    // rows 21 to 29 and the blank one.
    m_total_lines = fh > 0 ? sum + 1 : 0;
    // One bad offset discards the whole array, so that drawing cannot start from a partly valid
    // one.
    if (bad) {
        EngFree(m_pars, 0, __PRETTY_FUNCTION__);
        m_pars = nullptr;
        m_num_pars = 0;
        m_has_text = 0;
    }
}

void MWinScriptButton::GetSideBarDimensions() {
    MWinLayoutSettings* l = GetLayoutSettings();
    float T = l ? l->sidebar_thumb_width : 12, S = l ? l->sidebar_width : 15;
    m_bar_width = T;
    if (m_has_text && m_total_lines > m_lines_per_page && m_bar) {
        m_bar_shown = 1;
        m_bar->SetOrigPosNoBoundsCheck(m_orig.x + m_orig.width - T, m_orig.y, T, m_orig.height);
        m_bar->Show(1);
        float first = m_first_line;
        // The minimum lies slightly below 0, so the bar can pull the text a tenth of a line down
        // from the top.
        m_bar->SetValuesFloat(-0.1f, (float)(m_total_lines - m_lines_per_page), (float)m_lines_per_page, 1);
        m_first_line = first;
        m_bar->RegisterFloatVariable(&m_first_line, 1, 0);
        m_text_width = m_actual.width - S;
    } else {
        m_bar_shown = 0;
        if (m_bar) m_bar->Show(0);
        m_text_width = m_actual.width;
    }
}

void MWinScriptButton::PositionUpdated() {
    MWinButton::PositionUpdated();
    if (!m_bar) return;
    // A new width changes the wrapping, so the lines are counted before the bar is decided on. The
    // scroll position is kept, apart from the clamping to the new range.
    CalcLinesInPars();
    GetSideBarDimensions();
}

// Draws from the paragraph that holds the first visible row down to a little below the view,
// passing the y position from one paragraph to the next.
void MWinScriptButton::RenderTexts() {
    float sx = 1, sy = 1;
    EngFont* font = PrepareFont(&sx, &sy);
    if (!font || m_num_pars <= 0 || !m_text_pointer) return;
    _Dimension area;
    TextArea(&area);
    MWinLayoutSettings* l = GetLayoutSettings();
    float mx = l ? l->formatted_text_margin_x : 5;
    if (m_mwin->IsCroppingOn()) CropRenderAreaToArea(area.x - mx, m_render.y, area.width + 2 * mx, m_render.height);
    int start_line = (int)m_first_line;
    if (start_line < 0) start_line = 0;
    int p0 = 0;
    for (int n = 0; n < m_num_pars; n++) {
        // Paragraphs on a shared row have equal first_line values and this picks the last of them.
        // The step back below brings in the label when the pick is the value beside it.
        if (m_pars[n].first_line <= start_line) p0 = n;
    }
    if (p0 > 0 && !m_pars[p0 - 1].ends_line) p0--;
    float fh = font->GetFontHeight(1);
    float sub = fh * (m_first_line - std::floor(m_first_line));
    if (m_first_line < 0) sub = fh * m_first_line;
    float y = area.y - sub;
    // Two line heights beyond the area keep the partly visible rows at the bottom from being left
    // out; the crop area trims the surplus when cropping is on.
    float bottom = area.y + area.height + 2 * fh;
    char prepared = 0;
    EngFontPrepareForDrawingWithOrientationIfNeeded(1, &prepared);
    _ColourRGBA own = m_text_colour;
    for (int n = p0; n < m_num_pars && y < bottom; n++) {
        const MWinScriptParagraph& p = m_pars[n];
        if (p.end < p.start || p.end > p.text_length) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Something wrong A (%d, %d).", n, p.end);
            break;
        }
        // Only the first paragraph drawn can begin above the view, and its wrapped lines above
        // start_line are skipped.
        int skip = n == p0 ? start_line - p.first_line : 0;
        if (skip < 0) skip = 0;
        float scale = 1;
        if (p.style >= 1 && p.style <= 4) {
            const float* s = m_styles[p.style - 1];
            font->SetColour(s[0], s[1], s[2], s[3]);
            if (s[4] > 0) scale = s[4];
        } else {
            UpdateTextFontColour(font, &own);
        }
        font->SetScale(sx * scale, sy * scale);
        int align = p.align >= 0 ? p.align : (int)m_align;
        // x is the anchor that belongs to the alignment: for an area at 10 with width 178 it is 10
        // for left, 99 for centre and 188 for right.
        float x = align == 1 ? area.x + area.width / 2 : (align == 2 ? area.x + area.width : area.x);
        int count = p.end - p.start;
        float used = fh;
        int lines = 1;
        char complete = 1;
        if (count > 0) {
            char* part = (char*)EngMalloc((size_t)count + 1, __PRETTY_FUNCTION__, 0);
            if (!part) break;
            memcpy(part, m_text_pointer + p.start, (size_t)count);
            part[count] = 0;
            font->DrawMultilineText(x, y, area.width, bottom - y, (char)align, 0, part, 1, skip, nullptr, &used,
                                    &lines, &complete);
            // This can recur at every redraw, so the count, shared by all the views, stops the
            // reports after five.
            if (lines == 0 && g_multiline_reports < 5) {
                g_multiline_reports++;
                DebugErrorAlt(__PRETTY_FUNCTION__, "Multi-line not working for paragraph %d: <%s>", n, part);
            }
            EngFree(part, 0, __PRETTY_FUNCTION__);
        } else if (skip > 0) {
            used = 0;
        }
        float next = y + used;
        // The next paragraph continues on this one's last row, so one line height is taken back:
        // 60 used for 3 lines advances y by 40. A single line does not advance it at all.
        if (!p.ends_line) next -= lines > 1 ? used / (float)lines : used;
        y = next;
        // Undoes the style's scale, so that the colour and line handling of the next paragraph
        // starts from the view's normal size.
        font->SetScale(sx, sy);
        if (!complete) break;
    }
    if (prepared) EngFontRestoreAfterDrawing();
    UpdateTextFontColour(font, nullptr);
}

void MWinScriptButton::Render() {
    if (!m_on_screen || !m_shown || (m_colour_state != 0 && m_colour.a == 0)) return;
    if (!CropRenderAreaToButtonNew2()) return;
    MWinTextureState state = GetRenderState();
    _Dimension back = m_actual;
    // The background stops where the bar's strip begins.
    if (m_bar_shown) back.width = m_text_width;
    RenderNormalBack(state, &back);
    RenderTexts();
    // The view's crop has to be undone before the bar is drawn, because the bar sets and restores
    // a crop of its own.
    RestoreAfterRenderAreaCrop();
    if (m_bar_shown && m_bar) m_bar->Render();
}

char MWinScriptButton::Tick() {
    return MWinButton::Tick();
}

char MWinScriptButton::HandleMouseButtonPressed(char button, char down, char extra) {
    if (!m_bar_shown || !m_bar) return 0;
    // A running drag gets the event even when the pointer has left the bar; otherwise the release
    // would not reach it and the drag would go on.
    if (m_bar->IsDragging() || m_bar->IsMouseOver()) {
        if (!m_bar->IsActive()) m_bar->Activate();
        return m_bar->HandleMouseButtonPressed(button, down, extra);
    }
    return 0;
}

char MWinScriptButton::HandleMouseButtonDoubleClicked(char button) {
    return (m_bar_shown && m_bar) ? m_bar->HandleMouseButtonDoubleClicked(button) : 0;
}

void MWinScriptButton::HandleMouseButtonPressCanceled() {
    // Passed on without asking whether the bar is shown, so a drag also ends if the bar was hidden
    // in the meantime.
    if (m_bar) m_bar->HandleMouseButtonPressCanceled();
}

void MWinScriptButton::HandleMouseMove() {
    if (m_bar_shown && m_bar && m_bar->IsDragging()) m_bar->HandleMouseMove();
}

char MWinScriptButton::HandleMouseWheel(int delta) {
    if (!m_bar_shown || !m_bar) return 0;
    if (!m_bar->IsActive()) m_bar->Activate();
    float before = m_first_line;
    char r = m_bar->HandleMouseWheel(delta);
    // The bar refuses a step that would pass its minimum: at 0.4 with step 1 and minimum -0.1 a
    // step back does nothing. The rest of the way to the top is made up here, and the bar then
    // reads the new position without a callback.
    if (delta > 0 && m_first_line == before && before > 0) {
        m_first_line = 0;
        m_bar->UpdateFromRegisteredVariable(0);
        m_mwin->RenderNeeded();
    }
    return r;
}

char MWinScriptButton::HandleKeyDown(int key) {
    // Without a bar there is nothing to scroll, so the key is reported as unused.
    if (!m_bar_shown || !m_bar) return PostHandleKeyDown(key, 0);
    if (!m_bar->IsActive()) m_bar->Activate();
    return m_bar->HandleKeyDown(key);
}

char MWinScriptButton::KeepFocusOnMouseMove() {
    return (m_bar_shown && m_bar) ? m_bar->KeepFocusOnMouseMove() : 0;
}

void MWinScriptButton::Activate() {
    MWinButton::Activate();
    if (m_bar_shown && m_bar && !m_bar->IsActive()) m_bar->Activate();
}

void MWinScriptButton::Deactivate() {
    // The bar goes first, which also ends a running drag, and it is done even when the bar is
    // hidden.
    if (m_bar && m_bar->IsActive()) m_bar->Deactivate();
    MWinButton::Deactivate();
}
