// MWinWindow.h: a window of a collection: its buttons, title bar with hide and extra buttons, background, focus,
// keys (Esc, Enter, Tab), dragging, and a scrolling area larger than the window.
#pragma once

#include "EngScroller.h"
#include "MWinButton.h"
#include "MWinSettings.h"
#include "MWinTypes.h"

// Declares the window type that stands between a collection and its buttons: it owns a linked list
// of buttons and up to two title buttons, and takes input, ticking and drawing calls. Its position
// is held twice, as the requested area and as the actual area scaled from it, and the SetOrigPos
// forms keep the two in agreement. Button events go to a controller or to callbacks, depending on
// a flag. Scrolling state is kept per axis, beside one offset for the whole window.
class MWinCollectionController;
class MWinHorzScrollbar;
class MWinVertScrollbar;
class MWinColour;
class MWinTabPanel;
class MWinGraph;
class MWinScriptButton;
class MWinFrameButton;

// One axis of the scrolling area.
typedef struct _MWinScrollRecord {
    _Dimension bar;
    _Dimension thumb;
    // Starts at 1 on both axes, while the constructor zeroes the rest of the record.
    float share;
    float free_track;
    char thumb_dragged;
    // Explicitly signed, because plain char is unsigned on some platforms and could not hold a
    // negative step there.
    signed char page_step;
    float drag_start_pos;
    float drag_start_mouse;
    float pos;
} MWinScrollRecord;

// Buttons added to a window belong to it: the destructor deletes the listed ones and both title
// buttons, so pointers returned by AddButton end with the window at the latest.
class MWinWindow {
public:
    // The mwin must exist, as the constructor calls it straight away. The collection and info may
    // be null, and defaults then stand in.
    MWinWindow(MWin* mwin, const char* id, MWinCollection* collection, const MWinWindowCreateInfo* info);
    ~MWinWindow();
    // Two copies would each delete the same buttons, so copying is ruled out.
    MWinWindow(const MWinWindow&) = delete;
    MWinWindow& operator=(const MWinWindow&) = delete;

    // Building.
    MWinButton* AddButton(const char* id, MWinButtonType type, const char* texbut_id, const char* text, float x,
                          float y, float w, float h);
    MWinButton* AddButton(const char* id, MWinButtonType type, const char* texbut_id, const char* text, float x,
                          float y, float w, float h, MWinButtonCB3 cb);
    MWinButton* AddButton(const char* id, MWinButtonType type, const char* texbut_id, const char* text, float x,
                          float y, float w, float h, MWinButtonCB1 cb, int value1, int value2);
    MWinHorzScrollbar* AddHorzScrollbar(const char* id, const char* texbut_id, const char* text, float x, float y,
                                        float w, float h);
    MWinVertScrollbar* AddVertScrollbar(const char* id, const char* texbut_id, const char* text, float x, float y,
                                        float w, float h);
    MWinColour* AddColour(const char* id, const char* texbut_id, const char* text, float x, float y, float w,
                          float h);
    MWinTabPanel* AddTabPanel(const char* id, const char* texbut_id, float x, float y, float w, float h);
    MWinGraph* AddGraph(const char* id, const char* texbut_id, float x, float y, float w, float h);
    MWinScriptButton* AddScriptButton(const char* id, const char* texbut_id, float x, float y, float w, float h);
    MWinFrameButton* AddBackButton(const char* id, const char* texbut_id, const char* title, float x, float y,
                                   float w, float h);
    // Appends an already created button.
    MWinButton* CompleteAddButton(MWinButton* button);

    // Routing of button events.
    void SetController(MWinCollectionController* controller);
    void UseCallbacks();
    // Null while callbacks are chosen, even if a controller is stored; must_exist adds an
    // assertion for callers that depend on one.
    MWinCollectionController* GetController(char must_exist);
    // Needs both the flag and the pointer, so SetController with null does not count as using a
    // controller.
    char UsesController() const { return m_use_controller && m_controller; }
    char SetButtonCallback(const char* id, MWinButtonCB1 cb, int value1, int value2);
    void SetHideButtonPlainCallback(MWinButtonCB4 cb, void* context);
    void SetExtraButtonPlainCallback(MWinButtonCB4 cb, void* context);
    void SetKeyDownCB(MWinWindowKeyDownCB cb) { m_key_cb = cb; }
    void SetEscapeButton(MWinButton* button);
    MWinButton* GetEscapeButton() const { return m_escape; }
    // Unlike SetEscapeButton this tells the collection nothing.
    void SetDefaultButton(MWinButton* button) { m_default = button; }
    MWinButton* GetDefaultButton() const { return m_default; }
    void* GetContext(char may_be_null);
    // The pointer is stored as given and the destructor does not free it, so its owner stays
    // responsible for it.
    void SetContext(void* context) { m_context = context; }

    // Title and look.
    void SetTitle(const char* text);
    const char* GetTitle() const { return m_info.title; }
    void SetTitleTextColour(float r, float g, float b, float a);
    void SetTitleTextColour(const _ColourRGBA* colour);
    void SetTitleTextScale(float x, float y);
    void SetTitleTextAlign(MWinTextAlign align) { m_title_align = align; }
    char SetTitleFontFromFontID(const char* id, char store);
    char SetTitleTexButToTexBut(const char* id);
    void SetTitleTexButToDefault();
    void SetTitleTexButToNone();
    char SetBackTexButToTexBut(const char* id);
    void SetBackTexButToDefault();
    void SetBackTexButToNone();
    char SetHideTexButToTexBut(const char* id);
    void SetHideTexButToDefault();
    void SetHideTexButToNone();
    char SetExtraTexButToTexBut(const char* id);
    void SetExtraTexButToDefault();
    void SetExtraTexButToNone();
    void SetColour(float r, float g, float b, float a);
    void SetColour(const _ColourRGBA* colour);
    void SetColour(const _ColourRGB* colour);
    void SetTransparency(float t);
    const _ColourRGBA* GetColour() const;
    float GetTransparency() const;
    // The window colour while one is set, else null.
    const _ColourRGBA* GetTint() const { return m_colour_set ? &m_colour : nullptr; }
    int GetBackTexButNum() const { return m_back_texbut; }
    // The window draws a background (a texture button or custom pictures) under its controls.
    char HasBack() const { return m_back_texbut >= 0 || m_custom_backs.IsOn(); }

    // Placement.
    void SetOrigPos(float x, float y, float w, float h);
    void SetOrigPos(float x, float y);
    void SetOrigPos();
    void SetOrigArea(const _Dimension* area);
    void SetOrigArea(_Dimension area) { SetOrigArea(&area); }
    // Points into the window, so the values change with the next placement; copy them to remember
    // an old position.
    const _Dimension* GetOrigArea() const { return &m_placed; }
    const _Dimension* GetActualArea() const { return &m_actual; }
    void GetOrigPos(float* x, float* y, float* w, float* h) const;
    void GetActualPos(float* x, float* y, float* w, float* h) const;
    // Gives the scroll offset and not the window's place on the screen, whatever the name
    // suggests.
    const _Dimension* GetVirtualPos() const { return &m_scroll_offset; }
    void GetExtraSize(float* w, float* h) const;
    void GetVirtualSize(float* w, float* h, char unused);
    MWinLayoutSettings* GetScreenLayout();
    const _Dimension* GetTitleBarArea() const { return &m_title_area; }
    char IsAutoResize() const { return m_auto_resize; }
    void SetAutoResize(char on);
    char UsesWindowMarginsForCropping() const { return m_crop_margins; }
    void UseWindowMarginsForCroppingButtons(char on);
    const MWinWindowCreateInfo* GetCreateInfo() const { return &m_info; }

    // State.
    void Show(char show);
    void Hide();
    void Activate();
    void Deactivate();
    char IsActive() const { return m_active; }
    char IsShown() const { return m_shown; }
    // The constructor sets the flag last and the destructor clears it first, so a window is not
    // alive during either.
    char IsAlive() const { return m_alive == 1; }
    MWinWindowType GetType() const { return m_info.type; }
    void SetType(MWinWindowType type);
    const char* GetID() const { return m_id; }
    MWinCollection* GetCollection() const { return m_collection; }
    MWin* GetMWin() const { return m_mwin; }
    MWinWindow* GetNext() const { return m_next; }
    MWinWindow* GetPrev() const { return m_prev; }
    // Stores one link only; whoever joins windows must also set the neighbour's opposite link.
    void SetNext(MWinWindow* w) { m_next = w; }
    void SetPrev(MWinWindow* w) { m_prev = w; }
    char GetActiveBeforePopup() const { return m_active_before_popup; }
    void SetActiveBeforePopup(char on) { m_active_before_popup = on; }
    char IsBeingDragged() const { return m_dragged; }
    void EndDrag() { m_dragged = 0; }

    // Buttons.
    MWinButton* GetButtonFromID(const char* id, char report);
    // Logs a missing id as an error. For a lookup that is allowed to fail, use the two-argument
    // form with report 0.
    MWinButton* GetButtonFromID(const char* id) { return GetButtonFromID(id, 1); }
    MWinButton* GetActiveButton();
    MWinButton* GetFirstButton() const { return m_first; }
    MWinButton* GetLastButton() const { return m_last; }
    MWinButton* GetHideButton() const { return m_hide; }
    MWinButton* GetExtraButton() const { return m_extra; }
    // Counted by walking the list, without the title buttons. A loop over GetNthButton walks again
    // for each index, so following GetNext is cheaper.
    int GetNumButtons() const;
    MWinButton* GetNthButton(int n);
    // Gives 1 once the button is unlinked, and the caller must then drop its pointer. A null
    // button or one outside the list gives 0.
    char RemoveButton(MWinButton* button);
    void RemoveAllButtons();
    // The button given is kept together with all those added before it.
    char RemoveAllButtonsAfterButton(MWinButton* button);
    char SendButtonCallCallbackMessage(MWinButton* button, char report);
    // The button belongs to this window's list or is one of its title buttons.
    char OwnsButton(const MWinButton* button) const;

    // Scrolling area and layout helpers.
    void SetExtraSize(float w, float h);
    void ScrollToBottom();
    void CenterAllShownButtons(char horz, char vert);
    void CenterGroupOfButtons(MWinButton** buttons, char horz, char vert);
    void SpaceAllShownButtons(char horz, char vert);
    void SpaceGroupOfButtons(MWinButton** buttons, char horz, char vert);
    char CopyFromOtherWindow(MWinWindow* other, char unused);
    char SetBackTexButToCustom(int state, const char* file, char want_alpha, char alpha_type, char third, float lu,
                               float tv, float ru, float bv, float r, float g, float b, float a);
    char SetBackTexButToCustom(const char* file, char want_alpha, char alpha_type, char third, float lu, float tv,
                               float ru, float bv);
    char SetBackTexButToCustom(const char* file, char want_alpha, char alpha_type, char third);
    char SetBackTexButToCustom(const char* file);
    char SetBackTexButToCustomTexP(int state, EngTexture* texture, char third, float lu, float tv, float ru,
                                   float bv, float r, float g, float b, float a);
    char SetBackTexButToCustomTexP(EngTexture* texture);
    const char* GetBackCustomTexButFilename() const;
    // Any non-zero axis picks the second record, so the index cannot leave the array.
    const MWinScrollRecord* GetScrollRecord(int axis) const { return &m_scroll[axis ? 1 : 0]; }
    char IsScrollingOn() const { return m_scrolling; }
    // The scroll bars take a press, a release or a move first; 1 when they used it.
    char ScrollHandleButtonPressed(char button, char down);
    char ScrollHandleMouseMove();
    char ScrollHandleMouseWheel(int delta);

    // Graphics.
    char CreateGraphicsObjects();
    // The button list itself is untouched, so a later CreateGraphicsObjects goes over the same
    // buttons again.
    void DestroyGraphicsObjects();

    // Input, ticking and drawing.
    char IsMouseCursorInWindow();
    char KeepFocusOnMouseMove();
    char HandleButtonPressed(char button, char down, char extra, char skip_scroll_bars);
    char HandleMouseMove();
    char HandleMouseButtonDoubleClicked(char button);
    char HandleMouseWheel(int delta);
    char HandleKeyDown(int key);
    char HandleKeyUp(int key);
    char HandleKeyDownUChar(unsigned char c);
    void HandleMouseButtonPressCanceled();
    // Takes the same path as a real mouse move, so whatever a move sets off happens here too.
    char ActivateButtonUnderMouse() { return HandleMouseMove(); }
    char Tick();
    void Render();
    void UpdateTitleBar(char relayout_buttons);
    void UpdateHideAndExtraButtons(char recreate_hide, char recreate_extra, char unused);

private:
    void RestyleTitleButtons();
    // The basic AddButton and CompleteAddButton both end here, which keeps the linking of new
    // buttons in one place.
    MWinButton* AddNewButton(MWinButton* button);
    void UpdateButtonsActualAreas();
    void PlaceButtonsAgain();
    void UpdateExtraSizeInfo();
    void UpdateExtraPos(int axis, char sync);
    void UpdateTitleFontColourAndScale(EngFont* font);
    void RenderTitleBar(MWinTextureState state);
    void RenderScrollBars();
    char TabToNextButton(char backwards);
    void SetTexButNum(int* num, char* id_field, const char* id, int std_num, char* result);
    // Shift every shown button of the list by (dx, dy) and place it again.
    void MoveButtons(MWinButton** buttons, int n, float dx, float dy);
    void SpaceButtons(MWinButton** buttons, int n, char horz, char vert);
    int CollectShownButtons(MWinButton** out, int max);

    // Borrowed, never deleted here. It must still exist when buttons are removed, since they are
    // handed to its Discard.
    MWin* m_mwin;
    char m_alive;
    // Null when the button is not wanted or could not be created; the same holds for m_extra.
    MWinButton* m_hide;
    MWinButton* m_extra;
    // Separate from m_shown, as a shown window need not be active: Hide clears both flags,
    // Deactivate only this one.
    char m_active;
    char m_shown;
    char m_dragged;
    float m_drag_mouse_x, m_drag_mouse_y, m_drag_win_x, m_drag_win_y;
    MWinCustomBacks m_custom_backs;
    MWinWindowKeyDownCB m_key_cb;
    void* m_context;
    MWinScrollRecord m_scroll[2];
    _Dimension m_scroll_offset;
    MWinButtonCB4 m_hide_cb;
    void* m_hide_cb_context;
    MWinButtonCB4 m_extra_cb;
    void* m_extra_cb_context;
    MWinCollectionController* m_controller;
    // Read the controller through GetController so that this flag is respected, because the
    // pointer outlives UseCallbacks.
    char m_use_controller;
    EngScroller m_scroller;
    // Stays empty when the id passed in was missing or too long, and an empty id matches nothing.
    char m_id[MWIN_ID_SIZE];
    MWinCollection* m_collection;
    // Both ends are null for an empty list. Otherwise the first button has no previous and the
    // last no next, and neighbouring links must mirror each other, or the destructor and
    // GetActiveButton stop early.
    MWinButton* m_first;
    MWinButton* m_last;
    MWinWindow* m_prev;
    MWinWindow* m_next;
    // The window's own corrected copy of the creation record. It is read again at each layout, so
    // changing a field here affects the next one.
    MWinWindowCreateInfo m_info;
    // The request after the minimum size and title bar limits but before scaling. Each new
    // placement starts from it, so the screen ratios are not applied twice.
    _Dimension m_placed;
    // Derived from m_placed. Writing to it directly lasts only until the next placement.
    _Dimension m_actual;
    // Relative to the window's corner, and of zero size when there is no title bar or no layout.
    _Dimension m_title_area;
    _Dimension m_title_text_area;
    _Dimension m_client;
    char m_auto_resize;
    // A bare pointer into the list, like m_default. Any new way of removing buttons has to clear
    // both, as the existing ones do.
    MWinButton* m_escape;
    MWinButton* m_default;
    int m_title_font;
    // A value of -1 stands for no texture button; HasBack counts 0 and above as a real one.
    int m_title_texbut, m_hide_texbut, m_extra_texbut, m_back_texbut;
    char m_active_before_popup;
    _ColourRGBA m_title_colour;
    float m_title_scale_x, m_title_scale_y;
    MWinTextAlign m_title_align;
    // While this is 0 GetTint gives null, even though m_colour already holds opaque white.
    char m_colour_set;
    _ColourRGBA m_colour;
    float m_extra_w, m_extra_h;
    char m_scrolling;
    // Starts on. Change it through UseWindowMarginsForCroppingButtons, which also works out the
    // button areas again.
    char m_crop_margins;
};
