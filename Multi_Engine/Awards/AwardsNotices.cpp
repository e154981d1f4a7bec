// AwardsNotices.cpp: the awards module on screen: the notices of levels reached (laid out, faded in and out, drawn
// in the top right corner with their sound) and the badges other screens draw.
#include "Awards.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFile.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngSound.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"

namespace {

// One picture holds both the badges and the notice box, so RenderBoxBg and DrawAward each select
// their own part of it and restore the coordinates afterwards.
const char* const kPicture = "Awards.png";
// Indexed by level. Level 0 has no sound, and the loading loop starts at 1 so that the null entry
// is never used as a path.
const char* const kLevelSounds[AWARDS_NUM_LEVELS] = {nullptr, "Unlock.wav", "Bronze.wav", "Silver.wav", "Gold.wav"};

// Where each level's badge lies in the picture (left u, top v, right u, bottom v), its size and its opacity.
const float kMedalRects[AWARDS_NUM_LEVELS][4] = {{0.046875f, 0.30859375f, 0.265625f, 0.603515625f},
                                                 {0.28125f, 0.30859375f, 0.5390625f, 0.603515625f},
                                                 {0.6953125f, 0.0078125f, 0.98828125f, 0.294921875f},
                                                 {0.349609375f, 0.0078125f, 0.642578125f, 0.294921875f},
                                                 {0.013671875f, 0.0078125f, 0.3046875f, 0.294921875f}};
// Applied only when DrawAward is asked for the level's scale, whereas the opacities below apply to
// every badge.
const float kMedalScales[AWARDS_NUM_LEVELS] = {0.5f, 0.5f, 0.8f, 0.9f, 1.0f};
const float kMedalAlphas[AWARDS_NUM_LEVELS] = {0.3f, 0.7f, 1.0f, 1.0f, 1.0f};
// The overlay's tint by level; the unlocked level has none of its own and takes white.
const float kOverlayTints[AWARDS_NUM_LEVELS][4] = {
    {0, 0, 0, 0.1f}, {1, 1, 1, 1}, {1, 0.749f, 0.6745f, 1}, {1, 1, 1, 1}, {1, 0.8471f, 0, 1}};
// The notice box's part of the picture, drawn in nine parts.
const float kBoxRect[4] = {0.5f, 0.75f, 1.0f, 1.0f};

// The notice's layout in the 640 x 480 virtual screen; the name's letters are wider than high by this much.
const float kTextWidthRatio = 1.2f;
const float kTitleXMargin = 32, kBoxHeight = 100, kTitleYMargin = 16, kTitleHeight = 16, kTitleGap = 5,
            kMedalYMargin = 16;

}  // namespace

// Sound objects that already exist are reused and loaded again, so a repeated call does not leak
// them. A failed allocation leaves a null slot, which Tick passes over in silence.
void Awards::FinishedAddingTasks() {
    for (int level = 1; level < AWARDS_NUM_LEVELS; level++) {
        if (!m_sounds[level]) m_sounds[level] = new (std::nothrow) EngSound("Award");
        if (m_sounds[level]) m_sounds[level]->LoadSoundFromFile(kLevelSounds[level], 0);
    }
}

void Awards::DeleteSounds() {
    for (EngSound*& sound : m_sounds) {
        delete sound;
        sound = nullptr;
    }
}

// LayOutNotice measures and Render draws through this one scale, so the box fits the name. The
// font must be set before the call.
void Awards::SetNoticeTextScale() {
    m_font->SetScaleIncWidescreen(m_text_scale * kTextWidthRatio, m_text_scale);
}

// Without a created font the notice is left as it was, with box_width 0 if it is new; Render and
// SetNoticeTop take that as a sign to try again.
void Awards::LayOutNotice(AwardsNotice* notice) {
    if (!m_font || !m_font->IsCreated()) return;
    SetNoticeTextScale();
    const float text_width = m_font->GetStringWidth(notice->name);
    m_font->SetScale(1, 1);
    // The box is flush with the right edge: a name 120 wide gives a box 152 wide, starting at x
    // 488 with its centre at 564.
    notice->box_width = text_width + kTitleXMargin;
    notice->box_x = 640 - notice->box_width;
    notice->box_y = m_notice_top;
    notice->centre_x = notice->box_x + notice->box_width * 0.5f;
    notice->box_height = kBoxHeight;
    notice->title_y = notice->box_y + kTitleYMargin + kTitleHeight * 0.5f;
    const float medal_top = notice->box_y + kTitleYMargin + kTitleHeight + kTitleGap;
    // The medal fills what the title and the margins leave. With the box at 0 its top is 16 + 16 +
    // 5 = 37, its size 100 - 16 - 37 = 47 and its centre 60.5.
    notice->medal_size = notice->box_y + notice->box_height - kMedalYMargin - medal_top;
    notice->medal_y = medal_top + notice->medal_size * 0.5f;
}

void Awards::SetNoticeTop(float top, const Dimension* clear_of, int count, const Dimension* clear_if_room,
                          int count_if_room, float bottom) {
    // The notices' column: the right edge, as wide as the widest of them, each laid out (at the old top) first.
    float width = 0;
    for (AwardsNotice& n : m_notices) {
        if (n.box_width <= 0) LayOutNotice(&n);
        width = n.box_width > width ? n.box_width : width;
    }
    // Without a laid-out notice the column has no width to test against the areas, so the given
    // top is taken as it is.
    if (width > 0 && (count > 0 || count_if_room > 0)) {
        float below = NoticeTopClearOf(top, width, clear_of, count, clear_if_room, count_if_room, bottom);
        // A negative result means no room. The optional areas are given up first; if the required
        // ones alone still leave no room, the requested top stands.
        if (below < 0) below = NoticeTopClearOf(top, width, clear_of, count, nullptr, 0, bottom);
        if (below >= 0) top = below;
    }
    const float move = top - m_notice_top;
    m_notice_top = top;
    if (move == 0) return;
    for (AwardsNotice& n : m_notices) {
        // A notice not yet laid out has no places to shift; LayOutNotice will start it from the
        // new m_notice_top.
        if (n.box_width <= 0) continue;
        n.box_y += move;
        n.title_y += move;
        n.medal_y += move;
    }
}

float Awards::NoticeTopClearOf(float top, float width, const Dimension* a, int na, const Dimension* b, int nb,
                               float bottom) {
    float below = top;
    // A move can bring the box onto an area already passed over in the same round, so the search
    // repeats. With areas at y 150 to 170 and 50 to 80, in that order, a box at 0 goes to 81 in
    // the first round and to 171 in the second. The box only moves down and so leaves each area
    // behind for good, which makes one round per area, plus one to confirm, enough.
    for (int round = 0; round <= na + nb; round++) {
        char moved = 0;
        for (int i = 0; i < na + nb; i++) {
            const Dimension& d = i < na ? a[i] : b[i - na];
            const char meets = d.width > 0 && d.height > 0 && d.x < 640 && d.x + d.width > 640 - width &&
                               d.y < below + kBoxHeight && d.y + d.height > below;
            if (meets) {
                below = d.y + d.height + 1;
                moved = 1;
            }
        }
        if (!moved) break;
    }
    return below + kBoxHeight <= bottom ? below : -1;
}

// A repeated call with the same state must not restart the count, or the time held so far would be
// lost.
void Awards::SetHeld(char held) {
    held = held ? 1 : 0;
    if (held == m_held) return;
    m_held = held;
    if (held) {
        m_held_since = eng_main_current_time;
        return;
    }
    // The time held does not count against any notice's wait or stand.
    const double held_for = eng_main_current_time - m_held_since;
    for (AwardsNotice& n : m_notices) {
        // A time of 0 marks a change that has already begun. It must stay 0, or Tick would take it
        // for a time still to come.
        if (n.start_time != 0) n.start_time += held_for;
        if (n.end_time > 0) n.end_time += held_for;
    }
}

// Takes each notice from state 1 through 0 to -1 and then removes it. Zeroing start_time and
// end_time as they are reached makes each change happen once, so the sound plays a single time.
char Awards::Tick() {
    if (m_held) return 0;
    // A notice standing still or still waiting needs no new frame; one fading in or out does.
    char busy = 0;
    for (size_t i = 0; i < m_notices.size(); i++) {
        AwardsNotice* n = &m_notices[i];
        // Tested before the fade-in, so a notice whose time ends while it is still fading in turns
        // round from the alpha it has reached.
        if (n->end_time > 0 && eng_main_current_time >= n->end_time) {
            n->state = -1;
            n->end_time = 0;
        }
        if (n->state > 0) {
            // Waiting does not set busy, so a queue of notices that are all still waiting asks for
            // no frames.
            if (n->start_time != 0 && eng_main_current_time < n->start_time) continue;
            if (n->start_time != 0) {
                n->start_time = 0;
                if (n->level > 0 && n->level < AWARDS_NUM_LEVELS && m_sounds[n->level]) m_sounds[n->level]->Play();
            }
            n->alpha += eng_main_frames_per_second;
            if (n->alpha >= 1) {
                n->alpha = 1;
                n->state = 0;
            }
            busy = 1;
        } else if (n->state < 0) {
            busy = 1;
            n->alpha -= eng_main_frames_per_second;
            if (n->alpha <= 0) {
                // At most one notice goes per frame; the others are seen to on the next.
                m_notices.erase(m_notices.begin() + (long)i);
                // The erase shifts the later notices down by one index, so the loop ends here. The
                // 1 asks for a frame without the removed notice.
                return 1;
            }
        }
    }
    return busy;
}

void Awards::Render() {
    EngDevice* device = eng_main_device;
    if (!device || !m_texture || !m_texture->IsOk() || m_notices.empty() || m_held) return;
    // The 2D state is restored at the end only if this call reported entering it, so a caller
    // already drawing in 2D stays there.
    const char entered = device->PrepareFor2DIfNeeded(1);
    float offset = 0;
    for (AwardsNotice& n : m_notices) {
        if (n.alpha <= 0) continue;
        if (n.box_width <= 0) LayOutNotice(&n);
        // Still no layout means no usable font, so the notice is skipped before m_font is touched.
        // The font must stay set while laid-out notices remain.
        if (n.box_width <= 0) continue;
        device->EnableBlendingType(0);
        RenderBoxBg(n.box_x, offset + n.box_y, n.box_width, n.box_height, n.alpha);
        DrawAward((AwardsLevel)n.level, n.centre_x, offset + n.medal_y, n.medal_size, 1, 1.0f, n.alpha);
        device->DisableBlending();
        SetNoticeTextScale();
        m_font->SetColour(1, 1, 1, n.alpha);
        EngFontPrepareForDrawing(1);
        m_font->DrawStringAlign(n.centre_x, offset + n.title_y, 1, 1, n.name, 0);
        EngFontRestoreAfterDrawing();
        m_font->SetScale(1, 1);
        // Only notices actually drawn take up height, so when one is gone those below it move up
        // by its box.
        offset += n.box_height;
    }
    if (entered) device->RestoreAfter2D();
}

void Awards::RenderBoxBg(float x, float y, float width, float height, float alpha) {
    if (!m_texture || !m_texture->IsOk()) return;
    m_texture->PositionRatioed(x, y, width, height);
    m_texture->SetTextureCoordinates(kBoxRect[0], kBoxRect[1], kBoxRect[2], kBoxRect[3]);
    m_texture->SetColour(1, 1, 1, alpha);
    m_texture->DrawInParts(32, 32, 0.1f, 0.1f, 1);
    m_texture->RestoreColour();
    m_texture->RestoreTexCoordinates();
}

void Awards::DrawAward(AwardsLevel level, float x, float y, float size, char use_level_scale, float scale,
                       float alpha) {
    // The unsigned cast turns a negative level into a very large number, so one comparison refuses
    // both ends of the range and protects the table lookups below.
    if (!eng_main_device || (unsigned)level > AWARDS_LEVEL_GOLD || !m_texture || !m_texture->IsOk()) return;
    float height = size, width = size * eng_main_window_x_widescreen_ratio;
    if (use_level_scale) {
        height *= kMedalScales[level];
        width *= kMedalScales[level];
    }
    if (scale != 1) {
        height *= scale;
        width *= scale;
    }
    const float* r = kMedalRects[level];
    m_texture->SetTextureCoordinates(r[0], r[1], r[2], r[3]);
    m_texture->SetColour(1, 1, 1, alpha * kMedalAlphas[level]);
    // The place is worked out from the scaled size, so the badge stays centred on (x, y) at any
    // scale. A silver badge of size 50 with the level scale is 45 high and starts 22.5 above y.
    m_texture->PositionRatioedAndDraw(x - width * 0.5f, y - height * 0.5f, width, height);
    m_texture->RestoreColour();
    m_texture->RestoreTexCoordinates();
    if (!m_overlay || !m_overlay->IsOk()) return;
    const float* t = kOverlayTints[level];
    // The overlay's opacity comes from its tint and not from kMedalAlphas. The caller's alpha is
    // included so that it fades together with the badge.
    m_overlay->SetColour(t[0], t[1], t[2], t[3] * m_overlay_alpha * alpha);
    const float ow = width * m_overlay_scale, oh = height * m_overlay_scale;
    m_overlay->PositionRatioedAndDraw(x - ow * 0.5f, y - height * m_overlay_offset - oh * 0.5f, ow, oh);
    m_overlay->RestoreColour();
}

char Awards::SetupOverlay(const char* path, float scale, float offset, float alpha) {
    char ok = 1;
    // Cleared first, so a refused path also removes the earlier overlay. The scale, offset and
    // alpha change only when a path is accepted.
    m_overlay_path[0] = 0;
    if (path && strlen(path) >= sizeof(m_overlay_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Overlay pic len too long");
        ok = 0;
    } else if (path && path[0] && !EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist [%s].", path);
        ok = 0;
    } else if (path && path[0]) {
        snprintf(m_overlay_path, sizeof(m_overlay_path), "%s", path);
        m_overlay_scale = scale;
        m_overlay_offset = offset;
        m_overlay_alpha = alpha;
    }
    // Without a device the path is only remembered, and the next CreateGraphics loads it.
    if (eng_main_device) CreateGraphics();
    return ok;
}

// May be called again at any time, since the old textures are released first. The overlay's path
// outlives DestroyGraphics, so the overlay comes back with the picture.
char Awards::CreateGraphics() {
    DestroyGraphics();
    m_texture = new (std::nothrow) EngTexture();
    if (!m_texture) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    char ok = m_texture->LoadFromFile(kPicture, 1, 2, 0);
    if (!m_overlay_path[0]) return ok;
    m_overlay = new (std::nothrow) EngTexture();
    if (!m_overlay) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return ok;
    }
    // The load stands before ok so that the overlay is tried even when the main picture failed;
    // the result is 1 only if both succeeded.
    return m_overlay->LoadFromFile(m_overlay_path, 1, 2, 0) && ok;
}

void Awards::DestroyGraphics() {
    delete m_texture;
    m_texture = nullptr;
    delete m_overlay;
    m_overlay = nullptr;
}
