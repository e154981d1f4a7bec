// MpLobbyBox.h: the network games indicator box in the bottom right corner of every screen while the lobby runs:
// the player count with the online icon, the notices of players coming and going, the lobby's two-line message,
// a connection request with Accept and Reject, and the box's three-item menu; its layout, fading and timers.
#pragma once

#include "EngTypes.h"
#include "MWinTypes.h"

class EngFont;
class EngTexture;

enum {
    MP_BOX_MAX_NOTICES = 10,
    MP_BOX_NAME_SIZE = 20,
    MP_BOX_LINE_SIZE = 30,
    MP_BOX_MENU_ITEMS = 3
};

enum MpBoxFade { MP_BOX_STEADY = 0, MP_BOX_FADE_IN = 1, MP_BOX_FADE_OUT = 2 };
enum MpBoxNoticeState { MP_NOTICE_FADING_IN = 0, MP_NOTICE_SHOWN = 1, MP_NOTICE_FADING_OUT = 2 };

// What a press on the box asks of its owner.
enum MpBoxAction {
    MP_BOX_NOT_TAKEN = 0,
    MP_BOX_TAKEN = 1,
    MP_BOX_ACCEPT = 2,
    MP_BOX_REJECT = 3,
    MP_BOX_SHOW_PLAYERS = 4,
    MP_BOX_OPTIONS = 5,
    MP_BOX_LOGOUT = 6
};

// What the layout is made from: the widescreen ratio r (at most 1), the text scales, the count switch and the
// drawn widths of the texts that size the boxes (negative: no font to measure with).
struct MpBoxMetrics {
    float r, sx, sy;
    char show_count;
    float request_text_w;  // "HHHHHHHHHHHHHHHHHHH"
    float message_text_w;  // the wider message line
    char message_two_lines;
    float menu_text_w;     // "Show Players"
};

// Everything in the virtual 640 x 480 screen.
struct MpBoxLayout {
    char valid;
    Dimension box;
    float count_x, count_y;
    Dimension icon;
    float margin;  // the left margin e
    float row_h, fixed_w, fixed_x;
    Dimension request, accept, reject, request_icon, request_flag;
    float request_name_x, request_name_y, request_line2_y;
    Dimension message;
    float message_line1_y, message_line2_y;
    float menu_w, menu_x, item_h;
};

void MpBoxComputeLayout(const MpBoxMetrics* m, MpBoxLayout* out);
// Notice i (0 nearest the box) of a name of that drawn width: its frame, the name's left x and centre y, its
// flag and its platform icon.
void MpBoxNoticeAreas(const MpBoxLayout* l, int i, float name_w, Dimension* frame, float* name_x, float* name_y,
                      Dimension* flag, Dimension* icon);
// Menu item i (0 nearest the box).
Dimension MpBoxMenuItem(const MpBoxLayout* l, int i);
// A one-line message over 30 characters breaks at its first space from position 15 on when that space lies at 29
// or before; each line keeps at most 29 characters. Returns the number of lines.
int MpBoxSplitMessage(const char* line, char line1[MP_BOX_LINE_SIZE], char line2[MP_BOX_LINE_SIZE]);
// The count text: the number ("99" from 100 on) with the switch on, empty with it off.
void MpBoxCountText(char show_count, int players, char out[32]);

struct MpBoxNotice {
    char name[MP_BOX_NAME_SIZE];
    char country[3];
    char platform;
    char kind;  // 1 came online, 0 went offline
    char state;
    double shown_until;
    float alpha;
    float name_w;
};

class MpLobbyBox {
public:
    MpLobbyBox();
    void InitVars();
    // The hover flags and highlights cleared and the message hidden.
    void ResetVars();

    // Settings.
    void SetFading(char on, float highest, float lowest) {
        m_fading = on;
        m_highest = highest;
        m_lowest = lowest;
    }
    float GetHighestAlpha() const { return m_highest; }
    float GetLowestAlpha() const { return m_lowest; }

    // The layout from the metrics; a fade in follows.
    void SetLayout(const MpBoxMetrics* metrics, double now);
    const MpBoxLayout* GetLayout() const { return &m_layout; }
    const MpBoxMetrics* GetMetrics() const { return &m_metrics; }

    // Fading.
    void ShowButton(char show, char immediate, double now);
    void SetTransparency(float alpha, double now);
    // activity: a notice, a message, a pending request, the menu open or the mouse over the box.
    void FadeTick(float dt, double now, char activity);
    float GetAlpha() const { return m_alpha; }
    int GetFade() const { return m_fade; }

    // Notices (the oldest goes when ten are shown); name_w is the name's drawn width.
    void AddNotice(const char* name, const char* country, char platform, char kind, float name_w, double now);
    void ListTick(float dt, double now);
    int GetNumNotices() const { return m_num_notices; }
    const MpBoxNotice* GetNotice(int i) const { return i >= 0 && i < m_num_notices ? &m_notices[i] : nullptr; }

    // The message: line 2 null splits a long line 1. 0 when line 1 is empty.
    char SetMessage(const char* line1, const char* line2, double now);
    void TurnOffMessage() { m_message_shown = 0; }
    char IsMessageShown() const { return m_message_shown; }
    const char* GetMessageLine(int i) const { return m_message[i & 1]; }

    // Input in the virtual screen; request: a connection request is on show.
    char MoveMouse(float x, float y, char request);
    MpBoxAction Press(char down, char request);
    char IsMenuOpen() const { return m_menu_open; }
    void CloseMenu() { m_menu_open = 0; }
    char IsMouseOverBox() const;
    char IsHovered(int which) const { return m_hover[which]; }  // 0 Accept, 1 Reject, 2 the request box
    char IsItemHighlighted(int i) const { return i >= 0 && i < MP_BOX_MENU_ITEMS ? m_item_lit[i] : 0; }

private:
    MpBoxMetrics m_metrics;
    MpBoxLayout m_layout;
    char m_fading;
    float m_highest, m_lowest;
    float m_alpha;
    int m_fade;
    double m_fade_out_time;
    MpBoxNotice m_notices[MP_BOX_MAX_NOTICES];
    int m_num_notices;
    char m_message[2][MP_BOX_LINE_SIZE];
    char m_message_shown;
    double m_message_time;
    char m_menu_open;
    char m_pressed_in_box;
    char m_hover[3];
    char m_item_lit[MP_BOX_MENU_ITEMS];
    float m_mouse_x, m_mouse_y;
};
