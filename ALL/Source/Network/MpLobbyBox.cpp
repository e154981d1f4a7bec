// MpLobbyBox.cpp: the indicator box's layout arithmetic, its fading, the notices' and message's timers and the
// box's answers to the mouse.
#include "MpLobbyBox.h"

#include <cstdio>
#include <cstring>

namespace {

// Works out where the indicator box and its pop-ups lie in the virtual 640 x 480 screen, and keeps
// their fading, timers and mouse state; drawing is left to the owner. SetLayout turns measured
// text widths into the rectangles that the mouse methods test, so input is refused until it has
// run. MoveMouse stores the position that Press later uses, so a move must come before its press.
// FadeTick moves the alpha, while ListTick ages the notices and the message. The caller passes the
// current time in, and deadlines are kept on that same clock.
const float kW = 640, kH = 480;
const double kFadeOutDelay = 5.0;
const double kNoticeShown = 3.0;
// A notice still waiting behind the first has its deadline pushed to this long from now on each
// tick, so it stays about this much longer once it reaches the front.
const double kNoticeNext = 1.0;
const double kMessageShown = 4.0;

// The left and top edges count as inside, the right and bottom ones do not, so two stacked areas
// that share an edge cannot both claim a point.
char Inside(const Dimension& d, float x, float y) {
    return x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height;
}

// n must not exceed the length of text, because memcpy reads that many bytes. At most 29
// characters are kept, which leaves room for the terminator.
void CopyCut(char out[MP_BOX_LINE_SIZE], const char* text, size_t n) {
    if (n > MP_BOX_LINE_SIZE - 1) n = MP_BOX_LINE_SIZE - 1;
    memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

// Everything is placed leftwards from the right edge and upwards from the box's top at 456. With r
// and sx at 1 and the count shown, the width is 10 + 20 + 3 + 22 + 5 = 60 and the box starts at x
// 580; without the count it is 37 wide and starts at 603.
void MpBoxComputeLayout(const MpBoxMetrics* m, MpBoxLayout* l) {
    memset(l, 0, sizeof(*l));
    // A ratio outside 0 to 1 falls back to 1, so zeroed metrics do not collapse the margins and
    // icons.
    const float r = m->r > 0 && m->r <= 1 ? m->r : 1, sx = m->sx, sy = m->sy;
    const float e = 10 * r, f = 5 * r, g = 3 * r;
    const float width = m->show_count ? e + 20 * sx + g + 22 * r + f : e + 22 * r + f;
    l->box = {kW - width, kH - 24, width, 24};
    l->count_x = l->box.x + e + 10 * sx;
    l->count_y = l->box.y + 12;
    const float icon_x = m->show_count ? l->box.x + e + 20 * sx + g : l->box.x + (width - 22 * r) / 2;
    l->icon = {icon_x, l->box.y + 4, 22 * r, 16};
    l->margin = e;
    l->row_h = 25 * sy;
    // The part of a notice right of its name: 75 wide at r = 1, so it starts at 565. It has to
    // leave room for the icon and flag offsets in MpBoxNoticeAreas.
    l->fixed_w = e + 2 + 25 + 8 + 25 + f;
    l->fixed_x = kW - l->fixed_w;
    const float u = 20 * sy;
    // A negative measured width means there was no font, and a fixed width is used. A measured 150
    // at r = 1 gives 150 + 10 + 20 + 5 = 185.
    const float rw = (m->request_text_w >= 0 ? m->request_text_w : 30 * sx) + e + 20 + f;
    l->request = {kW - rw, l->box.y - 100 * sy, rw, 100 * sy};
    // The buttons sit either side of the middle with a gap of e between them. For rw = 185, e = 10
    // and sy = 1 each is 72.5 wide: Accept runs from 470 to 542.5, Reject from 552.5 to 625.
    const float bw = rw / 2 - 2 * e, by = l->request.y + 100 * sy - 2 * u;
    l->accept = {l->request.x + rw / 2 - e / 2 - bw, by, bw, 1.5f * u};
    l->reject = {l->request.x + rw / 2 + e / 2, by, bw, 1.5f * u};
    l->request_name_x = l->request.x + rw / 2;
    l->request_name_y = l->request.y + u;
    l->request_line2_y = l->request_name_y + u;
    l->request_icon = {l->request.x + 10, l->request.y + 3, 30, 30};
    l->request_flag = {l->request.x + rw - 40, l->request.y + 3, 30, 30};
    const float mw = m->message_text_w >= 0 ? e + m->message_text_w + f : 50 * sx;
    const float mh = m->message_two_lines ? 50 * sy : 30 * sy;
    l->message = {kW - mw, l->box.y - mh, mw, mh};
    l->message_line1_y = l->message.y + 0.75f * u;
    l->message_line2_y = l->message_line1_y + u;
    l->menu_w = m->menu_text_w >= 0 ? m->menu_text_w + e + f : 80 * sx;
    l->menu_x = kW - l->menu_w;
    l->item_h = 25 * sy;
    l->valid = 1;
}

// Notices stack upwards: with sy = 1 notice 0 has its top at 431 and notice 1 at 406. A longer
// name widens the frame to the left only, so flags and icons stay in line. A null output pointer
// is skipped.
void MpBoxNoticeAreas(const MpBoxLayout* l, int i, float name_w, Dimension* frame, float* name_x, float* name_y,
                      Dimension* flag, Dimension* icon) {
    const float top = l->box.y - l->row_h * (float)(i + 1);
    if (frame) *frame = {l->fixed_x - name_w, top, name_w + l->fixed_w, l->row_h};
    if (name_x) *name_x = l->fixed_x + l->margin - name_w;
    if (name_y) *name_y = top + l->row_h / 2;
    if (flag) *flag = {kW - 33, top + 1.5f, 25, l->row_h - 2};
    if (icon) *icon = {kW - 60, top + 2, 25, l->row_h - 4};
}

Dimension MpBoxMenuItem(const MpBoxLayout* l, int i) {
    return {l->menu_x, l->box.y - l->item_h * (float)(i + 1), l->menu_w, l->item_h};
}

int MpBoxSplitMessage(const char* line, char line1[MP_BOX_LINE_SIZE], char line2[MP_BOX_LINE_SIZE]) {
    line1[0] = line2[0] = 0;
    if (!line) return 0;
    const size_t n = strlen(line);
    if (n > 30) {
        // The bound i + 1 < n keeps a space in the last position from making an empty second line.
        // The space at the break is dropped: 40 characters with that space at 20 give lines of 20
        // and 19.
        for (size_t i = 15; i + 1 < n; i++) {
            if (line[i] != ' ') continue;
            if (i > 29) break;
            CopyCut(line1, line, i);
            CopyCut(line2, line + i + 1, n - i - 1);
            return 2;
        }
    }
    CopyCut(line1, line, n);
    return 1;
}

void MpBoxCountText(char show_count, int players, char out[32]) {
    out[0] = 0;
    if (!show_count) return;
    snprintf(out, 32, "%d", players >= 100 ? 99 : players);
}

MpLobbyBox::MpLobbyBox() : m_fading(1), m_highest(0.8f), m_lowest(0.3f) {
    memset(&m_metrics, 0, sizeof(m_metrics));
    InitVars();
}

// Leaves the fading settings and the metrics alone but invalidates the layout, so the box ignores
// the mouse until SetLayout is called again.
void MpLobbyBox::InitVars() {
    memset(&m_layout, 0, sizeof(m_layout));
    m_alpha = 1.0f;
    m_fade = MP_BOX_STEADY;
    m_fade_out_time = 0;
    memset(m_notices, 0, sizeof(m_notices));
    m_num_notices = 0;
    memset(m_message, 0, sizeof(m_message));
    m_message_shown = 0;
    m_message_time = 0;
    m_menu_open = 0;
    m_pressed_in_box = 0;
    m_mouse_x = m_mouse_y = -1;
    ResetVars();
}

void MpLobbyBox::ResetVars() {
    memset(m_hover, 0, sizeof(m_hover));
    memset(m_item_lit, 0, sizeof(m_item_lit));
    m_message_shown = 0;
}

void MpLobbyBox::SetLayout(const MpBoxMetrics* metrics, double now) {
    m_metrics = *metrics;
    MpBoxComputeLayout(metrics, &m_layout);
    ShowButton(1, 0, now);
}

// Without immediate only the direction is set and FadeTick does the moving; now is not read then,
// which is why MoveMouse can pass 0.
void MpLobbyBox::ShowButton(char show, char immediate, double now) {
    if (!m_fading) return;
    if (immediate) {
        m_fade = MP_BOX_STEADY;
        m_alpha = show ? (m_highest > 0 ? m_highest : 1.0f) : m_lowest;
        m_fade_out_time = now + kFadeOutDelay;
    } else {
        m_fade = show ? MP_BOX_FADE_IN : MP_BOX_FADE_OUT;
    }
}

void MpLobbyBox::SetTransparency(float alpha, double now) {
    if (!m_fading) return;
    m_highest = alpha;
    m_alpha = alpha < m_lowest ? m_lowest : alpha;
    m_fade = MP_BOX_STEADY;
    m_fade_out_time = now + kFadeOutDelay;
}

void MpLobbyBox::FadeTick(float dt, double now, char activity) {
    if (!m_fading) return;
    if (m_fade == MP_BOX_FADE_IN) {
        const float top = m_highest > 0 ? m_highest : 1.0f;
        m_alpha += dt;
        if (m_alpha >= top) {
            m_alpha = top;
            m_fade = MP_BOX_STEADY;
            m_fade_out_time = now + kFadeOutDelay;
        }
    } else if (activity) {
        m_fade = MP_BOX_FADE_IN;
    } else if (m_fade == MP_BOX_FADE_OUT) {
        m_alpha -= dt / 2;
        if (m_alpha <= m_lowest) {
            m_alpha = m_lowest;
            m_fade = MP_BOX_STEADY;
        }
    } else if (m_fade_out_time > 0 && now >= m_fade_out_time) {
        m_fade = MP_BOX_FADE_OUT;
        m_fade_out_time = 0;
    }
}

void MpLobbyBox::AddNotice(const char* name, const char* country, char platform, char kind, float name_w,
                           double now) {
    if (m_num_notices >= MP_BOX_MAX_NOTICES) {
        memmove(&m_notices[0], &m_notices[1], sizeof(m_notices[0]) * (MP_BOX_MAX_NOTICES - 1));
        m_num_notices = MP_BOX_MAX_NOTICES - 1;
    }
    MpBoxNotice& n = m_notices[m_num_notices++];
    memset(&n, 0, sizeof(n));
    const char* s = name ? name : "";
    // Names of up to 19 characters fit whole. Longer ones keep 16 and gain three dots, which again
    // makes 19 plus the terminator.
    if (strlen(s) < sizeof(n.name)) {
        snprintf(n.name, sizeof(n.name), "%s", s);
    } else {
        snprintf(n.name, sizeof(n.name), "%.16s...", s);
    }
    if (country) snprintf(n.country, sizeof(n.country), "%s", country);
    n.platform = platform;
    n.kind = kind ? 1 : 0;
    n.state = MP_NOTICE_FADING_IN;
    n.name_w = name_w > 0 ? name_w : 100;
    ShowButton(1, 0, now);
}

void MpLobbyBox::ListTick(float dt, double now) {
    char done = 0;
    for (int i = 0; i < m_num_notices; i++) {
        MpBoxNotice& n = m_notices[i];
        if (n.state == MP_NOTICE_FADING_IN) {
            n.alpha += dt;
            if (n.alpha >= 1) {
                n.alpha = 1;
                n.state = MP_NOTICE_SHOWN;
                n.shown_until = now + kNoticeShown;
            }
        } else if (n.state == MP_NOTICE_SHOWN) {
            // Only the notice nearest the box runs out its time; the others wait, so they leave
            // one after another and index 0 is the one that can be fading out.
            if (i == 0) {
                if (now > n.shown_until) n.state = MP_NOTICE_FADING_OUT;
            } else {
                n.shown_until = now + kNoticeNext;
            }
        } else {
            n.alpha -= dt;
            if (n.alpha <= 0) {
                n.alpha = 0;
                done = 1;
            }
        }
    }
    if (done && m_num_notices > 0) {
        memmove(&m_notices[0], &m_notices[1], sizeof(m_notices[0]) * (size_t)(m_num_notices - 1));
        m_num_notices--;
    }
    if (m_message_shown && now >= m_message_time + kMessageShown) m_message_shown = 0;
}

char MpLobbyBox::SetMessage(const char* line1, const char* line2, double now) {
    if (!line1 || !line1[0]) return 0;
    if (line2) {
        CopyCut(m_message[0], line1, strlen(line1));
        CopyCut(m_message[1], line2, strlen(line2));
    } else {
        MpBoxSplitMessage(line1, m_message[0], m_message[1]);
    }
    m_message_shown = 1;
    m_message_time = now;
    return 1;
}

char MpLobbyBox::IsMouseOverBox() const {
    return m_layout.valid && Inside(m_layout.box, m_mouse_x, m_mouse_y);
}

char MpLobbyBox::MoveMouse(float x, float y, char request) {
    m_mouse_x = x;
    m_mouse_y = y;
    memset(m_hover, 0, sizeof(m_hover));
    memset(m_item_lit, 0, sizeof(m_item_lit));
    // A message on show blocks the request and the menu alike; after that the request is tested
    // before the menu.
    if (!m_layout.valid || m_message_shown) return 0;
    if (request) {
        if (Inside(m_layout.accept, x, y) || Inside(m_layout.reject, x, y)) {
            m_hover[Inside(m_layout.accept, x, y) ? 0 : 1] = 1;
            ShowButton(1, 0, 0);
            return 1;
        }
        if (Inside(m_layout.request, x, y)) {
            m_hover[2] = 1;
            return 1;
        }
    }
    if (m_menu_open) {
        for (int i = 0; i < MP_BOX_MENU_ITEMS; i++) {
            if (Inside(MpBoxMenuItem(&m_layout, i), x, y)) {
                m_item_lit[i] = 1;
                ShowButton(1, 0, 0);
                return 1;
            }
        }
        const Dimension top = MpBoxMenuItem(&m_layout, MP_BOX_MENU_ITEMS - 1);
        // Item 2 is the topmost. Leaving to the left or above closes the menu, while moving down
        // onto the box keeps it open.
        if (x < m_layout.menu_x || y < top.y) m_menu_open = 0;
    }
    return 0;
}

MpBoxAction MpLobbyBox::Press(char down, char request) {
    if (!m_layout.valid || m_message_shown) return MP_BOX_NOT_TAKEN;
    const float x = m_mouse_x, y = m_mouse_y;
    // A press that began in the box but was released elsewhere leaves its mark set; the next press
    // outside the box clears it here.
    if (down) m_pressed_in_box = m_pressed_in_box && Inside(m_layout.box, x, y) ? m_pressed_in_box : 0;
    if (request) {
        if (Inside(m_layout.accept, x, y)) return down ? MP_BOX_TAKEN : MP_BOX_ACCEPT;
        if (Inside(m_layout.reject, x, y)) return down ? MP_BOX_TAKEN : MP_BOX_REJECT;
        if (Inside(m_layout.request, x, y)) return MP_BOX_TAKEN;
    }
    if (m_menu_open) {
        for (int i = 0; i < MP_BOX_MENU_ITEMS; i++) {
            if (!Inside(MpBoxMenuItem(&m_layout, i), x, y)) continue;
            if (down) return MP_BOX_TAKEN;
            m_menu_open = 0;
            // Items 0, 1 and 2 become actions 4, 5 and 6, so the enum must keep the order of the
            // menu.
            return (MpBoxAction)(MP_BOX_SHOW_PLAYERS + i);
        }
    }
    if (Inside(m_layout.box, x, y)) {
        if (down) {
            m_pressed_in_box = 1;
        } else if (m_pressed_in_box) {
            m_pressed_in_box = 0;
            m_menu_open = !m_menu_open;
        }
        return MP_BOX_TAKEN;
    }
    // A press or release elsewhere closes the menu but is reported as not taken, so the caller can
    // still pass it on.
    m_menu_open = 0;
    return MP_BOX_NOT_TAKEN;
}
