// MWinTypes.h: the GUI toolkit's shared types: ids, control kinds, drawing states, the callback record, the
// window creation record and the callback signatures.
#pragma once

#include "EngTypes.h"

class MWin;
class MWinButton;
class MWinWindow;
class MWinCollection;
class MWinDesktop;
class MWinScreens;

enum {
    MWIN_ID_SIZE = 32,
    MWIN_NUM_LAYOUTS = 5,
    MWIN_VIRTUAL_WIDTH = 640,
    MWIN_VIRTUAL_HEIGHT = 480,
    MWIN_FILENAME_SIZE = 256,
    MWIN_TOKEN_SIZE = 64,
    MWIN_NUM_STD_TEXBUTS = 33,
    MWIN_MAX_TEXTURES = 64,
    MWIN_MAX_TEXBUTS = 256,
    MWIN_MAX_USER_FONTS = 8,
    MWIN_CENTRE_POS = -9999
};

// Reserved ids: the kind's standard texture button, no background, the standard font and no font.
extern const char mwt_default_id[];
extern const char mwt_none_id[];
extern const char mwf_default_id[];
extern const char mwf_none_id[];
extern const char mwf_standard_record_id[];

typedef enum _MWinButtonType {
    MWIN_BUTTON_INVALID = -1,
    MWIN_BUTTON_TITLE = 0,
    MWIN_BUTTON_PUSH = 1,
    MWIN_BUTTON_STATIC = 2,
    MWIN_BUTTON_TEXT_EDIT = 3,
    MWIN_BUTTON_HORZ_SCROLLBAR = 4,
    MWIN_BUTTON_VERT_SCROLLBAR = 5,
    MWIN_BUTTON_LIST = 6,
    MWIN_BUTTON_CHECKBOX = 7,
    MWIN_BUTTON_CHOICE = 8,
    MWIN_BUTTON_PANEL = 9,
    MWIN_BUTTON_COLOUR = 10,
    MWIN_BUTTON_PIE = 11,
    MWIN_BUTTON_GRAPH = 12,
    MWIN_BUTTON_SCRIPT = 13,
    MWIN_BUTTON_TABLE = 14,
    MWIN_BUTTON_RANGE = 15,
    MWIN_BUTTON_FRAME = 16,
    MWIN_NUM_BUTTON_TYPES = 17
} MWinButtonType;

typedef enum _MWinTextureState {
    MWIN_TS_NONE = -1,
    MWIN_TS_NORMAL = 0,
    MWIN_TS_HIGHLIGHTED = 1,
    MWIN_TS_PRESSED = 2,
    MWIN_TS_DISABLED = 3,
    MWIN_NUM_TEXTURE_STATES = 4
} MWinTextureState;

typedef enum _MWinTextAlign { MWIN_ALIGN_LEFT = 0, MWIN_ALIGN_CENTRE = 1, MWIN_ALIGN_RIGHT = 2 } MWinTextAlign;

typedef enum _MWinSoundEvent {
    MWIN_SOUND_CLICK = 0,
    MWIN_SOUND_KEY = 1,
    MWIN_SOUND_CHANGE = 2,
    MWIN_SOUND_OVER = 3
} MWinSoundEvent;

typedef enum _MWinRenderStage {
    MWIN_RENDER_BEFORE_GUI = 0,
    MWIN_RENDER_BEFORE_POPUP = 1,
    MWIN_RENDER_AFTER_ALL = 2
} MWinRenderStage;

// A fixed underlying type, so that any number a caller passes is a value the setter can check and refuse.
typedef enum _MWinClearMethod : int {
    MWIN_CLEAR_NONE = 0,
    MWIN_CLEAR_COLOUR = 1,
    MWIN_CLEAR_COLOUR_AND_DEPTH = 2,
    MWIN_CLEAR_BACKGROUND_IMAGE = 3
} MWinClearMethod;

// Type 1 takes over its collection: only windows of type 1 are active and take the mouse while one is shown.
typedef enum _MWinWindowType { MWIN_WINDOW_NORMAL = 0, MWIN_WINDOW_TOP = 1 } MWinWindowType;

typedef enum _MWinButtonTextEditType {
    MWIN_TEXT_EDIT_TEXT = 0,
    MWIN_TEXT_EDIT_NUMBER = 1,
    MWIN_TEXT_EDIT_IP_ADDRESS = 2,
    MWIN_TEXT_EDIT_EMAIL = 3
} MWinButtonTextEditType;

// The queued message's number: 0 calls the button's callback; other numbers are kept and ignored.
typedef int MWinMessageNum;

// The standard texture buttons the controls draw with by default.
enum {
    MWIN_STD_WIN_BACK = 0,
    MWIN_STD_WIN_TITLE = 1,
    MWIN_STD_BUTTON_HIDE = 2,
    MWIN_STD_BUTTON_BACK = 3,
    MWIN_STD_BUTTON_BACK2 = 4,
    MWIN_STD_LEFT_ARROW = 5,
    MWIN_STD_RIGHT_ARROW = 6,
    MWIN_STD_UP_ARROW = 7,
    MWIN_STD_DOWN_ARROW = 8,
    MWIN_STD_SCROLL_BUTTON = 9,
    MWIN_STD_SCROLL_BACK = 10,
    MWIN_STD_VSCROLL_BUTTON = 11,
    MWIN_STD_VSCROLL_BACK = 12,
    MWIN_STD_LIST_OPEN_MAIN = 13,
    MWIN_STD_LIST_OPEN_TOP = 14,
    MWIN_STD_LIST_OPEN_BOT = 15,
    MWIN_STD_LIST_OPEN_SEL = 16,
    MWIN_STD_CHECK_BUTTON = 17,
    MWIN_STD_UNCHECK_BUTTON = 18,
    MWIN_STD_TAB_PANEL_HEADING = 19,
    MWIN_STD_TAB_PANEL_VERT_DIV = 20,
    MWIN_STD_TAB_PANEL_ROW_BACK1 = 21,
    MWIN_STD_TAB_PANEL_ROW_BACK2 = 22,
    MWIN_STD_TAB_PANEL_ROW_SEL = 23,
    MWIN_STD_TAB_PANEL_ROW_EMPTY = 24,
    MWIN_STD_BACK_HEADING = 25,
    MWIN_STD_BACK_MAIN = 26,
    MWIN_STD_PUSH_BUTTON = 27,
    MWIN_STD_TEXT_EDIT = 28,
    MWIN_STD_CHOICE = 29,
    MWIN_STD_PANEL = 30,
    MWIN_STD_BLACK = 31,
    MWIN_STD_WHITE = 32
};

// Everything a control's callback learns of the event; zeroed, then filled by the control that sends it.
typedef struct _MWinButtonCallbackInfo {
    char button_id[MWIN_ID_SIZE];
    char window_id[MWIN_ID_SIZE];
    MWinButton* button;
    EngInt8 text_edit_event;
    EngInt8 scrollbar_flag;
    double scrollbar_value;
    EngInt8 list_event;
    int list_position;
    EngInt8 checkbox_state;
    int choice_item;
    EngInt8 choice_flag;
    int panel_event;
    int panel_position;
    EngInt8 panel_flag;
    EngInt8 colour_flag;
    int table_row;
    EngInt8 table_selected_state;
    EngInt8 table_heading_clicked;
    EngInt8 table_extra_flag;
    EngInt8 range_flag;
} MWinButtonCallbackInfo;

// A window's description; screens zero it and set what they need.
typedef struct _MWinWindowCreateInfo {
    MWinWindowType type;
    float x, y, w, h;
    int drag_mode;
    char has_hide_button;
    char has_extra_button;
    char has_title_bar;
    char title[256];
    char title_texbut_id[MWIN_ID_SIZE];
    char back_texbut_id[MWIN_ID_SIZE];
    char title_font_id[MWIN_ID_SIZE];
    char hide_text[MWIN_ID_SIZE];
    char hide_texbut_id[MWIN_ID_SIZE];
    char extra_text[MWIN_ID_SIZE];
    char extra_texbut_id[MWIN_ID_SIZE];
} MWinWindowCreateInfo;

// The callback forms a control can hold: 1 with two values, 2 with two values and a context, 3 plain, 4 with a
// context.
typedef void (*MWinButtonCB1)(MWin* mwin, MWinButtonCallbackInfo* info, int value1, int value2);
typedef void (*MWinButtonCB2)(MWin* mwin, MWinButtonCallbackInfo* info, int value1, int value2, void* context);
typedef void (*MWinButtonCB3)();
typedef void (*MWinButtonCB4)(void* context);
typedef char (*MWinButtonWheelCB)(int delta);
typedef char (*MWinButtonKeyDownCB)(int key, MWinButton* button);
typedef void (*MWinButtonRenderCB)(MWinButton* button, _Dimension* area, MWinTextureState state, int value,
                                   void* context);
// The text of item n of a list, choice or panel.
typedef const char* (*MWinItemTextCB)(int item, MWinButton* button, void* context);

typedef void (*MWinSoundCB)(MWinSoundEvent event, void* context);
typedef void (*MWinGetCursorPosCB)(int* x, int* y, void* context1, void* context2);
typedef char (*MWinWindowKeyDownCB)(int key, MWinWindow* window);

// The answer of every popup: 1 OK or Yes, 0 Cancel (also the No of a yes/no popup), 2 No, 3 Extra.
typedef void (*MWinPopupCallback)(MWin* mwin, char result, void* context);
typedef void (*MWinPopupPanelSelCB)(MWin* mwin, int entry, void* context);
