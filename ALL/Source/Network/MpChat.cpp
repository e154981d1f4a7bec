// MpChat.cpp: the chat box's lines, entry line, keys, wrapping, fading and drawing.
#include "MpChat.h"

#include <string.h>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngMiscAnim.h"
#include "EngTypes.h"
#include "Game.h"
#include "MWinButton.h"
#include "MWinTabPanel.h"
#include "MWinTypes.h"
#include "MpSounds.h"

namespace {

// Keeps a chat box of recent lines with one line being typed below them. lines[0] to
// lines[num_lines - 1] are finished lines, oldest first, and lines[num_lines] is the entry line,
// so adding or dropping a line moves the entry line too. Typing comes in through ProcessInput or
// through an entry field and ButtonsCallback; both end in NewLine, which sends the text and may
// echo it through IncomingChatText. Setup has to give a player name before TurnOn or ProcessInput
// will act. Tick wraps long field text and fades old lines.
const float kEntryRoomLimit = 430.0f;
const float kTop = 34.0f;
const float kOverlayFadeSeconds = 25.0f;
const float kPanelFadeSeconds = 300.0f;
const int kMaxText = MPCHAT_TEXT_SIZE - 1;
const int kMaxName = MPCHAT_NAME_SIZE - 1;
// The desktop layout's chat metrics: line gap, font scale and shadow offsets.
const float kLineGap = 18.0f;
const float kFontScaleX = 1.0f;
const float kFontScaleY = 1.2f;
const float kShadowOffset = 1.0f;

const ColourRGBA kLocalColour = {0.3569f, 0.9922f, 1.0f, 1.0f};
const ColourRGBA kOtherColours[2] = {{1.0f, 1.0f, 0.3176f, 1.0f}, {0.498f, 1.0f, 0.498f, 1.0f}};
const ColourRGBA kBlack = {0, 0, 0, 1};

void CopyCut(char* dst, const char* src, int max) {
    int n = (int)strlen(src);
    if (n > max) n = max;
    memcpy(dst, src, (size_t)n);
    dst[n] = 0;
}

// A name too long for the column keeps its end: "..." and its last eight letters.
void CopyName(char* dst, const char* name) {
    const int n = (int)strlen(name);
    if (n <= kMaxName) {
        memcpy(dst, name, (size_t)n + 1);
        return;
    }
    memcpy(dst, "...", 3);
    // Nine bytes are eight letters and the terminator. Where 14 letters are too many,
    // "LongPlayerName" becomes "...ayerName"; the result takes 12 bytes, which the name field must
    // hold.
    memcpy(dst + 3, name + n - 8, 9);
}

}  // namespace

// The GUI manager is the panel mode's (its controls come through SetButtons).
MpChat::MpChat(Game* game_in, EngFont* font_in, MWin*, char debug_in) : debug(debug_in), game(game_in), font(font_in) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, ".");
    InitVars();
}

MpChat::~MpChat() {
    Exit();
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, ".");
}

// Sets the starting state for the constructor and for Exit, which thereby also lets go of the
// callback, the panel and the buttons. The game, the font and the debug level stay.
void MpChat::InitVars() {
    send_text_cb = nullptr;
    send_text_context = nullptr;
    lines_from_top = 1;
    echo_own_lines = 1;
    chat_on = 0;
    memset(lines, 0, sizeof(lines));
    memset(spare, 0, sizeof(spare));
    num_lines = 0;
    cursor = 0;
    left = 5.0f;
    // Below the title bar of the screens the box is drawn over.
    top = kTop;
    size = 1.0f;
    alpha = 1.0f;
    line_height = kLineGap * size;
    text_x = 50.0f;
    name_x = 40.0f;
    // The entry text starts one name gap in from the left edge: 5 + 50 - 40 = 15.
    // ResolutionChanged replaces both columns when the font can be measured.
    cursor_x = left + text_x - name_x;
    entry_y = 458.0f;
    lines_bottom = 0;
    lines_top = 0;
    last_key_time = 0;
    check_line_length = 0;
    player_name[0] = 0;
    panel = nullptr;
    entry_button = nullptr;
    send_button = nullptr;
    overlay = 0;
    throb_phase = 0;
}

void MpChat::Exit() {
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, ".");
    InitVars();
}

void MpChat::Setup(const char* name, char keep_existing_name, char clear_lines) {
    if (!(keep_existing_name && player_name[0]) && name) CopyCut(player_name, name, kMaxName);
    if (clear_lines) {
        num_lines = 0;
        last_key_time = eng_main_current_time;
        NewLine(0);
    }
    ResolutionChanged();
}

void MpChat::SetSendTextCB(MpChatSendTextCB cb, void* context, char echo) {
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, ".");
    send_text_cb = cb;
    send_text_context = context;
    echo_own_lines = echo;
}

void MpChat::SetButtons(MWinTabPanel* panel_in, MWinButton* entry, MWinButton* send) {
    panel = nullptr;
    entry_button = nullptr;
    send_button = nullptr;
    overlay = 0;
    if (panel_in) {
        panel = panel_in;
        panel->SetPreferences(0, 0, 1, 0, 0, 0, 0.0f);
        panel->SetRenderPreferences(1, 2.0f, 3.0f, 0.0f, 1, -1.0f, -1.0f, 1, 0.4f, 0, 0);
        panel->SetContext(this);
        panel->SetEntryTextColourCallback(MpChat_GetTabPanelTextColoursCB);
    } else {
        overlay = 1;
    }
    if (entry) {
        entry_button = entry;
        entry_button->TextEditSetLength(43);
        entry_button->TextEditCallCallbackForEachKeyPress();
    }
    if (send) send_button = send;
    TextUpdated();
    RefreshPanel();
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, ".");
}

char MpChat::SetSize(float value) {
    // Written as a negated range, so a NaN is refused too. The accepted 0.01 to 1 is mapped to
    // about 0.41 to 1.1; 0.5 gives 0.75.
    if (!(value >= 0.01f && value <= 1.0f)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    size = value * 0.7f + 0.4f;
    ResolutionChanged();
    return 1;
}

char MpChat::SetAlpha(float value) {
    if (!(value >= 0.01f && value <= 1.0f)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    alpha = value * 0.6f + 0.4f;
    return 1;
}

// Leaves the chat's scale set on the font, so the callers here save the font's scale before and
// put it back after.
void MpChat::SetFontScale(float* shadow_x, float* shadow_y) {
    if (!font) {
        if (shadow_x) *shadow_x = 0;
        if (shadow_y) *shadow_y = 0;
        return;
    }
    font->SetScale(size * kFontScaleX, size * kFontScaleY);
    if (shadow_x) *shadow_x = kShadowOffset;
    if (shadow_y) *shadow_y = kShadowOffset;
}

float MpChat::MeasureAtChatScale(const char* text) {
    if (!font || !font->IsCreated()) return 0;
    _Vector2d saved;
    font->GetScale(&saved);
    SetFontScale(nullptr, nullptr);
    const float w = font->GetStringWidth(text);
    font->SetScale(&saved);
    return w;
}

void MpChat::ResolutionChanged() {
    line_height = kLineGap * size;
    if (font && font->IsCreated()) {
        // The name column is as wide as this sample text; names end two spaces before the message
        // column starts.
        text_x = MeasureAtChatScale("SomeName >");
        name_x = text_x - MeasureAtChatScale("  ");
    }
    SetPositions();
    UpdateCursorX();
}

void MpChat::SetPositions() {
    for (int i = 0; i <= num_lines; i++) lines[i].y = (float)i * line_height + top;
}

void MpChat::UpdateChatTextPositions() { SetPositions(); }

void MpChat::UpdateCursorX() { cursor_x = left + text_x - name_x + MeasureAtChatScale(lines[num_lines].text); }

void MpChat::MoveTextsDown() {
    if (num_lines <= 0) return;
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, ".");
    // The entry line at num_lines moves one slot with the rest. Positions belong to the slots, so
    // y is kept back while the contents move.
    for (int i = 0; i < num_lines; i++) {
        const float y = lines[i].y;
        lines[i] = lines[i + 1];
        lines[i].y = y;
    }
    num_lines--;
}

// Drops the oldest lines while a box of count lines would hold too many or push the entry line too low.
void MpChat::MakeRoom(int count) {
    // At size 1 a count of 21 is too many, as 22 * 18 + 34 = 430 reaches the limit, while 20 gives
    // 412 and stays. The entry line is not dropped, since the loop ends when num_lines is 0.
    while (num_lines > 0 &&
           (num_lines > MPCHAT_MAX_LINES || (float)(count + 1) * line_height + top >= kEntryRoomLimit)) {
        MoveTextsDown();
        count--;
    }
}

void MpChat::IncomingChatText(const char* name, const char* text, char own) {
    if (!name || !text) return;
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, "(%s,%s,%d)", name, text, (int)own);
    // The new line takes the entry line's slot, so the half-typed text is set aside and put back
    // behind it, at the index that holds after old lines have been dropped.
    spare[0] = lines[num_lines];
    while (num_lines >= MPCHAT_MAX_LINES) MoveTextsDown();
    MpChatLine* line = &lines[num_lines];
    memset(line, 0, sizeof(*line));
    CopyName(line->name, name);
    CopyCut(line->text, text, kMaxText);
    line->time = eng_main_current_time;
    line->alpha = 1.0f;
    line->own = own;
    // A change of sender flips the shade, a further line of the same sender keeps it: senders A,
    // A, B, A get 0, 0, 1, 0.
    if (num_lines > 0 && strcmp(lines[num_lines - 1].name, line->name) == 0) {
        line->same_sender = 1;
        line->colour = lines[num_lines - 1].colour;
    } else {
        line->same_sender = 0;
        line->colour = num_lines > 0 ? (char)!lines[num_lines - 1].colour : 0;
    }
    num_lines++;
    MakeRoom(num_lines + 1);
    lines[num_lines] = spare[0];
    SetPositions();
    TextUpdated();
    RefreshPanel();
    if (game) MpSoundsPlayChatTextSound(game);
}

// Opens an empty entry line, after sending the present one if send is set and it holds text.
// Whether the chat is on is left to the caller; chat_on is not touched.
void MpChat::NewLine(char send) {
    if (debug) DebugInfoAlt(__PRETTY_FUNCTION__, "%d", (int)send);
    if (send && lines[num_lines].text[0]) {
        char text[MPCHAT_TEXT_SIZE];
        // Copied out first, since the echo moves lines about while it still needs the text.
        memcpy(text, lines[num_lines].text, sizeof(text));
        if (send_text_cb) send_text_cb(player_name, text, send_text_context);
        if (echo_own_lines) IncomingChatText(player_name, text, 1);
    }
    MakeRoom(num_lines);
    MpChatLine* entry = &lines[num_lines];
    memset(entry, 0, sizeof(*entry));
    entry->time = eng_main_current_time;
    entry->alpha = 1.0f;
    entry->own = 1;
    SetPositions();
    cursor = 0;
    cursor_x = left + text_x - name_x;
    TextUpdated();
}

// Returns 1 when the chat was already on; opening it now, or having no player name, gives 0.
char MpChat::TurnOn() {
    if (chat_on) return 1;
    if (!player_name[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No player name set");
        return 0;
    }
    chat_on = 1;
    NewLine(0);
    if (!overlay && entry_button && !entry_button->TextEditIsTextBeingEdited()) {
        entry_button->TextEditTurnOnEditing(1);
    }
    return 0;
}

char MpChat::ProcessInput(int type, EngInt32 parm1, EngInt32) {
    if (!player_name[0]) return 0;
    if (type == ENG_INPUT_KEY_DOWN) {
        // The space that opens the chat is used up here; if it also arrives as a character,
        // KeyUCharCB drops it as a leading space.
        if (parm1 == ' ' && !chat_on) {
            TurnOn();
            return 1;
        }
        return KeyCB(parm1);
    }
    if (type == ENG_INPUT_CHAR) return KeyUCharCB(parm1);
    return 0;
}

// While the chat is on, keys it has no use for are reported as handled as well.
char MpChat::KeyCB(int key) {
    if (!chat_on) return 0;
    if (debug >= 2) DebugInfoAlt(__PRETTY_FUNCTION__, "%d - %c", key, key > 31 && key < 127 ? key : '?');
    last_key_time = eng_main_current_time;
    MpChatLine* entry = &lines[num_lines];
    switch (key) {
    case ENG_KEY_RETURN:
        NewLine(1);
        chat_on = 0;
        break;
    case ENG_KEY_BACKSPACE:
        // Editing happens at the end of the line: cursor equals the text's length, so cutting
        // there removes the last character.
        if (cursor > 0) {
            entry->text[--cursor] = 0;
            entry->time = eng_main_current_time;
            entry->own = 1;
        }
        break;
    case ENG_KEY_DOWN:
        MoveTextsDown();
        SetPositions();
        RefreshPanel();
        break;
    case ENG_KEY_ESCAPE:
        chat_on = 0;
        NewLine(0);
        // The press ends here: the table's hot keys, which look at the key's state, would leave the table with it.
        eng_key_down[ENG_KEY_ESCAPE] = 0;
        break;
    default:
        break;
    }
    UpdateCursorX();
    return 1;
}

char MpChat::KeyUCharCB(int ch) {
    if (!chat_on) return 0;
    if (debug >= 2) DebugInfoAlt(__PRETTY_FUNCTION__, "%d - %c", ch, ch > 31 && ch < 127 ? ch : '?');
    last_key_time = eng_main_current_time;
    if (ch <= 31 || ch == 127 || ch == ENG_KEY_DOWN || ch == ENG_KEY_ESCAPE || ch > 255) return 1;
    // The check may send the line and open a new one, so the entry pointer is taken after it. A 2
    // means a full line with no place to break, and the character is dropped.
    if (CheckIfLineTooLong() == 2) return 1;
    MpChatLine* entry = &lines[num_lines];
    if (ch == ' ' && cursor == 0) return 1;
    if (cursor >= kMaxText) return 1;
    entry->text[cursor++] = (char)ch;
    entry->text[cursor] = 0;
    entry->time = eng_main_current_time;
    entry->own = 1;
    UpdateCursorX();
    TextUpdated();
    return 1;
}

// Returns 0 while the line has room, 1 after a wrap and 2 when it is full without a usable space.
// A wrap cuts at the last space: of "see you at the table", "see you at the" is sent and "table"
// becomes the new entry.
char MpChat::CheckIfLineTooLong() {
    if (cursor <= kMaxText - 1) return 0;
    const char* text = lines[num_lines].text;
    int space = -1;
    for (int i = cursor - 1; i >= 0; i--) {
        if (text[i] == ' ') {
            space = i;
            break;
        }
    }
    if (space <= 0) return 2;
    if (space > kMaxText) space = kMaxText;
    char rest[MPCHAT_TEXT_SIZE];
    // The remainder is saved before NewLine clears the entry line.
    CopyCut(rest, text + space + 1, kMaxText);
    lines[num_lines].text[space] = 0;
    NewLine(1);
    MpChatLine* entry = &lines[num_lines];
    CopyCut(entry->text, rest, kMaxText);
    cursor = (int)strlen(entry->text);
    UpdateCursorX();
    return 1;
}

void MpChat::UpdateCurrentTextFromText(const char* field_text) {
    if (!field_text || !field_text[0]) {
        if (chat_on) {
            NewLine(0);
            chat_on = 0;
        }
        return;
    }
    // The text is often the entry field's own buffer, which a new line empties: it is taken first, and the field
    // gets it back once the new line is open.
    char text[2 * MPCHAT_TEXT_SIZE];
    CopyCut(text, field_text, (int)sizeof(text) - 1);
    const char opened = !chat_on;
    if (opened) {
        chat_on = 1;
        NewLine(0);
    }
    MpChatLine* entry = &lines[num_lines];
    entry->y = (float)num_lines * line_height + top;
    entry->time = eng_main_current_time;
    entry->alpha = 1.0f;
    entry->own = 1;
    CopyCut(entry->text, text[0] == ' ' ? text + 1 : text, kMaxText);
    cursor = (int)strlen(entry->text);
    UpdateCursorX();
    if (opened) TextUpdated();
    // The wrap is left to Tick, as it restarts the field's editing and this method runs inside the
    // field's own callback.
    check_line_length = 1;
}

char MpChat::ButtonsCallback(MWinButton* button, const MWinButtonCallbackInfo* info) {
    if (!button) return 0;
    if (button == send_button) {
        SendButtonCB();
        return 1;
    }
    if (button == entry_button) {
        EntryButtonCB(info);
        return 1;
    }
    return 0;
}

void MpChat::SendButtonCB() {
    if (!chat_on) return;
    NewLine(1);
    // Switched off first, because TurnOn returns at once when the chat is on; this way it opens a
    // fresh line and resumes editing in the field.
    chat_on = 0;
    TurnOn();
}

void MpChat::EntryButtonCB(const MWinButtonCallbackInfo* info) {
    if (!info) return;
    if (info->text_edit_event > 0) {
        if (chat_on) SendButtonCB();
    } else if (info->text_edit_event < 0 && entry_button) {
        UpdateCurrentTextFromText(entry_button->TextEditGetTextP());
    }
}

void MpChat::TextUpdated() {
    if (!entry_button) return;
    entry_button->TextEditSetCurrentlyBeingEditedText(lines[num_lines].text);
}

void MpChat::Tick() {
    if (check_line_length) {
        check_line_length = 0;
        // Both 1 and 2 refresh the field: it then gets the remainder after a wrap, or the text cut
        // to the limit. Fading waits for the next tick.
        if (CheckIfLineTooLong() != 0) {
            if (entry_button && entry_button->TextEditIsTextBeingEdited()) {
                entry_button->TextEditTurnOffEditing(0);
                entry_button->TextEditTurnOnEditing(1);
            }
            TextUpdated();
            return;
        }
    }
    const double fade = overlay ? kOverlayFadeSeconds : kPanelFadeSeconds;
    for (int i = 0; i < num_lines; i++) {
        const double age = eng_main_current_time - lines[i].time;
        if (age < fade) continue;
        // A line fades within one second after its time is up: in the overlay it is at 0.75 after
        // 25.25 seconds and gone at 26.
        lines[i].alpha = (float)(1.0 - (age - fade));
        if (lines[i].alpha <= 0) {
            lines[i].alpha = 0;
            // Lines stand in order of arrival, so the one that reaches zero first is lines[0],
            // which MoveTextsDown drops. The loop ends here because the indices have shifted.
            MoveTextsDown();
            SetPositions();
            RefreshPanel();
            return;
        }
    }
}

const ColourRGBA* MpChat::LineColour(const MpChatLine* line) {
    if (line->own) return &kLocalColour;
    return &kOtherColours[line->colour ? 1 : 0];
}

void MpChat::DrawShadowed(float x, float y, char align, const char* text, const ColourRGBA* colour, float shadow_a,
                          float colour_a, float sx, float sy) {
    font->SetColour(kBlack.r, kBlack.g, kBlack.b, shadow_a);
    font->DrawStringAlign(x + sx, y + sy, align, 0, text, 0);
    font->SetColour(colour->r, colour->g, colour->b, colour_a);
    font->DrawStringAlign(x, y, align, 0, text, 0);
}

float MpChat::ShownTop() const {
    return lines_top > 0 ? lines_top : top;
}

int MpChat::FirstShownLine() const {
    const float from = ShownTop();
    if (lines_bottom <= from || line_height <= 0) return 0;
    const int rows = (int)((lines_bottom - from) / line_height);
    const int entry_rows = chat_on || lines[num_lines].text[0] ? 1 : 0;
    const int fit = rows > entry_rows ? rows - entry_rows : 0;
    // With the top at 34, the bottom at 142 and 18 a line there are 6 rows; an open entry line
    // takes one, so of 8 lines the first shown is 3.
    return num_lines > fit ? num_lines - fit : 0;
}

float MpChat::ShownLineY(int index) const {
    const float from = ShownTop();
    if (index < 0 || index > num_lines) return from;
    if (lines_bottom <= from) return lines[index].y;
    return from + (float)(index - FirstShownLine()) * line_height;
}

float MpChat::ShownEntryY() const {
    return lines_bottom <= ShownTop() ? entry_y : ShownLineY(num_lines);
}

// Gives the rectangle a line takes on screen, by the same rules of position and visibility as
// Render. Returns 0 with out unchanged for a line that is not shown.
char MpChat::GetShownLineArea(int index, _Dimension* out) {
    if (!out || index < 0 || index > num_lines || !font || !font->IsCreated()) return 0;
    const MpChatLine* line = &lines[index];
    float x0 = 0, x1 = 0, y = 0;
    if (index == num_lines) {
        if (!chat_on && !line->text[0]) return 0;
        y = ShownEntryY();
        x0 = left;
        x1 = left + text_x - name_x + MeasureAtChatScale(line->text);
        if (chat_on && x1 < cursor_x + MeasureAtChatScale("_")) x1 = cursor_x + MeasureAtChatScale("_");
    } else {
        const int first = FirstShownLine();
        if (index < first || !IsThereSomethingToRender()) return 0;
        y = ShownLineY(index);
        if (y < top - line_height) return 0;
        x0 = left + text_x;
        // The first shown line carries its name even if the sender is the same, as the line that
        // showed it may be out of view.
        if (!line->same_sender || index == first) x0 = left + name_x - MeasureAtChatScale(line->name);
        x1 = left + text_x + MeasureAtChatScale(line->text);
    }
    _Vector2d saved;
    font->GetScale(&saved);
    SetFontScale(nullptr, nullptr);
    const float height = font->GetFontHeight(1) + kShadowOffset;
    font->SetScale(&saved);
    *out = {x0, y, x1 + kShadowOffset - x0, height};
    return 1;
}

// Gives the rightmost x of the texts, not a width. Finished lines above the first shown one count
// too.
float MpChat::GetLinesRight() {
    if (!font || !font->IsCreated()) return 0;
    float right = 0;
    for (int i = 0; i < num_lines; i++) {
        const float r = left + text_x + MeasureAtChatScale(lines[i].text);
        if (r > right) right = r;
    }
    if (chat_on || lines[num_lines].text[0]) {
        const float r = left + text_x - name_x + MeasureAtChatScale(lines[num_lines].text) + MeasureAtChatScale("_");
        if (r > right) right = r;
    }
    return right;
}

void MpChat::Render() {
    if (!IsThereSomethingToRender() || !font || !font->IsCreated() || !eng_main_device) return;
    EngDevice* device = eng_main_device;
    // entered and prepared note whether this call did the switching, so the restore at the end
    // undoes just that and a surrounding 2D pass goes on.
    const char entered = device->PrepareFor2DIfNeeded(1);
    char prepared = 0;
    EngFontPrepareForDrawingWithOrientationIfNeeded(1, &prepared);
    _Vector2d saved;
    font->GetScale(&saved);
    float sx = 0, sy = 0;
    SetFontScale(&sx, &sy);
    for (int i = FirstShownLine(); i < num_lines; i++) {
        const MpChatLine* line = &lines[i];
        const float y = ShownLineY(i);
        if (y < top - line_height) continue;
        const float a = line->alpha * alpha;
        const ColourRGBA* colour = LineColour(line);
        if (!line->same_sender || i == FirstShownLine()) {
            DrawShadowed(left + name_x, y, 2, line->name, colour, 0.6f * a, 0.25f * a, sx, sy);
        }
        DrawShadowed(left + text_x, y, 0, line->text, colour, 0.9f * a, 0.5f * a, sx, sy);
    }
    const MpChatLine* entry = &lines[num_lines];
    const float entry_at = ShownEntryY();
    if (chat_on || entry->text[0]) {
        const float a = alpha;
        DrawShadowed(left, entry_at, 0, ">", &kLocalColour, 0.6f * a, 0.25f * a, sx, sy);
        DrawShadowed(left + text_x - name_x, entry_at, 0, entry->text, &kLocalColour, 0.9f * a, 0.5f * a, sx, sy);
    }
    if (chat_on) {
        const float throb = EngMiscThrobEffect(&throb_phase, 4.0f * eng_main_frames_per_second, nullptr);
        font->SetColour(kLocalColour.r, kLocalColour.g, kLocalColour.b, 0.2f + 0.5f * throb);
        font->DrawStringAlign(cursor_x, entry_at, 0, 0, "_", 0);
    }
    font->SetScale(&saved);
    if (prepared) EngFontRestoreAfterDrawing();
    if (entered) device->RestoreAfter2D();
}

// The entry line is not reachable by this index. The pointer leads into lines, so its text changes
// when older lines are dropped.
const char* MpChat::GetChatEntryName(int index) const {
    if (index < 0 || index >= num_lines) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
        return nullptr;
    }
    return lines[index].name;
}

const char* MpChat::GetChatEntryText(int index) const {
    if (index < 0 || index >= num_lines) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
        return nullptr;
    }
    return lines[index].text;
}

// Gives the panel the list; it follows the newest line when it showed one of the newest two.
void MpChat::RefreshPanel() {
    if (!panel) return;
    const int last_shown = panel->GetLastDisplayedRow();
    const int first_shown = panel->GetFirstDisplayedRow();
    // With 10 rows the panel follows if row 8 or 9 was the last shown; with row 7 it returns to
    // the same first row.
    const char follow = last_shown >= panel->GetNumRows() - 2;
    panel->SetEntryCallback(num_lines, 2, -2, MpChat_FillTabPanelCB);
    panel->SetColumnWidthPercentage(0, 25);
    panel->SetColumnWidthPercentage(1, 75);
    panel->SetColumnTextAlign(0, 2);
    panel->SetColumnTextAlign(1, 0);
    if (follow) {
        panel->EnsureLastRowDisplayed();
    } else if (first_shown >= 0) {
        panel->SetFirstRowDisplayed(first_shown);
    }
}

const char* MpChat_FillTabPanelCB(int row, int column, MWinTabPanel* panel) {
    MpChat* chat = panel ? (MpChat*)panel->GetContext(1) : nullptr;
    if (!chat || row < 0 || row >= chat->GetNumLines()) return "";
    const MpChatLine* line = chat->GetLine(row);
    // Row 0 shows its name even with same_sender set, since the line before it may have been
    // dropped.
    if (column == 0) return (line->same_sender && row > 0) ? "" : line->name;
    if (column == 1) return line->text;
    return "";
}

const ColourRGBA* MpChat_GetTabPanelTextColoursCB(int row, int column, MWinTabPanel* panel) {
    // One buffer serves all calls: the result holds until the next call, so it must be used or
    // copied before that.
    static ColourRGBA colour;
    MpChat* chat = panel ? (MpChat*)panel->GetContext(1) : nullptr;
    if (!chat || !chat->GetPanel() || row < 0 || row >= chat->GetNumLines() || column < 0 || column > 1) {
        return nullptr;
    }
    colour = *MpChat::LineColour(chat->GetLine(row));
    colour.a = column == 0 ? 0.5f : 0.9f;
    return &colour;
}
