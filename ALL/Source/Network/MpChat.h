// MpChat.h: the network chat box: up to 29 received lines and the entry line, drawn over the picture or in a panel.
#pragma once

#include "EngTypes.h"

class EngFont;
class Game;
class MWin;
class MWinButton;
class MWinTabPanel;
struct _MWinButtonCallbackInfo;
struct _ColourRGBA;
struct _Dimension;

enum { MPCHAT_NAME_SIZE = 12, MPCHAT_TEXT_SIZE = 40, MPCHAT_MAX_LINES = 29 };

struct MpChatLine {
    char name[MPCHAT_NAME_SIZE];
    char text[MPCHAT_TEXT_SIZE];
    double time;
    float y;
    float alpha;
    char own;
    char colour;
    char same_sender;
};

// Where a typed line goes: the player's name, the text and the owner's context.
typedef void (*MpChatSendTextCB)(const char* name, const char* text, void* context);

class MpChat {
public:
    MpChat(Game* game, EngFont* font, MWin* mwin, char debug);
    ~MpChat();
    MpChat(const MpChat&) = delete;
    MpChat& operator=(const MpChat&) = delete;

    void InitVars();
    void Exit();
    char CreateGraphics() { return 1; }
    void DestroyGraphics() {}
    void Setup(const char* name, char keep_existing_name, char clear_lines);
    void ClearPlayerName() { player_name[0] = 0; }
    char IsPlayerNameSet() const { return player_name[0] != 0; }
    char IsOn() const { return chat_on; }
    void SetSendTextCB(MpChatSendTextCB cb, void* context, char echo);
    void SetButtons(MWinTabPanel* panel, MWinButton* entry, MWinButton* send);
    char SetSize(float value);
    char SetAlpha(float value);
    void SetFontScale(float* shadow_x, float* shadow_y);
    void ResolutionChanged();
    void IncomingChatText(const char* name, const char* text, char own);
    void NewLine(char send);
    char TurnOn();
    char ProcessInput(int type, EngInt32 parm1, EngInt32 parm2);
    char KeyCB(int key);
    char KeyUCharCB(int ch);
    void UpdateCurrentTextFromText(const char* text);
    char ButtonsCallback(MWinButton* button, const _MWinButtonCallbackInfo* info);
    void SendButtonCB();
    void EntryButtonCB(const _MWinButtonCallbackInfo* info);
    void TextUpdated();
    void Tick();
    void Render();
    char IsThereSomethingToRender() const { return overlay && (chat_on || num_lines > 0); }
    const char* GetChatEntryName(int index) const;
    const char* GetChatEntryText(int index) const;
    void UpdateChatTextPositions();

    // Read by the owners and the tests.
    int GetNumLines() const { return num_lines; }
    const MpChatLine* GetLine(int slot) const { return slot >= 0 && slot <= num_lines ? &lines[slot] : nullptr; }
    const MpChatLine* GetEntryLine() const { return &lines[num_lines]; }
    const char* GetPlayerName() const { return player_name; }
    char IsOverlay() const { return overlay; }
    float GetSize() const { return size; }
    float GetAlpha() const { return alpha; }
    float GetLineHeight() const { return line_height; }
    float GetEntryY() const { return entry_y; }
    // The first line's y without limits (640 x 480).
    float GetTop() const { return top; }
    // Over a screen whose panels start below the title bar, the box keeps above y (640 x 480; 0: no limit): it
    // shows the newest lines that fit there, with the open entry line as its last row.
    void SetLinesBottom(float y) { lines_bottom = y; }
    // With a bottom set, the box's first row starts at y instead of the usual top (0: the usual top).
    void SetLinesTop(float y) { lines_top = y; }
    // Where a line (num_lines: the entry line) is drawn, names and text, as the limits leave the box (640 x 480);
    // 0 when it is not drawn.
    char GetShownLineArea(int index, _Dimension* out);
    // The right edge of the widest of the box's lines and its entry line, wherever they are drawn; 0 without any.
    float GetLinesRight();
    // The first line drawn, each drawn line's y and the entry line's y, as the limit leaves them.
    int FirstShownLine() const;
    float ShownTop() const;
    float ShownLineY(int index) const;
    float ShownEntryY() const;
    MWinTabPanel* GetPanel() const { return panel; }
    // A line's colour (own lines pick the local colour); the panel callbacks and the overlay share it.
    static const _ColourRGBA* LineColour(const MpChatLine* line);

private:
    void MoveTextsDown();
    void MakeRoom(int count);
    void SetPositions();
    void RefreshPanel();
    char CheckIfLineTooLong();
    void UpdateCursorX();
    float MeasureAtChatScale(const char* text);
    void DrawShadowed(float x, float y, char align, const char* text, const _ColourRGBA* colour, float shadow_a,
                      float colour_a, float sx, float sy);

    char debug;
    Game* game;
    EngFont* font;
    MpChatSendTextCB send_text_cb;
    void* send_text_context;
    char lines_from_top;
    char echo_own_lines;
    char chat_on;
    MpChatLine lines[MPCHAT_MAX_LINES + 1];
    int num_lines;
    int cursor;
    float left;
    float top;
    float line_height;
    float text_x;
    float name_x;
    float cursor_x;
    float entry_y;
    float lines_bottom;
    float lines_top;
    double last_key_time;
    char check_line_length;
    char player_name[MPCHAT_NAME_SIZE];
    MpChatLine spare[2];
    MWinTabPanel* panel;
    MWinButton* entry_button;
    MWinButton* send_button;
    char overlay;
    float size;
    float alpha;
    float throb_phase;
};

// The tab panel's callbacks in panel mode; the panel's context is the chat.
const char* MpChat_FillTabPanelCB(int row, int column, MWinTabPanel* panel);
const _ColourRGBA* MpChat_GetTabPanelTextColoursCB(int row, int column, MWinTabPanel* panel);
