// MWinButton.h: every control of the GUI toolkit: one class carrying the state of the plain kinds side by side
// (push button, static, text edit, drop-down list, checkbox, choice, list panel, pie, range, title buttons), with
// the virtual operations the composite controls override.
#pragma once

#include "MWinCustomBack.h"
#include "MWinSettings.h"
#include "MWinTypes.h"

// Declares the one class behind the GUI's controls, with a state block for each plain kind held by
// value inside it, so an object carries them together whatever its m_type says. Input reaches the
// virtual Handle methods, the kind-prefixed methods work on their own block, and the shared texts,
// colours, rectangles, callbacks and the one m_bound record serve the kinds in common. Values flow
// both ways between a control and the caller's bound variable. The inline accessors read or store
// fields directly without checking the kind, so a caller has to know which kind it holds. Controls
// are chained through m_next and m_prev.
class EngFont;
class EngTexture;
class EngTriangleList;
class EngPicture;

// Kinds of bound variable; a control reads a numeric one as value x multiplier.
typedef enum _MWinBoundKind {
    // Zero stands for no binding, so a zeroed MWinBoundVar is a valid unbound one.
    MWIN_BOUND_NONE = 0,
    MWIN_BOUND_CHAR = 1,
    // Kept apart from MWIN_BOUND_CHAR because the same byte reads differently by sign: 0xFF is 255
    // here but -1 through a signed char. The 16-bit and 32-bit pairs below exist for the same
    // reason.
    MWIN_BOUND_UCHAR = 2,
    MWIN_BOUND_INT = 3,
    MWIN_BOUND_INT16 = 4,
    MWIN_BOUND_UINT16 = 5,
    MWIN_BOUND_INT32 = 6,
    MWIN_BOUND_UINT32 = 7,
    MWIN_BOUND_FLOAT = 8,
    // The kind for which RegisterTwoFloatVariables supplies a low and a high pointer, which is why
    // the record has a p2 beside p.
    MWIN_BOUND_TWO_FLOATS = 9,
    // Registered from an _ColourRGB, not an _ColourRGBA, so the bound data has no alpha to read or
    // write.
    MWIN_BOUND_COLOUR = 10,
    // MWinBoundVar has no length field, so the size given when a string buffer is registered
    // cannot be recovered from the binding itself.
    MWIN_BOUND_STRING = 11
} MWinBoundKind;

// An untyped link to a variable the caller owns. The kind is what tells how p may be cast, so the
// two must be set together: reading an INT16 variable as INT32 would take in two bytes that belong
// to something else. The variable has to outlive the binding, because the record holds bare
// pointers.
typedef struct _MWinBoundVar {
    MWinBoundKind kind;
    void* p;
    void* p2;
    int int_mult;
    // Kept beside int_mult so that integer kinds can be multiplied without rounding through a
    // float, which holds whole numbers exactly just up to 16777216.
    float float_mult;
} MWinBoundVar;

// State of a text edit. The mode doubles as the editing flag: TextEditIsTextBeingEdited returns it
// as it is, and TextEditCursorShown needs both mode and blink to be non-zero, so a blink left on
// after editing ends draws no cursor.
typedef struct _MWinTextEditBlock {
    char blink;
    char mode;  // 0 not editing, 1 editing in place, 2 through the mobile text popup
    char* buffer;
    int cursor;
    int max_len;
    MWinButtonTextEditType type;
    MWinButtonCB3 start_cb;
    char clear_on_start;
    // Set to 1 by TextEditCallCallbackForEachKeyPress, which takes no argument and so cannot turn
    // it off again. first_caps and clear_on_start have the same one-way setters.
    char each_key;
    char hide;
    char first_caps;
    // Until this time the text is drawn in the refusal colour: a letter typed into a full edit was not taken.
    double full_until;
} MWinTextEditBlock;

// State of a drop-down list. The closed list needs little more than pos, count and a source of
// texts; the coordinates describe the opened list, its end caps and its scroll arrows.
typedef struct _MWinListBlock {
    int pos;
    int count;
    // The item texts have three possible sources: this callback, the strings array, or the
    // sub-texts of a language token when token_mode is on. The choice and panel blocks repeat the
    // same three fields, so that ItemText can serve the three kinds with one piece of code.
    MWinItemTextCB cb;
    const char** strings;
    char token_mode;
    char open;
    int first, last;
    // Kept apart from pos so that the highlight can move in an open list without changing the
    // chosen entry; ListClose is told by its choose argument whether to take it over.
    int highlighted;
    int base;
    float top_y, height;
    float top_cap_y, top_cap_h, bot_cap_y, bot_cap_h;
    float highlight_y;
    char more_above, more_below;
    float up_y, up_h, down_y, down_h;
    int scroll;
    int repeat_ms;
    double open_time;
    float list_x, base_y;
} MWinListBlock;

// State of a checkbox. CheckboxGet returns checked as stored, so a caller should test it against
// zero and not against one particular true value.
typedef struct _MWinCheckboxBlock {
    char checked;
    float text_end_x;
} MWinCheckboxBlock;

// State of a choice, a row of options with one selected. The flags for the visible arrows are not
// here but in m_left_arrow and m_right_arrow of the button, so clearing this block does not clear
// them.
typedef struct _MWinChoiceBlock {
    char arrows;
    int sel;
    int count;
    MWinItemTextCB cb;
    const char** strings;
    char token_mode;
    char want_highlight;
    int highlighted;
    char wide;
    float wide_mult;
    char fit_texts;
} MWinChoiceBlock;

// State of a scrolling list panel: the entries, which are selected, the scroll position, and the
// measured side bar with its thumb and track. PanelGetInfo exposes the whole block read-only.
typedef struct _MWinPanelBlock {
    char allow_no_pos;
    int pos;
    int anchor;
    // Separate from pos, so the current row and the set of selected items can differ in a panel
    // that allows several selections.
    char* selection;
    int count;
    int per_page;
    char row_mode;
    char multi;
    char toggle;
    char show_sel;
    MWinItemTextCB cb;
    const char** strings;
    char token_mode;
    MWinButtonRenderCB row_cb;
    // Belongs to row_cb alone. The button has further contexts for its extra render callback and
    // for its item texts, so one panel can draw rows with one object and fetch texts from another.
    void* row_context;
    // A float, so the panel can stand between two rows while it scrolls: 2.5 is halfway from row 2
    // to row 3. Code that needs whole items has to go through PanelGetStartAndEndDisplayPos.
    float display;
    float row_height;
    int max_chars;
    char sidebar;
    float text_width;
    // Room kept free at the left of each row's text (for a picture the row callback draws there).
    float text_inset_left;
    float bar_x, bar_w, bar_y, bar_h, bar_right, bar_bottom;
    float thumb_x, thumb_w, thumb_y, thumb_bottom, thumb_h, thumb_h_raw;
    float track_top, track_bottom, track_len;
    _ColourRGBA* colours;
} MWinPanelBlock;

// Picture or texture attached to a control. The attachment code decides which of the two pointers
// matters, and it carries the blending type as well: a texture with blending type 3 is stored as
// 7, so subtract 4 to get the type back.
typedef struct _MWinPictureBlock {
    char attachment;  // 0 none, 2 a picture, 4 + b a texture drawn with blending type b
    EngTexture* texture;
    EngPicture* picture;
    char animate;
    float tc_in_use;
    _TexCoords tc;
    float borders_in_use;
    float borders[4];
    // A texture drawn at its own shape, as large as fits and centred, instead of filling the area.
    char keep_shape;
} MWinPictureBlock;

// State of a pie. The nine floats match the three r, g, b triples that PieSetColours takes, and a
// change to one count needs the other changed with it.
typedef struct _MWinButtonPieInfo {
    float value;
    float max;
    float colours[9];
    EngTriangleList* lists[3];
} MWinButtonPieInfo;

// State of a range control. Two pairs have near-identical names: lower and upper are the limits
// that go with RangeSetLimits, while low and high are the chosen range inside them.
typedef struct _MWinRangeBlock {
    float lower, upper;
    float low, high;
    float gap;
    char auto_text;
    int kept_len;
    char changed_while_dragging;
    // Spelled signed because plain char is unsigned on some platforms, where a stored -1 would
    // read back as 255. The part argument of RangeGetXPosFromScreen has the same type, and the two
    // should stay alike.
    signed char grabbed;
    float drag_offset;
} MWinRangeBlock;

// Has no base class and is itself the base for composite controls. The state is protected, so a
// subclass can reach the blocks directly, and a change to a field's meaning has to be checked
// against the subclasses too.
class MWinButton {
public:
    MWinButton(MWin* mwin, const char* id, MWinWindow* window, MWinButtonType type, const char* texbut_id,
               const char* text, float x, float y, float w, float h);
    // Virtual so that deleting a composite control through an MWinButton pointer runs the subclass
    // destructor first. Without it such a delete is undefined behaviour.
    virtual ~MWinButton();
    // Copying is barred because the object holds raw pointers, such as the texts and the panel
    // selection, and list links. A memberwise copy would share those pointers and claim the same
    // neighbours without being in the chain. CopyFromOtherButton is the explicit way to take over
    // another control's settings.
    MWinButton(const MWinButton&) = delete;
    MWinButton& operator=(const MWinButton&) = delete;

    // The virtual operations, in slot order.
    virtual char CreateGraphicsObjects();
    // On the usual ABIs virtual functions take table slots in the order of declaration. One
    // inserted here shifts those after it, and modules that are not rebuilt would then call the
    // wrong function. RenderOnTopOfOtherButtons is declared further down and so takes a later
    // slot.
    virtual void DestroyGraphicsObjects();
    virtual void PositionUpdated();
    virtual char Tick();
    virtual void Render();
    virtual char HandleMouseButtonPressed(char button, char down, char extra);
    virtual char HandleMouseButtonDoubleClicked(char button);
    virtual void HandleMouseButtonPressCanceled();
    virtual void HandleMouseMove();
    virtual char HandleMouseWheel(int delta);
    virtual char HandleKeyDown(int key);
    // Takes the character as unsigned, so codes above 127 stay positive: 0xE9 arrives as 233 and
    // not as -23, which matters for range tests and table lookups. HandleKeyDown is separate
    // because its int is a key, not a character.
    virtual char HandleKeyDownUChar(unsigned char c);
    virtual char HandleKeyUp(int key);
    virtual char KeepFocusOnMouseMove();
    virtual void Activate();
    virtual void Deactivate();

    // Gates the subclasses use as the base does.
    char ShouldHandleMouseButtonPressed(char button, char down, char extra);
    // The gates are not virtual. A subclass overrides the handler and asks the gate of the same
    // name first; it cannot change the gate's answer for code that calls it through the base.
    char ShouldHandleMouseButtonDoubleClicked(char button);
    char ShouldHandleMouseMove();
    char ShouldKeepFocusOnMouseMove();
    char ShouldHandleMouseWheel();
    char ShouldHandleKeyDown();
    char ShouldHandleKeyDownUChar();
    char ShouldHandleKeyUp();
    char ShouldTick();
    // Receives the result of the key handling in handled, so it belongs after the handler's own
    // work, whereas the gates above come before it.
    char PostHandleKeyDown(int key, char handled);

    // Kind, identity and validity.
    void Reset();
    void ResetVars();
    // The blocks of the various kinds are all members of the object, so changing the type needs no
    // new storage for them, and the address of the control stays the same.
    char SetType(MWinButtonType type);
    MWinButtonType GetType() const { return m_type; }
    const char* GetID() const { return m_id; }
    MWin* GetMWin() const { return m_mwin; }
    MWinWindow* GetWindow() const { return m_window; }
    // Stores the pointer and nothing else. It does not move the control from one window's chain to
    // another; the links have to be changed separately.
    void SetWindow(MWinWindow* window) { m_window = window; }
    MWinButton* GetNext() const { return m_next; }
    MWinButton* GetPrev() const { return m_prev; }
    // Sets one direction of one link. Putting b between a and c takes four calls: a gets next b, b
    // gets prev a, b gets next c, and c gets prev b. Leaving one out makes a forward walk and a
    // backward walk see different chains.
    void SetNext(MWinButton* b) { m_next = b; }
    void SetPrev(MWinButton* b) { m_prev = b; }
    // The marker is 1 and the second number follows the first.
    char IsAlive() const;
    char CopyFromOtherButton(MWinButton* other, char full);
    // One counter shared by the whole program, not a field of the control.
    static int total_buttons_created;

    // State.
    void SetInteractive(char on) { m_interactive = on; }
    char IsActive() const { return m_active; }
    void SetPressed(char on) { m_pressed = on; }
    char IsEnabled() const { return m_enabled; }
    char IsShown() const { return m_shown; }
    // Reads m_being_edited, which is a different field from the m_edit.mode that
    // TextEditIsTextBeingEdited returns. Code that changes one must consider the other.
    char IsTextBeingEditing() const { return m_being_edited; }
    void Show(char show);
    // The form without an argument passes 1. The other overload takes the wanted state, which
    // suits callers that already have it in a variable.
    void Show() { Show(1); }
    void Hide();
    char Enable();
    // Returns nothing, unlike the overload without an argument, which reports a result.
    void Enable(char enable);
    void Disable();
    void Disable(char disable);
    void SetOverrideRenderState(int state) { m_override_state = state; }
    MWinTextureState GetRenderState() const;
    char IsATabStop();
    char SetEscapeButtonForParentWindow();
    char SetDefaultButtonForParentWindow();
    void* GetContext(char may_be_null);
    // Stores m_item_context, not the context of the click callback or of the extra render
    // callback.
    void SetContext(void* context) { m_item_context = context; }

    // Geometry, in the virtual 640 x 480 screen.
    void SetOrigPos(float x, float y, float w, float h);
    void SetOrigPos(float x, float y);
    void SetOrigPos();
    void SetOrigArea(const _Dimension* area);
    // Passes on the address of its own by-value parameter, which is gone after the call. The
    // pointer overload must therefore copy the contents and not keep the pointer.
    void SetOrigArea(_Dimension area) { SetOrigArea(&area); }
    void SetOrigPosNoBoundsCheck(float x, float y, float w, float h);
    void SetOrigPosNoBoundsCheck(const _Dimension* area);
    // The last two arguments are the right and bottom edges, not a width and height as in
    // SetOrigPos. The four ints look alike to the compiler, so a mix-up is not reported.
    void SetOrigBoundingBox(int left, int top, int right, int bottom);
    void GetOrigPos(float* x, float* y, float* w, float* h) const;
    // The type of the pointers picks between the float and the int overload, so four bare null
    // pointers would be ambiguous and not compile.
    void GetOrigPos(int* x, int* y, int* w, int* h) const;
    void GetActualPos(float* x, float* y, float* w, float* h) const;
    void GetActualPos(int* x, int* y, int* w, int* h) const;
    char GetOrigArea(_Dimension* out) const;
    char GetActualArea(_Dimension* out) const;
    // Returns a pointer into the control and not a copy, so its contents change when the control
    // is moved and it must not be kept beyond the control's life. The overload with an out
    // argument is the one for a snapshot.
    const _Dimension* GetOrigArea() const { return &m_orig; }
    const _Dimension* GetActualArea() const { return &m_actual; }
    void GetOrigBoundingBox(int* left, int* top, int* right, int* bottom) const;
    // GetActualArea hands out the stored m_actual and computes nothing, so after a change that
    // affects the screen position this has to run before the actual area is read.
    void UpdateActualArea();
    float GetAutoResizeScaleX() const;
    float GetAutoResizeScaleY() const;
    MWinLayoutSettings* GetLayoutSettings() const;
    char IsMouseOver() const;
    float GetTextMargin() const { return m_text_margin; }

    // Texts.
    void SetText(const char* text);
    void SetText2(const char* text);
    void SetTexts(const char* text, const char* text2);
    // Formats with a bounded vsnprintf into the button's own text (at most 510 characters).
    void SetTextPrintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void SetMultilineText(const char* text);
    // The attribute counts the hidden this pointer as argument 1, so the format is 2 and the
    // values start at 3. With 1 and 2 the compiler would check the wrong arguments. It lets the
    // compiler warn about values that do not match the format.
    void SetMultilineTextPrintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Flips the flag alone; the stored text is left as it is.
    void SetTextToMultiline(char on) { m_multiline = on; }
    char IsMultiline() const { return m_multiline; }
    char SetTextLanguageToken(const char* token);
    void NewLanguageSet();
    const char* GetTokenSubText(int n) const;
    // Answers 0 while no token is in use, even if m_token_subs still holds a count. With
    // m_token_on at 0 and five sub-texts on record the result is 0, so loops over sub-texts simply
    // do not run.
    int GetTokenNumSubTexts() const { return m_token_on ? m_token_subs : 0; }
    char HasText() const;
    char HasText2() const;
    char HasText(int n) const;
    const char* GetTextP() const;
    const char* GetTextP2() const;
    const char* GetTextP(int n) const;
    char AllocAndSetText(int n, const char* text);
    void DoSetText(int n, const char* text);
    void FreeText(int n);
    void FreeTexts();
    void SetScrollingText(const char* text, float speed);
    void ScrollingTextTick();
    float GetTextWidth();
    char CalcMultilineTextBoxSize(float* w, float* h);

    // Fonts and colours.
    char SetFont(const char* id);
    const char* GetFontID() const { return m_font_id; }
    EngFont* GetTextFont() const;
    void SetTextAlign(MWinTextAlign align) { m_align = align; }
    MWinTextAlign GetTextAlign() const { return m_align; }
    // Text too wide for its room is drawn narrower (lists and panels).
    void SetShrinkText(char on) { m_text_flag = on; }
    void SetTextColour(float r, float g, float b, float a);
    // Passes an alpha of -1. That lies outside the normal 0 to 1, so the four-value form can tell
    // a colour given without alpha from one that asks for alpha 0 or 1.
    void SetTextColour(float r, float g, float b) { SetTextColour(r, g, b, -1); }
    void SetTextColour(const _ColourRGBA* colour);
    // Chosen over the _ColourRGBA overload by the pointer's type, so a bare null pointer would be
    // ambiguous here. The SetColour pair below behaves the same way.
    void SetTextColour(const _ColourRGB* colour);
    void SetTextTransparency(float a);
    void GetTextColour(_ColourRGBA* out) const;
    void SetTextScale(float x, float y);
    void SetTextScale(const _Vector2d* scale);
    void SetTextScaleRelative(char on);
    void GetTextScaleNoOrientation(float* x, float* y) const;
    void GetTextScaleIncludingOrientation(float* x, float* y) const;
    void UpdateTextFontColour(EngFont* font, const _ColourRGBA* colour);
    void UpdateTextFontColourAndScale();
    void SetColour(float r, float g, float b, float a);
    void SetColour(const _ColourRGBA* colour);
    void SetColour(const _ColourRGB* colour);
    void SetTransparency(float a);
    void GetColour(_ColourRGBA* out) const;
    const _ColourRGBA* GetColour() const;
    float GetTransparency() const;
    // Returns the stored state itself. At 0 the own colour is not applied as a tint and GetTint
    // gives null, although GetColour still offers access to a colour.
    char GetOwnColourState() const { return m_colour_state; }
    // The own colour while it tints (state not 0), else null.
    const _ColourRGBA* GetTint() const { return m_colour_state ? &m_colour : nullptr; }

    // Backgrounds.
    char SetBackTexButToTexBut(const char* id);
    void SetBackTexButToDefault();
    void SetBackTexButToNone();
    char SetBackTexButToCustom(int state, const char* file, char load_flag1, char load_flag2, char draw_flag,
                               float lu, float tv, float ru, float bv, float r, float g, float b, float a);
    // Without a state or a colour, unlike the longest overload, which takes both. The four floats
    // are the left, top, right and bottom texture coordinates.
    char SetBackTexButToCustom(const char* file, char load_flag1, char load_flag2, char draw_flag, float lu, float tv,
                               float ru, float bv);
    char SetBackTexButToCustom(const char* file, char load_flag1, char load_flag2, char draw_flag);
    char SetBackTexButToCustom(const char* file);
    char SetBackTexButToCustomTexP(int state, EngTexture* texture, char draw_flag, float lu, float tv, float ru,
                                   float bv, float r, float g, float b, float a);
    char SetBackTexButToCustomTexP(EngTexture* texture);
    // Texture button numbers start at 0, so a negative number means there is none. Testing the
    // number for non-zero would wrongly reject the first one.
    char HasBackTex() const { return m_texbut_num >= 0 ? 1 : 0; }
    // A shown push button that draws its skin's texture button untinted over its whole area: what lies behind it
    // does not show.
    char CoversItsArea() const {
        // Each condition guards against a wrong yes, which would let a caller leave out something
        // that is in fact visible. A tint counts through its alpha: with the colour state on,
        // alpha 1 still covers and alpha 0.5 does not, while with the state off the stored alpha
        // is ignored. Custom backgrounds and other kinds answer 0 even where they might cover,
        // which merely costs some extra drawing.
        return m_type == MWIN_BUTTON_PUSH && m_shown && m_on_screen && m_texbut_num >= 0 && !m_custom_backs.IsOn() &&
               (!m_colour_state || m_colour.a >= 1);
    }
    int GetBackTexButNum() const { return m_texbut_num; }
    const char* GetBackCustomTexButFilename() const;
    char CreateCustomTexBut();
    void DestroyCustomTexBut();

    // Drawing, used by the kinds and subclasses.
    void RenderBack(MWinTextureState state);
    void RenderNormalBack(MWinTextureState state);
    void RenderNormalBack(MWinTextureState state, const _Dimension* area);
    void RenderNormalBack(MWinTextureState state, float x, float y, float w, float h);
    void RenderText(MWinTextureState state);
    void RenderNormalOrMultilineText();
    void RenderNormalText();
    void RenderNormalText(const _Dimension* area);
    void RenderMultilineText();
    void RenderScrollingText();
    void RenderNoPrepare();
    // Drawn by the window after all its buttons; 1 when it drew (an open drop-down list).
    virtual char RenderOnTopOfOtherButtons();
    char PrepareForRender();
    // The counterpart of PrepareForRender. An early return placed between the two would skip it
    // and leave the prepared drawing state in force for whatever is drawn next.
    void RestoreAfterRender();
    char CropRenderAreaToButtonNew2();
    void CropRenderAreaToWindow();
    void CropRenderAreaToArea(float x, float y, float w, float h);
    void CropRenderAreaToArea(const _Dimension* area);
    // The counterpart of the Crop methods above, to be reached on each path that has cropped, or
    // later drawing stays cut to this control's area.
    void RestoreAfterRenderAreaCrop();
    void GetTextXLimits(float* left, float* right, float margin);
    void SetExtraRenderCB(MWinButtonRenderCB cb, int value, void* context);
    // Draws a line of text of this button through the GUI's text helper.
    void DrawTextLine(const char* text, const _Dimension* area, MWinTextAlign align, float margin);

    // Callbacks.
    char SetCallback(MWinButtonCB1 cb, int value1, int value2, char check_controller);
    // The overloads are told apart by the callback's type, so a function with the wrong signature
    // fails to compile instead of being called with the wrong arguments.
    char SetCallback(MWinButtonCB2 cb, int value1, int value2, void* context, char check_controller);
    char SetPlainCallback(MWinButtonCB3 cb);
    char SetPlainCallback(MWinButtonCB4 cb, void* context);
    void RemoveAllCallbacks();
    void SetMouseWheelCallback(MWinButtonWheelCB cb) { m_wheel_cb = cb; }
    void SetKeyDownCB(MWinButtonKeyDownCB cb) { m_key_cb = cb; }
    char HasCallback() const;
    void FillCallbackInfo(MWinButtonCallbackInfo* info);
    char CallCallback(MWinButtonCallbackInfo* info);
    // Passes a null info, so the full form has to cope with null and cannot assume a filled-in
    // record.
    char CallCallback() { return CallCallback(nullptr); }
    char PushButtonHandleKeyDown(int key);

    // Bound variables.
    char RegisterCharVariable(char* var);
    char RegisterUnsignedCharVariable(unsigned char* var);
    // Pass 1 as mult to use the value unchanged. A variable holding 3 with mult 5 is read as 15.
    // With 0 each value would read as 0 and could not be converted back.
    char RegisterIntVariable(int* var, int mult);
    char RegisterInt16Variable(EngInt16* var, EngInt16 mult);
    char RegisterUInt16Variable(EngUInt16* var, EngUInt16 mult);
    char RegisterLongVariable(EngInt32* var, EngInt32 mult);
    char RegisterUnsignedLongVariable(EngUInt32* var, EngUInt32 mult);
    char RegisterFloatVariable(float* var, float mult);
    // Both variables share one multiplier: 0.2 and 0.5 with mult 100 are read as 20 and 50. The
    // pair fills the control's one m_bound record, so no second binding can exist beside it.
    char RegisterTwoFloatVariables(float* low, float* high, float mult);
    char RegisterColourRGBVariable(_ColourRGB* var);
    // The pointer is never null, since it is the address of a member. Having no binding shows as
    // kind MWIN_BOUND_NONE, so test the kind before using p.
    const MWinBoundVar* GetBoundVar() const { return &m_bound; }
    // Writes an integer value into an integer-like bound variable (no multiplier); 0 for other kinds.
    char WriteBoundInt(int value);
    // Reads an integer-like bound variable (no multiplier); 0 when there is none.
    char ReadBoundInt(int* value) const;

    // Checkbox.
    void CheckboxReset();
    // The call argument, here and in the other setters, says whether the control's callback should
    // run. Passing it from inside that same callback risks calling it again and again.
    char CheckboxSet(char value, char call);
    char CheckboxGet() const { return m_checkbox.checked; }
    char CheckboxRegisterIntVariable(int* var, char call);
    char CheckboxRegisterCharVariable(char* var, char call);
    char CheckboxHandleMouseButtonPressed(char button, char down);
    char CheckboxHandleMouseButtonDoubleClicked(char button);
    // Answers 0 for each key, so a checkbox claims none of them by this route.
    char CheckboxHandleKeyPress(int key) { return 0; }
    void CheckboxRenderButton(MWinTextureState state);
    void CheckboxRenderText(MWinTextureState state);

    // Choice.
    void ChoiceReset();
    char ChoiceSetStrings(int count, const char** strings);
    char ChoiceSetStringsCallback(int count, MWinItemTextCB cb, void* context);
    char ChoiceSetStringsLanguageToken(int count, const char* token);
    char ChoiceSetSel(int sel, char call);
    // Selects without running the callback, which is what code wants when it brings the control in
    // line with its own data.
    char ChoiceSetSel(int sel) { return ChoiceSetSel(sel, 0); }
    int ChoiceGetSel() const { return m_choice.sel; }
    int ChoiceGetNumItems() const { return m_choice.count; }
    void ChoiceSetNumItems(int count);
    void ChoiceUseArrows(char on, char unused);
    char ChoiceIsUsingArrows() const;
    void ChoiceUpdateArrows();
    void ChoiceWantHighlightCallbacks(char on) { m_choice.want_highlight = on; }
    void ChoiceSetSelectionExtraWidthMultiplier(float mult);
    // Boxes as wide as their texts (the spare width shared out); texts too long for the whole choice are drawn
    // smaller, keeping their proportions, instead of squeezed into equal boxes.
    void ChoiceSizeItemsToTexts(char on);
    float ChoiceGetItemWidth(int item);
    int ChoiceGetItemFromMousePos(char clamp);
    char ChoiceRegisterIntVariable(int* var, char call);
    char ChoiceRegisterInt16Variable(short* var, char call);
    char ChoiceRegisterCharVariable(char* var, char call);
    char ChoiceHandleKeyDown(int key);
    void ChoiceHandleMouseMove();
    char ChoiceHandleMouseButtonPressed(char button, char down);
    char ChoiceHandleMouseButtonDoubleClicked(char button);
    char ChoiceArrowsHandleMousePress();
    char ChoiceBoxesHandleMousePress();
    void ChoiceRenderBacks(MWinTextureState state);
    void ChoiceRenderText();
    // An item text's width at this button's text scale, the font left as it was.
    float ChoiceTextWidth(int item);
    // Boxes sized to texts: the texts' total width and the margin either side of each; 0 when not in that mode.
    char ChoiceFitMetrics(float* total, float* margin);
    // Boxes sized to texts that do not fit: the factor the texts are drawn at, else 1.
    float ChoiceFitScale();
    const char* ChoiceGetItemText(int item) const;
    char ChoiceLeftArrowShown() const { return m_left_arrow; }
    char ChoiceRightArrowShown() const { return m_right_arrow; }

    // Picture attached to any kind.
    void PictureAttachTextureToButton(EngTexture* texture, char blending_type);
    char PictureAttachPictureToButton(EngPicture* picture, char animate);
    // Runs the full PictureReset, so it is not limited to a texture: an attached picture goes
    // through the same reset.
    void PictureRemoveTextureFromButton() { PictureReset(); }
    void PictureReset();
    void PictureSetBlendType(char type);
    void PictureSetTextureCoordinates(float lu, float tv, float ru, float bv);
    void PictureSetTextureCoordinates(const _TexCoords* tc);
    void PictureSetBorders(float left, float top, float right, float bottom);
    // The attached texture keeps its width to height inside the area (a square photo in a tall box stays square).
    void PictureKeepShape(char on) { m_picture.keep_shape = on; }
    // Returns the attachment code itself, so a yes can be 2, 4 or more. Compare it with zero, not
    // with 1.
    char PictureExists() const { return m_picture.attachment; }
    char PictureTick();
    char PictureDraw();

    // Pie.
    void PieReset();
    void PieSetValuesFloat(float value, float max);
    // The third red is spelled orr because or is a reserved word in C++, the alternative spelling
    // of ||, and cannot name a parameter.
    void PieSetColours(float wr, float wg, float wb, float ir, float ig, float ib, float orr, float og, float ob);
    char PieRegisterFloatVariable(float* var, float mult);
    void PieUpdateFromRegisteredVariable(char call);
    void PieUpdatePositions();
    void PieRenderButton(MWinTextureState state);
    // There is nothing to create at this point, and 1 reports success so that a caller does not
    // take the pie for a failed control.
    char PieCreateGraphicsObjects() { return 1; }
    void PieDestroyGraphicsObjects();
    const MWinButtonPieInfo* PieGetInfo() const { return &m_pie; }

    // Text edit.
    void TextEditReset();
    void TextEditSetLength(int length);
    void TextEditSetup(int length) { TextEditSetLength(length); }
    void TextEditSetType(MWinButtonTextEditType type) { m_edit.type = type; }
    int TextEditGetLength() const { return m_edit.max_len; }
    void TextEditSetText(const char* text);
    void TextEditSetNumber(int number);
    void TextEditSetIpAddress(const char* text);
    void TextEditSetEmail(const char* text, int max);
    char TextEditRegisterStringVariable(char* buffer, int size);
    char TextEditRegisterIntVariable(int* var, int size);
    char TextEditRegisterInt16Variable(short* var, int size);
    char TextEditRegisterUInt16Variable(unsigned short* var, int size);
    void TextEditCallCallbackForEachKeyPress() { m_edit.each_key = 1; }
    void TextEditHideLetters();
    void TextEditFirstLetterCaps() { m_edit.first_caps = 1; }
    void TextEditClearTextWhatEditingStarts() { m_edit.clear_on_start = 1; }
    void TextEditSetStartEditingCB(MWinButtonCB3 cb) { m_edit.start_cb = cb; }
    char TextEditHasText() const;
    const char* TextEditGetTextP() const;
    const char* TextEditGetText() const;
    char TextEditGetText2(char* dst, int size) const;
    // A signed 32-bit result has room for the full range of the 16-bit variables an edit can bind,
    // including 65535 from an unsigned one, which a signed 16-bit result would turn into -1.
    EngInt32 TextEditGetNumber() const;
    // Returns the mode and not a plain yes or no: 1 for editing in place and 2 for the popup, both
    // of which count as editing.
    char TextEditIsTextBeingEdited() const { return m_edit.mode; }
    // The text cursor is drawn now (it blinks while the text is edited).
    char TextEditCursorShown() const { return m_edit.mode && m_edit.blink; }
    void TextEditSetCurrentlyBeingEditedText(const char* text);
    void TextEditTurnOnEditing(char mode);
    void TextEditTurnOffEditing(char done);
    void TextEditMoveCursorToButtonAndTurnOnEditing();
    void TextEditDeactivate();
    void TextEditHandleMousePress();
    char TextEditHandleKeyDown(int key);
    char TextEditHandleKeyDownUChar(unsigned char c);
    char TextEditTick();
    void TextEditUpdateCursor();
    void TextEditPlayKeySound();
    void TextEditRenderText();
    float TextEditRenderHiddenLetters();
    char TextEditAllocText();
    void TextEditFreeText();
    int TextEditGetCursor() const { return m_edit.cursor; }
    void TextEditDoneCB(char done);
    // Static because a plain function pointer cannot carry a this pointer. The control has to
    // travel in context and be cast back, so it must still exist when the text popup reports its
    // result.
    static void TextEditDoneCB_Static(MWin* mwin, char done, void* context);

    // Range.
    void RangeReset();
    void RangeSetLimits(float lower, float upper, float gap);
    void RangeSetRange(float a, float b, char flag, char call);
    char RangeGetRange(float* low, float* high) const;
    char RangeGetAcualRangeValues(float* low, float* high) const;
    void RangeSetAutoText(char on, char decimals, char keep_text);
    void RangeUpdateText();
    char RangeRegisterTwoFloatVariables(float* low, float* high, float mult, char call);
    void RangeUpdateFromRegisteredVariables(char call);
    void RangeGetScreenXPos(float* low_x, float* high_x) const;
    // The reverse of RangeGetScreenXPos. The two must use the same scale and offsets, or a dragged
    // handle would jump away from the pointer.
    float RangeGetXPosFromScreen(float cx, signed char* part) const;
    char RangeHandleMouseButtonPressed(char button, char down);
    void RangeHandleDragging();
    void RangeDraggingOver();
    char RangeHandleKeyDown(int key);
    void RangeRenderButton(MWinTextureState state);
    const MWinRangeBlock* RangeGetInfo() const { return &m_range; }

    // Drop-down list.
    void ListReset();
    char ListSetStrings(int count, const char** strings);
    char ListSetStringsCallback(int count, MWinItemTextCB cb, void* context);
    char ListSetStringsLanguageToken(int count, const char* token);
    char ListSetPos(int pos, char call);
    // Sets the position with call 0, so the callback does not run.
    char ListSetPos(int pos) { return ListSetPos(pos, 0); }
    char ListSetPosToString(const char* text, char call);
    int ListGetPos();
    int ListGetNumEntries();
    const char* ListGetString();
    const char* ListGetItemText(int item) const;
    char ListIsOpen() const;
    // The closed list's area left of its arrows, where its text is drawn.
    char ListGetTextArea(_Dimension* area);
    int ListGetOpenPos() const;
    char ListRegisterCharVariable(char* var);
    char ListRegisterIntVariable(int* var);
    void ListUpdateFromRegisteredVariable(char call);
    void ListRefresh();
    void ListOpen();
    // Two separate decisions: choose says whether the highlighted row becomes the entry, and call
    // says whether the callback hears of it. Leaving the list unchanged needs choose at 0.
    void ListClose(char choose, char call);
    char ListHandleEscape();
    char ListCalcOpenListVariables();
    char ListSelectNewOpenPos(int row);
    char ListTraverse(int rows);
    char ListTick();
    char ListHandleMouseButtonPressed(char button, char down);
    void ListHandleMouseMove();
    char ListHandleMouseWheel(int delta);
    char ListHandleKeyDown(int key);
    void ListRenderBack(MWinTextureState state);
    void ListRenderText();
    // The opened part lies over controls that are drawn after this one, so it has to wait for the
    // window's last pass; drawn with the button itself it would be painted over.
    void ListRenderOnTopOfOtherButtons(MWinTextureState state);
    void ListRenderBackPart(MWinTextureState state, int std_num, float x, float y, float w, float h);
    const MWinListBlock* ListGetInfo() const { return &m_list; }

    // List panel.
    void PanelReset();
    void PanelFree();
    void PanelEmpty();
    char PanelSetStrings(int count, int per_page, const char** strings);
    char PanelSetStringsCallback(int count, int per_page, MWinItemTextCB cb, void* context);
    char PanelSetStringsLanguageToken(int count, int per_page, const char* token);
    void PanelSetPos(int pos, char call, char flag);
    int PanelGetPos() const { return m_panel.pos; }
    int PanelGetNumEntries() const { return m_panel.count; }
    int PanelGetNumEntriesPerPage() const { return m_panel.per_page; }
    float PanelGetDisplayPos() const { return m_panel.display; }
    void PanelSetDisplayPos(float value);
    void PanelCenterToPosIfPossible();
    char PanelGetStartAndEndDisplayPos(int* first, int* end) const;
    int PanelGetNumDisplayedItems() const;
    int PanelGetNthDisplayedItemsItemNumber(int n) const;
    // Here n counts the rows on display, whereas PanelGetNthItemsDimension below takes an item
    // number. With items 20 to 29 on display, n stays within ten rows while the other method is
    // given 20 to 29.
    char PanelGetNthDisplayedItemsDimension(int n, _Dimension* out) const;
    char PanelGetNthItemsDimension(int item, _Dimension* out) const;
    const char* PanelGetSelString() const;
    const char* PanelGetSelStringForItem(int item) const;
    char PanelSetPosToString(const char* text);
    // Turns the permission on and has no argument to take it back.
    void PanelAllowNoPos() { m_panel.allow_no_pos = 1; }
    void PanelAllowMultisel(char multi, char toggle);
    void PanelClearAllSelectedItems();
    void PanelSelectItem(int item, char on);
    char PanelIsItemSelected(int item) const;
    int PanelGetNumSelectedItems() const;
    int PanelGetNthSelectedItemNum(int n) const;
    void PanelSetEntryColour(int item, const _ColourRGBA* colour);
    void PanelShowSel(char on) { m_panel.show_sel = on; }
    void PanelSetMaxStringLength(int n) { m_panel.max_chars = n; }
    void PanelSetPanelItemRenderCB(MWinButtonRenderCB cb, void* context);
    // Negative insets are stored as 0, so -4 leaves the text at its normal start instead of
    // pushing it out of the panel on the left.
    void PanelSetTextInsetLeft(float inset) { m_panel.text_inset_left = inset > 0 ? inset : 0; }
    void PanelUpdateNumPerPageVar(int value);
    char PanelGetSidebarDimensions();
    float PanelGetScreenYPos() const;
    // The reverse of PanelGetScreenYPos, for turning a pointer height back into a scroll position;
    // a change to one formula needs the matching change in the other.
    float PanelGetYPosFromScreen(float cy) const;
    char PanelRegisterCharVariable(char* var, char call);
    char PanelRegisterInt16Variable(short* var, char call);
    char PanelRegisterIntVariable(int* var, char call);
    void PanelUpdateFromRegisteredVariable(char call);
    void PanelRefresh();
    void PanelDeactivate();
    char PanelHandleMouseButtonPressed(char button, char down);
    char PanelHandleMouseButtonDoubleClicked(char button);
    void PanelHandleDragging();
    char PanelHandleMouseWheel(int delta);
    char PanelHandleKeyDown(int key);
    // A panel has no timed work of its own, and 0 reports that nothing was done.
    char PanelTick() { return 0; }
    void PanelRenderBack(MWinTextureState state);
    void PanelRenderText();
    const MWinPanelBlock* PanelGetInfo() const { return &m_panel; }

protected:
    char MWinCopyIDChecked(const char* id);
    // Draws one text of the button's font in an area through the GUI's text helper (the single-line form).
    void DrawButtonText(const char* text, float x, float y, float w, float h, MWinTextAlign align, float margin,
                        int count);
    char CanTakeMouse() const;
    // The text of item n from a callback, a string array or the token's sub-texts; null when there is none.
    const char* ItemText(int item, MWinItemTextCB cb, const char** strings, char token_mode) const;
    // Registers a bound variable after the common checks; 0 for a zero multiplier.
    char BindVariable(MWinBoundKind kind, void* p, void* p2, int int_mult, float float_mult, char check_mult);
    // Binds a number edit to an int of the given width and shows its value.
    char TextEditRegisterNumber(MWinBoundKind kind, void* var, int size);
    char LoadCustomStates();

    // Liveness tag.
    char m_alive;
    // The second number is the first plus one, for example 41 and 42. Both are 16 bits wide, so
    // 65535 is followed by 0, while C++ computes 65535 + 1 as the int 65536; a comparison has to
    // cut the sum back to 16 bits.
    EngUInt16 m_tag1, m_tag2;
    // Flags.
    char m_interactive;
    char m_active;
    char m_pressed;
    char m_enabled;
    char m_shown;
    // Separate from m_shown: CoversItsArea asks for both, so a control can be marked as shown and
    // still not count as on the screen.
    char m_on_screen;
    char m_being_edited;
    // Callbacks.
    MWinButtonCB1 m_cb1;
    MWinButtonCB2 m_cb2;
    MWinButtonCB3 m_cb3;
    MWinButtonCB4 m_cb4;
    // The one context field for the click callbacks, shared by the MWinButtonCB2 and MWinButtonCB4
    // forms.
    void* m_cb_context;
    MWinButtonWheelCB m_wheel_cb;
    char m_has_cb;
    // Kind blocks.
    MWinTextEditBlock m_edit;
    MWinListBlock m_list;
    MWinCheckboxBlock m_checkbox;
    MWinChoiceBlock m_choice;
    MWinPanelBlock m_panel;
    MWinPictureBlock m_picture;
    MWinButtonPieInfo m_pie;
    MWinRangeBlock m_range;
    MWinBoundVar m_bound;
    int m_drag_state;
    // Not the same as drag_offset in m_range, which the range control has for itself.
    float m_drag_offset;
    // Custom background.
    char m_default_back;
    MWinCustomBacks m_custom_backs;
    int m_override_state;
    // Stored here and not in m_choice, though the Choice methods report them, so resetting the
    // choice block leaves them unchanged.
    char m_left_arrow, m_right_arrow;
    MWinButtonKeyDownCB m_key_cb;
    // Texts.
    char* m_text[2];
    // Runs parallel to m_text, entry by entry, so a text and its length must be replaced together.
    int m_text_len[2];
    int m_text_allocs;
    char m_fire_on_press;
    MWinButtonRenderCB m_render_cb;
    int m_render_value;
    void* m_render_context;
    // The list and choice blocks have an item callback but no context of their own, so this is the
    // field that goes with their texts. It is distinct from m_cb_context and m_render_context.
    void* m_item_context;
    char m_text_scale_relative;
    char* m_scroll_text;
    int m_scroll_len;
    float m_scroll_speed;
    float m_scroll_offset;
    char m_id[MWIN_ID_SIZE];
    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_next;
    MWinButton* m_prev;
    _Dimension m_orig;
    // The second of three rectangles. m_orig is in virtual 640 x 480 units, this one is the area
    // derived from it, and m_render is the area used while drawing, which can be cropped without
    // disturbing the other two.
    _Dimension m_actual;
    _Dimension m_render;
    MWinButtonType m_type;
    float m_text_scale_x, m_text_scale_y;
    _ColourRGBA m_text_colour;
    // Zero means m_colour is not used as a tint, so changing m_colour alone has no effect on
    // GetTint.
    char m_colour_state;
    _ColourRGBA m_colour;
    char m_texbut_id[MWIN_ID_SIZE];
    // The number that goes with the id in m_texbut_id, negative when there is no texture button.
    // The two describe one choice and must change together.
    int m_texbut_num;
    int m_value1, m_value2;
    char m_font_id[MWIN_ID_SIZE];
    int m_font_num;
    MWinTextAlign m_align;
    char m_multiline;
    char m_text_flag;
    float m_text_margin;
    char m_token_on;
    char m_token[MWIN_TOKEN_SIZE];
    int m_token_num;
    // Meaningful while m_token_on is set; GetTokenNumSubTexts hides it otherwise, so read the
    // count through that method.
    int m_token_subs;
};
