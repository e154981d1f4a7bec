// SWin.cpp: the small native window: its placement on the desktop, its controls by index, the commands they
// send, and the polling and platform loops.
#include "SWin.h"

#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngLanguages.h"
#include "EngPlatform.h"

namespace {

// Static texts sit a little lower so that their first line lines up with a button's title.
const int kStaticTextDrop = 3;

const char kCreateName[] = "SWin::CreateMainWindow";

// Places a span of size inside a space: negative start centres it, and it is moved back inside the far edge.
int Place(int start, int size, int space) {
    // Centring comes first, so a centred span also passes the far-edge test. In a space of 640,
    // size 200 with start -1 gives (640 - 200) / 2 = 220, and start 500 would end at 700, so it
    // moves back to 440.
    if (start < 0) {
        start = (space - size) / 2;
    }
    if (start + size > space) {
        start = space - size;
    }
    // Catches a span larger than its space: size 700 in 640 is centred at -30, pulled back to -60
    // by the far-edge test and then set to 0, so the near edge stays in view and the far one is
    // cut off.
    return start < 0 ? 0 : start;
}

}  // namespace

// Makes no native window; that waits for CreateMainWindow. A size factor of exactly 1 keeps the
// scaling branches, which test for more than 1, out of use.
SWin::SWin()
    : m_created(false),
      m_x(0),
      m_y(0),
      m_width(0),
      m_height(0),
      m_size_factor(1.0f),
      m_quit(false),
      m_num_buttons(0),
      m_window(nullptr),
      m_in_platform_loop(false) {
    memset(m_buttons, 0, sizeof(m_buttons));
}

SWin::~SWin() {
    if (m_created) {
        DestroyMainWindow();
    }
}

char SWin::CreateMainWindow(const SWinCreateInfo* info) {
    // The tests run in order, so info is known to be there before anything reads it. A second
    // window is refused until DestroyMainWindow, because m_window holds one pointer and the first
    // window would be lost.
    if (!DebugCheckOk(info != nullptr, kCreateName, "No info specified") ||
        !DebugCheckOk(!m_created, kCreateName, "Window already created")) {
        return 0;
    }
    int desktop_width = 0, desktop_height = 0;
    if (!EngMiscGetDesktopDimensions(nullptr, nullptr, &desktop_width, &desktop_height, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No desktop size");
        return 0;
    }
    // The size is cut to the desktop before placing. On a 1920 x 1080 desktop, a request for 800 x
    // 630 at -1, -1 becomes 800 x 600, which Place then centres at 560, 240.
    int width = info->width < desktop_width ? info->width : desktop_width;
    int height = info->height - 30 < desktop_height ? info->height - 30 : desktop_height;
    if (m_size_factor > 1.0f) {
        width = (int)(width * m_size_factor);
        height = (int)(height * m_size_factor);
    }
    // Placed after scaling, since both centring and the far-edge test need the final size.
    int x = Place(info->x, width, desktop_width);
    int y = Place(info->y, height, desktop_height);
    // The object's own address goes along as the context, and CommandHandler casts it back to
    // reach the controls. The SWin must therefore stay alive and in place for as long as its
    // window can send events.
    m_window = EngGuiCreateWindow(EngLanguagesGetStringIfExists("SWIN", "SWIN"), x, y, width, height,
                                  CommandHandler, this);
    if (!m_window) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "CreateNewWindow() Failed");
        return 0;
    }
    // The size is recorded once, here; AddButtonToWindow places controls against it and GetSize
    // reports it.
    m_x = (float)x;
    m_y = (float)y;
    m_width = (float)width;
    m_height = (float)height;
    EngGuiShowWindow(m_window);
    // Clears what an earlier window left behind: DestroyMainWindow keeps m_quit and the button
    // records, and a quit flag still set would make ProcessAnyWindowsMessages give 0 at its first
    // call.
    m_num_buttons = 0;
    memset(m_buttons, 0, sizeof(m_buttons));
    m_quit = false;
    m_created = true;
    return 1;
}

char SWin::GetSize(int* width, int* height) {
    if (!m_created) {
        return 0;
    }
    // Either pointer may be null when the caller wants one value. Without a window both outputs
    // stay untouched.
    if (width) *width = (int)m_width;
    if (height) *height = (int)m_height;
    return 1;
}

char SWin::RunWindowLoop() {
    if (!m_created) {
        return 0;
    }
    // Set before the loop starts, because a command handled inside it may call QuitWindowLoop,
    // which looks at this flag to know that there is a platform loop to end. It is cleared again
    // afterwards in case the loop returned by another way.
    m_in_platform_loop = true;
    EngGuiDoDialog(&m_window, 0, 0);
    m_in_platform_loop = false;
    return 1;
}

void SWin::QuitWindowLoop() {
    // Serves both ways of running the window: the flag stops an owner that polls, and the platform
    // loop, if one is running, is ended as well. Clearing m_in_platform_loop first keeps a second
    // call from ending the same loop twice.
    m_quit = true;
    if (m_in_platform_loop) {
        m_in_platform_loop = false;
        EngGuiEndDialogLoop(m_window);
    }
}

char SWin::ProcessAnyWindowsMessages() {
    if (!m_created || m_quit) {
        return 0;
    }
    if (!EngGuiProcessPendingEvent()) {
        return 1;
    }
    // The event just handled may have reached CommandHandler and asked to quit, so the flag is
    // read again; the owner then learns of it in this poll and not in the next.
    return m_quit ? 0 : 2;
}

void SWin::DestroyMainWindow() {
    if (m_window) {
        EngGuiDestroyDialog(&m_window);
    }
    // With the flag down and the count at 0, each old index fails Valid and GetButtonControl gives
    // null for it. m_quit is left alone, so IsQuitRequested still answers after the window is
    // gone.
    m_created = false;
    m_num_buttons = 0;
}

// The common guard of the methods that take an index. It gets the caller's name so that the error
// names the method that was misused, and the index is tested only once a window is known to exist.
char SWin::Valid(int index, const char* caller) {
    return DebugCheckOk(m_created, caller, "No window") &&
           DebugCheckOk(index >= 0 && index < m_num_buttons, caller, "Invalid button %d", index);
}

// Reads the record without a range check, so the index must have passed Valid, or the command
// range test in CommandHandler, beforehand.
bool SWin::IsList(int index) const {
    return m_buttons[index].type == SWIN_LIST || m_buttons[index].type == SWIN_CHOICE;
}

int SWin::AddButtonToWindow(SWinButtonType type, int x, int y, int width, int height, const char* text) {
    if (!DebugCheckOk(m_created, __PRETTY_FUNCTION__, "No window") ||
        !DebugCheckOk(m_num_buttons < SWIN_MAX_BUTTONS, __PRETTY_FUNCTION__, "Too many buttons")) {
        return -1;
    }
    // Clips and places the control inside the window by the same rules as the window on the
    // desktop. In a window 400 wide, a width of 100 goes to 150 for x = -1 and to 300 for x = 350.
    int win_width = (int)m_width, win_height = (int)m_height;
    width = width < win_width ? width : win_width;
    height = height < win_height ? height : win_height;
    x = Place(x, width, win_width);
    y = Place(y, height, win_height);
    if (m_size_factor > 1.0f) {
        x = (int)(x * m_size_factor);
        y = (int)(y * m_size_factor);
        width = (int)(width * m_size_factor);
        height = (int)(height * m_size_factor);
    }
    // The index is needed before the control exists, as it is part of the control's command. The
    // count rises only after success, so a failed creation uses up no slot and the next control
    // gets the same index.
    int index = m_num_buttons;
    EngGuiControlKind kind;
    switch (type) {
        case SWIN_STATIC_TEXT: kind = ENG_GUI_STATIC_TEXT; break;
        case SWIN_PUSH_BUTTON: kind = ENG_GUI_PUSH_BUTTON; break;
        case SWIN_EDIT_TEXT: kind = ENG_GUI_EDIT_TEXT; break;
        // Choices and lists are the same pop-up to the platform; the type kept in the record tells
        // them apart, and IsList accepts both.
        case SWIN_CHOICE:
        case SWIN_LIST: kind = ENG_GUI_POPUP; break;
        case SWIN_PICTURE: kind = ENG_GUI_PICTURE; break;
        // SWIN_GROUP_FRAME ends here too, before anything has been created.
        default:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown button type %d", (int)type);
            return -1;
    }
    // The drop goes to the platform alone; the record keeps the y without it. A text at y = 40 is
    // drawn at 43 but reported as 40, so handing GetButtonPos values back to MoveButton does not
    // push it down by 3 each time.
    int drop = type == SWIN_STATIC_TEXT ? kStaticTextDrop : 0;
    EngGuiControl* control =
        EngGuiCreateControl(m_window, kind, x, y + drop, width, height, text, SWIN_COMMAND_BASE + (EngUInt32)index);
    if (!control) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create button.");
        return -1;
    }
    SWinButton* b = &m_buttons[index];
    // Leaves the callbacks and bound variables null, which HandleCommand and ListSetSel test
    // before using them.
    memset(b, 0, sizeof(*b));
    b->type = type;
    b->x = x;
    b->y = y;
    b->width = width;
    b->height = height;
    b->control = control;
    m_num_buttons++;
    return index;
}

int SWin::AddTextButtonToWindow(int x, int y, int width, int height, const char* text, SWinTextAlign align) {
    int index = AddButtonToWindow(SWIN_STATIC_TEXT, x, y, width, height, text);
    // The alignment's result is not passed on: the caller gets the index of the new text even if
    // the alignment was refused.
    if (index >= 0) {
        SetButtonTextAlign(index, align);
    }
    return index;
}

int SWin::AddPushButtonToWindow(int x, int y, int width, int height, const char* text, SWinPushCB cb) {
    int index = AddButtonToWindow(SWIN_PUSH_BUTTON, x, y, width, height, text);
    if (index >= 0) {
        // May be null, in which case HandleCommand takes the press and does nothing.
        m_buttons[index].push_cb = cb;
    }
    return index;
}

int SWin::AddPopup(SWinButtonType type, int x, int y, int width, int height, int count,
                   const char (*entries)[SWIN_ENTRY_SIZE], SWinListCB list_cb, SWinChoiceCB choice_cb) {
    int index = AddButtonToWindow(type, x, y, width, height, nullptr);
    // The entries are needed at once: a null array or a count below 1 makes ListSetStrs fail. The
    // callbacks are stored after the filling, and FillList calls none itself.
    if (index < 0 || !ListSetStrs(index, count, entries)) {
        return -1;
    }
    m_buttons[index].list_cb = list_cb;
    m_buttons[index].choice_cb = choice_cb;
    return index;
}

int SWin::AddListButtonToWindow(int x, int y, int width, int height, int count,
                                const char (*entries)[SWIN_ENTRY_SIZE], SWinListCB cb) {
    return AddPopup(SWIN_LIST, x, y, width, height, count, entries, cb, nullptr);
}

int SWin::AddChoiceButtonToWindow(int x, int y, int width, int height, int count,
                                  const char (*entries)[SWIN_ENTRY_SIZE], SWinChoiceCB cb) {
    return AddPopup(SWIN_CHOICE, x, y, width, height, count, entries, nullptr, cb);
}

int SWin::AddPictureButtonToWindow(int x, int y, int width, int height, const char* file) {
    int index = AddButtonToWindow(SWIN_PICTURE, x, y, width, height, nullptr);
    if (index < 0 || !PictureSetFromFile(index, file)) {
        return -1;
    }
    return index;
}

int SWin::AddGroupFrameToWindow(int, int, int, int, const char*) {
    return 0;
}

void SWin::PushButtonSetCallback(int index, SWinPushCB cb) {
    if (Valid(index, __PRETTY_FUNCTION__) &&
        DebugCheckOk(m_buttons[index].type == SWIN_PUSH_BUTTON, __PRETTY_FUNCTION__, "Not a push button")) {
        m_buttons[index].push_cb = cb;
    }
}

void SWin::SetDefaultPushButton(int index) {
    if (Valid(index, __PRETTY_FUNCTION__) &&
        DebugCheckOk(m_buttons[index].type == SWIN_PUSH_BUTTON, __PRETTY_FUNCTION__, "Not a push button")) {
        EngGuiSetDefaultButton(m_buttons[index].control);
    }
}

void SWin::EnableButton(int index, char enable) {
    if (Valid(index, __PRETTY_FUNCTION__)) {
        EngGuiEnableControl(m_buttons[index].control, enable);
    }
}

void SWin::Show(int index, char show) {
    if (Valid(index, __PRETTY_FUNCTION__)) {
        EngGuiGuiShowControl(m_buttons[index].control, show);
    }
}

char SWin::GetButtonPos(int index, int* x, int* y, int* width, int* height) {
    if (!Valid(index, __PRETTY_FUNCTION__)) {
        return 0;
    }
    // These are the values after clipping, placing and scaling, so they can differ from those
    // given when the control was added.
    const SWinButton& b = m_buttons[index];
    if (x) *x = b.x;
    if (y) *y = b.y;
    if (width) *width = b.width;
    if (height) *height = b.height;
    return 1;
}

void SWin::MoveButton(int index, int x, int y, int width, int height) {
    if (!Valid(index, __PRETTY_FUNCTION__)) {
        return;
    }
    // Takes the values as they are, without the centring, clipping and scaling of
    // AddButtonToWindow; a negative x or y means "keep" here, not "centre".
    SWinButton* b = &m_buttons[index];
    if (x >= 0) b->x = x;
    if (y >= 0) b->y = y;
    if (width >= 0) b->width = width;
    if (height >= 0) b->height = height;
    int drop = b->type == SWIN_STATIC_TEXT ? kStaticTextDrop : 0;
    EngGuiMoveControl(b->control, b->x, b->y + drop, b->width, b->height);
}

char SWin::SetButtonText(int index, const char* text) {
    if (!Valid(index, __PRETTY_FUNCTION__)) {
        return 0;
    }
    SWinButtonType type = m_buttons[index].type;
    // Pop-ups get their texts through FillList and pictures their content through
    // PictureSetFromFile, so both are turned away here.
    if (!DebugCheckOk(type == SWIN_PUSH_BUTTON || type == SWIN_STATIC_TEXT || type == SWIN_EDIT_TEXT,
                      __PRETTY_FUNCTION__, "Only supported for push button,static and edit text buttons") ||
        !DebugCheckOk(m_buttons[index].control != nullptr, __PRETTY_FUNCTION__, "No button")) {
        return 0;
    }
    return EngGuiSetEditableTextString2(m_buttons[index].control, text);
}

char SWin::GetButtonText(int index, char* buffer, int size) {
    if (!Valid(index, __PRETTY_FUNCTION__)) {
        return 0;
    }
    SWinButtonType type = m_buttons[index].type;
    if (!DebugCheckOk(type == SWIN_STATIC_TEXT || type == SWIN_EDIT_TEXT, __PRETTY_FUNCTION__,
                      "Only supported for Edit buttons")) {
        return 0;
    }
    return EngGuiGetEditableTextString(m_buttons[index].control, buffer, size) != 0 ? 1 : 0;
}

char SWin::SetButtonTextAlign(int index, int align) {
    if (!Valid(index, __PRETTY_FUNCTION__) || align < SWIN_ALIGN_LEFT || align > SWIN_ALIGN_RIGHT) {
        return 0;
    }
    if (!EngGuiSetTextAlign(m_buttons[index].control, align)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem setting the alignment <%d>", align);
    }
    return 1;
}

char SWin::FillList(int index, int count, const char (*entries)[SWIN_ENTRY_SIZE], SWinListStrCB cb, void* context,
                    const char* caller) {
    // Shared by ListSetStrs and ListSetStrsCallback. Each passes one source, either entries or cb,
    // with the other null, and has already checked it, so the loop below can choose by entries
    // alone.
    if (!Valid(index, caller) || !DebugCheckOk(IsList(index), caller, "Not a list button") ||
        !DebugCheckOk(count >= 1, caller, "No entries")) {
        return 0;
    }
    EngGuiMenu* menu = nullptr;
    if (!EngGuiGetPopupButtonMenu(m_buttons[index].control, &menu)) {
        DebugErrorAlt(caller, "Could not create popup menu");
        return 0;
    }
    // Emptied first, so that a new set of strings replaces the old one and is not added after it.
    EngGuiResetMenu(menu);
    for (int i = 0; i < count; i++) {
        const char* text = entries ? entries[i] : cb(i, context);
        // A null text still adds an empty entry. Skipping it would shift the later ones, and a
        // selection would no longer match the caller's own numbering.
        EngGuiAddStringToMenu(menu, text ? text : "");
    }
    m_buttons[index].num_entries = count;
    // Back to the first entry, since the old selection may lie beyond the new count. Unlike
    // ListSetSel, this runs no callback.
    m_buttons[index].selection = 0;
    EngGuiSetPopupControlCurrentSelection(m_buttons[index].control, 0);
    return 1;
}

char SWin::ListSetStrs(int index, int count, const char (*entries)[SWIN_ENTRY_SIZE]) {
    if (!DebugCheckOk(entries != nullptr, __PRETTY_FUNCTION__, "No strings")) {
        return 0;
    }
    return FillList(index, count, entries, nullptr, nullptr, __PRETTY_FUNCTION__);
}

char SWin::ListSetStrsCallback(int index, int count, SWinListStrCB cb, void* context) {
    if (!DebugCheckOk(cb != nullptr, __PRETTY_FUNCTION__, "No strings callback")) {
        return 0;
    }
    // The callback is asked for entries 0 to count - 1 before this returns, and neither it nor the
    // context is kept.
    return FillList(index, count, nullptr, cb, context, __PRETTY_FUNCTION__);
}

void SWin::ListSetCallback(int index, SWinListCB cb) {
    if (Valid(index, __PRETTY_FUNCTION__) && DebugCheckOk(IsList(index), __PRETTY_FUNCTION__, "Not a list button")) {
        m_buttons[index].list_cb = cb;
    }
}

void SWin::ListSetCharCallback(int index, SWinChoiceCB cb) {
    if (Valid(index, __PRETTY_FUNCTION__) && DebugCheckOk(IsList(index), __PRETTY_FUNCTION__, "Not a list button")) {
        // Separate from list_cb: a control may have both, and then list_cb runs first.
        m_buttons[index].choice_cb = cb;
    }
}

void SWin::ListSetSel(int index, int selection) {
    if (!Valid(index, __PRETTY_FUNCTION__) || !DebugCheckOk(IsList(index), __PRETTY_FUNCTION__, "Not a list button")) {
        return;
    }
    SWinButton* b = &m_buttons[index];
    // Stored before the callbacks run, so one that calls ListGetSel sees the new selection. A
    // callback that sets the same list again re-enters this method.
    b->selection = selection;
    EngGuiSetPopupControlCurrentSelection(b->control, selection);
    if (b->list_cb) b->list_cb(this, selection);
    if (b->choice_cb) b->choice_cb(this, (char)selection);
}

int SWin::ListGetSel(int index) {
    if (!Valid(index, __PRETTY_FUNCTION__) || !DebugCheckOk(IsList(index), __PRETTY_FUNCTION__, "Not a list button")) {
        return -1;
    }
    // Gives the recorded selection without asking the control; HandleCommand and ListSetSel keep
    // the record up to date.
    return m_buttons[index].selection;
}

void SWin::ListRegisterIntVariable(int index, int* variable) {
    if (Valid(index, __PRETTY_FUNCTION__) && DebugCheckOk(IsList(index), __PRETTY_FUNCTION__, "Not a list button") &&
        variable) {
        // The pointer is kept and HandleCommand writes through it at each user choice, so the
        // variable must outlive the control.
        m_buttons[index].int_var = variable;
        // The variable's present value becomes the selection: with 2 in it, entry 2 is shown and
        // the callbacks run with 2. Fill the list before registering, because FillList goes back
        // to entry 0.
        ListSetSel(index, *variable);
    }
}

void SWin::ListRegisterCharVariable(int index, char* variable) {
    if (Valid(index, __PRETTY_FUNCTION__) && DebugCheckOk(IsList(index), __PRETTY_FUNCTION__, "Not a list button") &&
        variable) {
        m_buttons[index].char_var = variable;
        ListSetSel(index, *variable);
    }
}

char SWin::PictureSetFromFile(int index, const char* file) {
    if (!Valid(index, __PRETTY_FUNCTION__) ||
        !DebugCheckOk(m_buttons[index].type == SWIN_PICTURE, __PRETTY_FUNCTION__, "Not a picture button")) {
        return 0;
    }
    if (!file || !EngFileExists(file)) {
        // A null name is printed as an empty one, as %s must not be given a null pointer.
        DebugErrorAlt(__PRETTY_FUNCTION__, "File <%s> does not exist", file ? file : "");
        return 0;
    }
    return EngGuiSetHiViewControlsPicture(m_buttons[index].control, file);
}

void SWin::HandleCommand(int index) {
    SWinButton* b = &m_buttons[index];
    if (b->type == SWIN_PUSH_BUTTON) {
        if (b->push_cb) b->push_cb(this);
        return;
    }
    if (!IsList(index)) {
        return;
    }
    int selection = EngGuiGetPopupControlCurrentSelection(b->control);
    // The record and the bound variables are updated before the callbacks, so these find them in
    // agreement. If the control reports 2, the selection and the variables become 2 and then the
    // callbacks get 2.
    b->selection = selection;
    if (b->int_var) *b->int_var = selection;
    if (b->char_var) *b->char_var = (char)selection;
    if (b->list_cb) b->list_cb(this, selection);
    if (b->choice_cb) b->choice_cb(this, (char)selection);
}

char SWin::CommandHandler(EngGuiDialog*, const EngGuiEvent* event, void* context) {
    SWin* win = (SWin*)context;
    if (!win || !event) {
        return 0;
    }
    // Closing the window asks to quit, as the quit key does; the owner destroys it.
    if (event->kind == ENG_GUI_EVENT_WINDOW_CLOSED || event->command == ENG_GUI_COMMAND_QUIT) {
        win->QuitWindowLoop();
        return 1;
    }
    // Accepts just the commands of existing controls: with three of them, the base to the base
    // plus 2. This is the range check that HandleCommand relies on.
    if (event->command < SWIN_COMMAND_BASE || event->command >= SWIN_COMMAND_BASE + (EngUInt32)win->m_num_buttons) {
        return 0;
    }
    win->HandleCommand((int)(event->command - SWIN_COMMAND_BASE));
    return 1;
}
