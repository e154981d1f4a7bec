// SWin.h: a small native window outside the game's own window, with up to 24 controls (static texts, push
// buttons, edit texts, pop-up lists and pictures), run by the owner's polling loop or by the platform's loop.
#pragma once

#include "EngGui.h"
#include "EngTypes.h"

class SWin;

typedef enum _SWinButtonType {
    SWIN_GROUP_FRAME = 0,
    SWIN_STATIC_TEXT = 1,
    SWIN_PUSH_BUTTON = 2,
    SWIN_EDIT_TEXT = 3,
    // A choice is made as a pop-up list.
    SWIN_CHOICE = 4,
    SWIN_LIST = 6,
    SWIN_PICTURE = 7
} SWinButtonType;

typedef enum _SWinTextAlign {
    SWIN_ALIGN_LEFT = 0,
    SWIN_ALIGN_CENTRE = 1,
    SWIN_ALIGN_RIGHT = 2
} SWinTextAlign;

typedef struct _SWinCreateInfo {
    // A negative x or y centres the window on the desktop on that axis.
    EngInt32 x, y;
    EngInt32 width, height;
    ColourRGBA background;
} SWinCreateInfo;

typedef void (*SWinPushCB)(SWin* win);
typedef void (*SWinListCB)(SWin* win, int selection);
typedef void (*SWinChoiceCB)(SWin* win, char selection);
// The text of list entry n.
typedef const char* (*SWinListStrCB)(int n, void* context);

enum {
    SWIN_MAX_BUTTONS = 24,
    SWIN_ENTRY_SIZE = 256
};

// Every control sends this command plus its index.
#define SWIN_COMMAND_BASE ENG_FOURCC('S', 'W', 'B', 'T')

typedef struct _SWinButton {
    SWinButtonType type;
    int x, y, width, height;
    SWinPushCB push_cb;
    int num_entries;
    SWinListCB list_cb;
    SWinChoiceCB choice_cb;
    int selection;
    int* int_var;
    char* char_var;
    EngGuiControl* control;
} SWinButton;

class SWin {
public:
    SWin();
    ~SWin();
    SWin(const SWin&) = delete;
    SWin& operator=(const SWin&) = delete;

    char CreateMainWindow(const SWinCreateInfo* info);
    char GetSize(int* width, int* height);
    // Runs the platform's event loop until QuitWindowLoop.
    char RunWindowLoop();
    void QuitWindowLoop();
    // One poll: 0 once quit was requested (or without a window), 1 when no event waited, 2 after handling one.
    char ProcessAnyWindowsMessages();
    void DestroyMainWindow();
    char IsCreated() const { return m_created ? 1 : 0; }
    char IsQuitRequested() const { return m_quit ? 1 : 0; }
    int GetNumButtons() const { return m_num_buttons; }
    // The platform control of a button (null for a bad index), and the window, for tests that use them.
    EngGuiControl* GetButtonControl(int index) const {
        return index >= 0 && index < m_num_buttons ? m_buttons[index].control : nullptr;
    }
    EngGuiDialog* GetWindow() const { return m_window; }

    // Adding controls: each gives the new control's index, or -1.
    int AddButtonToWindow(SWinButtonType type, int x, int y, int width, int height, const char* text);
    int AddTextButtonToWindow(int x, int y, int width, int height, const char* text, SWinTextAlign align);
    int AddPushButtonToWindow(int x, int y, int width, int height, const char* text, SWinPushCB cb);
    int AddListButtonToWindow(int x, int y, int width, int height, int count, const char (*entries)[SWIN_ENTRY_SIZE],
                              SWinListCB cb);
    int AddChoiceButtonToWindow(int x, int y, int width, int height, int count,
                                const char (*entries)[SWIN_ENTRY_SIZE], SWinChoiceCB cb);
    int AddPictureButtonToWindow(int x, int y, int width, int height, const char* file);
    // Creates nothing and gives 0.
    int AddGroupFrameToWindow(int x, int y, int width, int height, const char* text);

    void PushButtonSetCallback(int index, SWinPushCB cb);
    void SetDefaultPushButton(int index);
    void EnableButton(int index, char enable);
    void EnableButton(int index) { EnableButton(index, 1); }
    void DisableButton(int index) { EnableButton(index, 0); }
    void Show(int index, char show);
    void Show(int index) { Show(index, 1); }
    void HideButton(int index) { Show(index, 0); }
    char GetButtonPos(int index, int* x, int* y, int* width, int* height);
    // A negative value keeps the old one.
    void MoveButton(int index, int x, int y, int width, int height);
    char SetButtonText(int index, const char* text);
    char GetButtonText(int index, char* buffer, int size);
    char SetButtonTextAlign(int index, int align);

    char ListSetStrs(int index, int count, const char (*entries)[SWIN_ENTRY_SIZE]);
    char ChoiceSetStrs(int index, int count, const char (*entries)[SWIN_ENTRY_SIZE]) {
        return ListSetStrs(index, count, entries);
    }
    char ListSetStrsCallback(int index, int count, SWinListStrCB cb, void* context);
    void ListSetCallback(int index, SWinListCB cb);
    void ListSetCharCallback(int index, SWinChoiceCB cb);
    void ChoiceSetCallback(int index, SWinChoiceCB cb) { ListSetCharCallback(index, cb); }
    void ListSetSel(int index, int selection);
    void ChoiceSetSel(int index, char selection) { ListSetSel(index, selection); }
    int ListGetSel(int index);
    char ChoiceGetSel(int index) { return (char)ListGetSel(index); }
    void ListRegisterIntVariable(int index, int* variable);
    void ListRegisterCharVariable(int index, char* variable);
    void ChoiceRegisterCharVariable(int index, char* variable) { ListRegisterCharVariable(index, variable); }
    char ChoiceCleanup(int index) { return 1; }
    char PictureSetFromFile(int index, const char* file);

    // The window's command handler: a control's command, the quit key or the close request.
    static char CommandHandler(EngGuiDialog* dialog, const EngGuiEvent* event, void* context);

private:
    char Valid(int index, const char* caller);
    bool IsList(int index) const;
    int AddPopup(SWinButtonType type, int x, int y, int width, int height, int count,
                 const char (*entries)[SWIN_ENTRY_SIZE], SWinListCB list_cb, SWinChoiceCB choice_cb);
    char FillList(int index, int count, const char (*entries)[SWIN_ENTRY_SIZE], SWinListStrCB cb, void* context,
                  const char* caller);
    void HandleCommand(int index);

    bool m_created;
    float m_x, m_y, m_width, m_height;
    // When above 1, every control and the window grow by it (nothing sets it yet).
    float m_size_factor;
    bool m_quit;
    int m_num_buttons;
    SWinButton m_buttons[SWIN_MAX_BUTTONS];
    EngGuiDialog* m_window;
    bool m_in_platform_loop;
};
