// EngWindow.h: the program's one main window: owner of the drawing device, its life cycle, display changes and input.
#pragma once

#include "EngTypes.h"
#include "EngWindowParms.h"

class EngProgram;
class EngDevice;

typedef struct _EngWindowRestrictResizingInfo {
    int min_width;
    int min_height;
    float min_ratio;  // width / height; 0 is no limit
    float max_ratio;
} EngWindowRestrictResizingInfo;

// A requested display change; valid 0 rejects it.
typedef struct _EngWindowResChangeSettings {
    char valid;
    char windowed;
    int width;
    int height;
    int bit_depth;
    int x;
    int y;
    int refresh_rate;
    int anti_aliasing;
    int multisample_type;
    int multisample_quality;
} EngWindowResChangeSettings;

// Modifier bits given to MsgsKeyModifiersChanged.
enum {
    ENG_MODIFIER_SHIFT = 1,
    ENG_MODIFIER_CONTROL = 2,
    ENG_MODIFIER_OPTION = 4,
    ENG_MODIFIER_COMMAND = 8
};

// Where a requested content rectangle goes on a desktop of the given size (the height already less its
// panels): a window is never larger than the desktop, its top stays below the top bar, and it is pushed back
// inside the desktop when it would reach past the right or bottom edge.
void EngWindowPlaceContent(int x, int y, int width, int height, int desktop_width, int desktop_height, int* left,
                           int* top, int* right, int* bottom);
// Brings a proposed content size inside the resize limits; horizontal tells which way the user drags.
// Returns 1 when the size had to change.
char EngWindowRestrictSize(const _EngWindowRestrictResizingInfo* limits, char horizontal, int* width, int* height);

class EngWindow {
public:
    EngWindow(EngProgram* program, const char* title);
    ~EngWindow();
    EngWindow(const EngWindow&) = delete;
    EngWindow& operator=(const EngWindow&) = delete;

    // Life cycle.
    char Create(EngCreateWindowParms* parms);
    void Destroy();
    char CreateGraphicsDevice();
    char DoCreateGraphicsDevice(char create_device);
    void DoDestroyGraphicsDevice(char destroy_device);
    void DestroyGraphicsDevice();
    // 255 leaves the windowed flag, values of 0 or below leave the others.
    void UpdateWindowVariables(char windowed, int width, int height, int bit_depth, int refresh_rate);
    void UpdateWindowVariables();
    char GetWindowEvents();
    char ProcessMessages();

    // Re-creation and display changes.
    void RecreateDeviceOnNextTick() { m_recreate_on_next_tick = 1; }
    char RecreateDevice();
    char ChangeDeviceType(_EngDeviceType type);
    char DoRecreateDevice(_EngDeviceType type);
    void ChangeDeviceResolutionOnNextTick(const _EngWindowResChangeSettings* settings, void (*callback)(void*),
                                          void* context);
    char DoChangeResolution();
    void SetVarsForFullscreenModeToggle(int windowed_width, int windowed_height, int windowed_bit_depth,
                                        int windowed_refresh, int windowed_x, int windowed_y, int full_width,
                                        int full_height, int full_bit_depth, int full_refresh);
    char ToggleFullscreenMode();
    void WindowResized(int width, int height);
    void GotActiveMsg(char active);
    void GotMinimizedMsg(char minimised);
    char PrepareDisplayForFullscreenOrWindowed(char windowed, int width, int height, int bit_depth, int refresh,
                                               char unused);
    void RestoreDisplayAfterFullscreenOrWindowed(char unused);
    void RestrictResizing(char on, const _EngWindowRestrictResizingInfo* limits);

    // Cursor and window; each does nothing until the platform window is ready.
    void SetCursorPos(int x, int y);
    void SetCursorPosRatioed(float x, float y);
    void GetCursorPos(int* x, int* y);
    void GetCursorPosRatioed(float* x, float* y);
    void GetCursorPosRatioedForOrientation(float* x, float* y);
    void TurnOffCursor();
    void TurnOnCursor();
    void SetTitle(const char* title);
    void Show(char show);
    // A window is made hidden and appears with the program's first drawn frame, so that it never shows an empty
    // picture while the graphics are made; a Show before that decides instead. Given the device, the window presents
    // its frame as it appears.
    void AppearWithFrame(EngDevice* frame = nullptr);
    char IsAppearPending() const { return m_appear_pending; }
    // The engine time at which the window appeared on the screen; 0 while it has not.
    double GetShownTime() const { return m_shown_time; }
    void Minimize(char minimise);
    char GetWindowPos(int* x, int* y);

    // Input messages to the program.
    void MsgsKeyDown(int code);
    void MsgsKeyUp(int code);
    void MsgsMouseMove(int x, int y);
    void MsgsMouseButtonPress(int button, char pressed, int clicks);
    void MsgsMouseWheelInput(int delta);
    void MsgsKeyModifiersChanged(int modifiers);
    // A key that typed text (ISO 8859-1): message 5 for its key code, then message 7 for each character.
    // Codes from 228 up are the engine's special keys, so a character there gives no message 5 of its own.
    void MsgsKeyDownWithText(int code, const unsigned char* text, int count);
    // A character typed in ISO 8859-1, for text that comes without a key of its own.
    void MsgsCharTyped(int character);
    void MsgsGotEvent(char kind) {}

    char IsMinimized() const { return m_minimised; }
    char IsActive() const { return m_active; }
    char IsShown() const { return m_shown; }
    char IsCursorVisible() const { return m_cursor_visible; }
    // 1 when a second click arrives as a double-click message.
    char SendsDoubleClicks() const { return m_double_click_messages; }
    EngDevice* GetDevice() const { return m_device; }
    const char* GetTitle() const { return m_title; }
    const EngCreateWindowParms* GetCreateWindowParms() const { return &m_parms; }

    // The Linux side (Engine/LINUX).
    char Create_LINUX(const EngCreateWindowParms* parms);
    char DoCreateWindow_LINUX(const EngCreateWindowParms* parms);
    void OnCreate_LINUX();
    void OnDestroy_LINUX();
    char EventsInit_LINUX();
    void EventsExit_LINUX();
    void EventsStopLoop_LINUX();
    void QuitMainLoop_LINUX();
    char EventsRunLoop_LINUX();
    char EventsRunLoopWithWait_LINUX(int sixtieths);
    char ProcessMessages_LINUX();
    // Handles one SDL event given as an opaque pointer; 1 when it was this window's.
    char EventsHandler_LINUX(const void* event);
    // The engine key code for an SDL key code, the ISO 8859-1 character it typed (0 for none) and the
    // modifier bits; 0 when the key has no engine code. Also updates the modifier slots.
    int MsgsConvertKey_LINUX(int sdl_keycode, int character, int modifiers);
    void SetCursorPos_LINUX(int x, int y);
    void GetCursorPos_LINUX(int* x, int* y);
    void TurnOffCursor_LINUX();
    void TurnOnCursor_LINUX();
    void UpdateWindowCorner_LINUX();
    char GetWindowPos_LINUX(int* x, int* y);
    void Show_LINUX(char show, EngDevice* frame = nullptr);
    void Minimize_LINUX(char minimise);
    void UpdateTitle_LINUX();
    void RestrictResizing_LINUX();
    void* GetPlatformWindow_LINUX() const { return m_sdl_window; }
    // The size of a resize burst still settling; 0 when none waits.
    char GetPendingResize_LINUX(int* width, int* height) const {
        if (width) *width = m_resize_width;
        if (height) *height = m_resize_height;
        return m_resize_pending;
    }

private:
    char MsgsSend(int type, int parm1, int parm2);
    void TellLoopInputArrived(char mouse_move);
    char RecreateWindowForMode(const char* caller);
    void ApplyPendingResize_LINUX(char force);

    EngProgram* m_program;
    char m_title[255];
    char m_active;
    char m_recreating_device;
    char m_recreate_on_next_tick;
    char m_changing_mode;
    // Windowed width, height, depth, refresh, x, y; full-screen width, height, depth, refresh.
    int m_toggle_targets[10];
    char m_cursor_visible;
    char m_shown;
    char m_appear_pending;
    double m_shown_time;
    char m_double_click_messages;
    char m_restrict_resizing;
    _EngWindowRestrictResizingInfo m_restrict_limits;
    _EngWindowResChangeSettings m_pending_change;
    char m_change_pending;
    void (*m_after_change_cb)(void*);
    void* m_after_change_context;
    EngDevice* m_device;
    char m_minimised;

    // Linux fields.
    void* m_sdl_window;
    EngUInt32 m_sdl_window_id;
    int m_corner_x;
    int m_corner_y;
    int m_cursor_x;
    int m_cursor_y;
    char m_events_stopped;
    char m_platform_ready;
    char m_resize_pending;
    int m_resize_width;
    int m_resize_height;
    double m_resize_time;  // engine time of the last size change of a burst
    int m_key_codes[512];  // engine code sent at key down, by SDL scancode, for the matching key up
    char m_key_command[512];  // the key went down with Command held
    int m_button_sent[8];  // engine button sent at press, by SDL button, for the matching release
    double m_last_wheel_time;
    int m_last_wheel_delta;

    EngCreateWindowParms m_parms;
};

// Takes one pending event of the main window without waiting and handles it; 0 when there was none.
char EngWindow_EventsRunLoop_LINUX();
// Starts SDL's video part once for the window and the display modes; 0 when it cannot start.
char EngWindowVideoReady_LINUX();

// Setting the window's content size directly is not built: logs and returns 0.
char SetWindowClientSize(int width, int height);

// Installs the window layer as the program object's link to its window.
void EngWindowInstallProgramLink();
